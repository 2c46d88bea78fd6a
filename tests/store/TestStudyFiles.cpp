// The readers of study databases: a commentary entry found from any verse of its range and the
// entries of a page each once, lexicon keys in their usual spellings, topic completion that takes
// the user's text literally, and a clear StoreError for a file that is missing, damaged, of
// another kind or without the tables a reader needs.

#include "store/CommentaryFile.h"
#include "store/LexiconFile.h"
#include "store/StoreError.h"
#include "store/StudyDatabase.h"
#include "store/TopicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <functional>

namespace {

// Each database built here starts with this table. Kind is the one column that must have a value,
// so the "no table" case can insert a row of a kind alone, and the table without a row is the
// "unnamed" case.
const char* const WorkTable = "CREATE TABLE tblWork(Kind TEXT NOT NULL, Module TEXT, Name TEXT, Language TEXT, "
                              "Source TEXT, Licence TEXT);";

// Makes the database `path` from `sql`.
void makeDatabase(const QString& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    // By default a failed check returns from this helper only: the test counts as failed, but its
    // caller carries on with whatever lies at `path`.
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, and the result is checked last,
    // because a failing QVERIFY2 returns at once and would leave the connection open.
    const QByteArray message = error ? QByteArray(error) : QByteArray();
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(code == SQLITE_OK, message.constData());
}

QByteArray commentarySql()
{
    // The four entries are an introduction at verse 0, a range with both ends in one chapter, a
    // range from 1:1:8 to 1:2:3 that crosses a chapter, and a single verse in another book. Verses
    // 6 and 7 of chapter 1 belong to none, and the lookups below rely on that gap.
    return QByteArray(WorkTable) +
           "INSERT INTO tblWork VALUES('commentary', 'TEST', 'A Commentary', 'en', 'test', 'Public Domain');"
           "CREATE TABLE tblComment(ID INTEGER PRIMARY KEY, Book INTEGER, Chapter INTEGER, Verse INTEGER, "
           "LastBook INTEGER, LastChapter INTEGER, LastVerse INTEGER, Body TEXT);"
           "INSERT INTO tblComment VALUES(1, 1, 1, 0, 1, 1, 0, '<p>Intro</p>');"
           "INSERT INTO tblComment VALUES(2, 1, 1, 1, 1, 1, 5, '<p>Light</p>');"
           "INSERT INTO tblComment VALUES(3, 1, 1, 8, 1, 2, 3, '<p>Across chapters</p>');"
           "INSERT INTO tblComment VALUES(4, 2, 1, 1, 2, 1, 1, '<p>Exodus</p>');";
}

QByteArray lexiconSql(const char* kind = "lexicon")
{
    // The doubled quote in ag-ah''-pay is SQL for a single one, so the stored pronunciation is
    // ag-ah'-pay. The "no column" case cuts pieces out of this text by exact match, so a change to
    // the Usage column or its value has to be made there too.
    return QByteArray(WorkTable) + "INSERT INTO tblWork VALUES('" + kind +
           "', 'G', 'Greek', 'en', 'test', '');"
           "CREATE TABLE tblLexicon(Key TEXT PRIMARY KEY, ModuleKey TEXT, Headword TEXT, Transliteration TEXT, "
           "Pronunciation TEXT, Definition TEXT, Usage TEXT);"
           "INSERT INTO tblLexicon VALUES('G26', '00026', 'ἀγάπη', 'agápē', 'ag-ah''-pay', '<p>love</p>', "
           "'charity, dear, love');";
}

QByteArray topicSql()
{
    // The last three topics are there for the wildcards of LIKE: 1AX would answer to "1_" if the
    // underscore stood for any character. The references of ABEL are inserted with Position 2
    // before Position 1, so that the order of insertion differs from the order expected.
    return QByteArray(WorkTable) +
           "INSERT INTO tblWork VALUES('topics', 'N', 'Topics', 'en', 'test', '');"
           "CREATE TABLE tblTopic(ID INTEGER PRIMARY KEY, Topic TEXT, Body TEXT);"
           "CREATE TABLE tblTopicReference(TopicID INTEGER, Position INTEGER, Book INTEGER, Chapter INTEGER, "
           "Verse INTEGER, LastBook INTEGER, LastChapter INTEGER, LastVerse INTEGER);"
           "INSERT INTO tblTopic VALUES(1, 'ABEL', '<p>Abel</p>'), (2, 'ABEL-MEHOLAH', ''), (3, 'ABELS', ''),"
           " (4, '100% WOOL', ''), (5, '1_X', ''), (6, '1AX', '');"
           "INSERT INTO tblTopicReference VALUES(1, 2, 40, 23, 35, 40, 23, 35), (1, 1, 1, 4, 1, 1, 4, 8);";
}

} // namespace

class TestStudyFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void commentaryEntry_data();
    void commentaryEntry();
    void commentaryPage();
    void queryAskedAgain();
    void lexiconKeys_data();
    void lexiconKeys();
    void topics();
    void badFiles_data();
    void badFiles();

private:
    QString path(const char* name) const { return m_dir->filePath(QLatin1String(name)); }
    // Replacing or destroying the pointer removes the folder with the databases in it. It is null
    // until init() has run, so path() may not be called earlier.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and again before each data row. The tests use the
// same file names over and over, and CREATE TABLE would fail on a database left by the row before.
void TestStudyFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestStudyFiles::commentaryEntry_data()
{
    // Book, chapter and verse, in that order; verse 0 is the introduction to a chapter.
    QTest::addColumn<QList<int>>("place");
    QTest::addColumn<qint64>("id"); // 0: none

    QTest::newRow("chapter introduction") << QList<int>{1, 1, 0} << qint64(1);
    QTest::newRow("first of a range") << QList<int>{1, 1, 1} << qint64(2);
    QTest::newRow("inside a range") << QList<int>{1, 1, 4} << qint64(2);
    QTest::newRow("last of a range") << QList<int>{1, 1, 5} << qint64(2);
    // The nearest entry starting before 1:1:6 is number 2, but it ends at verse 5. A lookup that
    // goes by the start alone would return it wrongly.
    QTest::newRow("between entries") << QList<int>{1, 1, 6} << qint64(0);
    // Places compare as a whole, chapter before verse: 1:2:3 lies within 1:1:8 to 1:2:3 although
    // its verse 3 is less than the starting verse 8. The next row, one verse on, is already
    // outside, so the end is inclusive.
    QTest::newRow("next chapter of a range") << QList<int>{1, 2, 3} << qint64(3);
    QTest::newRow("after a range") << QList<int>{1, 2, 4} << qint64(0);
    QTest::newRow("before every entry") << QList<int>{1, 0, 0} << qint64(0);
    QTest::newRow("another book") << QList<int>{2, 1, 1} << qint64(4);
    QTest::newRow("after the last") << QList<int>{66, 22, 21} << qint64(0);
}

void TestStudyFiles::commentaryEntry()
{
    QFETCH(QList<int>, place);
    QFETCH(qint64, id);
    makeDatabase(path("c.sqlite"), commentarySql());
    const CommentaryFile commentary(path("c.sqlite"));
    QCOMPARE(commentary.work().name, QStringLiteral("A Commentary"));
    const std::optional<CommentaryEntry> entry = commentary.entryFor({place[0], place[1], place[2]});
    // A lookup without a result becomes 0, the value that the data rows use for none. Because a
    // mismatch returns here, the entry is known to exist when the block for id 3 dereferences it.
    QCOMPARE(entry ? entry->id : 0, id);
    if (id == 3) {
        QCOMPARE(entry->range, (StudyRange{{1, 1, 8}, {1, 2, 3}}));
        QCOMPARE(entry->html, QStringLiteral("<p>Across chapters</p>"));
    }
}

void TestStudyFiles::commentaryPage()
{
    makeDatabase(path("c.sqlite"), commentarySql());
    const CommentaryFile commentary(path("c.sqlite"));
    // Genesis 1, its verses in any order: the introduction is not asked for.
    QVector<StudyPlace> page;
    for (int verse = 31; verse >= 1; --verse) {
        page.append({1, 1, verse});
    }
    QList<qint64> ids;
    for (const CommentaryEntry& entry : commentary.entriesFor(page)) {
        ids.append(entry.id);
    }
    // Entry 2 covers verses 1 to 5 of the page and entry 3 verses 8 to 31, yet each comes once,
    // and in the order of their places although the page runs backwards from 31. Entry 1 stands at
    // verse 0, which the page lacks.
    QCOMPARE(ids, (QList<qint64>{2, 3}));
    QVERIFY(commentary.entriesFor({}).isEmpty());
}

