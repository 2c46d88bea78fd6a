// The reading of OSIS entries: canonical titles are text and begin the verse they precede; other
// headings, notes and word markup are left out; the words that the markup tags are placed in the
// verse's text with their Strong's numbers.

#include "OsisEntry.h"
#include "VerseWords.h"

#include <QStringList>
#include <QTest>

#include <stdexcept>

// Tests the three stages from the markup of one entry to the verse text. readOsisEntry() splits
// the markup into titles before the text, the text and titles after it; VerseTitles carries titles
// over from entry to entry and puts them before the next verse; unmarkWords() takes the word marks
// out again and gives each word its offset. entry() and malformed() test the first stage,
// placement() adds the second, and words() runs all three.
class TestOsisEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entry_data();
    void entry();
    void malformed_data();
    void malformed();
    void placement_data();
    void placement();
    void words_data();
    void words();
};

// `titles` are the canonical titles before the text and `trailing` those after it. They are kept
// apart because the first belong to this verse and the second to the next.
void TestOsisEntry::entry_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("trailing");

    QTest::newRow("plain text") << "In the beginning" << QStringList() << "In the beginning" << QStringList();
    QTest::newRow("word markup dropped")
        << R"(In the <w lemma="strong:H7225">beginning</w> <transChange type="added">is</transChange>)" << QStringList()
        << "In the beginning is" << QStringList();
    // The final full stop stands outside the word element but inside the title, and has to stay
    // with the title. The milestones around it give no text.
    QTest::newRow("canonical title before the verse")
        << R"(<div type="x-milestone" subType="x-preverse" sID="pv2099"/><title canonical="true" )"
           R"(type="psalm">A <w lemma="strong:H4210">Psalm</w> of <w lemma="strong:H1732">David)"
           R"(</w>.</title> <lg sID="gen2600"/> <l level="1" sID="gen2601"/> <div )"
           R"(type="x-milestone" subType="x-preverse" eID="pv2099"/>LORD, how)"
        << QStringList{"A Psalm of David."} << "LORD, how" << QStringList();
    QTest::newRow("attribute in single quotes") << "<title type='psalm' canonical = 'true'>A Song.</title>Sing"
                                                << QStringList{"A Song."} << "Sing" << QStringList();
    // Here the title is a pair of empty tags, so its text is what stands between the start and the
    // end marker.
    QTest::newRow("milestone title") << R"(<title canonical="true" sID="t1"/>A Song.<title eID="t1"/>Sing)"
                                     << QStringList{"A Song."} << "Sing" << QStringList();
    QTest::newRow("acrostic heading left out")
        << "<chapter n=\"119\"/> <title><foreign>\u05D0 ALEPH.</foreign></title> Blessed" << QStringList() << "Blessed"
        << QStringList();
    QTest::newRow("book title left out")
        << R"(<title level="1" type="main">The First Book of Moses</title> <div sID="g3" type="x-p"/>)" << QStringList()
        << "" << QStringList();
    QTest::newRow("title not canonical") << R"(<title canonical="false">Heading</title>Text)" << QStringList() << "Text"
                                         << QStringList();
    // What comes after a note decides about the blank: the full stop follows "A Psalm" directly,
    // and "Text more" keeps the single blank that the source already has.
    QTest::newRow("notes left out, in a title too")
        << R"(<title canonical="true">A Psalm<note placement="foot"><reference>3.1 </reference>)"
           R"(Heb. x</note>.</title>Text<note placement="foot">firmament: Heb. expansion</note> more)"
        << QStringList{"A Psalm."} << "Text more" << QStringList();
    // One rule seen from both sides: "God" and "created" would run together without a blank, while
    // the comma after "the" must not get one.
    QTest::newRow("note between two words leaves a blank")
        << R"(<w>God</w><note placement="foot">Heb. Elohim</note><w>created</w> the<note>x</note>, and)"
        << QStringList() << "God created the, and" << QStringList();
    QTest::newRow("title inside a note left out")
        << R"(<note><title canonical="true">Not text</title></note>Text)" << QStringList() << "Text" << QStringList();
    QTest::newRow("canonical title after the text")
        << R"(instruments.<title canonical="true">To the chief singer.</title>)" << QStringList() << "instruments."
        << QStringList{"To the chief singer."};
    QTest::newRow("subscription left out")
        << "Amen. <title>Written to the Romans from Corinthus.</title>" << QStringList() << "Amen." << QStringList();
    // The end of the chapter stops the text, and what follows stays out even where it has no title
    // or note around it. The heading "Glossary" is not canonical, so it does not become a trailing
    // title either.
    QTest::newRow("back matter after the end of the chapter and book left out")
        << R"(saints. Amen. <chapter eID="Rev.22"/><div eID="g1" type="x-p"/> <div canonical="true" eID="g2" )"
           R"(osisID="Rev" type="book"/> <div sID="g3" type="glossary"/> <title type="main">Glossary</title> )"
           R"(<div sID="g4" type="introduction"/> The following words <item><seg>Abba</seg> Abba is</item>)"
        << QStringList() << "saints. Amen." << QStringList();
    QTest::newRow("end of the book alone")
        << R"(Amen. <div eID="g2" type="book"/> Afterword)" << QStringList() << "Amen." << QStringList();
    // The counterpart of the two rows above: a chapter marker that starts a chapter, and the end
    // of a division that is only a paragraph, must not cut the verse off.
    QTest::newRow("start of a chapter and a paragraph's end keep the text")
        << R"(<chapter sID="Gen.2" osisID="Gen.2"/>Thus the heavens<div eID="p1" type="x-p"/> were finished)"
        << QStringList() << "Thus the heavens were finished" << QStringList();
    // The end of the chapter drops plain text but not a canonical title, which is still kept for
    // the verse that follows.
    QTest::newRow("canonical title after the end waits for the next verse")
        << R"(Amen.</chapter> Back <title canonical="true">To the chief singer.</title> matter)" << QStringList()
        << "Amen." << QStringList{"To the chief singer."};
    QTest::newRow("empty canonical title ignored")
        << R"(<title canonical="true"> <w lemma="x"></w> </title>Text)" << QStringList() << "Text" << QStringList();
    QTest::newRow("two titles in order")
        << R"(<title canonical="true">One.</title><title canonical="true">Two.</title>Text)"
        << QStringList{"One.", "Two."} << "Text" << QStringList();
    QTest::newRow("divine name in capitals")
        << "<divineName>Lord</divineName> said, <divineName><w lemma=\"strong:H3068\">"
           "LORD\u2019s</w></divineName> own"
        << QStringList() << "LORD said, LORD\u2019s own" << QStringList();
    // An end tag of a divine name without a start is ignored, unlike that of a title or a note,
    // which malformed_data() expects to be an error. The string is raw, so the backslash and the
    // letters after it are plain text that has to survive.
    QTest::newRow("stray end of a divine name")
        << R"(\nd <w>JEHOVAH</w></divineName> was)" << QStringList() << R"(\nd JEHOVAH was)" << QStringList();
    // 8217 in decimal and 2019 in hexadecimal are the same character, so both number forms have to
    // give the same apostrophe. The others are the five names that XML itself defines.
    QTest::newRow("character references") << "A &amp; B&#8217;s &#x2019;&lt;&gt;&quot;&apos;" << QStringList()
                                          << "A & B\u2019s \u2019<>\"'" << QStringList();
}

