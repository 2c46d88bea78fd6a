#include "Fixtures.h"
#include "MainWindowFixture.h"
#include "NamedPipe.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/VerseDatabaseFile.h"
#include "app/VerseHighlights.h"
#include "reader/frmMain.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <sys/types.h>

// Files that are not what the program expects where it looks: a named pipe, a device, a folder
// in place of a file is never opened (opening a pipe waits for ever), and the user hears of it
// where the file would have been used. And the verse database is worked on by one copy of the
// program at a time.
class TestFileChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileExists_data();
    void fileExists();
    void settingsFileThatIsNotAFile_data();
    void settingsFileThatIsNotAFile();
    void stagingNameThatIsNotAFileAtClose();
    void secondCopyIsRefused();
    void readAhead_data();
    void readAhead();
};

void TestFileChecks::fileExists_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("exists");

    QTest::newRow("regular file") << "file" << true;
    QTest::newRow("link to a regular file") << "link to file" << true;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("named pipe") << "pipe" << false;
    QTest::newRow("link to a named pipe") << "link to pipe" << false;
    QTest::newRow("link to a device") << "link to device" << false;
    // A link counts as what it leads to, so one whose target was never made is no file.
    QTest::newRow("link to nothing") << "dangling link" << false;
    QTest::newRow("empty path") << "empty" << false;
}

void TestFileChecks::fileExists()
{
    QFETCH(QString, kind);
    QFETCH(bool, exists);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain.txt"));
    const QString pipePath = dir.filePath(QStringLiteral("pipe"));
    const QString probe = dir.filePath(QStringLiteral("probe"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("text");
    }
    // The pipe is made for every row, though only two rows lead to it.
    NamedPipe pipe(pipePath);
    QVERIFY(pipe.made());

    // Rows that create something at the probe name keep this path; "file" and "pipe" point it
    // elsewhere. "empty" matches no branch and reaches the last else, as would a misspelt kind.
    QString path = probe;
    if (kind == QLatin1String("file"))
        path = file;
    else if (kind == QLatin1String("link to file"))
        QVERIFY(QFile::link(file, probe));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(probe));
    else if (kind == QLatin1String("pipe"))
        path = pipePath;
    else if (kind == QLatin1String("link to pipe"))
        QVERIFY(QFile::link(pipePath, probe));
    else if (kind == QLatin1String("link to device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), probe));
    else if (kind == QLatin1String("dangling link"))
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), probe));
    else
        path.clear();

    QCOMPARE(FileExists(path), exists);
    QVERIFY2(!pipe.opened(), "the named pipe was opened");
}

void TestFileChecks::settingsFileThatIsNotAFile_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("named pipe") << true;
    QTest::newRow("folder") << false;
}

void TestFileChecks::settingsFileThatIsNotAFile()
{
    QFETCH(bool, pipe);

    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("config/Quorvel.ini"));
    // Makes only the parent folder, leaving the file's own name free for the pipe or folder.
    QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
    // Declared outside the if because the pipe must outlive the window and be questioned after it
    // has closed.
    std::unique_ptr<NamedPipe> namedPipe;
    if (pipe) {
        namedPipe = std::make_unique<NamedPipe>(settings);
        QVERIFY(namedPipe->made());
    } else {
        QVERIFY(QDir().mkpath(settings));
    }
    copyKjvDatabase(dir.path());
    {
        // The inner block destroys the fixture before the final checks, so they also cover
        // whatever its teardown does.
        MainWindowFixture fixture(dir.path());
        QCOMPARE(fixture.settingsPath(), settings);
        frmMain* window = fixture.load();
        QVERIFY(window);
        QCOMPARE(appState().VersesPerPage, qint16(5)); // the defaults
        const auto& messages = fixture.platform().messages;
        // A failed QCOMPARE returns from the test, so messages[0] is never read from an empty
        // list.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.contains(settings) && messages[0].text.contains(QStringLiteral("not a regular file")),
                 qPrintable(messages[0].text));
        QCOMPARE(messages[0].icon, Platform::Icon::Exclamation);
        window->move(200, 150);
        window->close(); // nothing is written over it
    }
    if (pipe) {
        QVERIFY2(!namedPipe->opened(), "the settings file was opened");
        QVERIFY(namedPipe->stillThere());
    } else {
        QVERIFY(QFileInfo(settings).isDir());
    }
}

void TestFileChecks::stagingNameThatIsNotAFileAtClose()
{
    MainWindowFixture fixture;
    copyKjvDatabase(fixture.folder());
    frmMain* window = fixture.load();
    QVERIFY(window);
    // Made only after the load, so that the close is what meets it. The name is appended without a
    // separator, so folder() must end in one.
    NamedPipe pipe(fixture.folder() + QStringLiteral("holytext.MDB"));
    QVERIFY(pipe.made());
    window->close(); // the close neither waits on the pipe nor deletes it
    QVERIFY2(!pipe.opened(), "the named pipe was opened");
    QVERIFY(pipe.stillThere());
    QVERIFY(fixture.platform().messages.isEmpty());
}

