/*
 * Carries out the highlight commands for the verse that the note box is bound to. The bound id is
 * turned into book, chapter and verse through the verse table, the wanted colour is worked out
 * from the present one, and listeners hear highlightsChanged() only after a write that went
 * through.
 */
#include "reader/HighlightCommands.h"

#include "app/ReaderSession.h"
#include "app/VerseHighlights.h"
#include "platform/Platform.h"
#include "reader/NoteWriter.h"
#include "reader/frmMain.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

namespace {

// A cell of another kind is read through its text, so " 12 " gives 12; text that is no whole
// number gives 0.
int wholeNumberOf(const jet::Value& v)
{
    return v.kind == jet::Value::Kind::Integer ? int(v.integer) : v.toString().trimmed().toInt();
}

} // namespace

int highlightNamedVerse(frmMain& window, int colour)
{
    ReaderSession& s = window.session();
    const std::optional<qint64> id = window.notes().boundId();
    Database* database = s.VerseDatabase();
    VerseHighlights* highlights = s.highlights();
    if (!id || !database || !highlights)
        return 0;
    int book = 0;
    int chapter = 0;
    int verse = 0;
    try {
        book = wholeNumberOf(database->readCell(VerseTable, *id, VerseField::Book));
        chapter = wholeNumberOf(database->readCell(VerseTable, *id, VerseField::Chapter));
        verse = wholeNumberOf(database->readCell(VerseTable, *id, VerseField::Verse));
        const int now = highlights->colourOf(book, chapter, verse);
        // With colour 3 on a verse that has 3, the wanted colour is 0. Removing from a verse
        // without a highlight gives 0 for both, so nothing is written or announced.
        const int wanted = colour == now ? 0 : colour;
        if (wanted == now)
            return now;
        highlights->setColour(book, chapter, verse, wanted);
    } catch (const StoreError& e) {
        // The cell reads stand in the same try, so a failure there is told with this message too.
        Platform::instance().message(QStringLiteral("The highlight of %1 could not be saved.\n\n%2")
                                         .arg(window.notes().boundReference(), e.description()),
                                     Platform::Icon::Exclamation);
        return highlights->colourOf(book, chapter, verse);
    }
    Q_EMIT s.highlightsChanged();
    return highlights->colourOf(book, chapter, verse);
}

void registerHighlights(frmMain& window)
{
    // Each handler keeps its own copy of the colour, but only a reference to the window, which
    // must outlive it.
    for (int c = 1; c <= HighlightColourCount; ++c)
        window.setCommand(highlightCommand(c), [&window, c] { highlightNamedVerse(window, c); });
    window.setCommand(MainCommand::RemoveHighlight, [&window] { highlightNamedVerse(window, 0); });
}
