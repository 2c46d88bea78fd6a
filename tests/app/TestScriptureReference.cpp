/*
 * Feeds typed references to readReference and checks either the passage it returns or the exact
 * sentence that refuses it. The whole King James database is copied and opened once, and the book
 * table and verse layout read from it serve nearly all the tests. Good references are checked
 * twice, by their numbers and by verse IDs looked up in the table itself, so an error in the
 * layout cannot confirm itself. Refusals come in two kinds: ambiguous names, which list the
 * candidate books, and all others, which list none. The last tests use a tiny Bible to show that
 * the limits come from the database, and check the names offered for completion.
 */
#include "Fixtures.h"

#include "app/ScriptureReference.h"
#include "store/BookTable.h"
#include "store/Database.h"
#include "store/Recordset.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Typed references read against the whole King James text: the forms of book names, chapters,
// verses and ranges that are understood, and the sentences for those that name nothing.
class TestScriptureReference : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void goodForms_data();
    void goodForms();
    void ambiguous_data();
    void ambiguous();
    void refused_data();
    void refused();
    void countsComeFromTheDatabase();
    void completionNames();

private:
    // The ID of a verse of the whole text, found by its three numbers.
    qint64 idOf(int book, int chapter, int verse) const;

    QTemporaryDir m_dir;
    // Stays open for the whole run, because idOf queries it for every good form.
    std::unique_ptr<Database> m_kjv;
    VerseLayout m_layout;
    BookTable m_books;
};

void TestScriptureReference::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_kjv = Database::open(copyKjvDatabase(m_dir.path()));
    m_books.readFrom(*m_kjv);
    m_layout = VerseLayout::read(*m_kjv);
}

// Closes the database while its folder still exists; the folder goes when the test object is
// destroyed.
void TestScriptureReference::cleanupTestCase()
{
    m_kjv.reset();
}

qint64 TestScriptureReference::idOf(int book, int chapter, int verse) const
{
    auto rs = m_kjv->openRecordset(QStringLiteral("tblMain"));
    rs->findFirst(QStringLiteral("Book=%1 and chapter=%2 and verse=%3").arg(book).arg(chapter).arg(verse));
    // Column 0 of tblMain is the verse ID. A verse that is not found gives -1, which no verse has,
    // so a wrong expectation in the table fails instead of matching by chance.
    return rs->noMatch() ? -1 : rs->field(0).integer;
}

