/*
 * Checks the back and forward lists of ReadingHistory and the settings form of LastReading.
 * initTestCase runs once before the tests and fills m_layout from a small verse database; the
 * tests that call restore() use that layout to decide which places exist and to turn row IDs into
 * places. In the move tests the test itself holds the place shown: it hands that place to back()
 * or forward() and gets the next one to show. The LastReading tests write a record through a
 * SettingsStore and read it back, either whole or with one key spoiled.
 */
#include "Fixtures.h"

#include "app/LastReading.h"
#include "app/ReadingHistory.h"
#include "app/ScriptureReference.h"
#include "app/SettingsStore.h"
#include "store/Database.h"

#include <QTemporaryDir>
#include <QTest>

// The history of places left by jumps, as a browser's: back, forward, a new jump forgetting the
// places ahead, its limit, and its settings text with what a damaged settings file may hold or a
// verse database lacks. And the place of the last close as the settings keep it.
class TestReadingHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void moves_data();
    void moves();
    void keepsTheNewestHundred();
    void backWithAFullForwardList();
    void restore_data();
    void restore();
    void lastReadingRoundTrip();
    void lastReadingGarbage_data();
    void lastReadingGarbage();

private:
    // Holds the database file and is deleted together with the test object.
    QTemporaryDir m_dir;
    // Filled in initTestCase and from then on just passed to restore(). Test data that names a
    // verse or an ID must fit the rows written there.
    VerseLayout m_layout;
};

namespace {

// "book.chapter.verse" or "book.chapter.verse/testament" for a place.
ReadingPlace place(const QString& text)
{
    // A missing or unreadable number becomes 0. "19.23.1" gives book 19, chapter 23, verse 1 and
    // testament 0, while "66.22.21/2" gives testament 2.
    const QStringList parts = text.split(QLatin1Char('/'));
    const QStringList verse = parts[0].split(QLatin1Char('.'));
    return {verse.value(0).toInt(), verse.value(1).toInt(), verse.value(2).toInt(),
            parts.size() > 1 ? parts[1].toInt() : 0};
}

} // namespace

void TestReadingHistory::initTestCase()
{
    // Genesis 1:1 to 1:130 (IDs 2 to 131), then Psalm 23:1, John 3:16, Romans 8:28 and
    // Revelation 22:21 (IDs 132 to 135).
    QStringList rows;
    // Verse v gets ID v + 1, so ID 1 stands for no verse. The rows of restore_data count on this
    // numbering and on verse 130 being the last of the chapter.
    for (int v = 1; v <= 130; ++v)
        rows << QStringLiteral("1|1|%1|verse").arg(v);
    rows << QStringLiteral("19|23|1|The LORD") << QStringLiteral("43|3|16|For God") << QStringLiteral("45|8|28|And we")
         << QStringLiteral("66|22|21|The grace");
    // The Database object ends with this function, so the layout has to serve the later tests
    // without it.
    const std::unique_ptr<Database> database =
        Database::open(makeSmallDatabase(m_dir.filePath(QStringLiteral("bible.mdb")), rows));
    m_layout = VerseLayout::read(*database);
}

