// A page step of the main window with the Study window closed, and with it showing three
// translations side by side: the King James Version the main window reads and two more verse
// databases of the whole Bible, each read through the window's own read-only connection; and the
// same with the Commentary pane showing Matthew Henry's Concise Commentary beside them (and the
// Lexicon pane, showing an entry of Strong's Greek dictionary, behind it).
#include "BenchSupport.h"
#include "StudyDatabaseWriter.h"
#include "StudyModule.h"
#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"
#include "study/CommentaryPane.h"
#include "study/LexiconPane.h"
#include "study/TopicPane.h"
#include "study/frmStudy.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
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
        QDir(folder).mkpath(QStringLiteral("commentaries"));
        writeStudyDatabase(folder + QStringLiteral("commentaries/mhcc.sqlite"),
                           readStudyModule(QStringLiteral("MHCC")));
        QDir(folder).mkpath(QStringLiteral("lexicons"));
        writeStudyDatabase(folder + QStringLiteral("lexicons/greek.sqlite"),
                           readStudyModule(QStringLiteral("StrongsGreek")));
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

// `scrollBar` false: the page's scroll bar hidden, to tell its painting from the rest. `commentary`
// false: the Topics pane in front (with nothing to show), the Commentary pane behind it, which
// follows only when it is shown.
void pageStepStudyThreeTranslations(benchmark::State& state, bool scrollBar, bool commentary = false)
{
    frmMain& w = mainWindowWithTranslations();
    w.runCommand(MainCommand::Study);
    frmStudy* study = openStudy();
    // The window is closed at the end of each benchmark but stays (nothing here runs the event loop
    // that would delete it), so that the next one finds it as this one leaves it.
    if (study)
        study->txtStudy->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    CommentaryPane* pane = study ? study->findChild<CommentaryPane*>() : nullptr;
    // Between Genesis 1:5 and 1:6 the page's entries change with every step (MHCC has 1:3-5,
    // 1:6-13, 1:14-19...), so that the pane lays out its text anew each time.
    if (commentary)
        bench::session().goToReference(1, 1, 5);
    if (study && commentary)
        study->showLexicon({QStringLiteral("G26")}); // a tab of the panes from now on
    if (study && pane)
        study->tabPanes->setCurrentWidget(commentary ? static_cast<QWidget*>(pane) : study->findChild<TopicPane*>());
    QApplication::processEvents();
    if (commentary && (!pane || !pane->isVisible() || pane->entries().isEmpty())) {
        state.SkipWithError("the Commentary pane shows no entries");
        return;
    }
    if (commentary && study->tabPanes->indexOf(study->lexiconPane()) < 0) {
        state.SkipWithError("the Lexicon pane is not a tab of the panes");
        return;
    }
    if (!study || study->columns().size() != 3 || !study->columns()[1].error().isEmpty()) {
        state.SkipWithError("the Study window does not show three translations");
        return;
    }
    bool forward = true;
    for (auto _ : state)
        stepAndShow(w, forward);
    if (study->page().referenceTexts.empty() || study->page().cells[2].empty() || !study->page().cells[2][0].present)
        state.SkipWithError("the Study window shows no verses");
    if (commentary && pane->entries().isEmpty())
        state.SkipWithError("the Commentary pane shows no entries");
    study->close();
    QApplication::processEvents();
    state.SetLabel(commentary  ? "page step, three translations, the Commentary pane and the Lexicon's tab"
                   : scrollBar ? "page step, Study window showing three translations"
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

void PageStepStudyThreeTranslationsCommentary(benchmark::State& state)
{
    pageStepStudyThreeTranslations(state, true, true);
}
BENCHMARK(PageStepStudyThreeTranslationsCommentary)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