void TestFileChecks::secondCopyIsRefused()
{
    QTemporaryDir dir;
    const QString path = copyKjvDatabase(dir.path());
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    first.setProcessEnvironment(env);
    first.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-copy"), dir.path()});
    QVERIFY(first.waitForStarted());
    QByteArray output;
    // Output is collected because a read may bring only part of the line. If the child exits early
    // or stays silent for 30 seconds, the wait fails and its error output is shown.
    while (!output.contains("loaded\n")) {
        QVERIFY2(first.waitForReadyRead(30000), first.readAllStandardError().constData());
        output += first.readAllStandardOutput();
    }

    {
        MainWindowFixture fixture(dir.path());
        QVERIFY(!fixture.load()); // the program ends before its window shows
        const auto& messages = fixture.platform().messages;
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.contains(QStringLiteral("already running")) && messages[0].text.contains(path),
                 qPrintable(messages[0].text));
        QCOMPARE(messages[0].icon, Platform::Icon::Exclamation);
    }

    // A copy that ended without closing leaves its lock behind: the next copy takes it over.
    QCOMPARE(::kill(pid_t(first.processId()), SIGKILL), 0);
    // kill only sends the signal; the child must have ended and been reaped before its lock is
    // examined and taken over.
    QVERIFY(first.waitForFinished(10000));
    // SIGKILL cannot be caught, so the child had no chance to remove its lock.
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".lock")));
    {
        MainWindowFixture fixture(dir.path());
        frmMain* window = fixture.load();
        QVERIFY(window);
        QVERIFY(fixture.platform().messages.isEmpty());
        window->close();
    }
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
}

void TestFileChecks::readAhead_data()
{
    QTest::addColumn<QString>("prepared"); // the file read ahead
    QTest::addColumn<QString>("opened");   // the file then opened
    QTest::addColumn<QString>("body");     // the first verse's Body, or the start of the error

    QTest::newRow("the file read ahead") << "a.mdb"
                                         << "a.mdb"
                                         << "first of a";
    QTest::newRow("another file") << "a.mdb"
                                  << "b.mdb"
                                  << "first of b";
    QTest::newRow("a file that is not a database") << "bad.mdb"
                                                   << "bad.mdb"
                                                   << "Cannot read the database";
}

// A verse database read ahead at the start is the one that the load then opens, rows and errors
// alike; one that the load does not ask for is dropped with its lock.
void TestFileChecks::readAhead()
{
    QFETCH(QString, prepared);
    QFETCH(QString, opened);
    QFETCH(QString, body);

    QTemporaryDir dir;
    makeSmallDatabase(dir.filePath(QStringLiteral("a.mdb")), {QStringLiteral("1|1|1|first of a")});
    makeSmallDatabase(dir.filePath(QStringLiteral("b.mdb")), {QStringLiteral("1|1|1|first of b")});
    QFile bad(dir.filePath(QStringLiteral("bad.mdb")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(8192, 'x'));
    bad.close();

    prepareVerseDatabase(dir.filePath(prepared)); // the read takes the lock on its own thread
    QString read;
    try {
        std::unique_ptr<Database> database = openVerseDatabase(dir.filePath(opened));
        read = database->openRecordset(QStringLiteral("tblMain"))->field(VerseField::Body).text;
        // Its highlights were read with it, for the one session that reads it.
        QCOMPARE(takeHighlightsReadAhead(*database) != nullptr, prepared == opened);
        QVERIFY(!takeHighlightsReadAhead(*database));
    } catch (const StoreError& e) {
        read = e.description();
    }
    QVERIFY2(read.startsWith(body), qPrintable(read));
    if (prepared != opened)
        QVERIFY(!QFileInfo::exists(dir.filePath(prepared + QStringLiteral(".lock"))));
    dropPreparedVerseDatabase(); // nothing is left to drop
    QVERIFY(QFileInfo::exists(dir.filePath(opened + QStringLiteral(".lock"))));
    ReaderSession none;
    closeVerseDatabase(none); // gives up the lock
    QVERIFY(!QFileInfo::exists(dir.filePath(opened + QStringLiteral(".lock"))));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--first-copy") == 0) {
        // The first copy of the program: its window loaded on the folder, until it is killed.
        MainWindowFixture fixture(QString::fromLocal8Bit(argv[2]));
        // Exits without printing, which ends the parent's wait with a failure.
        if (!fixture.load())
            return 2;
        std::printf("loaded\n");
        // Output to a pipe is buffered in full and this process never exits normally, so without
        // the flush the parent would never see the line.
        std::fflush(stdout);
        // Staying in this scope keeps the fixture, and with it the loaded window, alive.
        for (;;)
            QThread::sleep(1);
    }
    TestFileChecks test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestFileChecks.moc"
