/*
 * Checks the search for Bible references in free text, the lookup of the reference under a text
 * position, the turning of a note into HTML with links, and the reading back of link addresses.
 * One King James copy is opened before the first test, and the verse layout and book table read
 * from it serve the tests after it. The table-driven tests take their rows from the slot of the
 * same name ending in _data; the others take one text and look at single fields of the result.
 */
#include "Fixtures.h"

#include "app/NoteReferences.h"
#include "app/ScriptureReference.h"
#include "store/BookTable.h"
#include "store/Database.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// References found inside the running text of a note, read against the whole King James text,
// and text that only looks like a reference.
class TestNoteReferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void found_data();
    void found();
    void versesNamed();
    void missingVerseIsNamed();
    void referenceAtPosition();
    void htmlWithLinks_data();
    void htmlWithLinks();
    void linkAddresses_data();
    void linkAddresses();

private:
    // The references of `text`, each as "written=book.chapter.verse", or "written!" when the
    // Bible lacks it, joined by " | ".
    QString described(const QString& text) const;

    // Holds the database copy. Members are destroyed in reverse order, so the database goes before
    // the folder that is deleted from under it.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_kjv;
    VerseLayout m_layout;
    BookTable m_books;
};

// QtTest runs this once, ahead of the tests; a check that fails here keeps them from running with
// an unset database.
void TestNoteReferences::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_kjv = Database::open(copyKjvDatabase(m_dir.path()));
    m_books.readFrom(*m_kjv);
    m_layout = VerseLayout::read(*m_kjv);
}

void TestNoteReferences::cleanupTestCase()
{
    m_kjv.reset();
}

// Cuts each reference out of `text` by its start and length, so a place that is off by one shows
// up as wrong written text. Without references the joined list is empty, which is what the "" rows
// expect.
QString TestNoteReferences::described(const QString& text) const
{
    QStringList parts;
    for (const TextReference& r : findReferences(text, m_layout, m_books)) {
        const QString written = text.mid(r.start, r.length);
        // Only the first verse is shown: "1 Cor 13:4-7" gives 46.13.4, and a whole chapter such as
        // "Ps 23" gives verse 1. The end of a range is checked in versesNamed.
        parts << (r.result.ok() ? QStringLiteral("%1=%2.%3.%4").arg(written).arg(r.book).arg(r.chapter).arg(r.verse)
                                : written + QLatin1Char('!'));
    }
    return parts.join(QStringLiteral(" | "));
}

