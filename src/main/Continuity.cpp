#include "main/Continuity.h"

#include "app/ReaderSession.h"
#include "app/ScriptureReference.h"
#include "app/StrongsQuery.h"
#include "reader/Navigation.h"
#include "reader/PlaceKeeper.h"
#include "reader/frmMain.h"
#include "search/CountFound.h"
#include "search/QueryBuilder.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <QComboBox>
#include <QLineEdit>

LastReading lastReadingOf(frmMain& window)
{
    ReaderSession& s = window.session();
    LastReading last;
    if (Recordset* rs = s.CurrentRecordset(); rs && rs->onRow()) {
        last.id = currentVerseId(*rs).value_or(0);
        last.book = int(rs->field(VerseField::Book).integer);
        last.chapter = int(rs->field(VerseField::Chapter).integer);
        last.verse = int(rs->field(VerseField::Verse).integer);
    }
    last.testament = std::max(0, window.cmbTestament->currentIndex());
    last.query = s.QueryActive;
    last.queryRows = s.cursorHoldsQuery();
    last.queryStrongs = s.QueryStrongs;
    last.queryTexts = s.QueryTexts;
    last.queryOperators = s.QueryOperators;
    last.queryScope = s.QueryScope;
    last.queryBook = s.QueryBook;
    last.findText = window.txtFind->text();
    last.historyBack = window.places().history().backText();
    last.historyForward = window.places().history().forwardText();
    return last;
}

namespace {

// Whether the cursor stands on the verse that `last` names.
bool onVerse(const Recordset& rs, const LastReading& last)
{
    // onRow() comes first because the fields may be read on a row only.
    return rs.onRow() && rs.field(VerseField::Book).integer == last.book &&
           rs.field(VerseField::Chapter).integer == last.chapter && rs.field(VerseField::Verse).integer == last.verse;
}

} // namespace

void restoreLastReading(frmMain& window, const LastReading& last)
{
    ReaderSession& s = window.session();
    if (!s.CurrentRecordset())
        return;
    try {
        if (last.query) {
            QueryForm form;
            form.texts = last.queryTexts;
            form.operators = last.queryOperators;
            form.scope = last.queryScope;
            form.book = last.queryBook;
            s.QueryTexts = last.queryTexts;
            s.QueryOperators = last.queryOperators;
            s.HighlightWords = last.queryTexts;
            s.QueryScope = last.queryScope;
            s.QueryBook = last.queryBook;
            s.QuerySql = queryStatement(form, s.Books.oldTestamentLastId());
            s.QueryStrongs.clear();
            if (!last.queryStrongs.isEmpty()) {
                // The verses with the number, found again in this database's words; a database
                // without them finds the query's words instead.
                const StrongsQuery tagged =
                    strongsQuery(strongs::Words(*s.VerseDatabase()).versesWith(last.queryStrongs));
                if (!tagged.sql.isEmpty()) {
                    s.QuerySql = tagged.sql;
                    s.QueryStrongs = last.queryStrongs;
                }
            }
            if (last.queryRows) {
                window.navigation().setScrollGuarded(2, s.Books.highestId(), 2);
                s.runQuery(s.QuerySql);
                countFound(s);
            } else {
                // A testament chosen during the query: its verses, with query mode still on.
                s.QueryActive = true;
                window.cmbTestament->setCurrentIndex(last.testament);
                window.ChooseTestament(last.testament);
            }
        } else if (last.testament != 0) {
            window.cmbTestament->setCurrentIndex(last.testament);
            window.ChooseTestament(last.testament);
        }
        const auto goToLastVerse = [&] {
            if (!s.goToId(last.id) || !onVerse(*s.CurrentRecordset(), last)) {
                // Another translation may hold the verse under another ID; a verse that is gone
                // gives the first verse shown, without a word.
                s.goToReference(last.book, last.chapter, last.verse);
            }
        };
        if (last.id > 0 && s.CurrentRecordset()) {
            goToLastVerse();
            // "UnQuery pages" reopens the whole Bible and leaves the testament list as it was, so
            // the verse of the close may lie outside the testament the list names: the page of
            // the close wins, in the whole Bible.
            if (!last.query && last.testament != 0 && !onVerse(*s.CurrentRecordset(), last)) {
                window.cmbTestament->setCurrentIndex(0);
                window.ChooseTestament(0);
                goToLastVerse();
            }
        }
    } catch (const StoreError&) {
        // a place that cannot be shown leaves the first page as the start showed it
    }
    if (!last.findText.isEmpty()) {
        window.txtFind->setText(last.findText);
        window.HighlightFindButton();
    }
    try {
        // The layout of the verses is made only for places to find in it: a start without a
        // history (which empties the one that the jumps above made) leaves it until it is first
        // needed.
        const VerseLayout none;
        const bool places = !last.historyBack.trimmed().isEmpty() || !last.historyForward.trimmed().isEmpty();
        window.places().history().restore(last.historyBack, last.historyForward, places ? s.verseLayout() : none);
    } catch (const StoreError&) {
        // no verses to find the places in: no history
    }
    window.places().updateButtons();
}
