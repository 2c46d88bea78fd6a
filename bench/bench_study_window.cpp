// A page step of the main window with the Study window closed, and with it showing three
// translations side by side: the King James Version the main window reads and two more verse
// databases of the whole Bible, each read through the window's own read-only connection.
#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"
#include "study/frmStudy.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QToolButton>
#include <benchmark/benchmark.h>

namespace {

// One step forward, then one back the next time: every iteration is one step of the page, shown
// (laid out and painted) before the next.
void stepAndShow(frmMain& w, bool& forward)
{
    (forward ? w.SpinQuery->downArrow : w.SpinQuery->upArrow)->click();
    forward = !forward;
    QApplication::processEvents();
}

frmMain& mainWindowWithTranslations()
{
    frmMain& w = bench::loadedMainWindow();
    static bool made = false;
    if (!made) {
        const QString folder = QDir::currentPath() + QLatin1Char('/');
        QDir(folder).mkpath(QStringLiteral("bibles"));
        for (const char* name : {"bibles/a.mdb", "bibles/b.mdb"})
            QFile::copy(QStringLiteral(LECTORIA_BIBLE_DB), folder + QLatin1String(name));
        appState().Settings.DataPath = folder;
        made = true;
    }
    bench::session().goToId(26137); // John 3:16
    return w;
}

void PageStepStudyClosed(benchmark::State& state)
{
    frmMain& w = mainWindowWithTranslations();
    if (frmStudy* study = openStudy())
        study->close();
    QApplication::processEvents();
    bool forward = true;
    for (auto _ : state)
        stepAndShow(w, forward);
    state.SetLabel("page step, Study window closed");
}
BENCHMARK(PageStepStudyClosed)->Unit(benchmark::kMillisecond);

// `scrollBar` false: the page's scroll bar hidden, to tell its painting from the rest.
void pageStepStudyThreeTranslations(benchmark::State& state, bool scrollBar)
{
    frmMain& w = mainWindowWithTranslations();
    w.runCommand(MainCommand::Study);
    frmStudy* study = openStudy();
    if (study && !scrollBar)
        study->txtStudy->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QApplication::processEvents();
    if (!study || study->columns().size() != 3 || !study->columns()[1].error().isEmpty()) {
        state.SkipWithError("the Study window does not show three translations");
        return;
    }
    bool forward = true;
    for (auto _ : state)
        stepAndShow(w, forward);
    if (study->page().referenceTexts.empty() || study->page().cells[2].empty() || !study->page().cells[2][0].present)
        state.SkipWithError("the Study window shows no verses");
    study->close();
    QApplication::processEvents();
    state.SetLabel(scrollBar ? "page step, Study window showing three translations"
                             : "the same, the Study window's scroll bar hidden");
}

void PageStepStudyThreeTranslations(benchmark::State& state)
{
    pageStepStudyThreeTranslations(state, true);
}
BENCHMARK(PageStepStudyThreeTranslations)->Unit(benchmark::kMillisecond);

void PageStepStudyThreeTranslationsNoScrollBar(benchmark::State& state)
{
    pageStepStudyThreeTranslations(state, false);
}
BENCHMARK(PageStepStudyThreeTranslationsNoScrollBar)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