void TestNoteReferences::found_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The text doubles as the name of its row, so a failure shows which text was misread.
    const auto row = [](const char* text, const char* expected) {
        QTest::newRow(text) << QString::fromUtf8(text) << QString::fromUtf8(expected);
    };
    // References in running text, in the forms Go to Reference reads.
    row("see Rom 8:28", "Rom 8:28=45.8.28");
    row("cf. 1 Cor 13:4-7.", "1 Cor 13:4-7=46.13.4");
    row("Ps 23", "Ps 23=19.23.1");
    row("Ps. 23 and Psalm 91:1", "Ps. 23=19.23.1 | Psalm 91:1=19.91.1");
    row("Gen 1:1-2:3 is the first week", "Gen 1:1-2:3=1.1.1");
    row("(John 3:16)", "John 3:16=43.3.16");
    row("jn 3.16", "jn 3.16=43.3.16");
    row("1Co13:4 and rev22:21", "1Co13:4=46.13.4 | rev22:21=66.22.21");
    row("Song of Solomon 2:1", "Song of Solomon 2:1=22.2.1");
    row("First John 1:9; II Kings 5:14", "First John 1:9=62.1.9 | II Kings 5:14=12.5.14");
    row("Corinthians I 13:4 as Lectoria names it", "Corinthians I 13:4=46.13.4");
    row("Romans 5:1-8:39", "Romans 5:1-8:39=45.5.1");
    row("Ps 23\u201324", "Ps 23\u201324=19.23.1");
    row("Is 53:5", "Is 53:5=23.53.5");
    row("Job 38:4", "Job 38:4=18.38.4");
    row("Acts 2:38, Mark 1:1", "Acts 2:38=44.2.38 | Mark 1:1=41.1.1");
    row("Jude 1:3", "Jude 1:3=65.1.3");
    row("Phm 6, the one chapter of Philemon", "Phm 6=57.1.6");
    row("Hos 6:6", "Hos 6:6=28.6.6");
    row("Numbers 6:24-26", "Numbers 6:24-26=4.6.24");
    row("Am 5:24", "Am 5:24=30.5.24");
    // More of the same book after a comma or a semicolon.
    row("John 3:16,18", "John 3:16=43.3.16 | 18=43.3.18");
    row("John 3:16, 18-20", "John 3:16=43.3.16 | 18-20=43.3.18");
    row("Rom 8:28; 12:1", "Rom 8:28=45.8.28 | 12:1=45.12.1");
    row("Ps 23, 24", "Ps 23=19.23.1 | 24=19.24.1");
    // The 5 goes on from the end of the range, not from its start: after 2:3 it is verse 5 of
    // chapter 2, hence 1.2.5.
    row("Gen 1:1-2:3, 5", "Gen 1:1-2:3=1.1.1 | 5=1.2.5");
    row("Rom 8:28; 1 Cor 2:9", "Rom 8:28=45.8.28 | 1 Cor 2:9=46.2.9");
    // Found, though this Bible lacks the verses: the result names what is missing.
    row("Rom 8:99", "Rom 8:99!");
    row("Ps 151", "Ps 151!");
    row("John 3:16, 99", "John 3:16=43.3.16 | 99!");
    // Only looks like a reference.
    row("at 3:16 pm", "");
    row("I have 2 cats", "");
    row("Job well done", "");
    row("Is 5 enough", "");
    // Capitals decide here: "Is 53:5" above is Isaiah, "is 5:20" is not. Lower case as such is no
    // bar, since "jn 3.16" and "rev22:21" are found.
    row("is 5:20 the hour?", "");
    row("a bare 1:2", "");
    row("Mark 3:30 pm", "");
    row("Ps 5:30am", "");
    row("Acts 2 of the play", "");
    row("the Numbers 3 to 5", "");
    row("Song 4 on the album", "");
    row("I gave Mark 5 dollars", "");
    row("Hey Jude 5", "");
    row("Hos 5", "");
    row("Am 5 minutes late", "");
    row("Isa 3 years old", "");
    row("Amos 3 was here", "");
    row("job 3:1", "");
    row("Cor 13:4", "");
    // Unlike "First John 1:9" above, which is book 62, the lower-case "first" is left out of the
    // reference, so this is the Gospel, book 43.
    row("the first John 1:9", "John 1:9=43.1.9");
    row("John 3:16a", "");
    row("Ps 1.2.3", "");
    row("Ps 23. 5 people", "Ps 23=19.23.1");
    row("version 2:1", "");
    row("pp 23-24", "");
    row("Ex 3 and my ex 3:14", "");
    row("Romans", "");
    row("Rom\n8:28", "");
    row("caf\u00e9Job 3:1", "");
    row("ro 8:28", "");
    QTest::newRow("no text") << QString() << QString();
    // A lone surrogate (a paste can bring one) is read past, and the places stay those of the text.
    QTest::newRow("a lone surrogate") << QStringLiteral("see Rom 8:28 ") + QChar(0xD800) + QStringLiteral(" and Ps 23")
                                      << QStringLiteral("Rom 8:28=45.8.28 | Ps 23=19.23.1");
    // The character before "Rom" takes two UTF-16 units. Places count such units, as QString does;
    // counting whole characters would make described() cut the text one unit too early.
    QTest::newRow("a surrogate pair") << QStringLiteral("\U0001D11E Rom 8:28") << QStringLiteral("Rom 8:28=45.8.28");
}

void TestNoteReferences::found()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(described(text), expected);
}

void TestNoteReferences::versesNamed()
{
    const std::vector<TextReference> refs = findReferences(QStringLiteral("read 1 Cor 13:4-7"), m_layout, m_books);
    QCOMPARE(refs.size(), std::size_t(1));
    const Passage& p = refs.front().result.passage;
    // "read " takes places 0 to 4, so the reference starts at 5, and "1 Cor 13:4-7" is 12 units
    // long.
    QCOMPARE(refs.front().start, qsizetype(5));
    QCOMPARE(refs.front().length, qsizetype(12));
    QCOMPARE(p.book, 46);
    QCOMPARE(p.firstChapter, 13);
    QCOMPARE(p.firstVerse, 4);
    QCOMPARE(p.lastVerse, 7);
    QCOMPARE(p.firstId, m_layout.verseId(46, 13, 4));
    QCOMPARE(p.lastId, m_layout.verseId(46, 13, 7));
}

