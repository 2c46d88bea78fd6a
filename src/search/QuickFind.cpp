/*
 * Runs the one-line search in either direction. quickFind turns the box's text into a Like
 * criterion, moves the session's cursor with it, reports a miss or an error, then counts the
 * matches and brings scroll bar, page and highlight up to date.
 */
#include "search/QuickFind.h"

#include "app/ReaderSession.h"
#include "platform/MessageText.h"
#include "platform/Platform.h"
#include "reader/ReaderWindow.h"
#include "search/CountFound.h"
#include "store/Quoting.h"
#include "store/StoreError.h"

namespace {

void quickFind(ReaderWindow& window, bool forward)
{
    ReaderSession& s = window.session();
    const QString text = window.findText();
    if (text.isEmpty()) {
        Platform::instance().message(QStringLiteral("Please enter some text to look for."));
        if (forward)
            window.focusFindBox();
        return;
    }
    if (!s.CurrentRecordset())
        return;
    BusyPointer busy;
    window.setCaption(QStringLiteral("Searching for ") + text);

    // Quote characters in the text are doubled, so an apostrophe is searched for as typed.
    const QString criterion = QStringLiteral("Body like ") + containsPattern(text, QLatin1Char('\''));
    bool found = false;
    try {
        found = s.find(forward ? ReaderSession::Find::Next : ReaderSession::Find::Previous, criterion);
    } catch (const StoreError& e) {
        // The busy pointer is ended before a message box opens, here and for a miss below.
        busy.restore();
        Platform::instance().message(QStringLiteral("Error in Text Search: \n\n") +
                                     userTextForMessage(e.description()));
        // After a failed search the page is redrawn, and counting and highlighting are skipped.
        window.UpDateBibleText();
        return;
    }
    if (!found) {
        busy.restore();
        const QString where = forward ? QStringLiteral("After the current verse no other contained the text: ")
                                      : QStringLiteral("Prior to the current verse no other contained the text: ");
        Platform::instance().message(where + QLatin1Char('\n') + userTextForMessage(text));
    }
    FoundVerses::Words words;
    words[0] = text;
    // Counted even after a miss, because verses on the other side of the current one may still
    // match.
    countFound(s, criterion, words, text);
    // Outside a query the scroll bar's value is the current verse's ID; its range is passed back
    // unchanged.
    if (!s.QueryActive) {
        // With no current row the scroll bar keeps its value.
        if (const std::optional<qint64> id = s.currentId())
            window.setScrollBar(window.scrollBar().minimum, window.scrollBar().maximum, int(*id));
    }
    if (!found)
        s.showAgain(); // the page as it was, after the box
    window.HighlightFindButton();
}

} // namespace

void FindNextButton(ReaderWindow& window)
{
    quickFind(window, true);
}

void FindPreviousButton(ReaderWindow& window)
{
    quickFind(window, false);
}
