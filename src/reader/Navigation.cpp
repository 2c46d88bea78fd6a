#include "reader/Navigation.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "platform/Platform.h"
#include "reader/frmMain.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextEdit>

#include <algorithm>

#include "reader/Controls.h"

Navigation::Navigation(frmMain& window)
    : m_window(window)
{
}

void Navigation::highlightFindText()
{
    if (!m_window.txtFind->text().isEmpty())
        m_window.HighlightFindButton();
}

void Navigation::setScrollGuarded(int min, int max, int value)
{
    const QScopedValueRollback guard(m_repositioning, true);
    m_window.scrMain->setRange(min, max);
    m_window.scrMain->setValue(value);
}

void Navigation::scrollChanged(int value)
{
    ReaderSession& s = m_window.session();
    if (m_repositioning || !s.CurrentRecordset())
        return;
    if (s.QueryActive) {
        // A held arrow of the bar repeats until its release, which the message box would take.
        endMousePress(m_window.scrMain);
        Platform::instance().message(QStringLiteral(
            "In a query you can't use this control. Instead use the big black arrows on top. To turn off the query, "
            "choose the button seventh from the left."));
        return;
    }
    QScrollBar* bar = m_window.scrMain;
    int v = value;
    if (v + appState().VersesPerPage > bar->maximum()) {
        // Unguarded on purpose: the assignment runs this handler for the pulled-back value first.
        bar->setValue(bar->maximum() - appState().VersesPerPage);
        v = bar->value();
    }
    m_window.cmdFlyOut->setText(QStringLiteral("Repositioning..."));
    BusyPointer busy;
    Platform::instance().processEvents();
    m_window.cmdFlyOut->hide();
    m_window.setWindowTitle(QStringLiteral("Repositioning..."));

    // Moving back, the page ends where the bar points, so it starts that many rows before it.
    const int back = v < m_lastScrollValue ? 2 * appState().VersesPerPage + 1 : 0;
    if (s.scrollTo(v, back)) {
        // At the first row the bar takes its ID; an empty cursor has none.
        if (const std::optional<qint64> first = s.currentId())
            setScrollGuarded(bar->minimum(), bar->maximum(), int(*first));
    }
    highlightFindText();
    m_lastScrollValue = bar->value();
}

void Navigation::pageShown()
{
    ReaderSession& s = m_window.session();
    if (s.QueryActive || !s.CurrentRecordset())
        return;
    const std::optional<qint64> id = s.currentId();
    if (!id)
        return;
    QScrollBar* bar = m_window.scrMain;
    const int value = int(std::clamp<qint64>(*id, bar->minimum(), bar->maximum()));
    setScrollGuarded(bar->minimum(), bar->maximum(), value);
    m_lastScrollValue = bar->value();
}

void Navigation::scrollDragged(int value)
{
    const ReaderSession& s = m_window.session();
    m_window.txtMain->lower();
    m_window.txtNote->lower();
    m_window.cmdFlyOut->show();
    m_window.cmdFlyOut->raise();
    Platform::instance().processEvents();

    const BookTable& b = s.Books;
    int book = 1;
    // The last book has no following entry to compare with, so it is tested apart. A value below
    // the second book's first ID matches nothing in the loop and stays with book 1.
    if (value >= b.BookFirstId[66])
        book = 66;
    else
        for (int i = 2; i <= 65; ++i)
            if (b.BookFirstId[i] <= value && value < b.BookFirstId[i + 1])
                book = i;
    m_window.cmdFlyOut->setText(b.BookNames[book]);

    QScrollBar* bar = m_window.scrMain;
    // At least 1, so a bar whose ends coincide causes no division by zero.
    const double range = std::max(1, bar->maximum() - bar->minimum());
    const double barTop = pixelsToTwipsY(bar->y());
    const double barHeight = pixelsToTwipsY(bar->height());
    // The tip follows the thumb by its share of the range. On a bar from 1 to 101, value 51 is
    // half way, which puts the tip 0.47 of the bar's height below its starting point.
    const double top = barTop - 100 + barHeight * ((value - bar->minimum()) / range) * 0.94;
    m_window.cmdFlyOut->move(m_window.cmdFlyOut->x(), twipsToPixelsY(top));
}

void Navigation::hideFlyOut()
{
    if (m_window.cmdFlyOut->isVisible())
        m_window.cmdFlyOut->hide();
}

void Navigation::step(bool forward)
{
    ReaderSession& s = m_window.session();
    if (!s.CurrentRecordset())
        return;
    bool moved = false;
    {
        BusyPointer busy;
        moved = s.step(forward);
    }
    if (!moved) {
        Platform::instance().message(forward ? QStringLiteral("There are no more verses")
                                             : QStringLiteral("You are at the beginning"));
        // The page again, as it is after the box.
        s.showAgain();
    }
    highlightFindText();
}

void Navigation::stepForward()
{
    step(true);
}

void Navigation::stepBack()
{
    step(false);
}

void Navigation::testamentShownChanged()
{
    m_testamentChanged = true;
}

void Navigation::testamentChosen(int index)
{
    // Relies on testamentShownChanged having run first for this choice; without it the entry
    // counts as the one already applied.
    if (m_testamentChanged)
        chooseTestament(index);
}

void Navigation::chooseTestament(int index)
{
    ReaderSession& s = m_window.session();
    // Cleared before the early returns, so a choice that cannot be applied does not remain
    // pending.
    m_testamentChanged = false;
    if (!s.VerseDatabase())
        return;
    // The bar takes the testament's range first, so that the page shown on the new cursor sets
    // it from there.
    QScrollBar* bar = m_window.scrMain;
    // Kept for the catch below, which undoes the new range when the session refuses the testament.
    const int oldMin = bar->minimum(), oldMax = bar->maximum(), oldValue = bar->value();
    const ReaderSession::IdRange range = s.testamentRange(index);
    if (range.max < range.min) {
        // a translation without this testament: the whole Bible stays chosen
        {
            // Blocked signals keep this correction from being reported as another change of entry.
            const QSignalBlocker quiet(m_window.cmbTestament);
            m_window.cmbTestament->setCurrentIndex(0);
        }
        Platform::instance().message(
            QStringLiteral("This Bible has no %1 Testament.").arg(QLatin1String(index == 1 ? "Old" : "New")),
            Platform::Icon::Information);
        return;
    }
    setScrollGuarded(range.min, range.max, range.min);
    try {
        s.chooseTestament(index);
    } catch (const StoreError&) {
        // a table without IDs has no testaments: the cursor and the bar stay as they are
        setScrollGuarded(oldMin, oldMax, oldValue);
    }
}

void Navigation::databaseSwitched()
{
    ReaderSession& s = m_window.session();
    {
        const QSignalBlocker quiet(m_window.cmbTestament);
        m_window.cmbTestament->setCurrentIndex(0);
    }
    m_testamentChanged = false;
    const ReaderSession::IdRange range = s.testamentRange(0);
    // With no current row the bar starts at the lowest ID.
    setScrollGuarded(range.min, range.max, int(s.currentId().value_or(range.min)));
}

void Navigation::UnQuery()
{
    ReaderSession& s = m_window.session();
    if (!s.VerseDatabase() || !s.CurrentRecordset())
        return;
    BusyPointer busy;
    // With no current row, the whole table from its first verse.
    s.QueryActive = false;
    // QueryActive must be false by now, because pageShown leaves the bar alone during a query.
    // Passing the current ID lets the whole table open at the verse the query stood on.
    s.showAll(s.currentId());
}
