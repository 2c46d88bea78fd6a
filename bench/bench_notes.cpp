// The note search on the whole KJV (31,102 rows) with 2,000 notes written; the export and import
// of a note on every verse; an import of many notes on one verse; the memory that reading a large
// notes file takes.
#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/NoteBackups.h"
#include "app/NotesExchange.h"
#include "app/ReaderSession.h"
#include "platform/ScriptedPlatform.h"
#include "reader/frmMain.h"
#include "search/frmNoteSearch.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/jet/CellColumn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int NoteCount = 2000;
const QString Missing = QStringLiteral("no note holds this text");

// The main window on its own copy of the KJV, with 2,000 notes spread evenly over the verses,
// written in one transaction, and the cursor back on the first verse.
frmMain& mainWindowWithNotes()
{
    frmMain& w = bench::loadedMainWindow();
    static bool written = false;
    if (!written) {
        ReaderSession& s = bench::session();
        Recordset& rs = *s.CurrentRecordset();
        const int rows = rs.recordCount();
        s.VerseDatabase()->beginTransaction();
        for (int n = 0; n < NoteCount; ++n) {
            rs.moveFirst();
            const int id = 2 + int(qint64(n) * rows / NoteCount);
            rs.findFirst(QStringLiteral("ID=%1").arg(id));
            rs.edit();
            rs.setField(5, jet::Value::fromText(QStringLiteral("Study note %1: grace, faith and the promise").arg(n)));
            rs.update();
        }
        s.VerseDatabase()->commitTransaction();
        rs.moveFirst();
        w.UpDateBibleText();
        written = true;
    }
    return w;
}

frmNoteSearch& noteSearchWindow(frmMain& w)
{
    w.runCommand(MainCommand::SearchNotes);
    return *w.findChild<frmNoteSearch*>();
}

void NoteSearchFindNextNoMatch(benchmark::State& state)
{
    frmMain& w = mainWindowWithNotes();
    frmNoteSearch& search = noteSearchWindow(w);
    auto& messages = static_cast<ScriptedPlatform&>(Platform::instance()).messages;
    search.txtNoteSearch->setText(Missing);
    for (auto _ : state) {
        // No match: the message, the cursor back on the first verse, the page shown again.
        search.cmdNoteSearch[frmNoteSearch::FindNext]->click();
        if (messages.size() > 1000)
            messages.clear();
    }
    if (messages.isEmpty() || !messages.last().text.endsWith(Missing) ||
        bench::session().CurrentRecordset()->field(0).integer != 2)
        state.SkipWithError("the find did not end on the start verse with the no-match message");
    messages.clear();
    state.SetLabel("note search find-next over 31,102 rows with 2,000 notes, no match");
}
BENCHMARK(NoteSearchFindNextNoMatch)->Unit(benchmark::kMillisecond);

void NoteFindNextInTheStore(benchmark::State& state)
{
    mainWindowWithNotes();
    Recordset& rs = *bench::session().CurrentRecordset();
    const QString criteria = QStringLiteral("note like '*%1*'").arg(Missing);
    for (auto _ : state) {
        rs.findNext(criteria);
        benchmark::DoNotOptimize(rs.noMatch());
    }
    state.SetLabel("the store's find-next alone: 31,101 rows, 2,000 notes, no match");
}
BENCHMARK(NoteFindNextInTheStore)->Unit(benchmark::kMillisecond);

