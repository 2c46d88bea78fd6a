#include "Fixtures.h"

#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <sys/types.h>
#include <utime.h>

namespace {

void writeNote(Recordset& rs, const QString& text)
{
    rs.edit();
    rs.setField(5, jet::Value::fromText(text));
    rs.update();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes `bytes` over the file in place, as `cp` does over an existing file.
bool overwrite(const QString& path, const QByteArray& bytes, qint64 at = 0)
{
    QFile file(path);
    if (!file.open(at == 0 ? QIODevice::WriteOnly : QIODevice::ReadWrite))
        return false;
    return file.seek(at) && file.write(bytes) == bytes.size();
}

QStringList filesBeside(const QString& path)
{
    const QFileInfo info(path);
    QStringList names = QDir(info.path()).entryList({info.fileName() + QLatin1Char('*')}, QDir::Files | QDir::System);
    names.removeOne(info.fileName());
    return names;
}

} // namespace

// The verse database's file and the files beside it: the write-ahead log of a run that was killed
// is applied at the next open unless the file has been replaced since; a write never goes to a
// file that has been deleted or replaced while it is open; a write that failed on a damaged file
// does not keep the next ones failing once the file is sound again.
class TestDatabaseFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    // A run killed after writing `note` to the first verse: its write-ahead log stays beside the file.
    void killedRunWrites(const QString& note)
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-and-wait"), m_path, note});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        while (!output.contains("written\n")) {
            QVERIFY2(child.waitForReadyRead(30000), child.readAllStandardError().constData());
            output += child.readAllStandardOutput();
        }
        QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
        QVERIFY(child.waitForFinished(10000));
        QVERIFY(QFileInfo(m_path + QStringLiteral("-wal")).size() > 32);
    }

