// Other Bibles: importing the World English Bible from its SWORD module and from its OSIS export,
// switching translation at a verse to the new page shown, and the quick find over a Bible whose
// text is all outside ASCII.
#include "BenchSupport.h"
#include "ImportedBible.h"
#include "OsisFile.h"
#include "SwordModule.h"
#include "VerseDatabaseWriter.h"
#include "app/ReaderSession.h"
#include "app/VerseDatabaseFile.h"
#include "platform/ScriptedPlatform.h"
#include "reader/frmMain.h"
#include "search/QuickFind.h"
#include "store/Database.h"
#include "store/Recordset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <benchmark/benchmark.h>

#include <functional>

namespace {

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

void importAndWrite(benchmark::State& state, const std::function<ImportedBible()>& read)
{
    const QString out = scratch().filePath(QStringLiteral("import.mdb"));
    int verses = 0;
    for (auto _ : state) {
        const ImportedBible bible = read();
        writeVerseDatabase(out, bible.verses, bible.translation);
        verses = int(bible.verses.size());
        state.PauseTiming();
        QFile::remove(out);
        state.ResumeTiming();
    }
    if (verses != 31095)
        state.SkipWithError("the import did not give the verses of the World English Bible");
}

void ImportSwordModule(benchmark::State& state)
{
    importAndWrite(state, [] { return readSwordModule(QStringLiteral("engWEB2015eb")); });
    state.SetLabel("the World English Bible from its SWORD module to its verse database");
}
BENCHMARK(ImportSwordModule)->Unit(benchmark::kMillisecond);

void ImportOsisFile(benchmark::State& state)
{
    importAndWrite(state, [] { return readOsisFile(QStringLiteral(LECTORIA_WEB_OSIS)); });
    state.SetLabel("the World English Bible from its OSIS export (30 MB) to its verse database");
}
BENCHMARK(ImportOsisFile)->Unit(benchmark::kMillisecond);

// The World English Bible's verse database beside the window's King James one.
QString webDatabase()
{
    static const QString path = [] {
        const QString out = scratch().filePath(QStringLiteral("web.mdb"));
        const ImportedBible bible = readSwordModule(QStringLiteral("engWEB2015eb"));
        writeVerseDatabase(out, bible.verses, bible.translation);
        return out;
    }();
    return path;
}

void SwitchTranslation(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    ReaderSession& s = bench::session();
    const QString files[2] = {webDatabase(), s.VerseDatabase()->path()};
    int next = 0;
    // Timed to the new page shown: the main window shows it on cursorChanged, before this
    // connection, made later, runs. What follows (the former file left clean) is not counted.
    QElapsedTimer clock;
    qint64 shownAfter = 0;
    const QMetaObject::Connection shown =
        QObject::connect(&s, &ReaderSession::cursorChanged, [&] { shownAfter = clock.nsecsElapsed(); });
    for (auto _ : state) {
        clock.start();
        switchVerseDatabase(s, files[next], 43, 3, 16);
        state.SetIterationTime(double(shownAfter) / 1e9);
        next = 1 - next;
    }
    QObject::disconnect(shown);
    if (!w.txtMain->toPlainText().startsWith(QLatin1String("John 3:16")))
        state.SkipWithError("the page is not at John 3:16");
    state.SetLabel("File, Open Bible at John 3:16, KJV and WEB in turn, to the new page shown");
}
BENCHMARK(SwitchTranslation)->UseManualTime()->Unit(benchmark::kMillisecond);

// The King James text with every Latin letter written as a Greek one: a whole Bible of the same
// size whose every letter takes two bytes and folds through Unicode's rules.
QString greekLetteredDatabase()
{
    static const QString path = [] {
        const QString greek = QStringLiteral("ΑΒΨΔΕΦΓΗΙΞΚΛΜΝΟΠΡΣΤΘΩΥΧΖαβψδεφγηιξκλμνοπρστθωυχζ");
        QVector<VerseLine> verses;
        auto db = Database::open(bench::kjvCopyFolder() + QStringLiteral("bible.mdb"));
        auto rs = db->openRecordset(QStringLiteral("tblMain"));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            QString body = rs->field(4).toString();
            for (QChar& c : body) {
                if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                    c = greek.at(c.unicode() - 'A');
                else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                    c = greek.at(26 + c.unicode() - 'a');
            }
            verses.append(
                VerseLine{int(rs->field(1).integer), int(rs->field(2).integer), int(rs->field(3).integer), body});
        }
        const QString out = scratch().filePath(QStringLiteral("greek.mdb"));
        writeVerseDatabase(out, verses,
                           Translation{QStringLiteral("Greek letters"), QStringLiteral("GRK"), QStringLiteral("el"),
                                       QString(), QString()});
        return out;
    }();
    return path;
}

void QuickFindNextNoMatchGreekLetters(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    ReaderSession& s = bench::session();
    switchVerseDatabase(s, greekLetteredDatabase(), 1, 1, 1);
    // The first verse's own words occur in no later verse, so the search runs to the last row.
    w.txtFind->setText(QStringLiteral("ιν τηε βεγιννινγ γοδ ψρεατεδ").toUpper());
    for (auto _ : state)
        FindNextButton(w);
    if (s.currentId() != 2)
        state.SkipWithError("the cursor moved");
    if (auto* scripted = dynamic_cast<ScriptedPlatform*>(&Platform::instance()))
        scripted->messages.clear();
    state.SetLabel("quick find next, no match, over the whole Bible in Greek letters (capitals typed)");
}
BENCHMARK(QuickFindNextNoMatchGreekLetters)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
