// File, Import Bible brings in every kind of installed SWORD module: a Bible into bibles/, a
// commentary into commentaries/, a Strong's lexicon or a topical dictionary into lexicons/. The
// list names each module's kind; a work imported already (under any file name) is not imported
// again; a stopped or failed import leaves nothing, not even the folder made for it.
//
// The importer is the build's, found on the PATH as the program finds it; the modules are Debian's
// (sword-comm-mhcc, sword-dict-strongs-greek, sword-dict-naves). A stand-in importer shows what the
// real one cannot be made to do on purpose: stall, or fail.

#include "Fixtures.h"
#include "MainWindowFixture.h"
#include "app/AppState.h"
#include "app/StudyRegistry.h"
#include "main/BibleCommands.h"
#include "platform/frmWorking.h"
#include "reader/frmMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Lists one commentary and one lexicon. Importing the commentary begins its file, reports a little
// progress and waits; importing the lexicon fails with a message.
const char* const StandIn = R"(#!/bin/sh
[ "$1" = "--list" ] && { printf 'Slow\ten\tA Slow Commentary\tcommentary\n'; printf 'Bad\ten\tA Bad Lexicon\tlexicon\n'; exit 0; }
for out; do :; done
case "$*" in
*--sword\ Bad*) echo "lectoria-import: the module Bad holds no entry" >&2; exit 1 ;;
esac
: > "$out.partial-stalled"
echo "progress 10"
exec sleep 600
)";

void putOnPath(const QString& folder)
{
    qputenv("PATH", (folder + QLatin1Char(':') + qEnvironmentVariable("PATH")).toLocal8Bit());
}

} // namespace

class TestImportCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_path = qgetenv("PATH");
        putOnPath(QFileInfo(QStringLiteral(LECTORIA_IMPORT_BIN)).absolutePath());
    }
    void cleanupTestCase() { qputenv("PATH", m_path); }

    void init()
    {
        m_fixture = std::make_unique<MainWindowFixture>();
        makeSmallDatabase(m_fixture->databasePath(), {QStringLiteral("43|3|16|For God so loved the world")});
        QVERIFY(m_fixture->load());
        appState().Settings.DataPath = m_fixture->folder();
        registerBibles(*m_fixture->window());
    }
    void cleanup()
    {
        m_fixture.reset();
        qputenv("PATH", QFileInfo(QStringLiteral(LECTORIA_IMPORT_BIN)).absolutePath().toLocal8Bit() + ':' + m_path);
    }

    void theListNamesEveryKind()
    {
        m_fixture->window()->runCommand(MainCommand::ImportBible); // the list is cancelled
        const QStringList items = m_fixture->platform().itemsOffered.value(0);
        for (const QString& item :
             {QStringLiteral("MHCC (en): Matthew Henry's Concise Commentary on the Whole Bible \u2014 commentary"),
              QStringLiteral("StrongsGreek (en): Strong's Greek Dictionary of Bible Words \u2014 lexicon"),
              QStringLiteral("Nave (en): Nave's Topical Bible \u2014 topical dictionary"),
              QStringLiteral("engWEB2015eb (en): World English Bible with Deuterocanon \u2014 Bible")})
            QVERIFY2(items.contains(item), qPrintable(items.join(QLatin1Char('\n'))));
        QCOMPARE(items.last(), QStringLiteral("An OSIS XML file..."));
        QVERIFY(m_fixture->platform().messages.isEmpty());
        QCOMPARE(QDir(m_fixture->folder()).entryList({QStringLiteral("*ies"), QStringLiteral("*ons")}, QDir::Dirs),
                 QStringList());
    }

    void aWorkLandsInTheFolderOfItsKind_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("summary");
        QTest::newRow("commentary") << "MHCC"
                                    << "commentaries/MHCC.sqlite"
                                    << "commentary"
                                    << "Imported 4047 entries of Matthew Henry's Concise Commentary";
        QTest::newRow("lexicon") << "StrongsGreek"
                                 << "lexicons/StrongsGreek.sqlite"
                                 << "lexicon"
                                 << "Imported 5624 entries of Strong's Greek Dictionary";
        QTest::newRow("topics") << "Nave"
                                << "lexicons/Nave.sqlite"
                                << "topics"
                                << "Imported 5322 topics of Nave's Topical Bible";
    }
    void aWorkLandsInTheFolderOfItsKind()
    {
        QFETCH(QString, module);
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, summary);
        chooseModule(module);
        QCOMPARE(m_fixture->platform().messages.size(), 1);
        const ScriptedPlatform::Message& told = m_fixture->platform().messages[0];
        const QString path = m_fixture->folder() + file;
        QVERIFY2(told.text.startsWith(summary), qPrintable(told.text));
        QVERIFY2(told.text.endsWith(QStringLiteral("\n\nIt was saved as %1. The Study window will show it in a "
                                                   "version to come.")
                                        .arg(path)),
                 qPrintable(told.text));
        QCOMPARE(told.icon, Platform::Icon::Information);
        const QVector<StudyFileEntry> files = studyFiles(m_fixture->folder());
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0].path, path);
        QCOMPARE(files[0].kind, kind);
        QCOMPARE(files[0].module, module);
        QCOMPARE(files[0].error, QString());
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(path).fileName()});
        QVERIFY(!QFileInfo::exists(m_fixture->folder() + QStringLiteral("bibles")));

        // A second import of it is refused and changes nothing.
        const QDateTime made = QFileInfo(path).lastModified();
        chooseModule(module);
        QCOMPARE(m_fixture->platform().messages.size(), 2);
        QCOMPARE(m_fixture->platform().messages[1].text,
                 QStringLiteral("%1 is imported already, as %2. Nothing was changed.").arg(module, path));
        QCOMPARE(QFileInfo(path).lastModified(), made);
        QCOMPARE(studyFiles(m_fixture->folder()).size(), 1);
    }

    // A work that lectoria-import put there under a name of the user's is the same work.
    void aWorkImportedUnderAnotherNameIsNotImportedAgain()
    {
        const QString path = m_fixture->folder() + QStringLiteral("lexicons/greek.sqlite");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QCOMPARE(QProcess::execute(QStringLiteral(LECTORIA_IMPORT_BIN), {"--sword", "StrongsGreek", path}), 0);
        chooseModule(QStringLiteral("StrongsGreek"));
        QCOMPARE(m_fixture->platform().messages.value(0).text,
                 QStringLiteral("StrongsGreek is imported already, as %1. Nothing was changed.").arg(path));
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"greek.sqlite"});
    }

    // Cancel in the progress window stops the importer, whose part-made file goes with it, and the
    // folder made for the import goes too.
    void cancelLeavesNothing()
    {
        standIn();
        const QString partial = m_fixture->folder() + QStringLiteral("commentaries/Slow.sqlite.partial-stalled");
        bool pressed = false;
        QTimer press;
        connect(&press, &QTimer::timeout, &press, [&] {
            if (frmWorking* working = frmWorking::current(); working && QFileInfo::exists(partial) && !pressed) {
                pressed = true;
                working->cmdCancel->click();
            }
        });
        press.start(10);
        chooseModule(QStringLiteral("Slow"));
        QVERIFY(pressed);
        QVERIFY(!frmWorking::current());
        QVERIFY(m_fixture->platform().messages.isEmpty());
        QVERIFY(!QFileInfo::exists(m_fixture->folder() + QStringLiteral("commentaries")));
    }

    void aFailedImportSaysWhyAndLeavesNothing()
    {
        standIn();
        chooseModule(QStringLiteral("Bad"));
        QCOMPARE(m_fixture->platform().messages.size(), 1);
        QCOMPARE(m_fixture->platform().messages[0].text,
                 QStringLiteral("Error importing lexicon: \n\nthe module Bad holds no entry"));
        QCOMPARE(m_fixture->platform().messages[0].icon, Platform::Icon::Exclamation);
        QVERIFY(!QFileInfo::exists(m_fixture->folder() + QStringLiteral("lexicons")));
    }

private:
    // File, Import Bible with the module of that name chosen from the list.
    void chooseModule(const QString& module)
    {
        m_fixture->platform().itemAnswers = {};
        m_fixture->window()->runCommand(MainCommand::ImportBible); // cancelled: shows the list
        const QStringList items = m_fixture->platform().itemsOffered.takeLast();
        const qsizetype index = items.indexOf(QRegularExpression(QRegularExpression::escape(module) + " \\(.*"));
        QVERIFY2(index >= 0, qPrintable(items.join(QLatin1Char('\n'))));
        m_fixture->platform().itemAnswers = {int(index)};
        m_fixture->window()->runCommand(MainCommand::ImportBible);
    }

    // The stand-in importer, found first on the PATH.
    void standIn()
    {
        const QString tool = m_tools.path() + QStringLiteral("/lectoria-import");
        QFile file(tool);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(StandIn);
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        putOnPath(m_tools.path());
    }

    std::unique_ptr<MainWindowFixture> m_fixture;
    QTemporaryDir m_tools;
    QByteArray m_path;
};

QTEST_MAIN(TestImportCommands)
#include "TestImportCommands.moc"