void TestScriptureReference::goodForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("firstChapter");
    QTest::addColumn<int>("firstVerse");
    QTest::addColumn<int>("lastChapter");
    QTest::addColumn<int>("lastVerse");

    // The typed text is also the name of the row, so a failure shows which form was misread. It is
    // decoded as UTF-8 because one of the forms contains a dash outside ASCII.
    const auto row = [](const char* text, int book, int fc, int fv, int lc, int lv) {
        QTest::newRow(text) << QString::fromUtf8(text) << book << fc << fv << lc << lv;
    };
    // Full names, Lectoria's names, abbreviations; colon or dot; blanks anywhere.
    row("John 3:16", 43, 3, 16, 3, 16);
    // "jn" is not the beginning of "John", so matching the start of a name would not find it; such
    // abbreviations have to be known as they are.
    row("jn 3.16", 43, 3, 16, 3, 16);
    row("JOHN 3:16", 43, 3, 16, 3, 16);
    row("  John   3 : 16  ", 43, 3, 16, 3, 16);
    row("Jhn 1:1", 43, 1, 1, 1, 1);
    row("Gene 1:1", 1, 1, 1, 1, 1);
    row("Ex 20:3", 2, 20, 3, 20, 3);
    row("Exod 20:3", 2, 20, 3, 20, 3);
    row("Dt 6:4", 5, 6, 4, 6, 4);
    row("Jdg 1:1", 7, 1, 1, 1, 1);
    row("1 Sam 3:10", 9, 3, 10, 3, 10);
    row("1Sa 3:10", 9, 3, 10, 3, 10);
    // The number of a book may stand after the name as a Roman numeral, or before it as in "2 Kgs"
    // below.
    row("Samuel II 7:12", 10, 7, 12, 7, 12);
    row("2 Kgs 2:11", 12, 2, 11, 2, 11);
    row("1Ki 19:12", 11, 19, 12, 19, 12);
    row("1 Chr 29:11", 13, 29, 11, 29, 11);
    row("Psa 1:1", 19, 1, 1, 1, 1);
    row("Pss 1:1", 19, 1, 1, 1, 1);
    row("Psalm 119:105", 19, 119, 105, 119, 105);
    // A chapter alone means all of its verses: Psalm 23 has six, so the passage runs from 23:1 to
    // 23:6.
    row("Ps. 23", 19, 23, 1, 23, 6);
    row("Pr 3:5", 20, 3, 5, 3, 5);
    row("Qoh 1:2", 21, 1, 2, 1, 2);
    row("Song of Solomon 2:1", 22, 2, 1, 2, 1);
    row("Song-Solomon 2:1", 22, 2, 1, 2, 1);
    row("song of sol. 2:1", 22, 2, 1, 2, 1);
    row("SoS 2:1", 22, 2, 1, 2, 1);
    row("Cant 2:1", 22, 2, 1, 2, 1);
    row("Eze 37:1", 26, 37, 1, 37, 1);
    row("Mt 5:3", 40, 5, 3, 5, 3);
    row("Mk 1:1", 41, 1, 1, 1, 1);
    row("Lk 2:1", 42, 2, 1, 2, 1);
    row("I Corinthians 13:4", 46, 13, 4, 13, 4);
    row("First Corinthians 13:4", 46, 13, 4, 13, 4);
    row("1st Cor 13:4", 46, 13, 4, 13, 4);
    // No blanks at all: the leading 1 belongs to the book and the 13 after the letters is the
    // chapter.
    row("1Co13:4", 46, 13, 4, 13, 4);
    row("Corinthians I 13:4", 46, 13, 4, 13, 4);
    // Philemon begins with these letters too, yet "Phil" is settled as Philippians, while the
    // shorter "Ph" is refused as ambiguous.
    row("Phil 4:13", 50, 4, 13, 4, 13);
    row("Php 4:13", 50, 4, 13, 4, 13);
    row("1Th 4:16", 52, 4, 16, 4, 16);
    row("1 Tim 2:5", 54, 2, 5, 2, 5);
    row("Phlm 1:6", 57, 1, 6, 1, 6);
    row("1Pe 1:3", 60, 1, 3, 1, 3);
    row("John I 1:9", 62, 1, 9, 1, 9);
    row("1 Jn 1:9", 62, 1, 9, 1, 9);
    row("1Jo 1:9", 62, 1, 9, 1, 9);
    row("III John 1:4", 64, 1, 4, 1, 4);
    row("Re 1:1", 66, 1, 1, 1, 1);
    row("rev22:21", 66, 22, 21, 22, 21);
    // A book of one chapter takes a lone number as a verse.
    row("Jude 5", 65, 1, 5, 1, 5);
    // The 3 picks the book and the 4 is a verse, because the book has a single chapter.
    row("3 Jn 4", 64, 1, 4, 1, 4);
    // With one chapter, both ends of the range are verses: 1:3 to 1:5, not chapters 3 to 5.
    row("Jude 3-5", 65, 1, 3, 1, 5);
    // Chapters, books and ranges.
    row("John 14", 43, 14, 1, 14, 31);
    row("1 Cor 13", 46, 13, 1, 13, 13);
    // No verse is given before the dash, so 24 is a chapter and the passage runs to its last
    // verse, 24:10. In the next row a verse stands before the dash, so the 7 is a verse of the
    // same chapter.
    row("Ps 23-24", 19, 23, 1, 24, 10);
    row("1 Cor 13:4-7", 46, 13, 4, 13, 7);
    row("Genesis 1:1-2:3", 1, 1, 1, 2, 3);
    row("Romans 5:1-8:39", 45, 5, 1, 8, 39);
    // The start is a whole chapter and so begins at its verse 1, while the end is an exact verse.
    row("Gen 1-2:3", 1, 1, 1, 2, 3);
    // An en dash, as in text pasted from a printed page, works like a hyphen.
    row("John 3:16\u201318", 43, 3, 16, 3, 18);
    // A range may end where it starts; only an end before the start is refused.
    row("John 3:16-16", 43, 3, 16, 3, 16);
    // A name alone is the whole book, from 1:1 to the last verse of its last chapter.
    row("Jude", 65, 1, 1, 1, 25);
    row("Obadiah", 31, 1, 1, 1, 21);
    row("Revelation", 66, 1, 1, 22, 21);
}

