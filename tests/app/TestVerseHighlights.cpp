/*
 * Runs VerseHighlights, NoteDates and the highlight colour functions against small database files
 * on disk. Before each test init() makes two of them with different verse IDs. A test opens one,
 * hands it to the object under test, writes by book, chapter and verse, and reads the values back.
 * Where durability matters, the file is opened again, so that the answer comes from what was
 * stored and not from the object that wrote it. The tests on switching go through ReaderSession,
 * which has the highlights and dates of whichever database is open.
 */
#include "Fixtures.h"

#include "app/NoteDates.h"
#include "app/ReaderSession.h"
#include "app/VerseHighlights.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The highlights of a verse database: kept by reference in a table of their own, durable at
// once, and each database's own when the reader switches between translations.
class TestVerseHighlights : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, while m_dir
    // stays the same for the whole run. The tests count on finding both files here without
    // highlights or dates.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The same references in two layouts: the second lacks Genesis 1:2, so its IDs differ.
        m_first = makeSmallDatabase(m_dir.filePath(QStringLiteral("kjv.mdb")),
                                    {QStringLiteral("1|1|1|In the beginning"), QStringLiteral("1|1|2|And the earth"),
                                     QStringLiteral("1|1|3|And God said"), QStringLiteral("40|1|1|The book")});
        // IDs follow the order of the list and the first verse has ID 2, so Genesis 1:3 is ID 4 in
        // the first file and ID 3 here, where ID 4 is Matthew 1:1.
        m_second = makeSmallDatabase(m_dir.filePath(QStringLiteral("web.mdb")),
                                     {QStringLiteral("1|1|1|In the beginning"), QStringLiteral("1|1|3|God said"),
                                      QStringLiteral("40|1|1|The book"), QStringLiteral("40|1|2|Abraham")});
    }

    void colours_data()
    {
        QTest::addColumn<QList<int>>("given"); // colours given in turn to Genesis 1:3
        QTest::addColumn<int>("colour");       // its colour afterwards
        QTest::newRow("one") << QList<int>{2} << 2;
        QTest::newRow("another") << QList<int>{2, 5} << 5;
        // Colour 0 means no highlight: giving it takes the highlight away, so count() must fall
        // back to 0.
        QTest::newRow("removed") << QList<int>{4, 0} << 0;
        QTest::newRow("given again") << QList<int>{4, 0, 1} << 1;
        // The 9 does not leave the earlier 3 standing; a colour out of range acts as 0 and removes
        // it.
        QTest::newRow("out of range is none") << QList<int>{3, 9} << 0;
    }
    void colours()
    {
        QFETCH(QList<int>, given);
        QFETCH(int, colour);
        {
            // The inner block ends the first database and its highlights before the file is opened
            // again below. The database is declared first so that it outlives the highlights built
            // on it.
            auto database = Database::open(m_first);
            VerseHighlights highlights(*database);
            for (int c : given)
                highlights.setColour(1, 1, 3, c);
            QCOMPARE(highlights.colourOf(1, 1, 3), colour);
            QCOMPARE(highlights.colourOf(1, 1, 2), 0);
            // Giving 2 and then 5 must leave one highlight, not two: a new colour replaces the old
            // one for that verse.
            QCOMPARE(highlights.count(), colour ? 1 : 0);
        }
        // Durable: the file holds it, read again.
        auto database = Database::open(m_first);
        const VerseHighlights again(*database);
        QCOMPARE(again.colourOf(1, 1, 3), colour);
        QCOMPARE(int(again.all().size()), colour ? 1 : 0);
    }

    void noTableUntilTheFirst()
    {
        auto database = Database::open(m_first);
        VerseHighlights highlights(*database);
        QCOMPARE(highlights.count(), 0);
        // openRecordset() throws for a table that does not exist, which serves here as the test
        // that neither the constructor nor count() has created it.
        QVERIFY_THROWS_EXCEPTION(StoreError, database->openRecordset(VerseHighlights::tableName()));
        highlights.setColour(1, 1, 1, 0); // taking away what is not there writes nothing
        QVERIFY_THROWS_EXCEPTION(StoreError, database->openRecordset(VerseHighlights::tableName()));
        highlights.setColour(1, 1, 1, 1);
        QCOMPARE(database->openRecordset(VerseHighlights::tableName())->recordCount(), 1);
    }

    void manyAtOnceInBibleOrder()
    {
        auto database = Database::open(m_first);
        VerseHighlights highlights(*database);
        highlights.setColour(1, 1, 2, 3);
        // The batch is out of order and recolours Genesis 1:2 from 3 to 1. The result is therefore
        // three highlights, not four, sorted as Genesis 1:1, Genesis 1:2, Matthew 1:1 with colours
        // 2, 1, 6.
        highlights.setColours({{40, 1, 1, 6}, {1, 1, 2, 1}, {1, 1, 1, 2}});
        const std::vector<VerseHighlights::Highlight> all = highlights.all();
        QCOMPARE(int(all.size()), 3);
        QCOMPARE(all[0].verse, 1);
        QCOMPARE(all[0].colour, 2);
        QCOMPARE(all[1].colour, 1);
        QCOMPARE(all[2].book, 40);
        QCOMPARE(all[2].colour, 6);
    }

    void eachDatabaseItsOwnAcrossASwitch()
    {
        ReaderSession session;
        session.openDatabase(Database::open(m_first));
        QSignalSpy changed(&session, &ReaderSession::highlightsChanged);
        // highlights() is asked for anew at each use and not kept in a variable, since what it
        // returns belongs to the database open at that moment.
        session.highlights()->setColour(1, 1, 3, 4); // KJV's ID 4
        // The second database: Genesis 1:3 is its ID 3, and it has no highlight of its own.
        session.switchDatabase(Database::open(m_second), 1, 1, 3);
        // Were highlights kept by ID, the one on ID 4 would turn up on Matthew 1:1 in this file;
        // count() below shows that nothing was carried over.
        QCOMPARE(session.currentId(), std::optional<qint64>(3));
        QCOMPARE(session.highlights()->colourOf(1, 1, 3), 0);
        QCOMPARE(session.highlights()->count(), 0);
        session.highlights()->setColour(1, 1, 3, 2);
        session.highlights()->setColour(40, 1, 2, 5);
        // Back to the first: its own highlight, on its own verse.
        session.switchDatabase(Database::open(m_first), 1, 1, 3);
        QCOMPARE(session.highlights()->colourOf(1, 1, 3), 4);
        QCOMPARE(session.highlights()->colourOf(1, 1, 2), 0);
        // Matthew 1:2 was coloured in the second database and does not exist in this one, so
        // finding it here would mean that the two sets had mixed.
        QCOMPARE(session.highlights()->colourOf(40, 1, 2), 0);
        QCOMPARE(session.highlights()->count(), 1);
        // The notes' dates likewise: by reference, each database its own.
        session.noteDates()->noteWritten(1, 1, 3, QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC));
        session.switchDatabase(Database::open(m_second), 1, 1, 3);
        // A verse without dates answers with empty strings.
        QCOMPARE(session.noteDates()->of(1, 1, 3).created, QString());
        session.switchDatabase(Database::open(m_first), 1, 1, 3);
        QCOMPARE(session.noteDates()->of(1, 1, 3).created, QStringLiteral("2026-01-01T09:00:00Z"));
        QCOMPARE(session.noteDates()->of(1, 1, 2).created, QString());
        session.closeDatabase();
        // With no database open both accessors return null, so a caller has to check them before
        // use.
        QVERIFY(!session.highlights());
        QVERIFY(!session.noteDates());
    }

    void refusedWriteChangesNothing()
    {
        // The file is deleted under the open database: every write fails.
        auto database = Database::open(m_first);
        VerseHighlights refused(*database);
        // This write succeeds while the file is still there, which gives the failed ones below a
        // value that they must not disturb.
        refused.setColour(1, 1, 1, 1);
        QVERIFY(QFile::remove(m_first));
        QVERIFY_THROWS_EXCEPTION(StoreError, refused.setColour(1, 1, 1, 2));
        QVERIFY_THROWS_EXCEPTION(StoreError, refused.setColours({{1, 1, 2, 3}, {1, 1, 3, 3}}));
        // Genesis 1:1 keeps 1 and does not show the refused 2. The batch fails as a whole, so
        // neither of its verses appears and the count stays at 1.
        QCOMPARE(refused.colourOf(1, 1, 1), 1);
        QCOMPARE(refused.colourOf(1, 1, 2), 0);
        QCOMPARE(refused.count(), 1);
    }

    void datesOfANote()
    {
        auto database = Database::open(m_first);
        NoteDates dates(*database);
        const QDateTime first(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
        dates.noteWritten(1, 1, 1, first);
        // Typed on within the minute: the file is not written again; later, the last date moves.
        dates.noteWritten(1, 1, 1, first.addSecs(30));
        QCOMPARE(dates.of(1, 1, 1).changed, QStringLiteral("2026-01-01T09:00:00Z"));
        // 3600 seconds after 09:00 moves the last change to 10:00, while the date of creation
        // stays at the first writing.
        dates.noteWritten(1, 1, 1, first.addSecs(3600));
        QCOMPARE(dates.of(1, 1, 1).created, QStringLiteral("2026-01-01T09:00:00Z"));
        QCOMPARE(dates.of(1, 1, 1).changed, QStringLiteral("2026-01-01T10:00:00Z"));
        // An import gives dates only to the notes without them.
        dates.addDates({{1, 1, 1, {"2020-01-01T00:00:00Z", "2020-01-01T00:00:00Z"}},
                        {1, 1, 2, {"2020-01-01T00:00:00Z", "2021-01-01T00:00:00Z"}}});
        // A second opening reads the file itself, so these checks cover what was stored, not what
        // `dates` remembers.
        const NoteDates again(*Database::open(m_first));
        QCOMPARE(again.of(1, 1, 1).created, QStringLiteral("2026-01-01T09:00:00Z"));
        QCOMPARE(again.of(1, 1, 2).changed, QStringLiteral("2021-01-01T00:00:00Z"));
        QVERIFY(NoteDates::isTime(again.of(1, 1, 1).changed));
        // Only the form in UTC ending in Z passes; the same layout with an offset is refused.
        QVERIFY(!NoteDates::isTime(QStringLiteral("2026-01-01T09:00:00+01:00")));
    }

    void colourNames_data()
    {
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 1 << "Yellow";
        QTest::newRow("last") << 6 << "Purple";
        // 0 and 7 lie just outside the colours 1 to 6, and both give an empty name.
        QTest::newRow("none") << 0 << "";
        QTest::newRow("beyond") << 7 << "";
    }
    void colourNames()
    {
        QFETCH(int, colour);
        QFETCH(QString, name);
        QCOMPARE(highlightColourName(colour), name);
        // The way back from name to colour is tried only for real colours. The upper-case name
        // shows that case does not count.
        if (!name.isEmpty()) {
            QCOMPARE(highlightColourOf(name.toUpper()), colour);
            QVERIFY(highlightBackground(colour).isValid());
        }
        // An unknown name gives 0, the same value as no highlight.
        QCOMPARE(highlightColourOf(QStringLiteral("Mauve")), 0);
    }

private:
    QTemporaryDir m_dir;
    QString m_first;
    QString m_second;
};

// No widget is used, so the test runs on a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestVerseHighlights)
#include "TestVerseHighlights.moc"
