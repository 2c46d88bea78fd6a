#pragma once

#include "app/ReaderSession.h"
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

    // The place of the page shown: its first verse and the testament list's entry; no place
    // (book 0) when the cursor stands on no verse.
    ReadingPlace currentPlace() const;
    // Shows the page of `place`, its verse found by its reference in the database in use: its
    // testament, then its verse; outside the query's verses, query mode ends. A verse that the
    // database lacks leaves the page where it is, and false is returned. Records nothing.
    bool showPlace(const ReadingPlace& place);

    // Back and forward through the history. A place whose verse the database in use lacks (the
    // history was kept while another translation was read) is named to the user and left out of
    // the history; the page stays.
    void goBack();
    void goForward();

    ReadingHistory& history() { return m_history; }
    // Enables the toolbar's two buttons by what the history holds (through the window's one
    // decision of what is enabled, MainCommands::updateEnabled()).
    void updateButtons();

    QToolButton* cmdBack = nullptr;
    QToolButton* cmdForward = nullptr;

private:
    void cursorChanged(ReaderSession::Move how);
    // The ID of the verse of `place` in the database in use; 0 when it has none.
    qint64 idOf(const ReadingPlace& place) const;
    void tellMissing(const ReadingPlace& place);

    frmMain& m_window;
    ReadingHistory m_history;
    ReadingPlace m_shown;
    bool m_started = false;
    bool m_moving = false;
};