// A query is prepared once and kept: asked again with other values, and asked again from within
// one of its own rows, it answers each time as asked anew; one that cannot be run leaves the
// next as it was.
void TestStudyFiles::queryAskedAgain()
{
    makeDatabase(path("c.sqlite"), commentarySql());
    const StudyDatabase db(path("c.sqlite"), QStringLiteral("commentary"), {"tblComment(ID, Body)"});
    // One text serves all the calls, so the later ones meet the query that was kept from the
    // first.
    const char* const sql = "SELECT ID FROM tblComment WHERE Book = ? ORDER BY ID";
    auto ids = [&](int book) {
        QList<qint64> found;
        db.select(sql, {book}, [&](const StudyDatabase::Row& row) { found.append(row.integer(0)); });
        return found;
    };
    QCOMPARE(ids(1), (QList<qint64>{1, 2, 3}));
    QCOMPARE(ids(2), (QList<qint64>{4}));
    QList<QList<qint64>> nested;
    // Book 2 has one row, so the inner query runs once, while the outer one still stands on that
    // row. Both have the same text but different values, 2 outside and 1 inside, so they cannot
    // share one running statement.
    db.select(sql, {2}, [&](const StudyDatabase::Row&) { nested.append(ids(1)); });
    QCOMPARE(nested, (QList<QList<qint64>>{{1, 2, 3}}));
    QVERIFY_THROWS_EXCEPTION(StoreError, db.select("SELECT Nothing FROM tblComment", {}, [](const auto&) {}));
    QCOMPARE(ids(1), (QList<qint64>{1, 2, 3}));
}

void TestStudyFiles::lexiconKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("normal"); // with prefix G
    QTest::addColumn<bool>("found");

    QTest::newRow("key") << "G26"
                         << "G26" << true;
    // The letter is raised to upper case and the leading zeros are dropped, so g0026 becomes G26.
    QTest::newRow("lower case, zeros") << "g0026"
                                       << "G26" << true;
    QTest::newRow("module key") << "00026"
                                << "G26" << true;
    // Surrounding spaces are ignored, and a number without a letter takes the prefix given, here
    // G.
    QTest::newRow("number") << " 26 "
                            << "G26" << true;
    // A letter that is typed wins over the prefix: the key stays H26, well formed but absent from
    // a Greek lexicon. An empty normal form, as in the rows below, means that the text is no key
    // at all.
    QTest::newRow("Hebrew") << "H26"
                            << "H26" << false;
    QTest::newRow("zero") << "G0"
                          << "" << false;
    QTest::newRow("word") << "love"
                          << "" << false;
    // The whole text has to be a key. Beginning with G26 is not enough, and the rest never acts as
    // SQL.
    QTest::newRow("quote") << "G26' OR '1'='1"
                           << "" << false;
}

void TestStudyFiles::lexiconKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, normal);
    QFETCH(bool, found);
    QCOMPARE(LexiconFile::normalKey(key, QLatin1Char('G')), normal);
    makeDatabase(path("l.sqlite"), lexiconSql());
    const LexiconFile lexicon(path("l.sqlite"));
    // The key goes in as typed, not in its normal form, so entry() has to do the normalising
    // itself.
    const std::optional<LexiconEntry> entry = lexicon.entry(key);
    QCOMPARE(bool(entry), found);
    if (found) {
        QCOMPARE(entry->headword, QStringLiteral("ἀγάπη"));
        QCOMPARE(entry->pronunciation, QStringLiteral("ag-ah'-pay"));
        QCOMPARE(entry->usage, QStringLiteral("charity, dear, love"));
    }
}

void TestStudyFiles::topics()
{
    makeDatabase(path("t.sqlite"), topicSql());
    const TopicFile topics(path("t.sqlite"));
    QCOMPARE(topics.complete(QStringLiteral("abel")),
             (QStringList{QStringLiteral("ABEL"), QStringLiteral("ABEL-MEHOLAH"), QStringLiteral("ABELS")}));
    QCOMPARE(topics.complete(QStringLiteral("ABEL"), 2).size(), 2);
    QCOMPARE(topics.complete(QStringLiteral("100%")), QStringList{QStringLiteral("100% WOOL")});
    // Taken as a wildcard, the underscore would bring 1AX as well; taken as one, the percent sign
    // in the check after this would bring all six topics.
    QCOMPARE(topics.complete(QStringLiteral("1_")), QStringList{QStringLiteral("1_X")});
    QCOMPARE(topics.complete(QStringLiteral("%")), QStringList());
    const std::optional<Topic> abel = topics.topic(QStringLiteral("abel"));
    QVERIFY(abel);
    QCOMPARE(abel->name, QStringLiteral("ABEL"));
    // The references follow Position and not the order of insertion: 1:4:1 to 1:4:8 has Position 1
    // and comes first, although its row was inserted second. A single verse is a range whose two
    // ends are equal.
    QCOMPARE(abel->references, (QVector<StudyRange>{{{1, 4, 1}, {1, 4, 8}}, {{40, 23, 35}, {40, 23, 35}}}));
    // A topic without references is still found, with an empty list; a topic that the file lacks
    // gives no value.
    QVERIFY(topics.topic(QStringLiteral("ABEL-MEHOLAH"))->references.isEmpty());
    QVERIFY(!topics.topic(QStringLiteral("CAIN")));
}

