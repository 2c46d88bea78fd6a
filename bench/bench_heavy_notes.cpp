// A heavy note-taker: a note of 200 characters, its dates and a highlight on every one of the
// 31,102 verses.
// The start to the first page against the start with no notes; My Notes opened and its filter;
// Export of all as JSON; a page step with highlights and note marks against one without.
#include "BenchSupport.h"
#include "app/NoteDates.h"
#include "app/NotesExchange.h"
#include "app/ReaderSession.h"
#include "app/VerseHighlights.h"
#include "reader/frmMain.h"
#include "search/frmMyNotes.h"
#include "store/Database.h"
#include "store/VerseFields.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// A note of 200 characters, different on each verse.
QString noteOf(qint64 id)
{
    QString text = QStringLiteral("Study note %1: grace, faith and the promise; ").arg(id);
    while (text.size() < 199)
        text += QStringLiteral("the word of life and of peace ");
    text.truncate(199);
    return text + QLatin1Char(' ');
}

// Every verse of `database` given what `parts` names: a note (1), its dates (2), a highlight (4).
enum Part {
    Notes = 1,
    Dates = 2,
    Highlights = 4,
    Everything = 7
};
void makeHeavy(Database& database, int parts = Everything)
{
    const std::unique_ptr<Recordset> rows = database.openRecordset(VerseTable);
    std::vector<std::pair<qint64, jet::Value>> notes;
    std::vector<VerseHighlights::Highlight> colours;
    std::vector<NoteDates::Entry> dates;
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
    for (rows->moveFirst(); rows->onRow(); rows->moveNext()) {
        const qint64 id = rows->field(VerseField::ID).integer;
        const int book = int(rows->field(VerseField::Book).integer);
        const int chapter = int(rows->field(VerseField::Chapter).integer);
        const int verse = int(rows->field(VerseField::Verse).integer);
        notes.emplace_back(id, jet::Value::fromText(noteOf(id)));
        colours.push_back({book, chapter, verse, int(id % HighlightColourCount) + 1});
        dates.push_back(
            {book,
             chapter,
             verse,
             {NoteDates::textOf(start.addSecs(id * 3600)), NoteDates::textOf(start.addSecs((31200 - id) * 7200))}});
    }
    if (parts & Notes)
        database.writeCells(VerseTable, VerseField::Note, notes);
    if (parts & Highlights)
        VerseHighlights(database).setColours(colours);
    if (parts & Dates)
        NoteDates(database).addDates(dates);
}

// The session's database made heavy, once.
void ensureHeavy()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    ReaderSession& s = bench::session();
    makeHeavy(*s.VerseDatabase());
    Q_EMIT s.notesReplaced();
    Q_EMIT s.highlightsChanged();
}

// A home of its own with `database` as the user's verse database.
struct ScratchHome
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString database;

    ScratchHome()
    {
        const QString data = home.path() + QStringLiteral("/data/lectoria/");
        QDir().mkpath(data);
        database = data + QStringLiteral("bible.mdb");
        QFile::copy(QStringLiteral(LECTORIA_BIBLE_DB), database);
        QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    }
};

void startToFirstPage(benchmark::State& state, int parts)
{
    ScratchHome scratch;
    if (parts) {
        auto database = Database::open(scratch.database);
        makeHeavy(*database, parts);
        database->leaveClean();
    }
    // One start before the timing: the backup of a start is made once a day.
    for (int warm = 0; warm < 2; ++warm) {
        QProcess p;
        p.setProcessEnvironment(scratch.env);
        p.setWorkingDirectory(scratch.home.path());
        p.start(QStringLiteral(LECTORIA_FIRSTPAGE));
        p.waitForFinished(30000);
    }
    // The processor time of the started programs too (all their threads), which the load of other
    // programs on the machine changes less than the time on the clock.
    const auto childCpuMs = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    };
    const double cpuBefore = childCpuMs();
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(scratch.env);
        p.setWorkingDirectory(scratch.home.path());
        p.start(QStringLiteral(LECTORIA_FIRSTPAGE));
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            state.SkipWithError("the program did not start and exit cleanly");
            break;
        }
    }
    state.counters["process_cpu_ms"] = (childCpuMs() - cpuBefore) / double(std::max<qint64>(1, state.iterations()));
}

void StartToFirstPageNoNotes(benchmark::State& state)
{
    startToFirstPage(state, 0);
}
BENCHMARK(StartToFirstPageNoNotes)->Unit(benchmark::kMillisecond)->Iterations(10);

void StartToFirstPageHeavy(benchmark::State& state)
{
    startToFirstPage(state, Everything);
}
BENCHMARK(StartToFirstPageHeavy)->Unit(benchmark::kMillisecond)->Iterations(10);

// Each part of the heavy start on its own.
void StartToFirstPageNotesOnly(benchmark::State& state)
{
    startToFirstPage(state, Notes);
}
BENCHMARK(StartToFirstPageNotesOnly)->Unit(benchmark::kMillisecond)->Iterations(10);

void StartToFirstPageHighlightsOnly(benchmark::State& state)
{
    startToFirstPage(state, Highlights);
}
BENCHMARK(StartToFirstPageHighlightsOnly)->Unit(benchmark::kMillisecond)->Iterations(10);

void StartToFirstPageDatesOnly(benchmark::State& state)
{
    startToFirstPage(state, Dates);
}
BENCHMARK(StartToFirstPageDatesOnly)->Unit(benchmark::kMillisecond)->Iterations(10);

