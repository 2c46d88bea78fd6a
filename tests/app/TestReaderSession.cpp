/*
 * Drives a ReaderSession against a five-verse database and checks the row it ends on, the rows its
 * cursor holds and the signals it sends. QTest calls init before each test function and each data
 * row, so every case starts with a new session on the first verse. The larger tests keep their
 * cases as strings in a _data function, and the function of the same name turns the string into a
 * call. Opening the database already sends a signal, so tests that count the signals of a later
 * action clear the spy first. The last tests replace the database and look for anything kept from
 * the former one.
 */
#include "Fixtures.h"

#include "app/ReaderSession.h"
#include "app/ScriptureReference.h"
#include "store/StoreError.h"

#include <QFile>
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
        // The spy must be connected before openDatabase, or the signal that opening sends would be
        // missed.
        m_changes = std::make_unique<QSignalSpy>(m_session.get(), &ReaderSession::cursorChanged);
        m_session->openDatabase(Database::open(path));
    }
    void cleanup()
    {
        // The spy watches the session, so it goes first. The session must go too, since the next
        // init makes its database at the same path.
        m_changes.reset();
        m_session.reset();
    }

    void openShowsAllFromTheFirstVerse()
    {
        // This one signal comes from openDatabase in init, as the spy is not cleared here.
        QCOMPARE(m_changes->count(), 1);
        QCOMPARE(m_session->CurrentRecordset()->recordCount(), 5);
        QCOMPARE(m_session->currentId(), std::optional<qint64>(2));
        // The text is not the row count: five rows with IDs 2 to 6 give 6, the last ID.
        QCOMPARE(m_session->VerseCountText, QStringLiteral("6"));
    }

    void noCurrentRowIsAnEmptyId()
    {
        m_session->CurrentRecordset()->moveLast();
        // One move beyond the last row leaves the cursor with no current row, though it still
        // holds rows.
        m_session->CurrentRecordset()->moveNext();
        QCOMPARE(m_session->currentId(), std::nullopt);
        // After closing there is no cursor at all, and currentId must cope with that as well.
        m_session->closeDatabase();
        QVERIFY(!m_session->CurrentRecordset());
        QCOMPARE(m_session->currentId(), std::nullopt);
    }

    void verbs_data()
    {
        // Holds the name of the action and, after the first space, its argument.
        QTest::addColumn<QString>("verb");
        QTest::addColumn<int>("rows");       // of the cursor afterwards
        QTest::addColumn<qint64>("current"); // its current ID
        QTest::addColumn<bool>("query");     // query mode afterwards

        QTest::newRow("show all on an ID") << "showAll 5" << 5 << qint64(5) << false;
        // An ID that is not there falls back to the first row, unlike goToId, which fails and
        // stays where it is.
        QTest::newRow("show all on a missing ID") << "showAll 99" << 5 << qint64(2) << false;
        QTest::newRow("Old Testament") << "testament 1" << 3 << qint64(2) << false;
        QTest::newRow("New Testament") << "testament 2" << 2 << qint64(5) << false;
        QTest::newRow("query that finds")
            << "query Select * from tblMain where Body like '*begat*'" << 1 << qint64(6) << true;
        // With no match runQuery returns false and all five rows are shown again from ID 2,
        // outside query mode.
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
        // Takes everything after the first space, so a query keeps the spaces inside it.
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
        // Also holds for a query without a match: the fallback to all rows must not tell of a
        // second change.
        QCOMPARE(m_changes->count(), 1);
        QCOMPARE(m_changes->first().at(0).value<ReaderSession::Move>(), ReaderSession::Move::Jump);
        QCOMPARE(m_session->CurrentRecordset()->recordCount(), rows);
        QCOMPARE(m_session->currentId(), std::optional<qint64>(current));
        QCOMPARE(m_session->QueryActive, query);
    }

    // The verbs that move the cursor over the rows it holds, from the first (ID 2): where each
    // leaves it, what it returns, and the one kind of move it tells, so that no window announces
    // a move and the history needs no flag to tell a jump from a step.
    void moves_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("result");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<int>("move"); // the kind told; -1: nothing told

        const int jump = int(ReaderSession::Move::Jump);
        const int step = int(ReaderSession::Move::Step);
        const int refresh = int(ReaderSession::Move::Refresh);
        QTest::newRow("find first") << "first"
                                    << "Verse = 2" << true << qint64(3) << jump;
        // The search runs forward from ID 2 and passes 3 and 4 before it meets book 40 at ID 5.
        QTest::newRow("find next") << "next"
                                   << "Book = 40" << true << qint64(5) << jump;
        // IDs 2, 4 and 5 have verse 1, so the last match is 5.
        QTest::newRow("find last") << "last"
                                   << "Verse = 1" << true << qint64(5) << jump;
        // ID 2 is itself in book 1, but the search looks only at rows before the current one. A
        // failed find stays put and sends nothing.
        QTest::newRow("find previous, none before") << "previous"
                                                    << "Book = 1" << false << qint64(2) << -1;
        QTest::newRow("find nothing") << "first"
                                      << "Body like '*zzz*'" << false << qint64(2) << -1;
        QTest::newRow("a reference") << "reference"
                                     << "40 1 2" << true << qint64(6) << jump;
        // Returns false and yet tells of a jump, unlike a failed find. The row alone could not
        // show this, since the cursor was on ID 2 already.
        QTest::newRow("a missing reference gives the first row") << "reference"
                                                                 << "40 9 9" << false << qint64(2) << jump;
        QTest::newRow("to the first row") << "goToFirst"
                                          << "" << true << qint64(2) << jump;
        QTest::newRow("a step forward") << "step"
                                        << "forward" << true << qint64(3) << step;
        // The row does not change, but a step is still told.
        QTest::newRow("a step back at the first row stays") << "step"
                                                            << "back" << false << qint64(2) << step;
        QTest::newRow("scroll to an ID") << "scroll"
                                         << "5 0" << false << qint64(5) << step;
        // The second number is how many rows to go back from the ID: two rows before 6 is 4.
        QTest::newRow("scroll back two rows") << "scroll"
                                              << "6 2" << false << qint64(4) << step;
        // Only two rows come before ID 4, so going back five stops at ID 2. The result is true
        // when the first row cuts the scroll short, and false in the two cases above.
        QTest::newRow("scroll back past the first row") << "scroll"
                                                        << "4 5" << true << qint64(2) << step;
        QTest::newRow("show again") << "again"
                                    << "" << true << qint64(2) << refresh;
    }
    void moves()
    {
        QFETCH(QString, verb);
        QFETCH(QString, argument);
        QFETCH(bool, result);
        QFETCH(qint64, current);
        QFETCH(int, move);
        // Only the reference and scroll branches index this list, so only their arguments need to
        // be numbers, three and two of them.
        const QStringList numbers = argument.split(QLatin1Char(' '));
        using Find = ReaderSession::Find;
        m_changes->clear();
        // Stays true for goToFirst and showAgain, whose calls set no result, so their data rows
        // expect true.
        bool returned = true;
        if (verb == QLatin1String("first"))
            returned = m_session->find(Find::First, argument);
        else if (verb == QLatin1String("next"))
            returned = m_session->find(Find::Next, argument);
        else if (verb == QLatin1String("last"))
            returned = m_session->find(Find::Last, argument);
        else if (verb == QLatin1String("previous"))
            returned = m_session->find(Find::Previous, argument);
        else if (verb == QLatin1String("reference"))
            returned = m_session->goToReference(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt());
        else if (verb == QLatin1String("goToFirst"))
            m_session->goToFirst();
        else if (verb == QLatin1String("step"))
            returned = m_session->step(argument == QLatin1String("forward"));
        else if (verb == QLatin1String("scroll"))
            returned = m_session->scrollTo(numbers[0].toLongLong(), numbers[1].toInt());
        else
            m_session->showAgain();
        QCOMPARE(returned, result);
        QCOMPARE(m_session->currentId(), std::optional<qint64>(current));
        QCOMPARE(m_changes->count(), move < 0 ? 0 : 1);
        // The guard keeps first() from being called on an empty list when no signal is expected.
        if (move >= 0)
            QCOMPARE(int(m_changes->first().at(0).value<ReaderSession::Move>()), move);
    }

    void stepAtTheLastRowStays()
    {
        // ID 6 is the last row; the signal of this jump is cleared before the step is counted.
        m_session->goToId(6);
        m_changes->clear();
        QVERIFY(!m_session->step(true));
        QCOMPARE(m_session->currentId(), std::optional<qint64>(6));
        QCOMPARE(m_changes->count(), 1);
    }

    void failedVerbsLeaveTheCursor()
    {
        // Starting away from the first row makes a silent return to the top visible.
        m_session->goToId(3);
        m_changes->clear();
        const Recordset* before = m_session->CurrentRecordset();
        // The condition ends inside an open quote, so it cannot be read and StoreError is thrown.
        QVERIFY_THROWS_EXCEPTION(StoreError,
                                 m_session->runQuery(QStringLiteral("Select * from tblMain where Body like '[")));
        QVERIFY(!m_session->goToId(99));
        QVERIFY_THROWS_EXCEPTION(StoreError,
                                 m_session->find(ReaderSession::Find::Next, QStringLiteral("Body like '[")));
        // Compares the pointers: the very same cursor must remain, not an equal one made anew.
        QCOMPARE(m_session->CurrentRecordset(), before);
        QCOMPARE(m_session->currentId(), std::optional<qint64>(3));
        QVERIFY(!m_session->QueryActive);
        QCOMPARE(m_changes->count(), 0);
    }

    void testamentRanges()
    {
        // Argument 0 stands for the whole Bible, 1 for the Old Testament and 2 for the New.
        QCOMPARE(m_session->testamentRange(0).min, 2);
        QCOMPARE(m_session->testamentRange(0).max, 6);
        // The two testaments meet without a gap: the Old ends at ID 4 and the New begins at 5.
        QCOMPARE(m_session->testamentRange(1).max, m_session->Books.newTestamentFirstId() - 1);
        QCOMPARE(m_session->testamentRange(2).min, m_session->Books.newTestamentFirstId());
    }

    // Another translation: the New Testament only, with Matthew 1:2 missing.
    QString makeNewTestament()
    {
        // Uses another path because the session still has bible.mdb in use. IDs start at 2 here
        // too: Matthew 1:1 is 2, Matthew 1:3 is 3 and Mark 1:1 is 4.
        return makeSmallDatabase(m_dir.filePath(QStringLiteral("nt.mdb")),
                                 {QStringLiteral("40|1|1|Libro de la genealogía"),
                                  QStringLiteral("40|1|3|Judá engendró de Tamar"), QStringLiteral("41|1|1|Principio")});
    }

    void switchDatabase_data()
    {
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<qint64>("current");

        QTest::newRow("the same verse") << 40 << 1 << 3 << qint64(3);
        // Matthew 1:2 would fall between IDs 2 and 3, so the reading lands on 2.
        QTest::newRow("a missing verse: the one before") << 40 << 1 << 2 << qint64(2);
        QTest::newRow("after the last verse: the last") << 66 << 22 << 21 << qint64(4);
        QTest::newRow("before the first verse: the first") << 1 << 1 << 1 << qint64(2);
    }

    void switchDatabase()
    {
        QFETCH(int, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(qint64, current);
        // Four of the five verses contain the pattern, which puts the session in query mode, so
        // that the switch has something to reset.
        m_session->runQuery(QStringLiteral("Select * from tblMain where Body like '*the*'"));
        QVERIFY(m_session->QueryActive);
        QSignalSpy switched(m_session.get(), &ReaderSession::databaseSwitched);
        m_changes->clear();
        m_session->switchDatabase(Database::open(makeNewTestament()), book, chapter, verse);
        QCOMPARE(switched.count(), 1);
        QCOMPARE(m_changes->count(), 1);
        QVERIFY(!m_session->QueryActive);
        QCOMPARE(m_session->CurrentRecordset()->recordCount(), 3);
        QCOMPARE(m_session->currentId(), std::optional<qint64>(current));
        QCOMPARE(m_session->VerseCountText, QStringLiteral("4"));
        // Indexed by book number: Mark, book 41, begins at ID 4.
        QCOMPARE(m_session->Books.BookFirstId[41], 4);
        // No Old Testament: the whole Bible is the New Testament, and the Old cannot be chosen.
        QCOMPARE(m_session->testamentRange(2).min, 2);
        QCOMPARE(m_session->testamentRange(2).max, 4);
        // The refused choice must also leave the current row alone, as the next check shows.
        QVERIFY_THROWS_EXCEPTION(StoreError, m_session->chooseTestament(1));
        QCOMPARE(m_session->currentId(), std::optional<qint64>(current));
    }

    // A reference is read against the database in use: the layout of the former one is gone.
    void verseLayoutFollowsTheSwitch()
    {
        // Reading the layout before the switch matters: a copy kept by the session would then show
        // in the checks below.
        QCOMPARE(m_session->verseLayout().verseId(40, 1, 2), qint64(6));
        m_session->switchDatabase(Database::open(makeNewTestament()), 40, 1, 1);
        const VerseLayout& layout = m_session->verseLayout();
        QCOMPARE(layout.verseId(40, 1, 1), qint64(2));
        // 0 means that the verse is not in this database; real IDs start at 2 here.
        QCOMPARE(layout.verseId(40, 1, 2), qint64(0));
        QCOMPARE(layout.verseId(40, 1, 3), qint64(3));
        // Genesis 1:1 had ID 2 in the former database and must no longer be found.
        QCOMPARE(layout.verseId(1, 1, 1), qint64(0));
        QCOMPARE(layout.chapterCount(41), 1);
    }

    void failedSwitchKeepsTheReading()
    {
        m_session->goToId(5);
        const QString noVerseTable = m_dir.filePath(QStringLiteral("empty.mdb"));
        QFile::remove(noVerseTable);
        // Makes a database with no tables, so there are no verses to switch to.
        Database::create(noVerseTable, QString(), 0);
        const Database* before = m_session->VerseDatabase();
        m_changes->clear();
        QVERIFY_THROWS_EXCEPTION(StoreError, m_session->switchDatabase(Database::open(noVerseTable), 40, 1, 1));
        // The same Database object must still be in use, with its row and verse count as they
        // were.
        QCOMPARE(m_session->VerseDatabase(), before);
        QCOMPARE(m_session->currentId(), std::optional<qint64>(5));
        QCOMPARE(m_session->VerseCountText, QStringLiteral("6"));
        QCOMPARE(m_changes->count(), 0);
    }

private:
    // Declared first and so destroyed last: the directory is removed only after the session and
    // the spy are gone.
    QTemporaryDir m_dir;
    std::unique_ptr<ReaderSession> m_session;
    std::unique_ptr<QSignalSpy> m_changes;
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestReaderSession)
#include "TestReaderSession.moc"