void TestStudyFiles::badFiles_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("file"); // what is at the path
    QTest::addColumn<QString>("message");

    QTest::newRow("missing") << "commentary"
                             << "missing"
                             << "does not exist";
    QTest::newRow("folder") << "lexicon"
                            << "folder"
                            << "is not a file";
    // The words after the colon are SQLite's own, passed on in the description of the error.
    QTest::newRow("not a database") << "topics"
                                    << "text"
                                    << "cannot be read as a topical dictionary of Lectoria: file is not a database";
    QTest::newRow("lexicon as commentary") << "commentary"
                                           << "lexicon"
                                           << "it holds a lexicon, not a commentary";
    QTest::newRow("commentary as topics") << "topics"
                                          << "commentary"
                                          << "it holds a commentary, not a topical dictionary";
    QTest::newRow("verse database") << "lexicon"
                                    << "bible"
                                    << "no such table: tblWork";
    QTest::newRow("work without a row") << "commentary"
                                        << "unnamed"
                                        << "it does not name its work";
    QTest::newRow("table missing") << "lexicon"
                                   << "no table"
                                   << "no such table: tblLexicon";
    QTest::newRow("column missing") << "lexicon"
                                    << "no column"
                                    << "no such column: Usage";
    QTest::newRow("damaged") << "commentary"
                             << "damaged"
                             << "cannot be read as a commentary of Lectoria";
}

void TestStudyFiles::badFiles()
{
    QFETCH(QString, reader);
    QFETCH(QString, file);
    QFETCH(QString, message);
    const QString at = path("bad.sqlite");
    // Each branch puts its kind of file at the same path. "missing" has no branch, so nothing is
    // there when the reader opens it.
    if (file == u"folder") {
        QVERIFY(QDir().mkpath(at));
    } else if (file == u"text") {
        QFile text(at);
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write(QByteArray(4096, 'x')) == 4096);
    } else if (file == u"lexicon") {
        makeDatabase(at, lexiconSql());
    } else if (file == u"commentary") {
        makeDatabase(at, commentarySql());
    } else if (file == u"bible") {
        QVERIFY(QFile::copy(QStringLiteral(LECTORIA_BIBLE_DB), at));
    } else if (file == u"unnamed") {
        makeDatabase(at, WorkTable);
    } else if (file == u"no table") {
        makeDatabase(at, QByteArray(WorkTable) + "INSERT INTO tblWork(Kind) VALUES('lexicon');");
    } else if (file == u"no column") {
        QByteArray sql = lexiconSql();
        // The column and its value go together; with only the column gone, the INSERT would supply
        // seven values for six columns and building the database would fail.
        sql.replace(", Usage TEXT)", ")").replace(", 'charity, dear, love')", ")");
        makeDatabase(at, sql);
    } else if (file == u"damaged") {
        // A database whose pages past the first are overwritten: the table's rows cannot be read.
        QByteArray sql = commentarySql();
        // 300 bodies of 500 bytes make at least 150,000 bytes, well beyond the 94,208 where the
        // overwriting below ends. Each entry has a chapter of its own in book 3, so the reading
        // loop can ask for them one by one.
        for (int i = 0; i < 300; ++i) {
            sql += "INSERT INTO tblComment VALUES(" + QByteArray::number(100 + i) + ", 3, " +
                   QByteArray::number(i + 1) + ", 1, 3, 1, 1, '" + QByteArray(500, 'a') + "');";
        }
        makeDatabase(at, sql);
        QFile damaged(at);
        // ReadWrite keeps the contents; WriteOnly would empty the file first.
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        // With pages of 4096 bytes the first three, 12,288 bytes, stay whole, and the next twenty
        // are filled with 0xff.
        QVERIFY(damaged.seek(4096 * 3));
        QVERIFY(damaged.write(QByteArray(4096 * 20, '\xff')) > 0);
    }
    // The reader is built inside the function, so that an error thrown by its constructor reaches
    // the catch below just as one thrown while reading does.
    const std::function<void()> open = [&] {
        if (reader == u"commentary") {
            const CommentaryFile commentary(at);
            // A damaged file may open; reading it then fails with the same error.
            for (int chapter = 1; chapter <= 300; ++chapter) {
                commentary.entryFor({3, chapter, 1});
            }
        } else if (reader == u"lexicon") {
            LexiconFile lexicon(at);
        } else {
            TopicFile topics(at);
        }
    };
    // This stays empty when nothing is thrown, and then the first check below fails, so a reader
    // that accepts a bad file does not pass unnoticed.
    QString error;
    try {
        open();
    } catch (const StoreError& e) {
        error = e.description();
    }
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY2(error.contains(at), qPrintable(error));
}

// The readers need no display, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestStudyFiles)
#include "TestStudyFiles.moc"
