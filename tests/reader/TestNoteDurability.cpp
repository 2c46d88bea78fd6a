#include "FaultyVfs.h"
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"
#include "store/Database.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <sys/types.h>

namespace {

constexpr int KillPoints = 20;
// The verses that the notes go to, spread over the whole text so that pages are found by
// scrolling both ways and most verses are written again in later rounds.
constexpr int VersePool = 40;
int poolVerse(int index)
{
    return 2 + 777 * index;
}

QByteArray hex(const QString& text)
{
    return text.toUtf8().toHex();
}

// The child: the real main window on the database in `folder`, notes typed into the note box key
// by key. Before each key it prints "begin <ID> <note as the key will leave it, in hex>", after
// the write has returned "written <ID> <stored note in hex>". With `fullDisk` the disk fills up
// and frees again at random: a write that the full disk refused prints "failed <ID> -" instead;
// the program keeps that note and writes it with a later key, in whatever verse that key falls.
int runChild(const QString& folder, quint32 seed, bool fullDisk)
{
    if (fullDisk)
        faults::install();
    MainWindowFixture fixture(folder);
    frmMain* w = fixture.load();
    if (!w)
        return 2;
    QRandomGenerator random(seed);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz ");
    for (int write = 0; write < 100000; ++write) {
        if (write % 6 == 0)
            w->scrMain->setValue(poolVerse(int(random.bounded(VersePool))));
        QString expected = w->txtNote->toPlainText();
        const int caret = w->txtNote->textCursor().position();
        // Every key changes the note (a key that changes nothing writes nothing): Backspace only
        // where there is a letter before the caret.
        const bool backspace = random.bounded(8) == 0 && caret > 0;
        const QChar letter = letters.at(random.bounded(int(letters.size())));
        if (backspace)
            expected.remove(caret - 1, 1);
        else
            expected.insert(caret, letter);
        std::printf("begin %d %s\n", currentId(), hex(expected + QLatin1Char(' ')).constData());
        std::fflush(stdout);

        if (fullDisk && random.bounded(10) == 0)
            faults::diskFull(random.bounded(2) == 0);
        if (backspace)
            QTest::keyClick(w->txtNote, Qt::Key_Backspace);
        else
            QTest::keyClick(w->txtNote, letter.toLatin1());
        if (fullDisk && testSession().CurrentRecordset()->field(5).toString() != expected + QLatin1Char(' ')) {
            std::printf("failed %d -\n", currentId());
            std::fflush(stdout);
            continue;
        }
        if (!fullDisk && !fixture.platform().messages.isEmpty()) {
            std::fprintf(stderr, "write failed: %s\n", qPrintable(fixture.platform().messages.first().text));
            return 3;
        }
        if (w->txtNote->toPlainText() != expected) {
            std::fprintf(stderr, "the note box reads \"%s\", expected \"%s\"\n", qPrintable(w->txtNote->toPlainText()),
                         qPrintable(expected));
            return 4;
        }
        std::printf("written %d %s\n", currentId(), hex(expected + QLatin1Char(' ')).constData());
        std::fflush(stdout);
    }
    return 0;
}

QString integrityCheck(const QString& path)
{
    sqlite3* db = nullptr;
    QString result = QStringLiteral("<cannot open>");
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        result.clear();
        while (sqlite3_step(check) == SQLITE_ROW)
            result += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return result;
}

} // namespace

// Notes survive the program being killed at any moment: a child process types notes into the
// real main window on a copy of the King James database and reports each write once it has
// returned; it is killed after a random number of writes, again and again on the same file.
// Every reported note must then be in the file, and the file must be sound.
class TestNoteDurability : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notesSurviveAKill_data();
    void notesSurviveAKill();
};

void TestNoteDurability::notesSurviveAKill_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("disk with room") << false;
    QTest::newRow("disk filling up") << true;
}

