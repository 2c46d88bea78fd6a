// Text output on the whole KJV: the staging table of every verse, and from Print to the first
// preview page shown for all found verses, for the current page and for a typed passage.
#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/Settings.h"
#include "output/ReportEngine.h"
#include "output/ReportPageView.h"
#include "output/ReportPreview.h"
#include "output/StagingTable.h"
#include "output/frmPrintSetup.h"
#include "platform/frmWorking.h"
#include "reader/frmMain.h"
#include "store/Database.h"
#include "store/Recordset.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <benchmark/benchmark.h>

namespace {

// The main window with the report files in its data folder.
frmMain& outputWindow()
{
    frmMain& w = bench::loadedMainWindow();
    static bool copied = false;
    if (!copied) {
        // The source tree by its absolute path: the compiler cache may give __FILE__ relative to a
        // build folder, and the program changes the current folder.
        const QDir source(QStringLiteral(LECTORIA_SOURCE_DIR "/data"));
        for (const QString& report : source.entryList({QStringLiteral("*.rpt")}))
            QFile::copy(source.filePath(report), appState().Settings.DataPath + report);
        copied = true;
    }
    return w;
}

// Query mode over a query that matched every verse.
void queryEveryVerse(frmMain& w)
{
    ReaderSession& s = bench::session();
    s.showRows(QStringLiteral("Select * from tblMain where Body like '*'"));
    s.QueryActive = true;
    w.UpDateBibleText();
}

void leaveQuery(frmMain& w)
{
    w.UnQuery();
}

// Opens the output dialog from the toolbar with `extent` chosen; Print is then one click away.
frmPrintSetup* dialogWithExtent(frmMain& w, int extent)
{
    w.cmdMain[0]->click();
    for (frmPrintSetup* d : w.findChildren<frmPrintSetup*>())
        if (d->isVisible()) {
            d->optNumPrintedPages[extent]->click();
            return d;
        }
    return nullptr;
}

// Presses Print and waits until the preview window shows its first page.
bool printToFirstPage(frmMain& w, frmPrintSetup* dialog)
{
    dialog->cmdPrint->click();
    ReportPreview* preview = ReportEngine::of(w).previewWindow();
    if (!preview)
        return false;
    QApplication::processEvents();
    preview->preview->grab();
    return preview->pageCount() > 0;
}

void closePreview(frmMain& w)
{
    if (ReportPreview* preview = ReportEngine::of(w).previewWindow())
        delete preview;
    QApplication::processEvents();
}

void StagingTableAllFoundVerses(benchmark::State& state)
{
    frmMain& w = outputWindow();
    queryEveryVerse(w);
    ReaderSession& s = bench::session();
    const QString path = appState().Settings.DataPath + stagingFileName();
    int lines = 0;
    for (auto _ : state) {
        // The output starts from the page shown, on a row.
        s.CurrentRecordset()->moveFirst();
        deleteStagingDatabase(path);
        auto staging = createprintdatabase(path);
        auto table = staging->openRecordset(QStringLiteral("holytext"));
        lines = fillStagingTable(*staging, *table, *s.CurrentRecordset(), s.Books, ExtentAllFound, 6, 0);
    }
    if (lines != 31102)
        state.SkipWithError("not every verse was staged");
    leaveQuery(w);
    state.SetLabel("staging table of all found verses (31,102): made, filled, committed");
}
BENCHMARK(StagingTableAllFoundVerses)->Unit(benchmark::kMillisecond);

void PrintToPreviewAllFoundVerses(benchmark::State& state)
{
    frmMain& w = outputWindow();
    queryEveryVerse(w);
    for (auto _ : state) {
        state.PauseTiming();
        frmPrintSetup* dialog = dialogWithExtent(w, 1);
        state.ResumeTiming();
        if (!printToFirstPage(w, dialog))
            state.SkipWithError("no preview was shown");
        state.PauseTiming();
        closePreview(w);
        state.ResumeTiming();
    }
    leaveQuery(w);
    state.SetLabel("Print to first preview page shown, all found verses (31,102 lines)");
}
BENCHMARK(PrintToPreviewAllFoundVerses)->Unit(benchmark::kMillisecond);

void PrintToPreviewCurrentPage(benchmark::State& state)
{
    frmMain& w = outputWindow();
    for (auto _ : state) {
        state.PauseTiming();
        frmPrintSetup* dialog = dialogWithExtent(w, 0);
        state.ResumeTiming();
        if (!printToFirstPage(w, dialog))
            state.SkipWithError("no preview was shown");
        state.PauseTiming();
        closePreview(w);
        state.ResumeTiming();
    }
    state.SetLabel("Print to preview shown, current page (6 verses)");
}
BENCHMARK(PrintToPreviewCurrentPage)->Unit(benchmark::kMillisecond);

// The memory of this process in MB: `field` ("Pss:", "Rss:") of /proc/self/smaps_rollup, or
// "VmHWM:" (the peak resident set) of /proc/self/status.
double processMemoryMb(const char* field)
{
    const bool status = qstrcmp(field, "VmHWM:") == 0;
    QFile file(status ? QStringLiteral("/proc/self/status") : QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts the peak resident set afresh from the resident set now.
void resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// From Print to the first preview page shown, all found verses (every verse of the KJV) in
// `points` point type with the least margin or a one-inch one; the memory of the process is
// taken with the output dialog open before Print and again with the first page shown: the
// counters give the first Print of the process (memory freed by one preview is kept by the
// allocator for the next): the PSS before it, the PSS added by the time the page shows and how
// far the peak resident set rose over the resident set before it. Run one benchmark a process
// for them.
void printToPreviewWithMemory(benchmark::State& state, int points, bool oneInch)
{
    frmMain& w = outputWindow();
    const DisplaySettings saved = appState().Display;
    queryEveryVerse(w);
    // The figures of the first Print in this process.
    static double pssBefore = -1;
    static double pssGrowth = -1;
    static double peakGrowth = -1;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frmPrintSetup* dialog = dialogWithExtent(w, 1);
        dialog->size->setValue(points);
        dialog->OptMargin[oneInch ? 1 : 0]->click();
        QApplication::processEvents();
        const double pss = processMemoryMb("Pss:");
        const double rssBefore = processMemoryMb("Rss:");
        resetPeakMemory();
        state.ResumeTiming();
        if (!printToFirstPage(w, dialog)) {
            state.SkipWithError("no preview was shown");
            break;
        }
        state.PauseTiming();
        if (pssBefore < 0) {
            pssBefore = pss;
            pssGrowth = processMemoryMb("Pss:") - pss;
            peakGrowth = processMemoryMb("VmHWM:") - rssBefore;
        }
        pages = ReportEngine::of(w).previewWindow()->pageCount();
        closePreview(w);
        state.ResumeTiming();
    }
    leaveQuery(w);
    appState().Display = saved;
    state.counters["pages"] = pages;
    state.counters["PSS_before_MB"] = pssBefore;
    state.counters["PSS_growth_MB"] = pssGrowth;
    state.counters["peak_RSS_growth_MB"] = peakGrowth;
    state.SetLabel(QStringLiteral("Print to first preview page shown, all found verses (31,102), %1 pt, %2 margin")
                       .arg(points)
                       .arg(oneInch ? QStringLiteral("one-inch") : QStringLiteral("least"))
                       .toStdString());
}

void PrintToPreviewAllVerses12Point(benchmark::State& state)
{
    printToPreviewWithMemory(state, 12, false);
}
BENCHMARK(PrintToPreviewAllVerses12Point)->Unit(benchmark::kMillisecond);

void PrintToPreviewAllVerses20PointOneInch(benchmark::State& state)
{
    printToPreviewWithMemory(state, 20, true);
}
BENCHMARK(PrintToPreviewAllVerses20PointOneInch)->Unit(benchmark::kMillisecond);

void PrintToPreviewBookOfPsalms(benchmark::State& state)
{
    frmMain& w = outputWindow();
    qsizetype lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frmPrintSetup* dialog = dialogWithExtent(w, ExtentPassage);
        dialog->txtPassage->setText(QStringLiteral("Psalms"));
        state.ResumeTiming();
        const bool shown = printToFirstPage(w, dialog);
        state.PauseTiming();
        if (ReportPreview* preview = ReportEngine::of(w).previewWindow())
            lines = preview->lines().size();
        closePreview(w);
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("no preview was shown");
            break;
        }
    }
    if (lines != 2461)
        state.SkipWithError("the preview did not hold the 2,461 verses of the Psalms");
    state.SetLabel("Print to first preview page shown, the typed passage Psalms (2,461 lines)");
}
BENCHMARK(PrintToPreviewBookOfPsalms)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
