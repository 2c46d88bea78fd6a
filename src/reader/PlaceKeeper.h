#pragma once

#include "app/ReadingHistory.h"

#include <QObject>

class QToolButton;
class frmMain;

// Keeps the places that jumps leave behind and goes back and forward through them, as a web
// browser does with pages. Every change of the shared cursor is a jump (a find, a query, the
// index, the locator, a typed reference, a testament chosen...) except the steps of the scroll
// bar and the spin button; a jump records the page it left. The toolbar's Back and Forward
// buttons and the Search menu's items (Alt+Left, Alt+Right) run goBack() and goForward().
class PlaceKeeper : public QObject
{
    Q_OBJECT
public:
    explicit PlaceKeeper(frmMain& window);

    // From now on the page is followed: called once the first page is shown.
    void start();

    // The place of the page shown: its first verse and the testament list's entry.
    ReadingPlace currentPlace() const;
    // Shows the page of `place`: its testament, then its verse; outside the query's verses, query
    // mode ends. A verse that the database lacks leaves the page where it is. Records nothing.
    void showPlace(const ReadingPlace& place);

    void goBack();
    void goForward();

    ReadingHistory& history() { return m_history; }
    // Enables the two buttons and menu items by what the history holds.
    void updateButtons();

    QToolButton* cmdBack = nullptr;
    QToolButton* cmdForward = nullptr;

private:
    void cursorChanged();

    frmMain& m_window;
    ReadingHistory m_history;
    ReadingPlace m_shown;
    bool m_started = false;
    bool m_moving = false;
};