private Q_SLOTS:
    void init()
    {
        m_path = copyKjvDatabase(m_dir.path());
        for (const QString& name : filesBeside(m_path))
            QFile::remove(QFileInfo(m_path).path() + QLatin1Char('/') + name);
    }

    void logOfAKilledRun_data()
    {
        QTest::addColumn<QString>("after"); // what happens to the file before the next open
        QTest::addColumn<bool>("applied");  // whether the killed run's note is in it then

        QTest::newRow("nothing: the log is applied") << "nothing" << true;
        QTest::newRow("file moved away and back") << "moved back" << true;
        QTest::newRow("backup copied over it") << "backup copied" << false;
        QTest::newRow("backup renamed onto it") << "backup renamed" << false;
        QTest::newRow("touched during a checkpoint") << "touched while checkpointing" << true;
        QTest::newRow("touched, no stamp") << "touched without stamp" << true;
    }
    void logOfAKilledRun()
    {
        QFETCH(QString, after);
        QFETCH(bool, applied);
        {
            auto db = Database::open(m_path);
            writeNote(*db->openRecordset(QStringLiteral("tblMain")), QStringLiteral("backed up "));
        }
        QVERIFY(filesBeside(m_path).isEmpty());
        const QByteArray backup = contents(m_path);
        killedRunWrites(QStringLiteral("written after the backup "));

        if (after == QLatin1String("moved back")) {
            QVERIFY(QFile::rename(m_path, m_path + QStringLiteral(".away")));
            QVERIFY(QFile::rename(m_path + QStringLiteral(".away"), m_path));
        } else if (after == QLatin1String("backup copied")) {
            QVERIFY(overwrite(m_path, backup));
        } else if (after == QLatin1String("backup renamed")) {
            QVERIFY(overwrite(m_path + QStringLiteral(".backup"), backup));
            QVERIFY(QFile::remove(m_path));
            QVERIFY(QFile::rename(m_path + QStringLiteral(".backup"), m_path));
        } else if (after.startsWith(QLatin1String("touched"))) {
            // The file's time changes as a checkpoint changes it; the stamp tells whether that
            // was meant.
            if (after.endsWith(QLatin1String("checkpointing"))) {
                QByteArray stamp = contents(m_path + QStringLiteral("-stamp"));
                QVERIFY(stamp.contains(" written"));
                QVERIFY(overwrite(m_path + QStringLiteral("-stamp"), stamp.replace(" written", " checkpoint")));
            } else {
                QVERIFY(QFile::remove(m_path + QStringLiteral("-stamp")));
            }
            QCOMPARE(::utime(QFile::encodeName(m_path).constData(), nullptr), 0);
        }

        auto db = Database::open(m_path);
        auto rs = db->openRecordset(QStringLiteral("tblMain"));
        QCOMPARE(rs->field(5).toString(),
                 applied ? QStringLiteral("written after the backup ") : QStringLiteral("backed up "));
        const QStringList aside = filesBeside(m_path).filter(QStringLiteral("-wal.set-aside-"));
        if (applied) {
            QVERIFY(db->openNotice().isEmpty());
            QVERIFY(aside.isEmpty());
        } else {
            // The log is kept, out of the way, and the user is told where.
            QCOMPARE(aside.size(), 1);
            QVERIFY2(db->openNotice().contains(aside[0]), qPrintable(db->openNotice()));
            QVERIFY(db->openNotice().contains(m_path));
        }
        // The file goes on as usual.
        writeNote(*rs, QStringLiteral("later "));
        rs.reset();
        db.reset();
        QCOMPARE(filesBeside(m_path), aside);
        QCOMPARE(storedNote(m_path, 2), QStringLiteral("later "));
    }

    void logInUseIsLeftAlone()
    {
        {
            auto db = Database::open(m_path);
            writeNote(*db->openRecordset(QStringLiteral("tblMain")), QStringLiteral("backed up "));
        }
        const QByteArray backup = contents(m_path);
        killedRunWrites(QStringLiteral("written after the backup "));
        QVERIFY(overwrite(m_path, backup));
        // Another program opens the file (and applies the log, as SQLite does): the log is its.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "SELECT count(*) FROM tblMain", nullptr, nullptr, nullptr), SQLITE_OK);
        try {
            auto db = Database::open(m_path);
            QVERIFY(db->openNotice().isEmpty());
        } catch (const StoreError&) {
            // the log does not fit the file; SQLite may say so
        }
        sqlite3_close(other);
        QVERIFY(filesBeside(m_path).filter(QStringLiteral("-wal.set-aside-")).isEmpty());
    }

    void cleanCloseLeavesOnlyTheFile()
    {
        auto db = Database::open(m_path);
        auto rs = db->openRecordset(QStringLiteral("tblMain"));
        writeNote(*rs, QStringLiteral("first "));
        QVERIFY(filesBeside(m_path).contains(QFileInfo(m_path).fileName() + QStringLiteral("-wal")));

        // Another program reading the file keeps the log where it is, to be applied later.
        sqlite3* reader = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &reader), SQLITE_OK);
        QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM tblMain", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY_THROWS_EXCEPTION(StoreError, db->leaveClean());
        QCOMPARE(storedNote(m_path, 2), QStringLiteral("first "));
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(reader);

        db->leaveClean();
        QCOMPARE(filesBeside(m_path), QStringList());
        writeNote(*rs, QStringLiteral("after the close ")); // still works, with a rollback journal
        QCOMPARE(filesBeside(m_path), QStringList());
        QCOMPARE(storedNote(m_path, 2), QStringLiteral("after the close "));
    }

    void writeToAFileThatIsGone_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("replaced by a copy") << "replaced";
        QTest::newRow("moved away") << "moved";
    }
    void writeToAFileThatIsGone()
    {
        QFETCH(QString, change);
        auto db = Database::open(m_path);
        auto rs = db->openRecordset(QStringLiteral("tblMain"));
        writeNote(*rs, QStringLiteral("kept "));
        const QString away = m_path + QStringLiteral(".away");
        if (change == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(m_path));
        } else if (change == QLatin1String("replaced")) {
            QVERIFY(QFile::copy(m_path, away));
            QCOMPARE(std::rename(QFile::encodeName(away).constData(), QFile::encodeName(m_path).constData()), 0);
        } else {
            QVERIFY(QFile::rename(m_path, away));
        }
        try {
            writeNote(*rs, QStringLiteral("lost "));
            QFAIL("the write went to a file that is no longer there");
        } catch (const StoreError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("deleted or replaced")) &&
                         e.description().contains(m_path),
                     qPrintable(e.description()));
        }
        QCOMPARE(rs->field(5).toString(), QStringLiteral("kept "));
        if (change == QLatin1String("replaced"))
            QVERIFY(storedNote(m_path, 2) != QStringLiteral("lost "));
        if (change == QLatin1String("moved")) {
            // Put back, the same file takes the writes again.
            QVERIFY(QFile::rename(away, m_path));
            writeNote(*rs, QStringLiteral("back "));
            db.reset();
            QCOMPARE(storedNote(m_path, 2), QStringLiteral("back "));
        }
    }

    void writeAfterTheFileIsRepaired()
    {
        auto db = Database::open(m_path);
        auto rs = db->openRecordset(QStringLiteral("tblMain"));
        const QByteArray sound = contents(m_path);
        // The pages that lead to the first verse, damaged after the rows were read.
        QVERIFY(overwrite(m_path, QByteArray("\xff\x00\x13\x37", 4).repeated(1024 * 20), 4096));
        try {
            writeNote(*rs, QStringLiteral("while damaged "));
            QFAIL("a write to the damaged pages went through");
        } catch (const StoreError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("malformed")), qPrintable(e.description()));
        }
        QVERIFY(overwrite(m_path, sound));
        writeNote(*rs, QStringLiteral("once repaired "));
        QCOMPARE(rs->field(5).toString(), QStringLiteral("once repaired "));
        QCOMPARE(storedNote(m_path, 2), QStringLiteral("once repaired "));
        writeNote(*rs, QStringLiteral("and again "));
        db.reset();
        QCOMPARE(storedNote(m_path, 2), QStringLiteral("and again "));
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc >= 4 && qstrcmp(argv[1], "--write-and-wait") == 0) {
        // A run that writes one note and is then killed.
        auto db = Database::open(QString::fromLocal8Bit(argv[2]));
        writeNote(*db->openRecordset(QStringLiteral("tblMain")), QString::fromLocal8Bit(argv[3]));
        std::printf("written\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    TestDatabaseFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestDatabaseFile.moc"