void TestOsisEntry::entry()
{
    QFETCH(QString, markup);
    QFETCH(QStringList, titles);
    QFETCH(QString, text);
    QFETCH(QStringList, trailing);

    const OsisEntry entry = readOsisEntry(markup);
    // Blanks are evened out on both kinds of titles and on the text, so the table states which
    // words are expected and where they belong, not the exact spacing of the raw result.
    QStringList simplifiedTitles;
    for (const QString& title : entry.titles) {
        simplifiedTitles << title.simplified();
    }
    QStringList simplifiedTrailing;
    for (const QString& title : entry.trailingTitles) {
        simplifiedTrailing << title.simplified();
    }
    QCOMPARE(simplifiedTitles, titles);
    QCOMPARE(entry.text.simplified(), text);
    QCOMPARE(simplifiedTrailing, trailing);
}

void TestOsisEntry::malformed_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("message");

    QTest::newRow("tag without its end") << R"(a <w lemma="x" b)"
                                         << "no closing '>'";
    // The name is known from HTML, but it is not among the five that XML defines.
    QTest::newRow("unknown reference") << "a&nbsp;b"
                                       << "unknown character reference";
    QTest::newRow("bare ampersand") << "a & b"
                                    << "unknown character reference";
    QTest::newRow("bad number") << "&#xZZ;"
                                << "unknown character reference";
    // Reaching the end of the entry inside a title is an error; otherwise the rest of the verse
    // would silently count as title. The same holds for the note in the next row.
    QTest::newRow("title left open") << R"(<title canonical="true">A Psalm)"
                                     << "title is still open";
    QTest::newRow("note left open") << "<note>n"
                                    << "note is still open";
    QTest::newRow("title closed, not opened") << "a</title>"
                                              << "not opened";
    QTest::newRow("note closed, not opened") << "a</note>"
                                             << "not opened";
}