void TestReadingHistory::moves_data()
{
    QTest::addColumn<QStringList>("steps"); // "jump A B": left A for B; "back" and "forward"
    QTest::addColumn<QString>("shown");     // the place shown at the end
    QTest::addColumn<QString>("back");      // backText() at the end
    QTest::addColumn<QString>("forward");   // forwardText() at the end

    QTest::newRow("one jump, back") << QStringList{"jump 1.1.1 19.23.1", "back"} << "1.1.1"
                                    << ""
                                    << "19:23:1:0";
    // After the two jumps the back list is 1:1:1, 19:23:1 and John is shown. Two steps back leave
    // 19:23:1, 43:3:16 ahead with the nearest first, and the step forward takes 19:23:1 from there
    // and puts 1:1:1 behind again.
    QTest::newRow("back then forward") << QStringList{"jump 1.1.1 19.23.1", "jump 19.23.1 43.3.16", "back", "back",
                                                      "forward"}
                                       << "19.23.1"
                                       << "1:1:1:0"
                                       << "43:3:16:0";
    // The step back puts 43:3:16 on the forward list. The jump from 19:23:1 then clears that list
    // and adds 19:23:1 to the places behind.
    QTest::newRow("a jump forgets the places ahead")
        << QStringList{"jump 1.1.1 19.23.1", "jump 19.23.1 43.3.16", "back", "jump 19.23.1 66.22.21/2"} << "66.22.21/2"
        << "1:1:1:0,19:23:1:0"
        << "";
    QTest::newRow("back with nothing behind") << QStringList{"back"} << "1.1.1"
                                              << ""
                                              << "";
    QTest::newRow("forward with nothing ahead") << QStringList{"jump 1.1.1 19.23.1", "forward"} << "19.23.1"
                                                << "1:1:1:0"
                                                << "";
    // 1:1:1 stands twice in the result because 19:23:1 was left in between. A repeat is dropped
    // when it directly follows the same place, as in the next row.
    QTest::newRow("the same place twice is kept once")
        << QStringList{"jump 1.1.1 19.23.1", "jump 19.23.1 1.1.1", "jump 1.1.1 19.23.1"} << "19.23.1"
        << "1:1:1:0,19:23:1:0,1:1:1:0"
        << "";
    // Both jumps leave 1:1:1, but the list takes it once, so a single step back already empties
    // it.
    QTest::newRow("a place left twice in a row is kept once")
        << QStringList{"jump 1.1.1 1.1.1", "jump 1.1.1 19.23.1", "back"} << "1.1.1"
        << ""
        << "19:23:1:0";
    // The two places differ in the testament alone and still count as two, so the step back has
    // somewhere to go.
    QTest::newRow("a testament is part of the place") << QStringList{"jump 1.1.1 1.1.1/1", "back"} << "1.1.1"
                                                      << ""
                                                      << "1:1:1:1";
}

// Plays the steps of one row on an empty history, starting at 1:1:1, then compares the place shown
// and both lists in their text form.
void TestReadingHistory::moves()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(QString, back);
    QFETCH(QString, forward);
    ReadingHistory history;
    ReadingPlace current = place(QStringLiteral("1.1.1"));
    for (const QString& step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words[0] == QLatin1String("jump")) {
            // Checks the row itself: a jump must start from the place shown, or the history would
            // be fed a path that no reader could take.
            QCOMPARE(place(words[1]), current);
            // The history is told the place left, not the target. The target enters a list when it
            // is left in its turn.
            history.left(current);
            current = place(words[2]);
        } else if (words[0] == QLatin1String("back")) {
            // With nothing behind, back() gives no place and value_or keeps the one shown. The
            // forward step below works the same way.
            current = history.back(current).value_or(current);
        } else {
            current = history.forward(current).value_or(current);
        }
    }
    QCOMPARE(current, place(shown));
    QCOMPARE(history.backText(), back);
    QCOMPARE(history.forwardText(), forward);
    QCOMPARE(history.canGoBack(), !back.isEmpty());
    QCOMPARE(history.canGoForward(), !forward.isEmpty());
}

void TestReadingHistory::keepsTheNewestHundred()
{
    ReadingHistory history;
    // 150 places go in and 100 stay, so verses 1 to 50 drop out at the front and 51 to 150 remain,
    // oldest first.
    for (int verse = 1; verse <= 150; ++verse)
        history.left({1, 1, verse, 0});
    QCOMPARE(int(history.backList().size()), ReadingHistory::Limit);
    QCOMPARE(history.backList().front().verse, 51);
    QCOMPARE(history.backList().back().verse, 150);
    // Going back through all of them fills the forward list to the limit too.
    ReadingPlace current{66, 22, 21, 0};
    // Each step hands in the place shown and takes the newest place behind, until back() gives
    // none. That is 100 steps, from verse 150 down to verse 51.
    while (const auto before = history.back(current))
        current = *before;
    QCOMPARE(current.verse, 51);
    QCOMPARE(int(history.forwardList().size()), ReadingHistory::Limit);
    // The forward list has the nearest place first: verse 52, then 53 and so on to 150, and at the
    // far end Revelation, where the walk began.
    QCOMPARE(history.forwardList().front().verse, 52);
    QCOMPARE(history.forwardList().back().book, 66);
}