void TestScriptureReference::goodForms()
{
    QFETCH(QString, text);
    QFETCH(int, book);
    QFETCH(int, firstChapter);
    QFETCH(int, firstVerse);
    QFETCH(int, lastChapter);
    QFETCH(int, lastVerse);

    const ReferenceResult r = readReference(text, m_layout, m_books);
    // On failure this prints the sentence the reader would have seen, which tells more than a bare
    // false.
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.passage.book, book);
    QCOMPARE(r.passage.firstChapter, firstChapter);
    QCOMPARE(r.passage.firstVerse, firstVerse);
    QCOMPARE(r.passage.lastChapter, lastChapter);
    QCOMPARE(r.passage.lastVerse, lastVerse);
    // The IDs are what ties the passage to rows of the database, so both ends are compared with a
    // direct search of the table.
    QCOMPARE(r.passage.firstId, idOf(book, firstChapter, firstVerse));
    QCOMPARE(r.passage.lastId, idOf(book, lastChapter, lastVerse));
}

// Candidates are book numbers in the order of the Bible, and the sentence lists their names in
// that same order.
void TestScriptureReference::ambiguous_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::addColumn<std::vector<int>>("candidates");

    QTest::newRow("Ju") << "Ju 1:1"
                        << "\"Ju\" could be Judges or Jude." << std::vector<int>{7, 65};
    // The name is judged even when no chapter follows it.
    QTest::newRow("Ph") << "Ph"
                        << "\"Ph\" could be Philippians or Philemon." << std::vector<int>{50, 57};
    // John is different: "John" alone is a book of its own, so "John 3:16" is not ambiguous
    // although three numbered books share the name.
    QTest::newRow("a numbered book without its number")
        << "Corinthians 13"
        << "\"Corinthians\" could be Corinthians I or Corinthians II." << std::vector<int>{46, 47};
    // The sentence repeats the name as typed, small letters included.
    QTest::newRow("Sam") << "sam 1:1"
                         << "\"sam\" could be Samuel I or Samuel II." << std::vector<int>{9, 10};
    // All eight books whose names begin with these letters, which also tests the longest list:
    // commas between the names and "or" before the last.
    QTest::newRow("Jo") << "Jo 1:1"
                        << "\"Jo\" could be Joshua, Job, Joel, Jonah, John, John I, John II or John III."
                        << std::vector<int>{6, 18, 29, 32, 43, 62, 63, 64};
}

void TestScriptureReference::ambiguous()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(std::vector<int>, candidates);

    const ReferenceResult r = readReference(text, m_layout, m_books);
    QVERIFY(!r.ok());
    QCOMPARE(r.error, error);
    QCOMPARE(r.candidates, candidates);
}

