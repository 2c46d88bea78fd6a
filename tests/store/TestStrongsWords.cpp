// The words of the King James verses with their Strong's numbers: every word lies on its verse's
// Body, a number finds the verses and words that the SWORD module itself marks with it, a verse
// gives its words in order, numbers are read as users type them, and a database without words
// (another translation) answers with nothing.

#include "Fixtures.h"
#include "store/Database.h"
#include "store/StrongsWords.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include <memory>
#include <optional>

namespace {

using strongs::Testament;

// What the module marks, read through the SWORD library: for each Strong's number (spelled as
// "G26", without leading zeros), how many words carry it and the verses (ID in the build's
// database) that have one.
struct ModuleCounts
{
    // A word with two different numbers counts once under each of them, so the sum over this table
    // is not the number of words.
    QHash<QString, int> words;
    // A set, because a verse counts once for a number however many of its words carry it.
    QHash<QString, QSet<qint64>> verses;
    // Counts each word element with a lemma attribute, whether or not a Strong's number can be
    // read from it.
    int allWords = 0;
};

// Joins two sources: the database gives the ID for each reference, and the module gives the markup
// of each verse. The numbers are read straight from that markup, without strongs::Words, so the
// result can serve as the measure for it.
ModuleCounts countModule()
{
    // IDs of the build's database by reference.
    QHash<QString, qint64> ids;
    sqlite3* db = nullptr;
    sqlite3_open_v2(LECTORIA_BIBLE_DB, &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, Book, Chapter, Verse FROM tblMain", -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        // The key is spelled like "1 1:1" for book, chapter and verse. The lookup in the module
        // loop below has to spell it the same way.
        ids.insert(QStringLiteral("%1 %2:%3")
                       .arg(sqlite3_column_int(rows, 1))
                       .arg(sqlite3_column_int(rows, 2))
                       .arg(sqlite3_column_int(rows, 3)),
                   sqlite3_column_int64(rows, 0));
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);

    // Takes the lemma attribute from a w element. The [^>]* keeps the match within one tag, so a
    // word without a lemma does not borrow that of the next.
    static const QRegularExpression word(QStringLiteral("<w\\s[^>]*lemma=\"([^\"]*)\""));
    // The zeros are matched outside the second group, so "strong:G0026" gives "G" and "26". The
    // anchors skip lemmas of any other form.
    static const QRegularExpression number(QStringLiteral("^strong:([GH])0*(\\d+)$"));
    ModuleCounts counts;
    // The manager owns the modules it hands out, so it has to live as long as the pointer below is
    // used.
    sword::SWMgr manager;
    sword::SWModule* module = manager.getModule("engKJV2006eb");
    if (!module) {
        // Without the module the counts are empty. The tests then fail on their comparisons
        // instead of passing with nothing checked.
        return counts;
    }
    // Stepping past the last entry sets the module's error, and popError returns and clears it.
    // This is what ends the loop.
    for (module->setPosition(sword::TOP); !module->popError(); module->increment()) {
        const auto* key = dynamic_cast<const sword::VerseKey*>(module->getKey());
        // SWORD counts books anew in each testament, while the database counts through. Matthew is
        // book 1 of the second testament and becomes 39 + 1 = 40.
        const int book = (key->getTestament() == 2 ? 39 : 0) + key->getBook();
        // A verse that the database lacks gets -1. If it has numbered words, the -1 enters the set
        // of verses and makes the comparison with the real IDs fail.
        const qint64 id =
            ids.value(QStringLiteral("%1 %2:%3").arg(book).arg(key->getChapter()).arg(key->getVerse()), -1);
        const QString raw = QString::fromUtf8(module->getRawEntry());
        for (auto it = word.globalMatch(raw); it.hasNext();) {
            ++counts.allWords;
            // One word may translate several original words and then has several lemmas parted by
            // blanks. Each is counted under its own number.
            for (const QString& lemma : it.next().captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QRegularExpressionMatch m = number.match(lemma);
                if (m.hasMatch()) {
                    const QString n = m.captured(1) + m.captured(2);
                    ++counts.words[n];
                    counts.verses[n].insert(id);
                }
            }
        }
    }
    return counts;
}

} // namespace

class TestStrongsWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wordsLieOnTheirVerses();
    void numberFindsWhatTheModuleMarks_data();
    void numberFindsWhatTheModuleMarks();
    void wordsOfAVerse();
    void typedNumbers_data();
    void typedNumbers();
    void databaseWithoutWords();

private:
    // Members are destroyed from the last to the first: the words go before the database they were
    // made from, and the database closes before its folder is removed.
    QTemporaryDir m_folder;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<strongs::Words> m_words;
};

// Runs once before the other slots, which share the database copy and the words object made here.
// If a check fails here, Qt Test skips the remaining slots.
void TestStrongsWords::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_db = Database::open(copyKjvDatabase(m_folder.path()));
    m_words = std::make_unique<strongs::Words>(*m_db);
    QVERIFY(m_words->available());
}

// Each word's text stands in the Body at its offset; positions run 1, 2, ... and words do not
// overlap. All the module's words are there, in the words of Christ as the module marks them.
void TestStrongsWords::wordsLieOnTheirVerses()
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(LECTORIA_BIBLE_DB, &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    // The order by ID and position lets the loop compare each word with the one before it. The
    // join drops a word whose ID has no verse, which then shows as a wrong total at the end.
    QCOMPARE(sqlite3_prepare_v2(db,
                                "SELECT w.ID, w.Position, w.Offset, w.Word, m.Body, w.Red FROM tblWords w "
                                "JOIN tblMain m ON m.ID = w.ID ORDER BY w.ID, w.Position",
                                -1, &rows, nullptr),
             SQLITE_OK);
    int count = 0;
    int red = 0;
    qint64 lastId = 0;
    int lastPosition = 0;
    int lastEnd = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(rows, 0);
        const int position = sqlite3_column_int(rows, 1);
        const int offset = sqlite3_column_int(rows, 2);
        const QString word = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 3)));
        const QString body = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 4)));
        // Each verse starts its positions and offsets afresh.
        if (id != lastId) {
            lastPosition = 0;
            lastEnd = 0;
        }
        // Made before the checks so that a failure names the verse and the word.
        const QString where = QStringLiteral("ID %1 word %2 \"%3\"").arg(id).arg(position).arg(word);
        // Fails on a gap as well as on a position given twice.
        QVERIFY2(position == lastPosition + 1, qPrintable(where));
        // An offset equal to the previous end is allowed, as the words then touch but do not
        // overlap.
        QVERIFY2(offset >= lastEnd && !word.isEmpty(), qPrintable(where));
        // Offsets count QString characters, not the bytes of the stored UTF-8. In Genesis 1:1
        // "beginning" has offset 7 and 9 characters, so it ends at 16.
        QVERIFY2(body.mid(offset, word.size()) == word, qPrintable(where + QStringLiteral(" in ") + body));
        QVERIFY2(!word.front().isSpace() && !word.back().isSpace(), qPrintable(where));
        lastId = id;
        lastPosition = position;
        lastEnd = offset + int(word.size());
        ++count;
        // The sum is the number of marked words as long as the column holds 0 or 1.
        red += sqlite3_column_int(rows, 5);
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    const ModuleCounts module = countModule();
    QCOMPARE(count, module.allWords);
    // The fixed totals catch a change that the table and the module share, which the comparison
    // above would let pass.
    QCOMPARE(count, 349308);
    QCOMPARE(red, 28602);
}

