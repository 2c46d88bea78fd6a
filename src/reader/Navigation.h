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
    void chooseTestament(int index);
    void UnQuery();
    // Hides the drag tip if it is shown.
    void hideFlyOut();

    // Sets the scroll bar's range and value from code, under the Repositioning guard.
    void setScrollGuarded(int min, int max, int value);

private:
    void step(bool forward);
    void highlightFindText();

    frmMain& m_window;
};