// The sentences are compared word for word, so a change of wording in the reader has to be made
// here too.
void TestScriptureReference::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    const QString unreadable = QStringLiteral("Lectoria cannot read \"%1\" as a reference; write it as in John 3:16 or "
                                              "1 Cor 13:4-7.");
    // Chapters and verses that the book or chapter does not have.
    QTest::newRow("chapter") << "John 22:1"
                             << "John has 21 chapters.";
    QTest::newRow("verse") << "John 3:37"
                           << "John 3 has 36 verses.";
    QTest::newRow("one chapter") << "Obadiah 2:1"
                                 << "Obadiah has 1 chapter.";
    // The lone number is taken as a verse of chapter 1, so the sentence speaks of verses and names
    // the chapter.
    QTest::newRow("verse of a one-chapter book") << "Jude 26"
                                                 << "Jude 1 has 25 verses.";
    QTest::newRow("end of a range of verses") << "John 3:16-40"
                                              << "John 3 has 36 verses.";
    // The start is valid, so it is the end of the range that is refused. The sentence gives the
    // book's full name, not the typed "Ps".
    QTest::newRow("end of a range of chapters") << "Ps 150-151"
                                                << "Psalms has 150 chapters.";
    // Twenty digits do not fit in a 64-bit integer. The number must still count as too large a
    // chapter, neither wrapping round to a small one nor being called unreadable.
    QTest::newRow("huge chapter") << "John 99999999999999999999"
                                  << "John has 21 chapters.";
    QTest::newRow("huge verse") << "John 3:99999999999"
                                << "John 3 has 36 verses.";
    QTest::newRow("chapter 0") << "John 0:1"
                               << "\"John 0:1\": chapters and verses count from 1.";
    // Two zeros are still the number 0, and get their own sentence instead of one about how many
    // verses there are.
    QTest::newRow("verse 0") << "John 3:00"
                             << "\"John 3:00\": chapters and verses count from 1.";
    // Ranges backwards.
    QTest::newRow("backwards over chapters") << "Romans 8:39-5:1"
                                             << "\"Romans 8:39-5:1\" ends before it starts.";
    QTest::newRow("backwards chapters") << "Ps 24-23"
                                        << "\"Ps 24-23\" ends before it starts.";
    // After 3:16 the lone 3 is a verse, so the range would run from 3:16 back to 3:3.
    QTest::newRow("backwards verses") << "John 3:16-3"
                                      << "\"John 3:16-3\" ends before it starts.";
    // No book.
    QTest::newRow("unknown book") << "Xyz 1:1"
                                  << "\"Xyz\" names no book of the Bible.";
    QTest::newRow("a number with no book") << "II"
                                           << "\"II\" names no book of the Bible.";
    // The leading number is read as part of the name, so "4 John" is refused as a whole instead of
    // being taken for John.
    QTest::newRow("a fourth John") << "4 John 1"
                                   << "\"4 John\" names no book of the Bible.";
    QTest::newRow("no book") << "3:16"
                             << "A reference begins with its book, as in John 3:16; \"3:16\" names none.";
    QTest::newRow("empty") << ""
                           << "Type a reference, such as John 3:16.";
    QTest::newRow("blanks") << "   "
                            << "Type a reference, such as John 3:16.";
    // The opening quote is part of what is read as the name, so the name is refused before the
    // numbers are looked at. With the quotes around the numbers only, as further down, the name is
    // good and the numbers are what cannot be read.
    QTest::newRow("quoted whole") << "\"John 3:16\""
                                  << "\"\"John\" names no book of the Bible.";
    QTest::newRow("quote in the name") << "Jo'hn 3:16"
                                       << "\"Jo'hn\" names no book of the Bible.";
    // The star matches only itself here, although it is a wildcard in the database's Like queries.
    QTest::newRow("pattern characters") << "J*n 3:16"
                                        << "\"J*n\" names no book of the Bible.";
    // Numbers that are no chapter and verse.
    QTest::newRow("verse missing") << "John 3:" << unreadable.arg(QStringLiteral("John 3:"));
    QTest::newRow("quoted numbers") << "John \"3:16\"" << unreadable.arg(QStringLiteral("John \"3:16\""));
    QTest::newRow("three numbers") << "John 3:16:4" << unreadable.arg(QStringLiteral("John 3:16:4"));
    QTest::newRow("a list") << "John 3:16; 4:1" << unreadable.arg(QStringLiteral("John 3:16; 4:1"));
    // The dash marks a range, and a range needs a start.
    QTest::newRow("negative") << "John -3" << unreadable.arg(QStringLiteral("John -3"));
    // U+0663 is the Arabic-Indic digit three. Unicode counts it as a digit, but only 0 to 9 are
    // accepted.
    QTest::newRow("other digits") << "John \u0663:16" << unreadable.arg(QStringLiteral("John \u0663:16"));
}

