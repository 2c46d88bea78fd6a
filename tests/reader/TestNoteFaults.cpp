#include "FaultyVfs.h"
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <sqlite3.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// The second program of the lock case: holds `path` locked until a line arrives on its input.
int holdLock(const char* path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path, &db) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 2;
    std::printf("locked\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

} // namespace

// A note that cannot be written (the file read only, an I/O error, a full disk, the file locked by
// another program): the line above the note box tells why, the box keeps the text and the keys,
// the program goes on, and once the fault is gone the next key stores everything typed.
class TestNoteFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { faults::install(); }
    void cleanup() { faults::reset(); }

    void faultTellsOnceAndKeepsTheText_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("read-only file") << "read-only"
                                        << "readonly";
        QTest::newRow("i/o error") << "io"
                                   << "I/O";
        QTest::newRow("disk full") << "full"
                                   << "full";
        QTest::newRow("locked by another program") << "locked"
                                                   << "locked";
    }
    void faultTellsOnceAndKeepsTheText()
    {
        QFETCH(QString, fault);
        QFETCH(QString, cause);
        MainWindowFixture fixture;
        copyKjvDatabase(fixture.folder());
        faults::openReadOnly(fault == QStringLiteral("read-only"));
        frmMain* w = fixture.load();
        QVERIFY(w);
        QCOMPARE(currentId(), 2);

        QProcess holder;
        if (fault == QStringLiteral("locked")) {
            holder.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--hold-lock"), fixture.databasePath()});
            QVERIFY(holder.waitForReadyRead(10000));
            QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));
        }
        faults::failWrites(fault == QStringLiteral("io"));
        faults::diskFull(fault == QStringLiteral("full"));

        w->txtNote->setFocus();
        const QString typed = QString(3000, QLatin1Char('n')); // grows the file: a full disk refuses it
        w->txtNote->setPlainText(typed);
        w->txtNote->moveCursor(QTextCursor::End);
        QTest::keyClick(w->txtNote, Qt::Key_A);
        QTest::keyClick(w->txtNote, Qt::Key_B);
        // Told in the line above the note, which keeps the keyboard: no message box.
        const QList<ScriptedPlatform::Message>& messages = fixture.platform().messages;
        QVERIFY(messages.isEmpty());
        const QString notice = w->txtNote->notice();
        QVERIFY2(notice.contains(cause, Qt::CaseInsensitive), qPrintable(notice));
        QVERIFY(notice.contains(fixture.databasePath()));
        QCOMPARE(w->txtNote->toPlainText(), typed + QStringLiteral("ab"));
        QCOMPARE(storedNote(fixture.databasePath(), 2), QStringLiteral("<null>"));
        QVERIFY(w->isVisible());

        if (fault == QStringLiteral("read-only"))
            return; // the file stays read only for this run: nothing more can be stored
        faults::reset();
        if (holder.state() == QProcess::Running) {
            holder.write("release\n");
            QVERIFY(holder.waitForFinished(10000));
        }
        QTest::keyClick(w->txtNote, Qt::Key_C);
        QCOMPARE(storedNote(fixture.databasePath(), 2), typed + QStringLiteral("abc "));
        QVERIFY(messages.isEmpty());
        QVERIFY2(w->txtNote->notice().contains(QStringLiteral("saved now")), qPrintable(w->txtNote->notice()));
    }
};

int main(int argc, char* argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--hold-lock") == 0)
        return holdLock(argv[2]);
    QApplication app(argc, argv);
    TestNoteFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestNoteFaults.moc"