void TestNoteDurability::notesSurviveAKill()
{
    QFETCH(bool, fullDisk);
    const quint32 seed = qEnvironmentVariableIsSet("LECTORIA_DURABILITY_SEED")
                             ? qEnvironmentVariable("LECTORIA_DURABILITY_SEED").toUInt() // seeds run past the int range
                             : QRandomGenerator::global()->generate();
    qInfo("seed %u (set LECTORIA_DURABILITY_SEED to repeat)", seed);
    QRandomGenerator random(seed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = copyKjvDatabase(dir.path());
    QMap<int, QString> reported; // the last note reported for each verse
    // A note that a full disk refused is kept by the program and written with a later key, to
    // any verse: until a later write of its verse is reported, the verse may hold any of them.
    QMap<int, QStringList> kept;
    int totalWrites = 0;
    int refused = 0;

    for (int round = 0; round < KillPoints; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), dir.path(), QString::number(seed + quint32(round)),
                     fullDisk ? QStringLiteral("full") : QStringLiteral("room")});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));

        const int killAfter = 1 + int(random.bounded(40));
        const int delayMs = int(random.bounded(25));
        QByteArray output;
        while (output.count("written ") < killAfter) {
            if (!child.waitForReadyRead(30000))
                QFAIL(qPrintable(QStringLiteral("the child stopped writing: %1")
                                     .arg(QString::fromLocal8Bit(child.readAllStandardError()))));
            output += child.readAllStandardOutput();
        }
        QThread::msleep(delayMs);
        QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        output += child.readAllStandardOutput();

        // A write that began but was not reported may or may not have reached the file; any
        // other write that was reported must be there.
        int writes = 0;
        int inFlight = 0;
        QString inFlightNote;
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 3)
                continue; // the empty piece after the last line feed
            const int id = parts.at(1).toInt();
            const QString note = QString::fromUtf8(QByteArray::fromHex(parts.at(2)));
            if (parts.at(0) == "begin") {
                inFlight = id;
                inFlightNote = note;
            } else if (parts.at(0) == "failed") {
                QCOMPARE(id, inFlight);
                kept[id] << inFlightNote; // refused: kept for a later write
                inFlight = 0;
                ++refused;
            } else if (parts.at(0) == "written") {
                QCOMPARE(id, inFlight);
                QCOMPARE(note, inFlightNote);
                reported[id] = note;
                kept.remove(id);
                inFlight = 0;
                ++writes;
            }
        }
        if (inFlight) {
            const QString stored = storedNote(path, inFlight);
            const QString before = reported.value(inFlight, QStringLiteral("<null>"));
            QVERIFY2(
                stored == before || stored == inFlightNote || kept.value(inFlight).contains(stored),
                qPrintable(QStringLiteral("round %1, verse %2 being written: stored \"%3\", expected \"%4\" or \"%5\"")
                               .arg(round)
                               .arg(inFlight)
                               .arg(stored, before, inFlightNote)));
            if (stored == inFlightNote)
                reported[inFlight] = stored;
        }
        QVERIFY(writes >= killAfter);
        totalWrites += writes;

        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
        // The child's kept notes die with it: what the file holds now is what counts.
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            const QString stored = storedNote(path, it.key());
            QVERIFY2(stored == reported.value(it.key(), QStringLiteral("<null>")) || it.value().contains(stored),
                     qPrintable(QStringLiteral("round %1, verse %2: stored \"%3\", neither reported nor kept")
                                    .arg(round)
                                    .arg(it.key())
                                    .arg(stored)));
            if (stored != QLatin1String("<null>"))
                reported[it.key()] = stored;
        }
        kept.clear();
        for (auto it = reported.cbegin(); it != reported.cend(); ++it)
            QVERIFY2(storedNote(path, it.key()) == it.value(),
                     qPrintable(QStringLiteral("round %1, verse %2: stored \"%3\", reported \"%4\"")
                                    .arg(round)
                                    .arg(it.key())
                                    .arg(storedNote(path, it.key()), it.value())));
    }
    qInfo("%d writes reported over %d kills, %d verses, %d writes refused by a full disk", totalWrites, KillPoints,
          int(reported.size()), refused);
    if (fullDisk)
        QVERIFY(refused > 0);

    // The program opens the file again as it opens it after any crash.
    const auto database = Database::open(path);
    const auto rs = database->openRecordset(QStringLiteral("tblMain"));
    for (auto it = reported.cbegin(); it != reported.cend(); ++it) {
        rs->findFirst(QStringLiteral("ID=%1").arg(it.key()));
        QVERIFY(!rs->noMatch());
        QCOMPARE(rs->field(5).toString(), it.value());
    }
}

int main(int argc, char* argv[])
{
    if (argc >= 5 && qstrcmp(argv[1], "--child") == 0) {
        QApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toUInt(), qstrcmp(argv[4], "full") == 0);
    }
    QApplication app(argc, argv);
    TestNoteDurability test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestNoteDurability.moc"