void TestNoteReferences::missingVerseIsNamed()
{
    const QString text = QStringLiteral("Rom 8:99");
    const std::vector<TextReference> refs = findReferences(text, m_layout, m_books);
    QCOMPARE(refs.size(), std::size_t(1));
    QVERIFY(!refs.front().result.ok());
    // An ID of 0 marks a passage that the Bible lacks; the reference itself is still returned, so
    // that the message can say why.
    QCOMPARE(refs.front().result.passage.firstId, 0);
    QCOMPARE(missingVerseMessage(text, refs.front()),
             QStringLiteral("\"Rom 8:99\" names no verse of this Bible: Romans 8 has 39 verses."));
}

void TestNoteReferences::referenceAtPosition()
{
    const QString text = QStringLiteral("see Rom 8:28 and Ps 23");
    const std::vector<TextReference> refs = findReferences(text, m_layout, m_books);
    QCOMPARE(refs.size(), std::size_t(2));
    // "Rom 8:28" takes places 4 to 11, and 12 is already outside: the end does not belong to the
    // reference. "Ps 23" takes 17 to 21, the last place of a text of 22. The results are compared
    // as pointers into `refs`, not as copies.
    QCOMPARE(referenceAt(refs, 3), nullptr);
    QCOMPARE(referenceAt(refs, 4), &refs[0]);
    QCOMPARE(referenceAt(refs, 11), &refs[0]);
    QCOMPARE(referenceAt(refs, 12), nullptr);
    QCOMPARE(referenceAt(refs, text.size() - 1), &refs[1]);
    QCOMPARE(referenceAt(refs, text.size()), nullptr);
}

void TestNoteReferences::htmlWithLinks_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("html");
    QTest::newRow("plain") << QStringLiteral("no reference <here> & there")
                           << QStringLiteral("no reference &lt;here&gt; &amp; there");
    QTest::newRow("one link") << QStringLiteral("see Rom 8:28.")
                              << QStringLiteral("see <a href=\"verse:45.8.28\">Rom 8:28</a>.");
    // A line break becomes <br> and quotes are escaped outside the links too. The comma stays
    // between the two links, and the bare 18 gets the full address of its verse.
    QTest::newRow("lines and links")
        << QStringLiteral("Ps 23\n\"cf. John 3:16,18\"")
        << QStringLiteral("<a href=\"verse:19.23.1\">Ps 23</a><br>&quot;cf. <a href=\"verse:43.3.16\">John 3:16</a>,"
                          "<a href=\"verse:43.3.18\">18</a>&quot;");
    // The address keeps the chapter and verse as written, though Romans 8 ends at verse 39, so the
    // link still tells which verse was asked for.
    QTest::newRow("missing verse, as written")
        << QStringLiteral("Rom 8:99") << QStringLiteral("<a href=\"verse:45.8.99\">Rom 8:99</a>");
}

void TestNoteReferences::htmlWithLinks()
{
    QFETCH(QString, note);
    QFETCH(QString, html);
    QCOMPARE(noteWithLinks(note, m_layout, m_books), html);
}

void TestNoteReferences::linkAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("book"); // 0: no verse link
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("verse");
    QTest::newRow("verse") << verseLinkAddress(45, 8, 28) << 45 << 8 << 28;
    QTest::newRow("last book") << QStringLiteral("verse:66.22.21") << 66 << 22 << 21;
    QTest::newRow("book 67") << QStringLiteral("verse:67.1.1") << 0 << 0 << 0;
    QTest::newRow("verse 0") << QStringLiteral("verse:1.1.0") << 0 << 0 << 0;
    QTest::newRow("other scheme") << QStringLiteral("https://example.invalid/") << 0 << 0 << 0;
    QTest::newRow("two numbers") << QStringLiteral("verse:1.1") << 0 << 0 << 0;
}

void TestNoteReferences::linkAddresses()
{
    QFETCH(QString, address);
    QFETCH(int, book);
    QFETCH(int, chapter);
    QFETCH(int, verse);
    const std::optional<VerseLayout::Reference> r = verseOfLink(address);
    // Book 0 in a row means that no verse may come back. The fields are compared only when there
    // is a value, as reading an empty optional is undefined.
    QCOMPARE(r.has_value(), book > 0);
    if (r) {
        QCOMPARE(r->book, book);
        QCOMPARE(r->chapter, chapter);
        QCOMPARE(r->verse, verse);
    }
}

QTEST_GUILESS_MAIN(TestNoteReferences)
#include "TestNoteReferences.moc"