void TestOsisEntry::malformed()
{
    QFETCH(QString, markup);
    QFETCH(QString, message);
    try {
        readOsisEntry(markup);
        // Reached only when nothing was thrown. QFAIL records the failure and leaves the function.
        // An error of another type than std::runtime_error is not caught below and fails the test
        // as well.
        QFAIL("no error");
    } catch (const std::runtime_error& error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
    }
}

// Entries in text order, each "verse:" or "intro:" (a book or chapter introduction) and its
// markup; the verse texts the entries give, and the titles left waiting at the end.
void TestOsisEntry::placement_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("verses");
    QTest::addColumn<QStringList>("waiting");

    const QString title = QStringLiteral(R"(<title canonical="true">%1</title>)");
    QTest::newRow("title in the verse's own entry")
        << QStringList{"verse:" + title.arg("A Psalm.") + " <l/>Text"} << QStringList{"A Psalm. Text"} << QStringList();
    QTest::newRow("title in the chapter introduction")
        << QStringList{"intro:<chapter n=\"3\"/>" + title.arg("A Psalm."), "verse:Text", "verse:More"}
        << QStringList{"A Psalm. Text", "More"} << QStringList();
    // The title stands at the end of the first entry, yet the first verse has to stay "One." and
    // the second begins with the title.
    QTest::newRow("title after a verse begins the next")
        << QStringList{"verse:One." + title.arg("A Psalm."), "verse:Two."} << QStringList{"One.", "A Psalm. Two."}
        << QStringList();
    // The order of the source is kept: the title that waits from the introduction comes before the
    // one in the verse's own entry.
    QTest::newRow("waiting titles come first")
        << QStringList{"intro:" + title.arg("One."), "verse:" + title.arg("Two.") + "Text"}
        << QStringList{"One. Two. Text"} << QStringList();
    QTest::newRow("introduction's heading and text left out")
        << QStringList{"intro:<title>Heading</title> Introduction", "verse:Text"} << QStringList{"Text"}
        << QStringList();
    QTest::newRow("title after the last verse waits") << QStringList{"verse:Amen." + title.arg("To the chief singer.")}
                                                      << QStringList{"Amen."} << QStringList{"To the chief singer."};
}

void TestOsisEntry::placement()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, verses);
    QFETCH(QStringList, waiting);

    // One object serves all the entries of a row, since the titles that wait are its state. The
    // entries have to be given to it in text order.
    VerseTitles titles;
    QStringList actual;
    for (const QString& entry : entries) {
        // Cuts at the first colon only, so "verse:Two." gives "Two." and a colon inside the
        // markup, as in "strong:H7225", does no harm.
        const OsisEntry read = readOsisEntry(QStringView(entry).mid(entry.indexOf(':') + 1));
        if (entry.startsWith(QLatin1String("verse:"))) {
            actual << titles.verseText(read);
        } else {
            // An introduction gives no verse, but it still has to be passed on: its text is
            // dropped and its canonical titles wait for the next verse.
            titles.skipEntry(read);
        }
    }
    QCOMPARE(actual, verses);
    QCOMPARE(titles.waiting(), waiting);
}

