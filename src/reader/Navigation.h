#pragma once

class frmMain;

// Moving the shared cursor through the verses: the scroll bar by verse ID, the drag tip naming
// the book under the thumb, the spin button by one row, the testament choice and "UnQuery pages".
class Navigation
{
public:
    explicit Navigation(frmMain& window);

    void scrollChanged(int value);
    void scrollDragged(int value);
    void stepForward();
    void stepBack();
    // Applies testament `index`: its recordset, the bar's range, its first page. Code calls it
    // for every choice it makes (the load's own choice included).
    void chooseTestament(int index);
    // The user chose entry `index` of the testament list: only an entry other than the one shown
    // is applied; the entry shown chosen again leaves the page where it is.
    void testamentChosen(int index);
    // The testament list shows another entry (chosen by the user or set by code).
    void testamentShownChanged();
    void UnQuery();
    // Another verse database is read: the testament list shows the whole Bible and the scroll
    // bar takes its range, before the page on the new cursor is shown.
    void databaseSwitched();
    // Hides the drag tip if it is shown.
    void hideFlyOut();

    // Sets the scroll bar's range and value from code, under the repositioning guard: the bar's
    // change moves no cursor.
    void setScrollGuarded(int min, int max, int value);
    // The guard is up: a change of the bar's value comes from code.
    bool repositioning() const { return m_repositioning; }
    // The bar's value that the next change is judged against (a smaller value moves back).
    int lastScrollValue() const { return m_lastScrollValue; }

    // A page was shown: outside query mode the scroll bar follows the page's first verse (under
    // the guard), and that value becomes the one that the next scroll change is judged against,
    // so that an arrow moves on or back from the page shown, however the page was reached.
    void pageShown();

private:
    void step(bool forward);
    void highlightFindText();

    frmMain& m_window;
    bool m_testamentChanged = false; // the list shows an entry not applied yet
    bool m_repositioning = false;
    int m_lastScrollValue = 2;
};
