/*
 * Tests how the program finds its verse database, help file and saved settings at launch, and what
 * it writes back at close. Before each row init() builds a fresh folder tree, a scripted platform,
 * a settings store and a session, and cleanup() takes them down in reverse. A test places files
 * and saved settings, runs LocateDataPath(), frmMain::Load() or the whole launch through start(),
 * then checks the folder settled on, the messages and the window. The program's end arrives as a
 * ProgramExit exception, which the tests catch. The state behind appState() is global, so it must
 * be set up again before a second launch within one test.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"
#include "NamedPipe.h"
#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/Settings.h"
#include "app/SettingsStore.h"
#include "app/StrongsQuery.h"
#include "main/Startup.h"
#include "platform/ScriptedPlatform.h"
#include "platform/frmWorking.h"
#include "reader/Controls.h"
#include "reader/PlaceKeeper.h"
#include "reader/frmMain.h"
#include "store/Database.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

// The launch and the close of the program, driven through the real start-up code with the host
// services scripted: every folder that the search for the verse database looks in, the current
// directory and the settings file lie in a temporary folder of the test.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void locateDataPath_data();
    void locateDataPath();
    void loadDatabasesTakesFirstCandidate_data();
    void loadDatabasesTakesFirstCandidate();
    void noDatabaseEndsTheProgram();
    void installedFilesSeedTheDataFolder_data();
    void installedFilesSeedTheDataFolder();
    void failedSeedIsReported();
    void unreadableDatabaseEndsTheProgram_data();
    void unreadableDatabaseEndsTheProgram();
    void helpFile_data();
    void helpFile();
    void startupShowsFirstPage();
    void closeSavesSettings_data();
    void closeSavesSettings();
    void savedPlaceIsAppliedOnNextLoad();
    void reopensWhereTheReaderLeftOff_data();
    void reopensWhereTheReaderLeftOff();
    void keptPlaceThatNoLongerFits_data();
    void keptPlaceThatNoLongerFits();
    void showProgress_data();
    void showProgress();
    void centreWindow_data();
    void centreWindow();
    void progressWindowCentresItself();

private:
    // The result ends in a slash, so callers append a file name directly, and it compares equal to
    // a data path kept in the same form. It builds the name without making the folder; init()
    // makes the ones in its list.
    QString folder(const QString& name) const { return m_dir->path() + QLatin1Char('/') + name + QLatin1Char('/'); }
    // Asks the system for the path instead of using folder("cwd"), because the temporary folder
    // may be reached through a symbolic link and the current directory then has another spelling
    // than the one it was set with.
    QString currentFolder() const { return QDir::currentPath() + QLatin1Char('/'); }
    // A small verse database in `name` whose first verse reads `body`.
    void placeDatabase(const QString& name, const QString& body);
    // Start-up as the host runs it; fails the test if the program ends.
    std::unique_ptr<frmMain> start();

    // Declared first, so it is destroyed last even if cleanup() has not reset it: the files of the
    // other members lie inside this folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPlatform> m_platform;
    // The test owns the store, while installSettingsStore() is handed a plain pointer to it. That
    // pointer has to be taken back before the store is destroyed.
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<TestSession> m_session;
    // The current directory belongs to the whole process, so the one found before the test is kept
    // here and put back afterwards.
    QString m_previousCurrent;
};

// Runs before each test function and before each data row, so no row sees files, answers or
// messages of another. The folders come first because the platform and the store are given paths
// inside them.
void TestStartup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The folders are made empty. A test decides which of them hold a database, and a name missing
    // from this list would make the file writes of the tests fail.
    const QStringList names{"cwd",    "saved",  "data",   "other",    "drive0",   "drive1", "drive2",
                            "drive3", "drive4", "drive5", "program0", "program1", "config", "installed"};
    for (const QString& name : names)
        QVERIFY(QDir().mkpath(folder(name)));
    m_previousCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder(QStringLiteral("cwd"))));

    m_platform = std::make_unique<ScriptedPlatform>();
    CandidateFolders& f = m_platform->folders;
    for (int i = 0; i < 6; ++i)
        f.drives[i] = folder(QStringLiteral("drive%1").arg(i));
    // The user's data folder is also the first drive folder, and the second fixed folder the
    // second one. Files seeded into the user's folder therefore land where the drive search looks
    // too, and the tests refer to both by their drive names.
    f.userData = f.drives[0];
    f.secondLectoria = f.drives[1];
    f.programFiles[0] = folder(QStringLiteral("program0"));
    f.programFiles[1] = folder(QStringLiteral("program1"));
    f.installed = QStringList{folder(QStringLiteral("installed"))};

    m_store = std::make_unique<SettingsStore>(folder(QStringLiteral("config")) + QStringLiteral("Quorvel.ini"));
    installSettingsStore(m_store.get());
    InitGlobals();
    // A launch that finds no help file leaves this name as it was, which helpFile() relies on, so
    // a name set by an earlier row has to be cleared here.
    appState().HelpFile.clear();
    m_session = std::make_unique<TestSession>();
}

// Runs after each row, failed ones included. The progress window goes first: it may still be open,
// as after showProgress(), and it refuses an ordinary close(), so closeWindow() is used.
void TestStartup::cleanup()
{
    frmWorking::closeWindow();
    m_session.reset();
    // Uninstalled before the store is destroyed, so that the global pointer is not left pointing
    // at freed memory. After closeSavesSettings() both steps have been done already, and repeating
    // them does no harm.
    installSettingsStore(nullptr);
    m_store.reset();
    m_platform.reset();
    // The process has to leave the temporary folder before m_dir removes it, since some systems do
    // not delete a directory that is in use as the current one.
    QDir::setCurrent(m_previousCurrent);
    m_dir.reset();
}

// A record reads book|chapter|verse|text, so the two here are Genesis 1:1 and 1:2. The text of the
// first is what tells one database from another once a page is shown. The folder must exist
// already.
void TestStartup::placeDatabase(const QString& name, const QString& body)
{
    makeSmallDatabase(folder(name) + QStringLiteral("bible.mdb"),
                      {QStringLiteral("1|1|1|") + body, QStringLiteral("1|1|2|And the earth was without form")});
}

// The window passes to the caller, who has to destroy it before cleanup() drops the session it was
// given. If the program ends, this only warns and returns null; it is the caller's QVERIFY on the
// window that fails the row.
std::unique_ptr<frmMain> TestStartup::start()
{
    try {
        return std::unique_ptr<frmMain>(runStartup(m_session->session()));
    } catch (const ScriptedPlatform::ProgramExit& e) {
        qWarning("the program ended with status %d", e.status);
        return nullptr;
    }
}

// Together the rows pin down the order of the search: the current directory, the second program
// folder, the first one, the saved folder, then drive0 to drive5. The file dialog comes up when
// none of them holds bible.mdb.
void TestStartup::locateDataPath_data()
{
    QTest::addColumn<QStringList>("holders"); // folders that hold bible.mdb
    QTest::addColumn<QString>("saved");       // the saved folder, by name
    QTest::addColumn<bool>("trailingSlash");  // whether the saved folder ends in '/'
    QTest::addColumn<QString>("answer");      // the file chosen in the dialog; %1 is the test folder
    QTest::addColumn<QString>("expected");    // folder name, "<empty>" or "<exit>"
    QTest::addColumn<bool>("dialog");

    QTest::newRow("current directory wins over the saved folder")
        << QStringList{"cwd", "saved"} << "saved" << true << ""
        << "cwd" << false;
    // "saved" is not one of the platform's candidate folders, so this row shows that the saved
    // folder is looked at in its own right, and ahead of the drives.
    QTest::newRow("saved folder outside the candidates stays")
        << QStringList{"saved", "drive1"} << "saved" << true << ""
        << "saved" << false;
    // The expected path ends in a slash though the saved one did not. Code that appends a file
    // name to DataPath depends on that slash.
    QTest::newRow("saved folder without its trailing slash") << QStringList{"drive0"} << "drive0" << false << ""
                                                             << "drive0" << false;
    QTest::newRow("first drive folder holding it") << QStringList{"drive2", "drive4"} << "saved" << true << ""
                                                   << "drive2" << false;
    // drive1 comes earlier in the list and holds a database too, yet the saved drive3 stays: the
    // drives are searched when the saved folder has no database.
    QTest::newRow("saved drive folder before an earlier one")
        << QStringList{"drive1", "drive3"} << "drive3" << true << ""
        << "drive3" << false;
    QTest::newRow("last drive folder") << QStringList{"drive5"} << "saved" << true << ""
                                       << "drive5" << false;
    QTest::newRow("program folder over the saved folder and the drives")
        << QStringList{"saved", "drive0", "program0"} << "saved" << true << ""
        << "program0" << false;
    QTest::newRow("second program folder over the first")
        << QStringList{"program0", "program1"} << "saved" << true << ""
        << "program1" << false;
    QTest::newRow("current directory over the program folders")
        << QStringList{"program1", "cwd"} << "saved" << true << ""
        << "cwd" << false;
    // The chosen file need not be called bible.mdb. Its name is dropped, so ".../other/kjv.sqlite"
    // gives ".../other/" as the data folder, and the file itself is not even made for this row.
    QTest::newRow("chosen file keeps only its folder") << QStringList{} << "saved" << true << "%1/other/kjv.sqlite"
                                                       << "other" << true;
    // A bare file name has no folder part to keep, so the data path becomes empty. That is an
    // accepted result here and does not end the program.
    QTest::newRow("chosen name without a folder") << QStringList{} << "saved" << true << "kjv.sqlite"
                                                  << "<empty>" << true;
    // With an empty answer nothing is queued for the dialog, which then counts as cancelled. The
    // program reports the missing file and ends.
    QTest::newRow("cancelled search") << QStringList{} << "saved" << true << ""
                                      << "<exit>" << true;
}

// The "installed" folder stays empty in these rows, so nothing is seeded and the search order
// alone decides the outcome.
void TestStartup::locateDataPath()
{
    QFETCH(QStringList, holders);
    QFETCH(QString, saved);
    QFETCH(bool, trailingSlash);
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    QFETCH(bool, dialog);

    // Opening for writing makes an empty file, which is enough: this search goes by the presence
    // of bible.mdb and does not read it.
    for (const QString& name : holders) {
        QFile file(folder(name) + QStringLiteral("bible.mdb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A reference to the global setting, so after LocateDataPath() it reads the folder that was
    // settled on.
    QString& path = appState().Settings.DataPath;
    path = folder(saved);
    if (!trailingSlash)
        path.chop(1);
    if (!answer.isEmpty())
        m_platform->openFileAnswers << QString(answer).replace(QStringLiteral("%1"), m_dir->path());

    bool ended = false;
    try {
        LocateDataPath();
    } catch (const ScriptedPlatform::ProgramExit&) {
        ended = true;
    }

    // Comparing the whole list checks two things at once: that the dialog came up exactly once
    // where it is expected, and not at all elsewhere.
    QCOMPARE(m_platform->openFileTitles,
             dialog ? QStringList{QStringLiteral("Locate ANY Bible Database")} : QStringList{});
    if (expected == QLatin1String("<exit>")) {
        QVERIFY(ended);
        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages[0].text,
                 QStringLiteral("Please make sure that lectoria.mdb file is located in the Lectoria folder "
                                "(usually C:\\Lectoria)."));
        QCOMPARE(m_platform->messages[0].icon, Platform::Icon::Critical);
        return;
    }
    QVERIFY(!ended);
    QVERIFY(m_platform->messages.isEmpty());
    if (expected == QLatin1String("<empty>"))
        QCOMPARE(path, QString());
    else if (expected == QLatin1String("cwd"))
        QCOMPARE(path, currentFolder());
    else
        QCOMPARE(path, folder(expected));
}

// Loading looks through a list of its own: the current directory, the data folder, the user's
// folder, then the second fixed folder. Each row but the last leaves out the winner of the row
// before, so the next folder in line has to win.
void TestStartup::loadDatabasesTakesFirstCandidate_data()
{
    QTest::addColumn<QStringList>("holders");
    QTest::addColumn<QString>("expected");

    // The data folder "data" is none of the candidate folders; drive0 is the user's data folder
    // and drive1 the second fixed folder.
    QTest::newRow("current directory over the data folder") << QStringList{"cwd", "data"} << "cwd";
    QTest::newRow("data folder over the user's folder") << QStringList{"data", "drive0", "drive1"} << "data";
    QTest::newRow("user's folder over the second folder") << QStringList{"drive0", "drive1"} << "drive0";
    QTest::newRow("second folder") << QStringList{"drive1"} << "drive1";
}

// Each database names its folder in its first verse, so the page shown tells which file was
// opened. The data path is set directly and the settings are not loaded, which would replace it.
void TestStartup::loadDatabasesTakesFirstCandidate()
{
    QFETCH(QStringList, holders);
    QFETCH(QString, expected);

    for (const QString& name : holders)
        placeDatabase(name, QStringLiteral("Text from ") + name);
    appState().Settings.DataPath = folder(QStringLiteral("data"));
    frmMain window(m_session->session());
    try {
        window.Load();
    } catch (const ScriptedPlatform::ProgramExit&) {
        QFAIL("the program ended");
    }
    QVERIFY(m_platform->messages.isEmpty());
    // The reference and the text follow each other without a space, so the first line reads, for
    // example, "Genesis 1:1Text from drive0".
    QCOMPARE(window.txtMain->toPlainText().section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Genesis 1:1Text from ") + expected);
}

// Covers the case where the search ends with a folder that still has no verse database, so that
// the failure shows up on loading.
void TestStartup::noDatabaseEndsTheProgram()
{
    // The search finds nothing and the user picks a file of another name: only its folder is
    // kept, and that folder holds no bible.mdb.
    QFile chosen(folder(QStringLiteral("other")) + QStringLiteral("kjv.sqlite"));
    QVERIFY(chosen.open(QIODevice::WriteOnly));
    chosen.close();
    m_store->write(QStringLiteral("Path"), folder(QStringLiteral("saved")));
    m_platform->openFileAnswers << chosen.fileName();

    // The launch is run step by step instead of through start(), and the window is held outside
    // the try block, so it outlives the exception and can be looked at afterwards.
    std::unique_ptr<frmMain> window;
    bool ended = false;
    try {
        InitGlobals();
        LoadAllSettings();
        FindHelpFile();
        window = std::make_unique<frmMain>(m_session->session());
        window->Load();
    } catch (const ScriptedPlatform::ProgramExit& e) {
        ended = true;
        QVERIFY(e.status != 0);
    }
    QVERIFY(ended);
    // The pointer is set once the constructor has returned, so a window here proves that the
    // program ended in Load() and not in an earlier step.
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages[0].text,
             QStringLiteral("You MUST have BIBLE.MDB on this system. Make sure it is in ") +
                 folder(QStringLiteral("other")));
    QCOMPARE(m_platform->messages[0].icon, Platform::Icon::Exclamation);
}

namespace {
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Replaces what the file held before. A write that took fewer bytes than given counts as a
// failure, so a test does not go on with a cut file.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
} // namespace

// Seeding happens when no database of the user's own turns up in the search. The two flags are
// separate because a database in drive0 is left as it is while the report and help files beside it
// are still filled in.
void TestStartup::installedFilesSeedTheDataFolder_data()
{
    QTest::addColumn<QStringList>("holders");   // folders that hold a database of their own
    QTest::addColumn<QString>("installed");     // the folder of the installed, pristine files
    QTest::addColumn<QString>("saved");         // the saved data folder
    QTest::addColumn<QString>("expected");      // the data folder settled on
    QTest::addColumn<bool>("databaseCopied");   // the pristine database copied into drive0
    QTest::addColumn<bool>("otherFilesCopied"); // the report and help files copied into drive0

    // drive0 is the user's data folder.
    QTest::newRow("fresh account, installed under a prefix") << QStringList{} << "installed"
                                                             << "saved"
                                                             << "drive0" << true << true;
    // Here the installed files lie in a folder that the drive search visits. The installed
    // database must not be taken for the user's own and used in place, so drive0 is still seeded
    // and chosen.
    QTest::newRow("fresh account, installed in a searched folder") << QStringList{} << "drive2"
                                                                   << "saved"
                                                                   << "drive0" << true << true;
    QTest::newRow("saved folder is the installed one") << QStringList{} << "drive2"
                                                       << "drive2"
                                                       << "drive0" << true << true;
    QTest::newRow("the user's database is never overwritten") << QStringList{"drive0"} << "installed"
                                                              << "saved"
                                                              << "drive0" << false << true;
    // A database of the user's in a later folder stops the seeding altogether: drive0 receives
    // neither the database nor the other files.
    QTest::newRow("a database in another folder is kept") << QStringList{"drive4"} << "installed"
                                                          << "saved"
                                                          << "drive4" << false << false;
    QTest::newRow("the current directory's database is kept") << QStringList{"cwd"} << "installed"
                                                              << "saved"
                                                              << "cwd" << false << false;
}

void TestStartup::installedFilesSeedTheDataFolder()
{
    QFETCH(QStringList, holders);
    QFETCH(QString, installed);
    QFETCH(QString, saved);
    QFETCH(QString, expected);
    QFETCH(bool, databaseCopied);
    QFETCH(bool, otherFilesCopied);

    const QString source = folder(installed);
    // The first installed folder is empty, so the seeding has to go on to the second entry to find
    // the files.
    m_platform->folders.installed = QStringList{folder(QStringLiteral("other")), source};
    // The content of a file carries its own name, such as "pristine 12normal.rpt", so a copy made
    // under the wrong name would show.
    for (const QString name : {"bible.mdb", "12normal.rpt", "8min.rpt", "lectoria.hlp"})
        QVERIFY(writeFile(source + name, "pristine " + name.toLatin1()));
    for (const QString& name : holders)
        QVERIFY(writeFile((name == QLatin1String("cwd") ? currentFolder() : folder(name)) + "bible.mdb",
                          "the user's notes"));
    const QString user = folder(QStringLiteral("drive0"));
    // Written before the seeding in all rows, so that the check below can tell that a report of
    // the user's is kept even when its neighbours are copied.
    QVERIFY(writeFile(user + "8min.rpt", "the user's report"));
    // Installed files are commonly read-only, and a plain file copy hands its permissions on. The
    // user's copy has to take notes, so it is checked below for the owner's write permission.
    QVERIFY(QFile::setPermissions(source + "bible.mdb", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    appState().Settings.DataPath = folder(saved);

    try {
        LocateDataPath();
    } catch (const ScriptedPlatform::ProgramExit&) {
        QFAIL("the program ended");
    }

    QVERIFY(m_platform->messages.isEmpty());
    QVERIFY(m_platform->openFileTitles.isEmpty());
    QCOMPARE(appState().Settings.DataPath, expected == QLatin1String("cwd") ? currentFolder() : folder(expected));
    // What drive0 held beforehand, and so what it must still hold when the database is not copied.
    const QByteArray userDatabase = holders.contains(QStringLiteral("drive0")) ? "the user's notes" : "<none>";
    QCOMPARE(contentOf(user + "bible.mdb"), databaseCopied ? QByteArray("pristine bible.mdb") : userDatabase);
    if (databaseCopied)
        QVERIFY(QFileInfo(user + "bible.mdb").permissions() & QFile::WriteOwner);
    QCOMPARE(contentOf(user + "12normal.rpt"), otherFilesCopied ? "pristine 12normal.rpt" : "<none>");
    QCOMPARE(contentOf(user + "lectoria.hlp"), otherFilesCopied ? "pristine lectoria.hlp" : "<none>");
    QCOMPARE(contentOf(user + "8min.rpt"), "the user's report");
    QCOMPARE(contentOf(source + "bible.mdb"), "pristine bible.mdb");
    // No file with "part" in its name may stay behind in the user's folder, so an unfinished copy
    // does not linger there. None of the real file names contains that word.
    QVERIFY(QDir(user).entryList(QDir::Files).filter(QStringLiteral("part")).isEmpty());
}

void TestStartup::failedSeedIsReported()
{
    // The user's data folder cannot be made (a file stands in its place): the program says so and
    // reads the installed database where it is.
    const QString source = folder(QStringLiteral("installed"));
    QVERIFY(writeFile(source + "bible.mdb", "pristine"));
    const QString blocker = m_dir->path() + QStringLiteral("/blocker");
    QVERIFY(writeFile(blocker, "a file"));
    // A folder cannot be made below a regular file, whatever rights the tests run with. Taking
    // away write permission would not stop an administrator's account.
    m_platform->folders.userData = blocker + QStringLiteral("/lectoria/");
    m_platform->folders.drives[0] = m_platform->folders.userData;
    appState().Settings.DataPath = folder(QStringLiteral("saved"));

    try {
        LocateDataPath();
    } catch (const ScriptedPlatform::ProgramExit&) {
        QFAIL("the program ended");
    }
    QCOMPARE(m_platform->messages.size(), 1);
    // The start of the message is compared and the rest left open; the full text is printed if the
    // check fails.
    QVERIFY2(m_platform->messages[0].text.startsWith(
                 QStringLiteral("The verse database could not be copied into %1").arg(m_platform->folders.userData)),
             qPrintable(m_platform->messages[0].text));
    QCOMPARE(m_platform->messages[0].icon, Platform::Icon::Exclamation);
    QCOMPARE(appState().Settings.DataPath, source);
}

// A truncateTo of -1 means that the content column is written as it is. From 0 up, the content is
// ignored and the real database is cut to that many bytes.
void TestStartup::unreadableDatabaseEndsTheProgram_data()
{
    QTest::addColumn<QByteArray>("content"); // the file's bytes, unless ...
    QTest::addColumn<int>("truncateTo");     // ... it is the verse database cut to this size

    // The line is 28 bytes long, so 300 of them make a file of 8400 bytes: well past the length of
    // the "header only" row, but with nothing valid in it.
    QTest::newRow("garbage") << QByteArray("This is no database at all.\n").repeated(300) << -1;
    QTest::newRow("empty file") << QByteArray() << -1;
    QTest::newRow("header only") << QByteArray() << 100;
    QTest::newRow("truncated") << QByteArray() << 40960;
}

// The file is present under the right name, so the search accepts its folder and the failure has
// to come from Load(). As in noDatabaseEndsTheProgram(), the steps are run singly to keep hold of
// the window.
void TestStartup::unreadableDatabaseEndsTheProgram()
{
    QFETCH(QByteArray, content);
    QFETCH(int, truncateTo);

    const QString path = folder(QStringLiteral("data")) + QStringLiteral("bible.mdb");
    if (truncateTo >= 0) {
        copyKjvDatabase(folder(QStringLiteral("data")));
        QVERIFY(QFile::resize(path, truncateTo));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    m_store->write(QStringLiteral("Path"), folder(QStringLiteral("data")));

    std::unique_ptr<frmMain> window;
    bool ended = false;
    try {
        InitGlobals();
        LoadAllSettings();
        window = std::make_unique<frmMain>(m_session->session());
        window->Load();
    } catch (const ScriptedPlatform::ProgramExit& e) {
        ended = true;
        QVERIFY(e.status != 0);
    }
    QVERIFY(ended);
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QCOMPARE(m_platform->messages.size(), 1);
    // The user has to learn which file is at fault, so the message must hold its full path. The
    // Critical icon sets this case apart from the Exclamation shown for a missing database.
    QVERIFY2(m_platform->messages[0].text.contains(path), qPrintable(m_platform->messages[0].text));
    QCOMPARE(m_platform->messages[0].icon, Platform::Icon::Critical);
}

// The data folder comes before the current directory, and an entry that is not a regular file is
// passed over as if it were absent.
void TestStartup::helpFile_data()
{
    QTest::addColumn<QString>("inDataFolder"); // "file", "pipe" (a named pipe of that name) or "none"
    QTest::addColumn<bool>("inCurrent");
    QTest::addColumn<QString>("expected"); // "data", "current" or "previous"

    QTest::newRow("both places: the data folder's") << "file" << true << "data";
    QTest::newRow("data folder only") << "file" << false << "data";
    QTest::newRow("current directory only") << "none" << true << "current";
    QTest::newRow("neither: stays as it was") << "none" << false << "previous";
    QTest::newRow("a named pipe in the data folder: the current directory's") << "pipe" << true << "current";
    QTest::newRow("a named pipe only: stays as it was") << "pipe" << false << "previous";
}

void TestStartup::helpFile()
{
    QFETCH(QString, inDataFolder);
    QFETCH(bool, inCurrent);
    QFETCH(QString, expected);

    placeDatabase(QStringLiteral("data"), QStringLiteral("In the beginning"));
    const auto touch = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };
    if (inDataFolder == QLatin1String("file"))
        QVERIFY(touch(folder(QStringLiteral("data")) + QStringLiteral("lectoria.hlp")));
    // Declared outside the block so that the pipe exists during the whole launch and can be asked
    // afterwards whether it was opened. Opening a pipe for reading can wait for a writer without
    // end, which would hang the start-up.
    std::unique_ptr<NamedPipe> pipe;
    if (inDataFolder == QLatin1String("pipe")) {
        pipe = std::make_unique<NamedPipe>(folder(QStringLiteral("data")) + QStringLiteral("lectoria.hlp"));
        QVERIFY(pipe->made());
    }
    if (inCurrent)
        QVERIFY(touch(folder(QStringLiteral("cwd")) + QStringLiteral("lectoria.hlp")));
    m_store->write(QStringLiteral("Path"), folder(QStringLiteral("data")));
    // A name that no search could produce, so a row expecting "previous" proves that the setting
    // was left untouched.
    appState().HelpFile = QStringLiteral("/elsewhere/previous.hlp");

    const std::unique_ptr<frmMain> window = start();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // The two places give different forms: a full path for the data folder, but the bare
    // "lectoria.hlp" for the current directory, which holds good as long as that directory does
    // not change.
    if (expected == QLatin1String("data"))
        QCOMPARE(appState().HelpFile, folder(QStringLiteral("data")) + QStringLiteral("lectoria.hlp"));
    else if (expected == QLatin1String("current"))
        QCOMPARE(appState().HelpFile, QStringLiteral("lectoria.hlp"));
    else
        QCOMPARE(appState().HelpFile, QStringLiteral("/elsewhere/previous.hlp"));
    if (pipe)
        QVERIFY2(!pipe->opened(), "the named pipe was opened");
}

// Uses the whole King James database, since the title, the page and the range of the scroll bar
// are checked against real verses.
void TestStartup::startupShowsFirstPage()
{
    copyKjvDatabase(folder(QStringLiteral("data")));
    m_store->write(QStringLiteral("Path"), folder(QStringLiteral("data")));

    const std::unique_ptr<frmMain> window = start();
    QVERIFY(window);
    QVERIFY(m_platform->messages.isEmpty());
    QVERIFY(m_platform->openFileTitles.isEmpty());
    QVERIFY(window->isVisible());
    QVERIFY(!frmWorking::current());
    QCOMPARE(window->windowTitle(), QStringLiteral("Lectoria [Genesis 1:1] "));
    QCOMPARE(window->lblCurrentNote->text(), QStringLiteral("Your note for: Genesis 1:1"));
    const QString page = window->txtMain->toPlainText();
    QVERIFY(page.startsWith(QStringLiteral("Genesis 1:1In the beginning")));
    // six lines, each ending in a line feed
    const QStringList lines = page.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.last(), QString());
    for (int i = 0; i < 6; ++i)
        QVERIFY2(lines[i].startsWith(QStringLiteral("Genesis 1:%1").arg(i + 1)), qPrintable(lines[i]));
    // The scroll bar runs over verse IDs, which start at 2 and not at 1. From 2 to 31103 there are
    // 31102 of them, and the recordset's first field below gives the same starting ID.
    QCOMPARE(window->scrMain->minimum(), 2);
    QCOMPARE(window->scrMain->maximum(), 31103);
    QCOMPARE(window->scrMain->value(), 2);
    QCOMPARE(window->cmbTestament->currentIndex(), 0);
    QCOMPARE(window->focusWidget(), window->txtFind);
    QCOMPARE(testSession().CurrentRecordset()->field(0).integer, 2);
}

void TestStartup::closeSavesSettings_data()
{
    QTest::addColumn<bool>("staging");
    QTest::addColumn<bool>("maximised");

    QTest::newRow("with the staging database") << true << false;
    QTest::newRow("without the staging database") << false << false;
    QTest::newRow("maximised window") << false << true;
}

// Closing has to save the window's place and the settings, delete the staging database and leave
// the verse database without companion files. The saved values are then read back from the file
// itself.
void TestStartup::closeSavesSettings()
{
    QFETCH(bool, staging);
    QFETCH(bool, maximised);

    placeDatabase(QStringLiteral("data"), QStringLiteral("In the beginning"));
    const QString stagingPath = folder(QStringLiteral("data")) + QStringLiteral("holytext.MDB");
    if (staging)
        makeSmallDatabase(stagingPath, {QStringLiteral("1|1|1|staged")});
    m_store->write(QStringLiteral("Path"), folder(QStringLiteral("data")));
    // Differs from the six verses that startupShowsFirstPage() sees without this setting, so a
    // default written in its place would be noticed.
    m_store->write(QStringLiteral("VersesPerPage"), QStringLiteral("7"));

    const std::unique_ptr<frmMain> window = start();
    QVERIFY(window);
    if (maximised) {
        window->showMaximized();
        QVERIFY(window->isMaximized());
    } else {
        window->move(150, 120);
        window->resize(800, 600);
        QCOMPARE(window->pos(), QPoint(150, 120));
    }
    // Without a change to the database there might be no log to clear away, and the check for
    // leftover files would pass without testing anything.
    QTest::keyClicks(window->txtNote, QStringLiteral("n")); // a note, written through the log
    // Read from the window just before it closes and not taken from the numbers above, because the
    // geometry of a maximised window is up to the system.
    const QPoint place = window->pos();
    const QSize size = window->size();
    QVERIFY(window->close());
    QVERIFY(m_platform->messages.isEmpty());
    QVERIFY(!QFile::exists(stagingPath));
    // The verse database is left alone in its folder: its log written into it, its lock given up.
    const QStringList beside =
        QDir(folder(QStringLiteral("data"))).entryList({QStringLiteral("bible.mdb?*")}, QDir::Files);
    // The pattern asks for at least one character after "bible.mdb", so it finds companion files
    // of the database but not the database itself.
    QVERIFY2(beside.isEmpty(), qPrintable(beside.join(QLatin1Char(' '))));

    // What reached the settings file, read back by a store of its own.
    const QString fileName = m_store->fileName();
    // The first store is uninstalled and destroyed before the file is opened again, so the values
    // compared below have come through the file and not from memory.
    installSettingsStore(nullptr);
    m_store.reset();
    const SettingsStore fromFile(fileName);
    AppSettings app;
    qint16 versesPerPage = 0;
    DisplaySettings display;
    // The last two arguments are the scripted screen in twips, at 15 to the pixel: 1280 * 15 =
    // 19200 and 1024 * 15 = 15360.
    LoadSettings(fromFile, app, versesPerPage, display, 19200, 15360);
    // Places and sizes are kept in twips as well. The window moved to 150, 120 is saved as 2250,
    // 1800, and its 800 by 600 pixels as 12000 by 9000.
    QCOMPARE(app.WindowLeft, place.x() * 15);
    QCOMPARE(app.WindowTop, place.y() * 15);
    QCOMPARE(app.WindowWidth, size.width() * 15);
    QCOMPARE(app.WindowHeight, size.height() * 15);
    QCOMPARE(app.DataPath, folder(QStringLiteral("data")));
    QCOMPARE(versesPerPage, qint16(7));
}

// Two launches share one settings store. The inner block destroys the first window before the
// second launch, as two runs of the program would not overlap.
void TestStartup::savedPlaceIsAppliedOnNextLoad()
{
    placeDatabase(QStringLiteral("data"), QStringLiteral("In the beginning"));
    m_store->write(QStringLiteral("Path"), folder(QStringLiteral("data")));
    {
        const std::unique_ptr<frmMain> first = start();
        QVERIFY(first);
        first->move(90, 60);
        first->resize(700, 500);
        QVERIFY(first->close());
    }
    // Sets the globals up anew, as a new process would have them, so that the place of the second
    // window comes from the store.
    InitGlobals();
    const std::unique_ptr<frmMain> second = start();
    QVERIFY(second);
    QCOMPARE(second->pos(), QPoint(90, 60));
    QCOMPARE(second->size(), QSize(700, 500));
    QCOMPARE(appState().Settings.WindowLeft, 90 * 15);
    QCOMPARE(appState().Settings.WindowTop, 60 * 15);
    QCOMPARE(appState().Settings.WindowWidth, 700 * 15);
    QCOMPARE(appState().Settings.WindowHeight, 500 * 15);
}

void TestStartup::reopensWhereTheReaderLeftOff_data()
{
    QTest::addColumn<QString>("reading"); // what the first run reads when it closes
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("testament");
    QTest::addColumn<bool>("query");
    QTest::newRow("a verse of the whole Bible") << "verse"
                                                << "Lectoria [Romans 8:28] " << 0 << false;
    QTest::newRow("a verse of the New Testament") << "testament"
                                                  << "Lectoria [Romans 8:28] " << 2 << false;
    QTest::newRow("a page of a query") << "query"
                                       << "Lectoria [Romans 8:28] " << 0 << true;
    // Query mode stays on over the testament's verses.
    QTest::newRow("a testament chosen in query mode") << "query testament"
                                                      << "Lectoria [Romans 8:28] " << 2 << true;
    // The verses tagged with the number, not those holding its English words.
    QTest::newRow("the verses of a Strong's number") << "strongs"
                                                     << "Lectoria [Matthew 24:12] " << 0 << true;
    QTest::newRow("the first verse") << "first"
                                     << "Lectoria [Genesis 1:1] " << 0 << false;
}

// The first run is brought into the state named by the row and closed. The second must then show
// the same verse, testament, query mode, number of verses, search text and history.
void TestStartup::reopensWhereTheReaderLeftOff()
{
    QFETCH(QString, reading);
    QFETCH(QString, caption);
    QFETCH(int, testament);
    QFETCH(bool, query);
    copyKjvDatabase(folder(QStringLiteral("data")));
    m_store->write(QStringLiteral("Path"), folder(QStringLiteral("data")));
    // The ID of Romans 8:28 in the King James database, whose IDs start at 2.
    constexpr int Romans8_28 = 28146;
    QString history;
    int rows = 0;
    {
        const std::unique_ptr<frmMain> first = start();
        QVERIFY(first);
        ReaderSession& s = testSession();
        if (reading == QLatin1String("testament")) {
            // Setting the index in code does not emit activated(), which Qt keeps for a choice
            // made by the user, so the signal is sent by hand to have the testament applied.
            first->cmbTestament->setCurrentIndex(2);
            Q_EMIT first->cmbTestament->activated(2);
        } else if (reading == QLatin1String("query")) {
            // As the query dialog leaves it: the words, the statement, query mode.
            s.QueryTexts[0] = QStringLiteral("good");
            s.QueryTexts[1] = QStringLiteral("love");
            s.QueryOperators.fill(QStringLiteral("AND"));
            s.HighlightWords = s.QueryTexts;
            QVERIFY(s.runQuery(
                QStringLiteral("Select * from tblMain where Body like \"*good*\" AND Body like \"*love*\"")));
        } else if (reading == QLatin1String("query testament")) {
            s.QueryTexts[0] = QStringLiteral("grace");
            s.HighlightWords = s.QueryTexts;
            QVERIFY(s.runQuery(QStringLiteral("Select * from tblMain where Body like \"*grace*\"")));
            first->cmbTestament->setCurrentIndex(2);
            Q_EMIT first->cmbTestament->activated(2);
        } else if (reading == QLatin1String("strongs")) {
            // As "Show as a query" leaves it.
            const StrongsQuery tagged = strongsQuery(strongs::Words(*s.VerseDatabase()).versesWith(u"G26"));
            s.QuerySql = tagged.sql;
            s.QueryStrongs = QStringLiteral("G26");
            s.QueryTexts = tagged.words;
            s.HighlightWords = tagged.words;
            s.QueryOperators.fill(QStringLiteral("OR"));
            QVERIFY(s.runQuery(s.QuerySql));
        }
        // These two rows stay on the first verse of what is shown: Genesis 1:1 for the whole
        // Bible, and Matthew 24:12 for the verses of G26. The others go to Romans 8:28, which is
        // among the verses on show in each case.
        if (reading != QLatin1String("first") && reading != QLatin1String("strongs"))
            QVERIFY(s.goToId(Romans8_28));
        // Taken before the close, since the recordset of the session is replaced by the second
        // launch.
        rows = s.CurrentRecordset()->recordCount();
        // Quotes and brackets have a meaning of their own in many settings files, so this text
        // shows that it is stored and read back unharmed.
        first->txtFind->setText(QStringLiteral("grace \"and\" [peace]"));
        history = first->places().history().backText();
        QVERIFY(first->close());
    }
    InitGlobals();
    const std::unique_ptr<frmMain> second = start();
    QVERIFY(second);
    QVERIFY(m_platform->messages.isEmpty());
    QCOMPARE(second->windowTitle(), caption);
    QCOMPARE(second->cmbTestament->currentIndex(), testament);
    QCOMPARE(testSession().QueryActive, query);
    QCOMPARE(testSession().CurrentRecordset()->recordCount(), rows); // the verses shown at the close
    if (reading == QLatin1String("query")) {
        QCOMPARE(testSession().HighlightWords[1], QStringLiteral("love"));
        QCOMPARE(rows, 28); // the verses holding both words
    }
    QCOMPARE(second->txtFind->text(), QStringLiteral("grace \"and\" [peace]"));
    QCOMPARE(second->places().history().backText(), history);
    // The Back button has to agree with the restored history: enabled if there is somewhere to go
    // back to, and disabled if the history is empty.
    QCOMPARE(second->places().cmdBack->isEnabled(), !history.isEmpty());
}

// The verse is kept as book:chapter:verse beside its ID, so 45:8:28 is Romans 8:28. The rows make
// the two disagree or make them useless.
void TestStartup::keptPlaceThatNoLongerFits_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("verse");
    QTest::addColumn<QString>("caption");
    // Another translation numbers its verses otherwise: the reference decides.
    QTest::newRow("the ID of another verse") << "28146"
                                             << "1:1:5"
                                             << "Lectoria [Genesis 1:5] ";
    // The last ID of this database is 31103, so 40000 leads nowhere and the place is found by the
    // reference alone.
    QTest::newRow("an ID beyond the last verse") << "40000"
                                                 << "45:8:28"
                                                 << "Lectoria [Romans 8:28] ";
    // Revelation, book 66, ends with chapter 22. The ID 28146 does exist here, as Romans 8:28, but
    // it is not used when the reference fails: the reader starts at the first verse.
    QTest::newRow("a verse this Bible lacks") << "28146"
                                              << "66:23:1"
                                              << "Lectoria [Genesis 1:1] ";
    QTest::newRow("garbage") << "twelve"
                             << "x:y"
                             << "Lectoria [Genesis 1:1] ";
}

void TestStartup::keptPlaceThatNoLongerFits()
{
    QFETCH(QString, id);
    QFETCH(QString, verse);
    QFETCH(QString, caption);
    copyKjvDatabase(folder(QStringLiteral("data")));
    m_store->write(QStringLiteral("Path"), folder(QStringLiteral("data")));
    m_store->write(QStringLiteral("LastVerseId"), id);
    m_store->write(QStringLiteral("LastVerse"), verse);
    const std::unique_ptr<frmMain> window = start();
    QVERIFY(window);
    QVERIFY(m_platform->messages.isEmpty());
    QCOMPARE(window->windowTitle(), caption);
    // Falling back or correcting the place must not count as a move by the reader, so there is
    // nothing to go back to.
    QVERIFY(!window->places().cmdBack->isEnabled());
}

// The limit lies at 50: a value of 49 still lets waiting events run once, while 50 and above do
// not.
void TestStartup::showProgress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("letsEventsRun");

    QTest::newRow("Assigning Settings") << "Assigning Settings" << 30 << true;
    QTest::newRow("just below half") << "Almost" << 49 << true;
    QTest::newRow("half") << "Half" << 50 << false;
    QTest::newRow("Loading Databases") << "Loading Databases" << 65 << false;
    QTest::newRow("Assigning Values") << "Assigning Values" << 70 << false;
    QTest::newRow("Creating Screen") << "Creating Screen" << 80 << false;
}

void TestStartup::showProgress()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, letsEventsRun);

    frmWorking* working = frmWorking::showWindow();
    QCOMPARE(working->lblWorking->text(), QStringLiteral("One Moment Please..."));
    // Counted from here, so that events run while the window was being opened do not enter the
    // difference.
    const int before = m_platform->processEventsCalls;
    ShowProgress(text, value);
    QCOMPARE(m_platform->processEventsCalls - before, letsEventsRun ? 1 : 0);
    QCOMPARE(frmWorking::current(), working);
    QCOMPARE(working->lblWorking->text(), text);
    QCOMPARE(working->pbWorking->value(), value);
    QVERIFY(working->isVisible());
    // the user cannot close it
    QVERIFY(!working->close());
    QVERIFY(working->isVisible());
}

void TestStartup::centreWindow_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QSize>("size");

    QTest::newRow("window not yet shown") << false << false << QSize(400, 300);
    QTest::newRow("shown window with its frame") << false << true << QSize(400, 300);
    QTest::newRow("odd size") << false << true << QSize(251, 79);
    QTest::newRow("maximised window") << true << true << QSize(400, 300);
}

// Works on a plain widget, so the arithmetic is tested apart from the program's own windows. The
// row sets up the state of the window before CentreWindow() is called.
void TestStartup::centreWindow()
{
    QFETCH(bool, maximised);
    QFETCH(bool, shown);
    QFETCH(QSize, size);

    QWidget window;
    window.resize(size);
    window.move(10, 20);
    if (maximised)
        window.setWindowState(Qt::WindowMaximized);
    if (shown)
        window.show();
    // Makes sure that the state asked for was really taken on; otherwise the maximised row would
    // test an ordinary window.
    QCOMPARE(window.isMaximized(), maximised);
    const QPoint before = window.pos();
    CentreWindow(&window);
    if (maximised) {
        // A maximised window already fills its screen, so it must be left where it is.
        QCOMPARE(window.pos(), before);
        return;
    }
    // ScriptedPlatform's screen is 1280 by 1024 pixels.
    const QRect frame = window.frameGeometry();
    // Half of 1280 is 640. Without a frame, a width of 400 puts the left edge at 440. A width of
    // 251 would need 514.5, so the edge falls on 514 or 515 and the middle is half a pixel off,
    // which the tolerance of 1 allows.
    QVERIFY2(qAbs(frame.left() + frame.width() / 2.0 - 640) <= 1, qPrintable(QString::number(frame.left())));
    QVERIFY2(qAbs(frame.top() + frame.height() / 2.0 - 512) <= 1, qPrintable(QString::number(frame.top())));
}

// No call to CentreWindow() is made here: showWindow() alone has to put the window in the middle
// of the scripted screen.
void TestStartup::progressWindowCentresItself()
{
    frmWorking* working = frmWorking::showWindow();
    QCOMPARE(working->windowTitle(), QStringLiteral("Working..."));
    // At 15 twips to the pixel, 3765 / 15 = 251 and 1185 / 15 = 79. Both are odd, so the checks of
    // the middle below need their tolerance of a pixel.
    QCOMPARE(working->size(), QSize(251, 79)); // 3765 by 1185 twips
    const QRect frame = working->frameGeometry();
    QVERIFY(qAbs(frame.left() + frame.width() / 2.0 - 640) <= 1);
    QVERIFY(qAbs(frame.top() + frame.height() / 2.0 - 512) <= 1);
    QVERIFY(!working->isModal());
}

QTEST_MAIN(TestStartup)
#include "TestStartup.moc"