void TestReadingHistory::backWithAFullForwardList()
{
    QString back;
    QString forward;
    // The places are verses 1 to 10 behind and, at a limit of 100, verses 11 to 110 ahead. They
    // must exist in the layout, since restore() leaves out places it lacks.
    for (int verse = 1; verse <= 10; ++verse)
        back += QStringLiteral("1:1:%1:0,").arg(verse);
    for (int verse = 11; verse <= 10 + ReadingHistory::Limit; ++verse)
        forward += QStringLiteral("1:1:%1:0,").arg(verse);
    // Steps alone would not lead here: a jump clears the places ahead and a step back moves one
    // entry across, so both lists together stay within the limit. Settings text can fill them
    // independently.
    ReadingHistory history;
    history.restore(back, forward, m_layout);
    QCOMPARE(int(history.forwardList().size()), ReadingHistory::Limit);
    // The place left goes first on the forward list, and the farthest place ahead is forgotten.
    QCOMPARE(history.back({66, 22, 21, 0}), std::optional<ReadingPlace>(ReadingPlace{1, 1, 10, 0}));
    QCOMPARE(int(history.forwardList().size()), ReadingHistory::Limit);
    QCOMPARE(history.forwardList().front(), (ReadingPlace{66, 22, 21, 0}));
    // The list ended with verse 110. The new entry at the front pushes that one out, which leaves
    // verse 109, or 9 + 100, as the last.
    QCOMPARE(history.forwardList().back(), (ReadingPlace{1, 1, 9 + ReadingHistory::Limit, 0}));
}

void TestReadingHistory::restore_data()
{
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("expected");
    QTest::newRow("as written") << "1:1:1:0,19:23:1:2,45:8:28:1"
                                << "1:1:1:0,19:23:1:2,45:8:28:1";
    QTest::newRow("blanks around places") << " 1:1:1:0 , 43:3:16:1 "
                                          << "1:1:1:0,43:3:16:1";
    // What is dropped here: words, testament 9, a negative book, a lone number, a bare colon, five
    // parts, a number too large for an int and a verse that is a letter. The good places around
    // them stay in order.
    QTest::newRow("garbage left out")
        << "x,1:1:1:0,1:1:1:9,-1:1:1:0,7,:,1:1:1:1:1,99999999999999999999:1:1:0,1:1:x:0,43:3:16:2"
        << "1:1:1:0,43:3:16:2";
    QTest::newRow("verses the database lacks left out") << "1:1:131:0,2:1:1:0,67:1:1:0,45:8:29:0,45:8:28:2"
                                                        << "45:8:28:2";
    // Two parts mean a row ID and a testament. ID 2 is 1:1:1, 133 is 43:3:16 and 135 is 66:22:21.
    QTest::newRow("the earlier form: IDs of the database in use") << "2:0,133:2,135:0"
                                                                  << "1:1:1:0,43:3:16:2,66:22:21:0";
    // The IDs of this database run from 2 to 135, so 134 is the one that is found.
    QTest::newRow("the earlier form: IDs it lacks left out") << "0:0,1:0,136:0,31102:0,28146:1,134:1"
                                                             << "45:8:28:1";
    QTest::newRow("empty") << ""
                           << "";
    QString many;
    for (int v = 1; v <= 130; ++v)
        many += QStringLiteral("1:1:%1:0,").arg(v);
    QString newest;
    // Of 130 places the last 100 are kept, hence the start at 130 - 100 + 1 = 31. A different
    // limit would need a different start here.
    for (int v = 31; v <= 130; ++v)
        newest += (newest.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("1:1:%1:0").arg(v);
    QTest::newRow("more than the limit keeps the newest") << many << newest;
}

void TestReadingHistory::restore()
{
    QFETCH(QString, back);
    QFETCH(QString, expected);
    ReadingHistory history;
    // The same text goes into both lists, but the forward list is compared by size alone. Its
    // nearest place comes first, so past the limit it may keep other places than the back list
    // does.
    history.restore(back, back, m_layout);
    QCOMPARE(history.backText(), expected);
    QCOMPARE(int(history.forwardList().size()), int(history.backList().size()));
}

void TestReadingHistory::lastReadingRoundTrip()
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
    LastReading last;
    // This ID is not in the small database. Reading and writing the record takes no layout, so
    // nothing here depends on the verse existing.
    last.id = 28146;
    last.book = 45;
    last.chapter = 8;
    last.verse = 28;
    last.testament = 2;
    last.query = true;
    last.queryRows = false;
    last.queryStrongs = QStringLiteral("G26");
    last.queryTexts = {QStringLiteral("love \"and\" 'hope'"), QStringLiteral("faith"), {}, {}, {}, {}, {}};
    last.queryOperators = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("OR"),
                           QStringLiteral("OR"),  QStringLiteral("OR"), QStringLiteral("OR")};
    last.queryScope = 1;
    last.queryBook = 45;
    // Brackets, commas, equals signs and semicolons have a meaning in an ini file, and the accent
    // needs an encoding that holds it.
    last.findText = QStringLiteral("[*] , = ; é");
    last.historyBack = QStringLiteral("1:1:1:0,19:23:1:1");
    last.historyForward = QStringLiteral("43:3:16:2");
    writeLastReading(store, last);
    // Reads through a second store on the same file while the first still exists, so the record
    // has to be found by file name and not through the first object.
    QCOMPARE(readLastReading(SettingsStore(dir.filePath(QStringLiteral("settings.ini")))), last);
}

