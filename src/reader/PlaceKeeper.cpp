/*
 * Records the page a jump leaves and steps back and forth through those pages. The session's
 * cursorChanged signal drives the recording: m_shown holds the last place seen, and a jump pushes
 * it into m_history before the new place replaces it. goBack() and goForward() look the verse up
 * first, then move the history, then let showPlace() move the cursor with m_moving set, so that
 * their own moves are not recorded as jumps. Recording begins with start(); until then m_shown is
 * an empty place.
 */
#include "reader/PlaceKeeper.h"

#include "app/ReaderSession.h"
#include "app/ScriptureReference.h"
#include "platform/Platform.h"
#include "reader/CommandActions.h"
#include "reader/MainCommands.h"
#include "reader/frmMain.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QWidget>

namespace {

QToolButton* historyButton(QWidget* panel, const char* name, int left, QAction* action)
{
    auto* button = new QToolButton(panel);
    button->setObjectName(QLatin1String(name));
    placeTwips(button, left, 0, 405, 405);
    button->setDefaultAction(action);
    // Needs the size that placeTwips() has just given the button, so the placing comes first.
    button->setIconSize(button->size() - QSize(6, 6));
    button->setAutoRaise(true);
    const QString tip = action->toolTip();
    // The accessible name is the tip without its shortcut: "Back (Alt+Left)" gives "Back". With no
    // " (" in the tip, indexOf() gives -1 and left(-1) keeps the whole tip.
    button->setAccessibleName(tip.left(tip.indexOf(QLatin1String(" ("))));
    return button;
}

} // namespace

PlaceKeeper::PlaceKeeper(frmMain& window)
    : QObject(&window)
    , m_window(window)
{
    using Extra = CommandActions::Extra;
    CommandActions& actions = window.commands().actions();
    cmdBack = historyButton(window.pnlMain, "cmdBack", 9240, actions.action(Extra::HistoryBack));
    cmdForward = historyButton(window.pnlMain, "cmdForward", 9645, actions.action(Extra::HistoryForward));
    connect(actions.action(Extra::HistoryBack), &QAction::triggered, this, &PlaceKeeper::goBack);
    connect(actions.action(Extra::HistoryForward), &QAction::triggered, this, &PlaceKeeper::goForward);
}

void PlaceKeeper::start()
{
    // A second call would connect the signals again and run each handler twice.
    if (m_started)
        return;
    m_started = true;
    m_shown = currentPlace();
    connect(&m_window.session(), &ReaderSession::cursorChanged, this, &PlaceKeeper::cursorChanged);
    // The places name verses by their references: after a switch they are found again in the
    // database now read. The switch itself is no jump.
    connect(&m_window.session(), &ReaderSession::databaseSwitched, this, [this] { m_shown = {}; });
    updateButtons();
}

ReadingPlace PlaceKeeper::currentPlace() const
{
    ReadingPlace place;
    const Recordset* rs = m_window.session().CurrentRecordset();
    if (!rs || !rs->onRow())
        return place;
    place.book = int(rs->field(VerseField::Book).integer);
    place.chapter = int(rs->field(VerseField::Chapter).integer);
    place.verse = int(rs->field(VerseField::Verse).integer);
    // A list with no entry chosen has index -1, which counts as 0, the whole Bible.
    place.testament = std::max(0, m_window.cmbTestament->currentIndex());
    return place;
}

void PlaceKeeper::cursorChanged(ReaderSession::Move how)
{
    const ReadingPlace now = currentPlace();
    // With the cursor on no verse m_shown stays, so the next jump still records the last real
    // page.
    if (now.book <= 0)
        return;
    if (!m_moving && how == ReaderSession::Move::Jump && m_shown.book > 0 && !(now == m_shown)) {
        m_history.left(m_shown);
        updateButtons();
    }
    // Steps that are no jump also move m_shown: after a jump to A and scrolling on to B, a jump to
    // C records B, not A.
    m_shown = now;
}

qint64 PlaceKeeper::idOf(const ReadingPlace& place) const
{
    try {
        return m_window.session().verseLayout().verseId(place.book, place.chapter, place.verse);
    } catch (const StoreError&) {
        return 0;
    }
}

bool PlaceKeeper::showPlace(const ReadingPlace& place)
{
    ReaderSession& s = m_window.session();
    if (!s.CurrentRecordset())
        return false;
    const qint64 id = idOf(place);
    if (id <= 0)
        return false;
    {
        // Moving the cursor below can bring cursorChanged() in, which must not record these moves;
        // the old value returns however the block is left.
        const QScopedValueRollback moving(m_moving, true);
        if (m_window.cmbTestament->currentIndex() != place.testament) {
            if (s.QueryActive)
                m_window.UnQuery();
            m_window.cmbTestament->setCurrentIndex(place.testament);
            m_window.ChooseTestament(place.testament);
        }
        // The testament may already match while a query's verses lack this one; only then is the
        // query ended and the verse sought again.
        if (!s.goToId(id) && s.QueryActive) {
            m_window.UnQuery();
            s.goToId(id);
        }
    }
    m_shown = currentPlace();
    return true;
}

void PlaceKeeper::tellMissing(const ReadingPlace& place)
{
    const BookTable& books = m_window.session().Books;
    // BookNames is read from 1 to BookCount; a book outside that range is named by its number.
    const QString book = place.book >= 1 && place.book <= BookTable::BookCount ? books.BookNames[place.book]
                                                                               : QString::number(place.book);
    Platform::instance().message(QStringLiteral("%1 %2:%3 is not in this Bible, so it is left out of the pages "
                                                "to go back and forward to.")
                                     .arg(book)
                                     .arg(place.chapter)
                                     .arg(place.verse),
                                 Platform::Icon::Information);
}

void PlaceKeeper::goBack()
{
    if (m_history.canGoBack()) {
        const ReadingPlace place = m_history.backList().back();
        if (idOf(place) > 0) {
            // Takes m_shown, the page being left, so it must run before showPlace() overwrites it.
            m_history.back(m_shown);
            showPlace(place);
        } else {
            m_history.dropBack();
            tellMissing(place);
        }
    }
    updateButtons();
}

void PlaceKeeper::goForward()
{
    if (m_history.canGoForward()) {
        // The nearest place forward is at the front of its list, while the nearest one back is at
        // the end of the other.
        const ReadingPlace place = m_history.forwardList().front();
        if (idOf(place) > 0) {
            m_history.forward(m_shown);
            showPlace(place);
        } else {
            m_history.dropForward();
            tellMissing(place);
        }
    }
    updateButtons();
}

void PlaceKeeper::updateButtons()
{
    m_window.commands().updateEnabled();
}
