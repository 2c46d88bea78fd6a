/*
 * Runs one print or preview: it copies the wanted verses into a temporary staging database and
 * hands that to the report engine. A run reads the extent from the display settings, turns a
 * passage, chapter or book into a first and last verse ID, fills the staging table and then sets
 * up and starts the engine. Other extents read the session's shared recordset, so its row is
 * remembered at the start and restored on success and on failure. Failures caught during the run
 * end in one message, chosen by the stage and the kind of error, with the main window shown again.
 */
#include "output/OutputRun.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/ScriptureReference.h"
#include "app/Settings.h"
#include "output/ReportDefinition.h"
#include "output/ReportEngine.h"
#include "output/StagingTable.h"
#include "platform/Platform.h"
#include "platform/frmWorking.h"
#include "reader/ReaderWindow.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"
#include "store/VerseText.h"

#include <cmath>
#include <optional>

namespace {

// True from the start of a run until it returns, including while its failure message is up.
bool g_running = false;

// Ties the flag to a scope, so an early return or an exception clears it too. Copying is deleted
// because a copy's destructor would clear the flag while the run is still going.
class RunningFlag
{
public:
    RunningFlag() { g_running = true; }
    ~RunningFlag() { g_running = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
};

// Puts the shared cursor back on the row with `id`.
void returnToRow(Recordset* verses, std::optional<qint64> id)
{
    if (verses && id)
        verses->findFirst(QStringLiteral("ID = ") + QString::number(*id));
}

// After a failure: the cursor goes back too, unless that fails as well.
void returnQuietly(Recordset* verses, std::optional<qint64> id)
{
    // This runs inside the catch blocks of the run, where a second StoreError would escape and the
    // user would not see the first failure's message.
    try {
        returnToRow(verses, id);
    } catch (const StoreError&) {
    }
}

int settingAsInt(const QString& value, int fallback)
{
    const std::optional<qint32> n = valueAsInt32(value);
    return n ? *n : fallback;
}

// A whole number of a verse field of the current row (a number or a text that begins with one).
int fieldNumber(const Recordset& verses, int position)
{
    // The bounds are checked before the narrowing to int: 100000 is kept, while 100001, 0 and
    // negative numbers become 0, which the caller's layout checks then have to turn down.
    const jet::Value v = verses.field(position);
    const qint64 n = v.kind == jet::Value::Kind::Integer ? v.integer : leadingNumber(v.text);
    return n > 0 && n <= 100000 ? int(n) : 0;
}

// The first verse that `layout` holds from chapter `chapter` of `book` on, up to `lastChapter`.
qint64 firstIdFrom(const VerseLayout& layout, int book, int chapter, int lastChapter)
{
    // A verse ID of 0 means the layout lacks that verse, so the search moves on. If verses 1 and 2
    // have no ID and verse 3 has 517, the result is 517; 0 means nothing was found.
    for (int c = chapter; c <= lastChapter; ++c)
        for (int v = 1, count = layout.verseCount(book, c); v <= count; ++v)
            if (const qint64 id = layout.verseId(book, c, v))
                return id;
    return 0;
}

void endInFailure(ReaderWindow& main, BusyPointer& busy, const QString& text, Platform::Icon icon)
{
    // The normal pointer comes back before the message appears; the progress window closes after
    // the message call.
    busy.restore();
    Platform::instance().message(text, icon);
    frmWorking::closeWindow();
    main.widget().show();
    main.widget().raise();
}

} // namespace

QString outputStorageMessage()
{
    return QStringLiteral("There was an error in trying to create a temporary storage area for your print out. Try "
                          "freeing up some space on your hard drive and trying again.");
}

QString outputSettingsMessage()
{
    return QStringLiteral("I can't seem to print with your settings. Try another size and or margin setting.");
}

QString outputErrorPrefix()
{
    return QStringLiteral("Error in Output Attempt: ");
}

bool outputRunning()
{
    return g_running;
}

OutputRange passageRange(ReaderSession& session, int extent, const QString& passage)
{
    OutputRange range;
    const VerseLayout& layout = session.verseLayout();
    // A typed passage is resolved from its text alone, so it works without a current verse on the
    // page.
    if (extent == ExtentPassage) {
        const ReferenceResult r = readReference(passage, layout, session.Books);
        if (!r.ok())
            range.error = r.error;
        range.firstId = r.passage.firstId;
        range.lastId = r.passage.lastId;
        return range;
    }
    const Recordset* verses = session.CurrentRecordset();
    if (!verses || !currentVerseId(*verses)) {
        range.error = QStringLiteral("The page shows no verse.");
        return range;
    }
    const int book = fieldNumber(*verses, VerseField::Book);
    const int chapter = fieldNumber(*verses, VerseField::Chapter);
    if (extent == ExtentChapter && layout.verseCount(book, chapter) > 0) {
        range.firstId = firstIdFrom(layout, book, chapter, chapter);
        range.lastId = layout.verseId(book, chapter, layout.verseCount(book, chapter));
    } else if (extent == ExtentBook && layout.chapterCount(book) > 0) {
        const int last = layout.chapterCount(book);
        range.firstId = firstIdFrom(layout, book, 1, last);
        range.lastId = layout.verseId(book, last, layout.verseCount(book, last));
    }
    // Catches a chapter or book with no verse found and one whose last verse has no ID: a first ID
    // of 517 with a last ID of 0 is an error, not an empty range.
    if (range.firstId <= 0 || range.lastId < range.firstId)
        range.error = QStringLiteral("The verse the page starts with is not in a book and chapter of this Bible.");
    return range;
}

void runPrintReport(ReaderWindow& main, int destination, const QString& fileName)
{
    // Events are processed during a run, so a second print command can arrive; it is dropped
    // without a message.
    if (g_running)
        return;
    RunningFlag running;
    BusyPointer busy;
    ReaderSession& s = main.session();
    const int extent = settingAsInt(appState().Display.OptionNumPagesToPrint, -1);
    // From the fill of all found verses to the start of the report a failure is a failure of
    // the temporary storage; before it, and for the other extents, it is shown as it is.
    bool storageStage = false;
    std::optional<qint64> startId;
    try {
        ShowProgress(QStringLiteral("Setting up print"), 10);
        // Taken before the fill, which can move the shared cursor.
        startId = s.currentId();
        // A passage is read from the whole verse table; one without verses outputs nothing.
        std::unique_ptr<Recordset> passageRows;
        // Without an open database no passage rows are made, and the fill below falls back to the
        // session's recordset.
        if (isPassageExtent(extent) && s.VerseDatabase()) {
            const OutputRange range = passageRange(s, extent, appState().Display.PrintPassage);
            if (!range.ok()) {
                endInFailure(main, busy, range.error, Platform::Icon::Exclamation);
                return;
            }
            passageRows =
                s.VerseDatabase()->openRecordset(QStringLiteral("Select * from tblMain where ID >= %1 and ID <= %2")
                                                     .arg(range.firstId)
                                                     .arg(range.lastId));
        }
        const QString stagingPath = appState().Settings.DataPath + stagingFileName();
        // A staging file left by an earlier run has to go before a new one is created under the
        // same path.
        deleteStagingDatabase(stagingPath);
        ShowProgress(QStringLiteral("Formatting Output"), 20);
        // The lines written are handed to the report too, so that it need not read them back.
        QStringList staged;
        {
            // The inner block closes the table and then the database before the engine is given
            // the file's path.
            auto staging = createprintdatabase(stagingPath);
            auto table = staging->openRecordset(stagingTableName());
            ShowProgress(QStringLiteral("Adding your pages"), 30);
            storageStage = extent == ExtentAllFound;
            if (Recordset* verses = passageRows ? passageRows.get() : s.CurrentRecordset())
                fillStagingTable(*staging, *table, *verses, s.Books, extent, appState().VersesPerPage + 1,
                                 settingAsInt(appState().Display.NumPagesToPrint, 0), &staged);
        }
        // The cursor goes back before events are processed, so that handlers run there do not meet
        // it where the fill left it.
        returnToRow(s.CurrentRecordset(), startId);
        Platform::instance().processEvents();
        ShowProgress(QStringLiteral("Printing"), 90);

        ReportEngine& engine = ReportEngine::of(main.widget());
        Platform& p = Platform::instance();
        engine.ReportFileName = appState().Settings.DataPath + appState().Display.ReportName;
        engine.DataFiles = stagingPath;
        engine.WindowTitle = Platform::applicationTitle();
        engine.WindowLeft = 0;
        engine.WindowTop = 0;
        // Nine tenths of the screen, converted from twips to pixels: 16200 twips at 15 per pixel
        // give 14580 / 15 = 972.
        engine.WindowHeight = int(std::lround(0.9 * p.screenHeightTwips() / p.twipsPerPixelY()));
        engine.WindowWidth = int(std::lround(0.9 * p.screenWidthTwips() / p.twipsPerPixelX()));
        engine.Destination = destination;
        engine.PrintFileName = fileName;
        engine.setStagedLines(stagingPath, stagingTableName(), std::move(staged));
        // The engine works from the fields set above, so they must all be filled before this call.
        engine.setAction(1);
        frmWorking::closeWindow();
        return;
    } catch (const ReportFileError&) {
        // A report file error gets the settings message whatever stage the run had reached.
        returnQuietly(s.CurrentRecordset(), startId);
        endInFailure(main, busy, outputSettingsMessage(), Platform::Icon::Information);
    } catch (const std::exception& e) {
        returnQuietly(s.CurrentRecordset(), startId);
        if (storageStage) {
            endInFailure(main, busy, outputStorageMessage(), Platform::Icon::Information);
        } else {
            // A StoreError carries its own description; other exceptions offer only what(), read
            // here in the local 8-bit encoding.
            const auto* store = dynamic_cast<const StoreError*>(&e);
            const QString description = store ? store->description() : QString::fromLocal8Bit(e.what());
            endInFailure(main, busy, outputErrorPrefix() + QStringLiteral("\n\n") + description, Platform::Icon::None);
        }
    }
}