void TestStrongsWords::numberFindsWhatTheModuleMarks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<Testament>>("testament");
    // The number is the spelling used as key in the module counts, while the first column is what
    // a user might type. A number typed without a letter needs the testament to choose between G
    // and H.
    QTest::addColumn<QString>("number");
    QTest::newRow("G26 love") << "G26" << std::optional<Testament>() << "G26";
    QTest::newRow("G0026 typed with zeros") << "G0026" << std::optional<Testament>() << "G26";
    QTest::newRow("26 in the New Testament") << "26" << std::optional(Testament::New) << "G26";
    QTest::newRow("H430 God") << "h430" << std::optional<Testament>() << "H430";
    QTest::newRow("430 in the Old Testament") << "430" << std::optional(Testament::Old) << "H430";
    QTest::newRow("H3068 LORD") << "H3068" << std::optional<Testament>() << "H3068";
    QTest::newRow("G2532 and, the most words") << "G2532" << std::optional<Testament>() << "G2532";
    QTest::newRow("H4210 Psalm, in the titles") << "H4210" << std::optional<Testament>() << "H4210";
    QTest::newRow("G5547 Christ") << "G5547" << std::optional<Testament>() << "G5547";
}

void TestStrongsWords::numberFindsWhatTheModuleMarks()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<Testament>, testament);
    QFETCH(QString, number);
    // Static, so the walk through the whole module is made once and serves all the data rows.
    static const ModuleCounts module = countModule();
    // Keeps the test from passing on nothing: with no module or an unknown number, all the later
    // comparisons would be between empty results.
    QVERIFY(module.words.value(number) > 0);

    const QVector<strongs::Verse> verses = m_words->versesWith(typed, testament);
    QSet<qint64> ids;
    int words = 0;
    for (const strongs::Verse& verse : verses) {
        // Each ID must be greater than all those before it, so the verses come in ascending order
        // and none comes twice. The maximum is searched for because a QSet keeps no order.
        QVERIFY(ids.isEmpty() || verse.id > *std::max_element(ids.cbegin(), ids.cend()));
        ids.insert(verse.id);
        // Column 4 is the Body, counted from the ID as column 0.
        const QString body = m_db->readCell(QStringLiteral("tblMain"), verse.id, 4).toString();
        for (const strongs::Word& word : verse.words) {
            QVERIFY(!word.text.isEmpty());
            QCOMPARE(body.mid(word.offset, word.text.size()), word.text);
            ++words;
        }
    }
    // Three answers must agree with the module: the words listed under the verses, the total from
    // countOf, and the set of verse IDs. A word listed twice would leave the set right but spoil
    // the total.
    QCOMPARE(words, module.words.value(number));
    QCOMPARE(m_words->countOf(typed, testament), words);
    QCOMPARE(ids, module.verses.value(number));
}

void TestStrongsWords::wordsOfAVerse()
{
    // John 3:16, all of it the words of Christ; "the world" and "only begotten" are one word each.
    const QVector<strongs::Word> john = m_words->ofVerse(26138);
    QCOMPARE(john.size(), 22);
    QCOMPARE(john.at(0).text, QStringLiteral("For"));
    QCOMPARE(john.at(0).offset, 0);
    QCOMPARE(john.at(0).numbers, QStringList{QStringLiteral("G1063")});
    // The list counts from 0, so this is the fifth word, after "For", "God", "so" and "loved". An
    // entry may hold more than one English word when they render a single original one.
    QCOMPARE(john.at(4).text, QStringLiteral("the world"));
    QCOMPARE(john.at(8).text, QStringLiteral("only begotten"));
    QCOMPARE(john.at(8).numbers, QStringList{QStringLiteral("G3439")});
    for (const strongs::Word& word : john) {
        QVERIFY(word.wordsOfChrist);
        QVERIFY(word.morphs.isEmpty()); // the module gives no morphology
    }
    // Genesis 1:1: "In the beginning God created..."; the words outside Christ's.
    const QVector<strongs::Word> genesis = m_words->ofVerse(2);
    QCOMPARE(genesis.size(), 6);
    QCOMPARE(genesis.at(0).position, 1);
    // The first entry starts at 7 because "In the " is not part of any entry. Position still
    // begins at 1, so it counts entries and not the printed words.
    QCOMPARE(genesis.at(0).offset, 7);
    QCOMPARE(genesis.at(0).text, QStringLiteral("beginning"));
    QCOMPARE(genesis.at(0).numbers, QStringList{QStringLiteral("H7225")});
    QVERIFY(!genesis.at(0).wordsOfChrist);
    // Psalm 3:1 begins with its title, whose words have numbers too.
    const QVector<strongs::Word> psalm = m_words->ofVerse(13960);
    QCOMPARE(psalm.at(0).text, QStringLiteral("Psalm"));
    // The title stands in the Body itself, so its offsets count from the start of the Body, with
    // two characters before the first entry.
    QCOMPARE(psalm.at(0).offset, 2);
    QCOMPARE(psalm.at(0).numbers, QStringList{QStringLiteral("H4210")});
    // An ID that is no verse has no words.
    QVERIFY(m_words->ofVerse(99999).isEmpty());
}