void TestOsisEntry::words_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("text");
    // Each word as "offset:text:numbers:morphs", with "!" before it for the words of Christ.
    QTest::addColumn<QStringList>("words");

    // Offsets count in the finished text: "In the " is 7 characters long, so "beginning" starts at
    // 7 and "God" at 17. The leading zero of H0430 is dropped.
    QTest::newRow("words and the text between")
        << R"(In the <w lemma="strong:H7225">beginning</w> <w lemma="strong:H0430">God</w>.)"
        << "In the beginning God." << QStringList{"7:beginning:H7225:", "17:God:H430:"};
    // "God" stands inside the quotation but has no word element, so it is text and not a listed
    // word. "so" comes after the end of the quotation and has no "!".
    QTest::newRow("words of Christ")
        << R"(<q marker="" who="Jesus"><w lemma="strong:G1063">For</w> God</q> <w lemma="strong:G3779">so</w>)"
        << "For God so" << QStringList{"!0:For:G1063:", "8:so:G3779:"};
    // Only the parts that begin with "strong:" become numbers, in their order and without that
    // prefix. The codes in `morph` keep theirs.
    QTest::newRow("several numbers and codes")
        << R"(<w lemma="strong:G2316 lemma.TR:theos strong:G3588" morph="robinson:N-NSM x:y">God</w> is)"
        << "God is" << QStringList{"0:God:G2316 G3588:robinson:N-NSM x:y"};
    // The blanks at the edges of the element move out of the word and the double blank inside
    // becomes one, so the word starts at 2, after "a ".
    QTest::newRow("several words in one, blanks around them") << R"(a <w lemma="strong:G2889"> the  world </w>, b)"
                                                              << "a the world , b" << QStringList{"2:the world:G2889:"};
    QTest::newRow("note between two words")
        << R"(<w lemma="strong:H430">God</w><note placement="foot">Heb.</note><w lemma="strong:H1254">created</w>)"
        << "God created" << QStringList{"0:God:H430:", "4:created:H1254:"};
    QTest::newRow("words of headings and notes left out")
        << R"(<title>Head <w lemma="strong:H1">x</w></title>Text <note><w lemma="strong:H2">y</w></note>)"
        << "Text" << QStringList();
    // Words in a canonical title count, because the title becomes part of the verse. With "A
    // Psalm." and a blank in front, "LORD" starts at 9 and not at 0.
    QTest::newRow("words of a canonical title")
        << R"(<title canonical="true">A <w lemma="strong:H4210">Psalm</w>.</title> <divineName><w )"
           R"(lemma="strong:H3068">LORD</w></divineName>, how)"
        << "A Psalm. LORD, how" << QStringList{"2:Psalm:H4210:", "9:LORD:H3068:"};
    QTest::newRow("a word without text dropped") << R"(<w lemma="strong:H1"> </w>x)"
                                                 << "x" << QStringList();
}

void TestOsisEntry::words()
{
    QFETCH(QString, markup);
    QFETCH(QString, text);
    QFETCH(QStringList, words);

    // The second argument asks readOsisEntry() to keep the words marked in the text. The marks
    // have to survive the joining with the titles, and only then does unmarkWords() turn them into
    // offsets. The fresh VerseTitles has no titles waiting from another row.
    const UnmarkedText read = unmarkWords(VerseTitles().verseText(readOsisEntry(markup, true)));
    // Compared without evening out the blanks, since the offsets are only right for exactly this
    // text.
    QCOMPARE(read.text, text);
    // Reading the same entry without the words has to give the same verse: asking for them must
    // not change the text.
    QCOMPARE(VerseTitles().verseText(readOsisEntry(markup)).simplified(), text);
    QStringList found;
    for (const VerseWord& w : read.words) {
        // Each word is cut out of the text by its offset and length, so a wrong position shows up
        // as wrong letters and not only as a wrong number.
        found << QStringLiteral("%1%2:%3:%4:%5")
                     .arg(w.wordsOfChrist ? QStringLiteral("!") : QString())
                     .arg(w.offset)
                     .arg(read.text.mid(w.offset, w.length), w.strongs.join(QLatin1Char(' ')),
                          w.morphs.join(QLatin1Char(' ')));
    }
    QCOMPARE(found, words);
}

QTEST_GUILESS_MAIN(TestOsisEntry)
#include "TestOsisEntry.moc"