// One step of the scroll bar forward and back, the page shown each time.
void pageStep(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    w.scrMain->setValue(1000);
    int value = 1000;
    for (auto _ : state) {
        value = value == 1000 ? 1001 : 1000;
        w.scrMain->setValue(value);
    }
}

void PageStepNoMarks(benchmark::State& state)
{
    pageStep(state);
}
BENCHMARK(PageStepNoMarks)->Unit(benchmark::kMicrosecond);

void PageStepHighlightsAndNoteMarks(benchmark::State& state)
{
    ensureHeavy();
    pageStep(state);
}
BENCHMARK(PageStepHighlightsAndNoteMarks)->Unit(benchmark::kMicrosecond);

// The marks of one page alone (highlights and note marks of its lines given to the page), as a
// change of highlights asks for them: the share of a page step that they take.
void PageMarksAlone(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    ensureHeavy();
    w.scrMain->setValue(1000);
    ReaderSession& s = bench::session();
    for (auto _ : state) {
        Q_EMIT s.highlightsChanged();
        QApplication::processEvents();
    }
}
BENCHMARK(PageMarksAlone)->Unit(benchmark::kMicrosecond);

void MyNotesOpenHeavy(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    ensureHeavy();
    for (auto _ : state) {
        frmMyNotes* notes = showMyNotes(w);
        QApplication::processEvents();
        state.PauseTiming();
        delete notes;
        state.ResumeTiming();
    }
}
BENCHMARK(MyNotesOpenHeavy)->Unit(benchmark::kMillisecond);

// One key more of a filter that no note holds (the list made again in full each time).
void MyNotesFilterKeystrokeHeavy(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    ensureHeavy();
    frmMyNotes* notes = showMyNotes(w);
    const QString texts[] = {QStringLiteral("xyzzy"), QStringLiteral("plugh")};
    int n = 0;
    for (auto _ : state) {
        notes->txtFilter->setText(texts[n++ % 2]);
        QApplication::processEvents();
    }
    delete notes;
}
BENCHMARK(MyNotesFilterKeystrokeHeavy)->Unit(benchmark::kMillisecond);

// The list sorted by the last change, newest first, and back to Bible order.
void MyNotesSortByChangedHeavy(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    ensureHeavy();
    frmMyNotes* notes = showMyNotes(w);
    int n = 0;
    for (auto _ : state) {
        if (n++ % 2)
            notes->lstNotes->sortByColumn(NoteListModel::Reference, Qt::AscendingOrder);
        else
            notes->lstNotes->sortByColumn(NoteListModel::Changed, Qt::DescendingOrder);
        QApplication::processEvents();
    }
    delete notes;
}
BENCHMARK(MyNotesSortByChangedHeavy)->Unit(benchmark::kMillisecond);

// The colour filter changed on the whole list.
void MyNotesColourFilterHeavy(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    ensureHeavy();
    frmMyNotes* notes = showMyNotes(w);
    int n = 0;
    for (auto _ : state) {
        notes->cmbColour->setCurrentIndex(n++ % 2 ? 0 : 3);
        QApplication::processEvents();
    }
    delete notes;
}
BENCHMARK(MyNotesColourFilterHeavy)->Unit(benchmark::kMillisecond);

void ExportAllJsonHeavy(benchmark::State& state)
{
    ensureHeavy();
    ReaderSession& s = bench::session();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.json"));
    for (auto _ : state) {
        const NotesExchange::ExportResult r =
            NotesExchange::exportNotes(*s.VerseDatabase(), s.Books, path, NotesExchange::Format::Json);
        if (r.count != 31102) {
            state.SkipWithError("not every verse was exported");
            break;
        }
    }
}
BENCHMARK(ExportAllJsonHeavy)->Unit(benchmark::kMillisecond);

// The parts of the start that the highlights add: the database opened (its tables read into
// memory) with and without 31,102 highlights, and the highlights read from memory for the page.
struct Files
{
    QTemporaryDir dir;
    QString plain = dir.filePath(QStringLiteral("plain.mdb"));
    QString marked = dir.filePath(QStringLiteral("marked.mdb"));
    Files()
    {
        QFile::copy(QStringLiteral(LECTORIA_BIBLE_DB), plain);
        QFile::copy(QStringLiteral(LECTORIA_BIBLE_DB), marked);
        QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(marked, QFile::ReadOwner | QFile::WriteOwner);
        auto database = Database::open(marked);
        const std::unique_ptr<Recordset> rows = database->openRecordset(VerseTable);
        std::vector<VerseHighlights::Highlight> colours;
        for (rows->moveFirst(); rows->onRow(); rows->moveNext())
            colours.push_back({int(rows->field(VerseField::Book).integer),
                               int(rows->field(VerseField::Chapter).integer),
                               int(rows->field(VerseField::Verse).integer), 1});
        VerseHighlights(*database).setColours(colours);
        database->leaveClean();
    }
};
Files& files()
{
    static Files f;
    return f;
}

void OpenDatabaseNoHighlights(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Database::open(files().plain));
}
BENCHMARK(OpenDatabaseNoHighlights)->Unit(benchmark::kMillisecond);

void OpenDatabaseEveryVerseHighlighted(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Database::open(files().marked));
}
BENCHMARK(OpenDatabaseEveryVerseHighlighted)->Unit(benchmark::kMillisecond);

void ReadHighlightsEveryVerse(benchmark::State& state)
{
    auto database = Database::open(files().marked);
    for (auto _ : state) {
        VerseHighlights highlights(*database);
        benchmark::DoNotOptimize(highlights.count());
    }
}
BENCHMARK(ReadHighlightsEveryVerse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
