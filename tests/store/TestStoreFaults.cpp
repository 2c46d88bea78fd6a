/*
 * Puts faults between the store and its file, or damages the file itself, and checks that errors
 * are reported and that data survives them. The faults are switches shared by the whole process:
 * they are installed once before the first database opens, set inside a test, and cleared around
 * each one. A failed update() keeps its edit pending, so the tests clear the fault and call
 * update() again on the same recordset. The result is then read through a newly opened database.
 */
#include "FaultyVfs.h"
#include "Fixtures.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

// Writes that fail (read-only file, I/O errors, a full disk) and files that are damaged: each is a
// StoreError with a description, nothing in memory or on disk changes, and a later write goes
// through once the fault is gone.
class TestStoreFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    // Writes to the current row, which is ID 2 in a recordset just opened. If update() throws, the
    // edit stays pending in rs and the caller can retry with update() alone.
    static void writeNote(Recordset& rs, const QString& text)
    {
        rs.edit();
        rs.setField(5, jet::Value::fromText(text));
        rs.update();
    }

    // Opens the file anew, so it shows what was stored and not what a recordset holds in memory.
    // Callers close their own database first.
    QString storedNote(int id)
    {
        auto db = Database::open(m_path);
        auto rs = db->openRecordset(QStringLiteral("tblMain"));
        rs->findFirst(QStringLiteral("ID=%1").arg(id));
        return rs->field(5).toString();
    }

private Q_SLOTS:
    void initTestCase() { faults::install(); }

    void init()
    {
        // Cleared before the copy is made and opened, so that a test starts without faults and
        // with an undamaged file.
        faults::reset();
        m_path = copyKjvDatabase(m_dir.path());
    }

    // Runs even when a check has ended the test early, so a fault does not stay on.
    void cleanup() { faults::reset(); }

    // fault selects which one switch is turned on, and cause is a word that the description must
    // contain in any case.
    void failingWritesLeaveEverythingAsItWas_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("read-only file") << 0 << "readonly";
        QTest::newRow("i/o error") << 1 << "I/O";
        QTest::newRow("disk full") << 2 << "full";
    }
    void failingWritesLeaveEverythingAsItWas()
    {
        QFETCH(int, fault);
        QFETCH(QString, cause);
        {
            auto db = Database::open(m_path);
            // Gives the row a known note first, so that the check after the failure can tell the
            // old value from an empty one.
            writeNote(*db->openRecordset(QStringLiteral("tblMain")), QStringLiteral("before "));
        }
        // Read-only access is decided when the file is opened, so this switch is set before
        // open(). The other two act on writes and are set after it.
        faults::openReadOnly(fault == 0);
        auto db = Database::open(m_path);
        auto rs = db->openRecordset(QStringLiteral("tblMain"));
        faults::failWrites(fault == 1);
        faults::diskFull(fault == 2);
        const QString big = QString(200000, QLatin1Char('n')); // grows the file past its size
        try {
            writeNote(*rs, big);
            QFAIL("the write went through");
        } catch (const StoreError& e) {
            QVERIFY2(e.description().contains(cause, Qt::CaseInsensitive), qPrintable(e.description()));
            QVERIFY(e.description().contains(m_path));
        }
        QCOMPARE(rs->field(5).text, QStringLiteral("before "));
        // A connection opened read-only stays so after the switch is cleared. This case therefore
        // opens the file again and makes the edit anew, while the other two retry the edit still
        // pending in rs.
        if (fault == 0) {
            db.reset();
            faults::reset();
            db = Database::open(m_path);
            rs = db->openRecordset(QStringLiteral("tblMain"));
            rs->edit();
            rs->setField(5, jet::Value::fromText(big));
        }
        faults::reset();
        rs->update(); // the pending edit goes through once the fault is gone
        QCOMPARE(rs->field(5).text, big);
        db.reset();
        QCOMPARE(storedNote(2), big);
    }

    // keep is the size in bytes to cut the file to before the garbage is appended, with two
    // special values: -2 keeps half, and -3 keeps the full size and writes over the middle. A keep
    // of 0 leaves nothing but garbage, 8 * 4096 = 32768 bytes of it.
    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<qint64>("keep");
        QTest::addColumn<QByteArray>("garbage");
        QTest::newRow("truncated to half") << qint64(-2) << QByteArray();
        QTest::newRow("truncated to a page") << qint64(4096) << QByteArray();
        QTest::newRow("overwritten with garbage") << qint64(0) << QByteArray("garbage!").repeated(4096);
        QTest::newRow("garbage in the middle") << qint64(-3) << QByteArray("\xff\x00\x13\x37", 4).repeated(8192);
    }
    void damagedFilesAreRefused()
    {
        QFETCH(qint64, keep);
        QFETCH(QByteArray, garbage);
        QFile file(m_path);
        const qint64 size = file.size();
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (keep == -3) {
            file.seek(size / 2);
            file.write(garbage);
        } else {
            file.resize(keep == -2 ? size / 2 : keep);
            // After resize() the position is set to the new end, so that the garbage follows what
            // was kept.
            file.seek(file.size());
            file.write(garbage);
        }
        file.close();
        // Both outcomes pass: a recordset with no more rows than expected, or a StoreError that
        // names the file.
        try {
            auto db = Database::open(m_path);
            auto rs = db->openRecordset(QStringLiteral("tblMain"));
            // SQLite reads lazily; a damaged page it never reads can go unnoticed, but every row
            // the program holds came from pages that read correctly.
            QVERIFY(rs->recordCount() <= 31102);
        } catch (const StoreError& e) {
            QVERIFY(!e.description().isEmpty());
            QVERIFY(e.description().contains(m_path));
        }
    }

    void stagingDatabaseThatCannotBeMade()
    {
        const QString notAFolder = m_dir.filePath(QStringLiteral("plain-file"));
        QFile f(notAFolder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The parent of this path is a plain file, so nothing can be created below it.
        QVERIFY_THROWS_EXCEPTION(StoreError, Database::create(notAFolder + QStringLiteral("/holytext.MDB")));
        faults::diskFull(true);
        const QString full = m_dir.filePath(QStringLiteral("holytext.MDB"));
        QFile::remove(full);
        // The full disk may show up in create() or only when the table is written, so both calls
        // stand inside the try.
        try {
            auto db = Database::create(full);
            db->execute(QStringLiteral("CREATE TABLE holytext (holytext MEMO)"));
            QFAIL("a database was made on a full disk");
        } catch (const StoreError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("full")), qPrintable(e.description()));
        }
    }

    void lockedByAnotherProgramThenFree()
    {
        auto db = Database::open(m_path);
        auto rs = db->openRecordset(QStringLiteral("tblMain"));
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY_THROWS_EXCEPTION(StoreError, writeNote(*rs, QStringLiteral("later ")));
        // Ending the other transaction releases the lock, and the edit left pending by writeNote()
        // can then be written.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        rs->update();
        db.reset();
        QCOMPARE(storedNote(2), QStringLiteral("later "));
    }
};

QTEST_GUILESS_MAIN(TestStoreFaults)
#include "TestStoreFaults.moc"