void TestScriptureReference::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, error);

    const ReferenceResult r = readReference(text, m_layout, m_books);
    QVERIFY(!r.ok());
    QCOMPARE(r.error, error);
    // No candidates: this is what sets these refusals apart from an ambiguous name.
    QVERIFY(r.candidates.empty());
}

void TestScriptureReference::countsComeFromTheDatabase()
{
    // A Bible of John alone, two chapters of three verses, the second lacking its verse 2.
    const QString path = m_dir.filePath(QStringLiteral("small.mdb"));
    makeSmallDatabase(path, {QStringLiteral("43|1|1|a"), QStringLiteral("43|1|2|b"), QStringLiteral("43|1|3|c"),
                             QStringLiteral("43|2|1|d"), QStringLiteral("43|2|3|e")});
    auto db = Database::open(path);
    const VerseLayout layout = VerseLayout::read(*db);
    QCOMPARE(layout.chapterCount(43), 2);
    // The count is the highest verse number, not the number of rows: chapter 2 holds only verses 1
    // and 3 and still counts 3.
    QCOMPARE(layout.verseCount(43, 2), 3);
    // The book names still come from the King James table; the limits come from the layout passed
    // in, which gives John 2 chapters here and not 21.
    QCOMPARE(readReference(QStringLiteral("John 3:1"), layout, m_books).error, QStringLiteral("John has 2 chapters."));
    QCOMPARE(readReference(QStringLiteral("John 1:4"), layout, m_books).error, QStringLiteral("John 1 has 3 verses."));
    // Verse 2 is within the count of 3 but has no row, so it needs a sentence of its own; "has 3
    // verses" would not explain the refusal.
    QCOMPARE(readReference(QStringLiteral("John 2:2"), layout, m_books).error,
             QStringLiteral("This Bible has no verse John 2:2."));
    QCOMPARE(readReference(QStringLiteral("Genesis 1:1"), layout, m_books).error,
             QStringLiteral("This Bible has no verses of Genesis."));
    const ReferenceResult r = readReference(QStringLiteral("John 2:3"), layout, m_books);
    QVERIFY2(r.ok(), qPrintable(r.error));
    // The five rows have IDs 2 to 6, and John 2:3 is the last of them.
    QCOMPARE(r.passage.firstId, 6);
}

void TestScriptureReference::completionNames()
{
    const QStringList names = referenceBookNames(m_books);
    // Numbered books are offered with the number after the name and before it, so that typing
    // either way finds them.
    for (const char* name : {"John I", "1 John", "Song of Solomon", "Corinthians II", "2 Corinthians", "Revelation"})
        QVERIFY2(names.contains(QString::fromLatin1(name)), name);
    // The count is of whole entries, so "John I" and "1 John" do not add to it.
    QCOMPARE(names.count(QStringLiteral("John")), 1);
    // Every name offered reads as the one book it names.
    for (const QString& name : names)
        QCOMPARE(booksNamed(name).size(), size_t(1));
}

QTEST_GUILESS_MAIN(TestScriptureReference)
#include "TestScriptureReference.moc"