void TestStrongsWords::typedNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<Testament>>("testament");
    QTest::addColumn<std::optional<QString>>("normal");
    // Both empty values are given their full types because QTest stores a value by the type
    // streamed in. It has to be that of the column, which std::nullopt would not be.
    const std::optional<Testament> none;
    const std::optional<QString> invalid;
    QTest::newRow("G26") << "G26" << none << std::optional<QString>("G26");
    QTest::newRow("g0026, blanks around") << "  g0026 " << none << std::optional<QString>("G26");
    QTest::newRow("G 26") << "G 26" << none << std::optional<QString>("G26");
    // The testament serves only for numbers without a letter. H430 stays Hebrew although the New
    // Testament is given.
    QTest::newRow("letter wins over the testament")
        << "H430" << std::optional(Testament::New) << std::optional<QString>("H430");
    QTest::newRow("bare, New") << "26" << std::optional(Testament::New) << std::optional<QString>("G26");
    QTest::newRow("bare, Old") << "0430" << std::optional(Testament::Old) << std::optional<QString>("H430");
    // The letter after the digits is kept as part of the number and made lower case, while the one
    // in front is made upper case.
    QTest::newRow("with a letter after") << "H1254A" << none << std::optional<QString>("H1254a");
    // Without a letter or a testament, 26 could be Greek or Hebrew, so it gives no number.
    QTest::newRow("bare without testament") << "26" << none << invalid;
    QTest::newRow("empty") << "" << none << invalid;
    QTest::newRow("letter only") << "G" << none << invalid;
    QTest::newRow("zero") << "G0" << none << invalid;
    QTest::newRow("another letter") << "X26" << none << invalid;
    QTest::newRow("trailing garbage") << "G26x7" << none << invalid;
    // Text after the number makes the whole input invalid. It is not cut off to leave G26.
    QTest::newRow("quote") << "G26' OR 1=1" << none << invalid;
}

void TestStrongsWords::typedNumbers()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<Testament>, testament);
    QFETCH(std::optional<QString>, normal);
    QCOMPARE(strongs::normalNumber(typed, testament), normal);
    if (!normal) {
        // Input that gives no number must yield an empty list and not throw, so callers need not
        // test it first.
        QVERIFY(m_words->versesWith(typed, testament).isEmpty());
    }
}

// Another translation's database has no words: every answer is empty, none is an error.
void TestStrongsWords::databaseWithoutWords()
{
    // Uses a folder of its own, so the shared database with its words is left as it is.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = makeSmallDatabase(folder.filePath(QStringLiteral("web.mdb")),
                                           {QStringLiteral("1|1|1|In the beginning, God created the heavens.")});
    auto db = Database::open(path);
    strongs::Words words(*db);
    QVERIFY(!words.available());
    QVERIFY(words.versesWith(u"H430").isEmpty());
    QCOMPARE(words.countOf(u"H430"), 0);
    // The single verse of this database has the ID 2, so the question is about a verse that exists
    // but has no words.
    QVERIFY(words.ofVerse(2).isEmpty());
}

// The test needs no window, so it runs with a QCoreApplication. The moc output included below
// belongs to the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestStrongsWords)
#include "TestStrongsWords.moc"