// The automatic backup: the whole verse database copied with SQLite's online backup, checked
// with integrity_check, synced and renamed into place.
void BackupOfTheVerseDatabase(benchmark::State& state)
{
    mainWindowWithNotes();
    Database& database = *bench::session().VerseDatabase();
    const QString folder = bench::kjvCopyFolder() + QStringLiteral("bench-backups/");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("bible-backup.mdb");
    for (auto _ : state) {
        database.backupTo(path);
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.SetLabel("backup of the whole KJV with 2,000 notes, checked and synced");
}
BENCHMARK(BackupOfTheVerseDatabase)->Unit(benchmark::kMillisecond);

// What the start costs when no backup is due: the newest backup younger than a day (the folder
// listed), or older but holding the notes there are now (the notes compared with the backup's).
void BackupDueCheck(benchmark::State& state)
{
    mainWindowWithNotes();
    Database& database = *bench::session().VerseDatabase();
    const QString folder = bench::kjvCopyFolder() + QStringLiteral("due-backups/");
    QDir(folder).removeRecursively();
    const QDateTime made = QDateTime::currentDateTimeUtc();
    NoteBackups backups(folder, database.path());
    backups.make(database, made);
    const bool dayOld = state.range(0) != 0;
    const QDateTime now = made.addSecs(dayOld ? NoteBackups::DueAfterSeconds + 60 : 60);
    for (auto _ : state)
        benchmark::DoNotOptimize(backups.due(database, now));
    if (backups.due(database, now))
        state.SkipWithError("a backup was due");
    state.SetLabel(dayOld ? "newest backup a day old, notes unchanged: 2,000 notes compared"
                          : "newest backup younger than a day: the folder listed");
}
BENCHMARK(BackupDueCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole of the start's part when no backup is due: the folder of backups looked at for backups
// made before each database had its folder, the database's folder found by its translation and
// place, and the newest backup there younger than a day.
void BackupCheckAtStart(benchmark::State& state)
{
    mainWindowWithNotes();
    Database& database = *bench::session().VerseDatabase();
    const QString root = bench::kjvCopyFolder() + QStringLiteral("start-backups/");
    QDir(root).removeRecursively();
    const QDateTime made = QDateTime::currentDateTimeUtc();
    NoteBackups(NoteBackups::folderOf(root, database), database.path()).make(database, made);
    const QDateTime now = made.addSecs(60);
    for (auto _ : state) {
        benchmark::DoNotOptimize(carryOverOldBackups(root, {database.path()}));
        benchmark::DoNotOptimize(
            NoteBackups(NoteBackups::folderOf(root, database), database.path()).due(database, now));
    }
    state.SetLabel("old backups looked for, the database's folder found, newest backup younger than a day");
}
BENCHMARK(BackupCheckAtStart)->Unit(benchmark::kMillisecond);
// A copy of the KJV of its own (not the main window's) with a note on every one of its 31,102
// verses, and the folder it lies in.
struct EveryVerseNoted
{
    QTemporaryDir dir;
    std::unique_ptr<Database> database;
    BookTable books;
    std::vector<qint64> ids;

    EveryVerseNoted()
    {
        const QString path = dir.filePath(QStringLiteral("bible.mdb"));
        QFile::copy(QStringLiteral(LECTORIA_BIBLE_DB), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        database = Database::open(path);
        books.readFrom(*database);
        std::vector<std::pair<qint64, jet::Value>> notes;
        const auto rs = database->openRecordset(QStringLiteral("tblMain"));
        for (; rs->onRow(); rs->moveNext()) {
            const qint64 id = rs->field(0).integer;
            ids.push_back(id);
            notes.emplace_back(
                id, jet::Value::fromText(
                        QStringLiteral("Study note %1: grace, \"faith\" and the promise\nof the verse ").arg(id)));
        }
        database->writeCells(QStringLiteral("tblMain"), 5, notes);
    }
    void clearNotes()
    {
        std::vector<std::pair<qint64, jet::Value>> none;
        for (qint64 id : ids)
            none.emplace_back(id, jet::Value::null());
        database->writeCells(QStringLiteral("tblMain"), 5, none);
    }
};

EveryVerseNoted& everyVerseNoted()
{
    static EveryVerseNoted noted;
    return noted;
}

void ExportEveryNote(benchmark::State& state)
{
    EveryVerseNoted& noted = everyVerseNoted();
    const auto format = NotesExchange::Format(state.range(0));
    const char* names[] = {"notes.md", "notes.csv", "notes.json"};
    const QString path = noted.dir.filePath(QString::fromLatin1(names[state.range(0)]));
    for (auto _ : state) {
        const NotesExchange::ExportResult result =
            NotesExchange::exportNotes(*noted.database, noted.books, path, format);
        if (result.count != 31102) {
            state.SkipWithError("the export did not write 31,102 notes");
            break;
        }
    }
    state.SetLabel(QStringLiteral("export of 31,102 notes as %1, read, rendered, written and synced")
                       .arg(QString::fromLatin1(names[state.range(0)]))
                       .toStdString());
}
BENCHMARK(ExportEveryNote)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void ImportEveryNote(benchmark::State& state)
{
    EveryVerseNoted& noted = everyVerseNoted();
    const QString path = noted.dir.filePath(QStringLiteral("import.json"));
    if (NotesExchange::exportNotes(*noted.database, noted.books, path, NotesExchange::Format::Json).count != 31102) {
        state.SkipWithError("the file to import could not be written");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        noted.clearNotes();
        state.ResumeTiming();
        QString error;
        const auto file = NotesExchange::readFile(path, &error);
        const NotesExchange::ImportPlan plan =
            NotesExchange::plan(*noted.database, *file, QStringLiteral("import.json"));
        NotesExchange::apply(*noted.database, plan);
        if (plan.added != 31102) {
            state.SkipWithError("the import did not add 31,102 notes");
            break;
        }
    }
    state.SetLabel("import of 31,102 notes: file read and checked, merge planned, one transaction");
}
BENCHMARK(ImportEveryNote)->Unit(benchmark::kMillisecond);

// A notes file of `count` different notes, all on Genesis 1:11, in the folder of the copy with a
// note on every verse.
QString manyNotesOnOneVerse(int count)
{
    const QString path = everyVerseNoted().dir.filePath(QStringLiteral("one-verse-%1.json").arg(count));
    if (QFile::exists(path))
        return path;
    std::vector<NotesExchange::Note> notes;
    notes.reserve(size_t(count));
    for (int n = 0; n < count; ++n)
        notes.push_back({1, 1, 11, QStringLiteral("Genesis"), QString(),
                         QStringLiteral("Note %1 on the grass, the herb yielding seed ").arg(n)});
    NotesExchange::writeNotes(path, notes, NotesExchange::Format::Json, QStringLiteral("King James Version"),
                              NotesExchange::exportTime());
    return path;
}

// The import of a file whose notes all meet one verse that holds a note: each goes below the last.
void ImportManyNotesOnOneVerse(benchmark::State& state)
{
    EveryVerseNoted& noted = everyVerseNoted();
    const int count = int(state.range(0));
    const QString path = manyNotesOnOneVerse(count);
    for (auto _ : state) {
        QString error;
        const auto file = NotesExchange::readFile(path, &error);
        const NotesExchange::ImportPlan plan =
            NotesExchange::plan(*noted.database, *file, QStringLiteral("one-verse.json"));
        if (plan.different != count || plan.writes.size() != 1) {
            state.SkipWithError("the notes did not all go below the verse's note");
            break;
        }
    }
    state.SetLabel(QStringLiteral("file of %1 different notes on Genesis 1:11 read and the merge planned")
                       .arg(count)
                       .toStdString());
}
BENCHMARK(ImportManyNotesOnOneVerse)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// A number of kB from /proc/self/status.
qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QLatin1String(field) + QStringLiteral(":\\s*(\\d+) kB"));
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// The peak memory of reading a notes file of about 60 MB (a long note on every verse): the most
// resident while the file is read and checked, above what was resident before, against the
// file's size.
void ReadLargeNotesFile(benchmark::State& state)
{
    const QString path = everyVerseNoted().dir.filePath(QStringLiteral("large.json"));
    qint64 size = 0;
    {
        std::vector<NotesExchange::Note> notes;
        const QString text = QStringLiteral("A long study note on the verse, line after line. ").repeated(40);
        for (int n = 0; n < 31102; ++n)
            notes.push_back({1 + n % 66, 1 + n / 66 % 50, 1 + n % 30, QStringLiteral("Genesis"), QString(),
                             QString::number(n) + text});
        NotesExchange::writeNotes(path, notes, NotesExchange::Format::Json, QStringLiteral("King James Version"),
                                  NotesExchange::exportTime());
        size = QFileInfo(path).size();
    }
    jet::releaseFreedMemory();
    double peakMb = 0;
    for (auto _ : state) {
        const qint64 before = statusKb("VmRSS");
        // Sets the peak back to what is resident now.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        QString error;
        const auto file = NotesExchange::readFile(path, &error);
        if (!file || file->notes.size() != 31102) {
            state.SkipWithError(qPrintable(QStringLiteral("the file was not read: ") + error));
            break;
        }
        peakMb = std::max(peakMb, double(statusKb("VmHWM") - before) / 1024);
    }
    state.counters["file_MB"] = double(size) / (1024 * 1024);
    state.counters["peak_MB"] = peakMb;
    state.SetLabel("a notes file of a long note on every verse read and checked; peak resident memory above "
                   "what was resident before");
}
BENCHMARK(ReadLargeNotesFile)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