void TestReadingHistory::lastReadingGarbage_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("effect"); // noPlace, testament0, noQuery, queryRows
    QTest::newRow("an ID that is not a number") << "LastVerseId"
                                                << "abc"
                                                << "noPlace";
    QTest::newRow("an ID below 1") << "LastVerseId"
                                   << "-5"
                                   << "noPlace";
    // The stored ID is still a good 100, yet an unusable reference takes the whole place away and
    // the ID is read as 0.
    QTest::newRow("a reference of two parts") << "LastVerse"
                                              << "45:8"
                                              << "noPlace";
    QTest::newRow("a book beyond 66") << "LastVerse"
                                      << "67:1:1"
                                      << "noPlace";
    // A bad testament costs the testament alone: it falls back to 0 and the place stays.
    QTest::newRow("a testament beyond 2") << "LastTestament"
                                          << "7"
                                          << "testament0";
    QTest::newRow("query mode without its first word") << "LastQueryText1"
                                                       << ""
                                                       << "noQuery";
    QTest::newRow("an operator that is neither") << "LastQueryOperator3"
                                                 << "XOR; DROP"
                                                 << "noQuery";
    // The record was written with false, so reading true shows that the text was rejected and the
    // default taken.
    QTest::newRow("which verses the query showed, not a flag") << "LastQueryRows"
                                                               << "some"
                                                               << "queryRows";
    QTest::newRow("query mode that is not a flag") << "LastQuery"
                                                   << "yes"
                                                   << "noQuery";
}

void TestReadingHistory::lastReadingGarbage()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, effect);
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
    LastReading last;
    last.id = 100;
    last.book = 1;
    last.chapter = 4;
    last.verse = 15;
    last.testament = 1;
    last.query = true;
    last.queryRows = false;
    // The record must be a valid query before a key is spoiled, with a first word and operators
    // that are AND or OR. Otherwise query mode would be lost for another reason than the one the
    // row names.
    last.queryTexts[0] = QStringLiteral("Cain");
    last.queryOperators.fill(QStringLiteral("OR"));
    writeLastReading(store, last);
    // Written after the record, so it replaces one good value and leaves the other keys as they
    // were.
    store.write(key, value);
    const LastReading read = readLastReading(store);
    // Every row checks all four fields, so a spoiled key must also leave the other three alone.
    QCOMPARE(read.id, effect == QLatin1String("noPlace") ? 0 : 100);
    QCOMPARE(read.testament, effect == QLatin1String("testament0") ? 0 : 1);
    QCOMPARE(read.query, effect != QLatin1String("noQuery"));
    // the query's own verses, as a start before this key was kept reads them
    QCOMPARE(read.queryRows, effect == QLatin1String("queryRows"));
}

QTEST_GUILESS_MAIN(TestReadingHistory)
#include "TestReadingHistory.moc"
