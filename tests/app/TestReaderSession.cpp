#include "Fixtures.h"

#include "app/ReaderSession.h"
#include "store/StoreError.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The reader session's verbs: each replaces the shared cursor (or leaves it as it was when it
// fails) and tells of it with one signal.
class TestReaderSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Old Testament IDs 2 to 4, New Testament from 5 (book 40).
        const QString path = makeSmallDatabase(
            m_dir.filePath(QStringLiteral("bible.mdb")),
            {QStringLiteral("1|1|1|In the beginning"), QStringLiteral("1|1|2|And the earth"),
             QStringLiteral("2|1|1|Now these are the names"), QStringLiteral("40|1|1|The book of the generation"),
             QStringLiteral("40|1|2|Abraham begat Isaac")});
        m_session = std::make_unique<ReaderSession>();
        m_changes = std::make_unique<QSignalSpy>(m_session.get(), &ReaderSession::cursorChanged);
        m_session->openDatabase(Database::open(path));
    }
    void cleanup()
    {
        m_changes.reset();
        m_session.reset();
    }

    void openShowsAllFromTheFirstVerse()
    {
        QCOMPARE(m_changes->count(), 1);
        QCOMPARE(m_session->CurrentRecordset()->recordCount(), 5);
        QCOMPARE(m_session->currentId(), std::optional<qint64>(2));
        QCOMPARE(m_session->VerseCountText, QStringLiteral("6"));
    }

    void noCurrentRowIsAnEmptyId()
    {
        m_session->CurrentRecordset()->moveLast();
        m_session->CurrentRecordset()->moveNext();
        QCOMPARE(m_session->currentId(), std::nullopt);
        m_session->closeDatabase();
        QVERIFY(!m_session->CurrentRecordset());
        QCOMPARE(m_session->currentId(), std::nullopt);
    }

    void verbs_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<int>("rows");       // of the cursor afterwards
        QTest::addColumn<qint64>("current"); // its current ID
        QTest::addColumn<bool>("query");     // query mode afterwards

        QTest::newRow("show all on an ID") << "showAll 5" << 5 << qint64(5) << false;
        QTest::newRow("show all on a missing ID") << "showAll 99" << 5 << qint64(2) << false;
        QTest::newRow("Old Testament") << "testament 1" << 3 << qint64(2) << false;
        QTest::newRow("New Testament") << "testament 2" << 2 << qint64(5) << false;
        QTest::newRow("query that finds")
            << "query Select * from tblMain where Body like '*begat*'" << 1 << qint64(6) << true;
        QTest::newRow("query that finds nothing shows all")
            << "query Select * from tblMain where Body like '*zzz*'" << 5 << qint64(2) << false;
        QTest::newRow("go to an ID") << "goTo 4" << 5 << qint64(4) << false;
    }
    void verbs()
    {
        QFETCH(QString, verb);
        QFETCH(int, rows);
        QFETCH(qint64, current);
        QFETCH(bool, query);
        const QString argument = verb.section(QLatin1Char(' '), 1);
        m_changes->clear();
        if (verb.startsWith(QLatin1String("showAll")))
            m_session->showAll(argument.toLongLong());
        else if (verb.startsWith(QLatin1String("testament")))
            m_session->chooseTestament(argument.toInt());
        else if (verb.startsWith(QLatin1String("query")))
            QCOMPARE(m_session->runQuery(argument), query);
        else
            QVERIFY(m_session->goToId(argument.toLongLong()));
        QCOMPARE(m_changes->count(), 1);
        QCOMPARE(m_session->CurrentRecordset()->recordCount(), rows);
        QCOMPARE(m_session->currentId(), std::optional<qint64>(current));
        QCOMPARE(m_session->QueryActive, query);
    }

    void failedVerbsLeaveTheCursor()
    {
        m_session->goToId(3);
        m_changes->clear();
        const Recordset* before = m_session->CurrentRecordset();
        QVERIFY_THROWS_EXCEPTION(StoreError,
                                 m_session->runQuery(QStringLiteral("Select * from tblMain where Body like '[")));
        QVERIFY(!m_session->goToId(99));
        QCOMPARE(m_session->CurrentRecordset(), before);
        QCOMPARE(m_session->currentId(), std::optional<qint64>(3));
        QVERIFY(!m_session->QueryActive);
        QCOMPARE(m_changes->count(), 0);
    }

    void testamentRanges()
    {
        QCOMPARE(m_session->testamentRange(0).min, 2);
        QCOMPARE(m_session->testamentRange(0).max, 6);
        QCOMPARE(m_session->testamentRange(1).max, m_session->Books.newTestamentFirstId() - 1);
        QCOMPARE(m_session->testamentRange(2).min, m_session->Books.newTestamentFirstId());
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ReaderSession> m_session;
    std::unique_ptr<QSignalSpy> m_changes;
};

QTEST_GUILESS_MAIN(TestReaderSession)
#include "TestReaderSession.moc"
