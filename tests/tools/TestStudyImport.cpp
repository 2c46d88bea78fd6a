// Importing commentaries, Strong's lexicons and topical dictionaries from SWORD modules: the
// markup becomes minimal HTML with nothing of it shown as text, verses linked to one entry are
// one entry with its range, lexicon entries agree with what the module itself holds, topics keep
// their references, and bad input leaves no file behind. The databases are read back through
// the store's readers.

#include "StudyDatabaseWriter.h"
#include "StudyMarkup.h"
#include "StudyModule.h"
#include "store/CommentaryFile.h"
#include "store/LexiconFile.h"
#include "store/TopicFile.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <swmgr.h>
#include <swmodule.h>

#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A SWORD library folder that holds modules of kinds the importer refuses. Tests hand it to the
// tool as SWORD_PATH. The path is joined from literals at compile time, so LECTORIA_SOURCE_DIR has
// to be a string literal.
const QString UnsupportedModules = QStringLiteral(LECTORIA_SOURCE_DIR "/tests/data/sword-unsupported");

// What one run of the import program gave back. An exit code of -1 stands for an end that was not
// a normal exit, so it matches neither the 0 nor the 1 that the tests expect.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the import program as a separate process and blocks until it ends, for at most 60 seconds.
// With an empty swordPath the child inherits this process's environment and so looks for modules
// where the test itself would.
ToolRun runTool(const QStringList& arguments, const QString& swordPath = QString())
{
    QProcess tool;
    if (!swordPath.isEmpty()) {
        // Setting a process environment replaces the inherited one as a whole, so the copy starts
        // from the system's and changes one variable; otherwise the tool would run without PATH,
        // HOME and the rest.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SWORD_PATH"), swordPath);
        tool.setProcessEnvironment(environment);
    }
    tool.start(QStringLiteral(LECTORIA_IMPORT_BIN), arguments);
    tool.waitForFinished(60000);
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(tool.readAllStandardError())};
}

// The tags that the HTML of an entry may hold; anything else, or markup escaped into the text,
// would show as text or not at all.
void verifyMinimalHtml(const QString& html, const QString& where)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // Plain tags pass only without attributes, and a link only with one of the three schemes: <a
    // href="strongs:G26"> passes, while <hi type="italic"> or <p class="x"> fails.
    static const QRegularExpression allowed(
        QStringLiteral("^</?(p|i|b|a)>$|^<a href=\"(bible|strongs|topic):[^\"<>]+\">$"));
    for (const QRegularExpressionMatch& match : tag.globalMatch(html)) {
        // A failed check returns from this helper only: the test is marked as failed, but the
        // caller goes on with its next statement.
        QVERIFY2(allowed.match(match.captured()).hasMatch(),
                 qPrintable(where + QLatin1String(": ") + match.captured()));
    }
    // With the tags taken out, a remaining "<" is a broken tag, and "&lt;" is markup that was
    // escaped into the text. This is stricter than studyHtml, which may rightly write &lt; for a
    // literal sign, so it suits only entries whose text has none.
    QString text = html;
    text.remove(tag);
    QVERIFY2(!text.contains(QLatin1Char('<')) && !text.contains(QLatin1String("&lt;")), qPrintable(where));
}

// The raw entry of a lexicon module under its own key, read through the SWORD library.
QString rawEntry(const char* module, const char* key)
{
    // The manager owns the module, so the pointer is good only while library lives. The entry is
    // copied into a QString before both go. A module that is not installed gives an empty string.
    sword::SWMgr library;
    sword::SWModule* lexicon = library.getModule(module);
    if (!lexicon) {
        return QString();
    }
    lexicon->setKey(key);
    return QString::fromUtf8(lexicon->getRawEntry());
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the test
// it is named after. Tests that read MHCC, StrongsGreek, StrongsHebrew or Nave need those modules
// installed for SWORD to find.
class TestStudyImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void markup_data();
    void markup();
    void osisReferences_data();
    void osisReferences();
    void commentaryRanges();
    void strongsAgainstModule_data();
    void strongsAgainstModule();
    void hebrewHeadword();
    void naveTopic();
    void listNamesKinds();
    void badInput_data();
    void badInput();
    void stoppedWriteLeavesNothing();
};

void TestStudyImport::markup_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("html");

    // The paragraphs are marked by pairs of empty elements, sID opening and eID closing, rather
    // than by nesting. Spaces at a paragraph's edge go, so " One " becomes "One".
    QTest::newRow("paragraph milestones")
        << R"(<div sID="a" type="x-p"/> One <div eID="a" type="x-p"/><div sID="b" type="x-p"/>Two<div eID="b" type="x-p"/>)"
        << "<p>One</p><p>Two</p>";
    // A line break ends the paragraph while the italics are still open, so they have to be closed
    // before </p> and opened again after the next <p>; otherwise the tags would cross.
    QTest::newRow("italics across a paragraph") << R"(<hi type="italic">one<lb/>two</hi> three)"
                                                << "<p><i>one</i></p><p><i>two</i> three</p>";
    QTest::newRow("title is bold") << R"(<title type="x-s2">Verses 3-5</title>Text)"
                                   << "<p><b>Verses 3-5</b></p><p>Text</p>";
    // The note goes with the elements nested in it, but the space after it stays, so the words
    // around it do not run together.
    QTest::newRow("notes dropped") << R"(word<note type="x-f">a <hi>note</hi></note> after)"
                                   << "<p>word after</p>";
    // The link's target comes from the osisRef attribute, not from the text shown, which is kept
    // as the module wrote it.
    QTest::newRow("references") << R"(see <reference osisRef="1John.5.20">1Jo 5:20</reference>.)"
                                << R"(<p>see <a href="bible:1John.5.20">1Jo 5:20</a>.</p>)";
    // References are decoded first and then only what HTML needs is escaped again: &#8220; ends as
    // the quotation mark itself, while &lt; comes out as &lt; once more.
    QTest::newRow("character references and escaping") << "A &amp; B &#8220;q&#8221; &lt;x&gt;"
                                                       << "<p>A &amp; B \u201Cq\u201D &lt;x&gt;</p>";
    // An unknown name is not dropped: its ampersand is escaped, so a reader sees "&bogus;" as the
    // module has it.
    QTest::newRow("unknown reference kept") << "A &bogus; B"
                                            << "<p>A &amp;bogus; B</p>";
    // Without a closing ">" the rest is not a tag but text, and is escaped with its quotation
    // marks, so no words are lost.
    QTest::newRow("tag without end") << "A <hi type=\"bold\""
                                     << "<p>A &lt;hi type=&quot;bold&quot;</p>";
    // A space has to part the cells, or the text would read "sabbath.(1-3)".
    QTest::newRow("table cells") << "<table><row><cell>The first sabbath.</cell><cell>(1-3)</cell></row></table>"
                                 << "<p>The first sabbath. (1-3)</p>";
    QTest::newRow("unknown elements keep their text") << R"(<w lemma="x">In</w> <seg>the</seg>)"
                                                      << "<p>In the</p>";
    // Paragraphs with nothing but a space in them give an empty string, not "<p></p>".
    QTest::newRow("only markup") << R"(<div sID="a" type="x-p"/> <div eID="a" type="x-p"/>)"
                                 << "";
}

void TestStudyImport::markup()
{
    QFETCH(QString, markup);
    QFETCH(QString, html);
    QCOMPARE(studyHtml(markup).html, html);
}

void TestStudyImport::osisReferences_data()
{
    QTest::addColumn<QString>("osisRef");
    QTest::addColumn<bool>("valid");
    // The six numbers are two places of three. A single verse has the same place twice, and verse
    // 0 means a whole chapter.
    QTest::addColumn<QList<int>>("places"); // first book, chapter, verse, then last

    QTest::newRow("verse") << "Josh.21.4" << true << QList<int>{6, 21, 4, 6, 21, 4};
    QTest::newRow("range") << "Exod.6.16-Exod.6.20" << true << QList<int>{2, 6, 16, 2, 6, 20};
    // The part after the hyphen is a bare number, so the book and chapter are taken from the first
    // place: the last place is 1, 1, 3.
    QTest::newRow("short range") << "Gen.1.1-3" << true << QList<int>{1, 1, 1, 1, 1, 3};
    QTest::newRow("chapter") << "Num.17" << true << QList<int>{4, 17, 0, 4, 17, 0};
    QTest::newRow("chapters") << "Ps.23-Ps.24" << true << QList<int>{19, 23, 0, 19, 24, 0};
    // Books are numbered straight through both Testaments, so a range may run from book 39 to book
    // 40.
    QTest::newRow("across books") << "Mal.4.6-Matt.1.1" << true << QList<int>{39, 4, 6, 40, 1, 1};
    QTest::newRow("book outside the 66") << "Tob.1.1" << false << QList<int>{};
    // A range whose end comes before its start is refused, not turned round.
    QTest::newRow("backwards") << "Gen.2.1-Gen.1.1" << false << QList<int>{};
    // A reference in the form people write, with a space and a colon, is refused, since only the
    // dotted OSIS form counts.
    QTest::newRow("not a reference") << "jer 4:23-27" << false << QList<int>{};
}

void TestStudyImport::osisReferences()
{
    QFETCH(QString, osisRef);
    QFETCH(bool, valid);
    QFETCH(QList<int>, places);
    ImportedReference reference;
    QCOMPARE(parseOsisReference(osisRef, reference), valid);
    // After a refusal only the return value is checked; nothing is asked of what the reference
    // then holds.
    if (valid) {
        const QList<int> got{reference.first.book, reference.first.chapter, reference.first.verse,
                             reference.last.book,  reference.last.chapter,  reference.last.verse};
        QCOMPARE(got, places);
    }
}

// Matthew Henry's Concise Commentary links the verses of each of its sections to one text:
// Genesis 1:3-5 is one entry, stored once with its first and last verse, and found from each.
void TestStudyImport::commentaryRanges()
{
    const StudyWork work = readStudyModule(QStringLiteral("MHCC"));
    QCOMPARE(work.info.kind, StudyKind::Commentary);
    QCOMPARE(work.info.language, QStringLiteral("en"));
    QCOMPARE(work.info.licence, QStringLiteral("Public Domain"));
    // Counts the entries of Genesis 1 that overlap verses 3 to 5. An entry for 1:1-2 ends before 3
    // and one starting at 1:6 starts after 5, so neither counts. Were the section stored once for
    // each verse, the count would be 3 instead of 1.
    int covering = 0;
    for (const ImportedComment& entry : work.comments) {
        verifyMinimalHtml(
            entry.html,
            QStringLiteral("%1 %2:%3").arg(entry.first.book).arg(entry.first.chapter).arg(entry.first.verse));
        if (entry.first.book == 1 && entry.first.chapter == 1 && entry.first.verse <= 5 && entry.last.verse >= 3) {
            ++covering;
        }
    }
    QCOMPARE(covering, 1);

    // Declared before the reader, so it is destroyed after it: the database is closed before its
    // folder is deleted.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mhcc.sqlite"));
    writeStudyDatabase(path, work);
    const CommentaryFile commentary(path);
    QCOMPARE(commentary.work().name, QStringLiteral("Matthew Henry's Concise Commentary on the Whole Bible"));
    // Verse 4 is neither the first nor the last of its entry, so a lookup by the entry's first
    // verse alone would not find it.
    const std::optional<CommentaryEntry> entry = commentary.entryFor({1, 1, 4});
    QVERIFY(entry);
    QCOMPARE(entry->range, (StudyRange{{1, 1, 3}, {1, 1, 5}}));
    QVERIFY2(entry->html.startsWith(QLatin1String("<p><b>Verses 3-5</b></p><p>God said, Let there be light;")),
             qPrintable(entry->html.left(200)));
    // A page of Genesis 1:1-8 shows the three entries that cover it, each once.
    QVector<StudyPlace> page;
    for (int verse = 1; verse <= 8; ++verse) {
        page.append({1, 1, verse});
    }
    // Eight places go in and three entries come out, in verse order: 1-2, 3-5 and the one that
    // starts at 6. The second must have the same id as the entry found from verse 4.
    const QVector<CommentaryEntry> entries = commentary.entriesFor(page);
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).range, (StudyRange{{1, 1, 1}, {1, 1, 2}}));
    QCOMPARE(entries.at(1).id, entry->id);
    QCOMPARE(entries.at(2).range.first, (StudyPlace{1, 1, 6}));
}

void TestStudyImport::strongsAgainstModule_data()
{
    QTest::addColumn<QString>("module");
    // moduleKey is the five-digit key that the SWORD module is asked with, and key is what the
    // finished database is asked with.
    QTest::addColumn<QString>("moduleKey");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("headword");
    QTest::addColumn<QString>("transliteration");
    QTest::addColumn<QString>("usage");

    QTest::newRow("agape") << "StrongsGreek"
                           << "00026"
                           << "G26"
                           << "ἀγάπη"
                           << "agápē"
                           << "(feast of) charity(-ably), dear, love";
    // The small "g" checks that lookups ignore the case of the prefix. The empty usage means that
    // the renderings are not compared in this row.
    QTest::newRow("logos") << "StrongsGreek"
                           << "03056"
                           << "g3056"
                           << "λόγος"
                           << "lógos"
                           << "";
    QTest::newRow("renderings after a semicolon") << "StrongsGreek"
                                                  << "02400"
                                                  << "G2400"
                                                  << "ἰδού"
                                                  << "idoú"
                                                  << "behold, lo, see";
    // The leading zero must not matter: the lexicon holds this entry as H430.
    QTest::newRow("elohim") << "StrongsHebrew"
                            << "00430"
                            << "H0430"
                            << "אלהים"
                            << "'ĕlôhîym"
                            << "{angels} X {exceeding} God (gods) ({-dess} {-ly}) X (very) {great} {judges} X mighty";
}

// Each lexicon holds every entry of its module, and an entry's fields are what the module's own
// entry gives: its first headword in its own script, the transliteration, the renderings.
void TestStudyImport::strongsAgainstModule()
{
    QFETCH(QString, module);
    QFETCH(QString, moduleKey);
    QFETCH(QString, key);
    QFETCH(QString, headword);
    QFETCH(QString, transliteration);
    QFETCH(QString, usage);

    const StudyWork work = readStudyModule(module);
    QCOMPARE(work.info.kind, StudyKind::Lexicon);
    long moduleEntries = 0;
    {
        // A separate SWORD library, opened only for this count and closed at the end of the block,
        // so that the total does not come from the importer's own reading.
        sword::SWMgr library;
        sword::SWModule* lexicon = library.getModule(module.toUtf8().constData());
        QVERIFY(lexicon);
        // SWORD has no end position to compare with: stepping past the last entry sets an error,
        // and popError returns and clears it, which ends the loop.
        for (lexicon->setPosition(sword::TOP); !lexicon->popError(); lexicon->increment()) {
            ++moduleEntries;
        }
    }
    // Entries that the import leaves out must be counted in skippedEntries. One that vanished
    // without being counted would make the sum too small.
    QCOMPARE(work.lexicon.size() + work.skippedEntries, moduleEntries);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lexicon.sqlite"));
    writeStudyDatabase(path, work);
    const LexiconFile lexicon(path);
    const std::optional<LexiconEntry> entry = lexicon.entry(key);
    QVERIFY(entry);
    // The entry carries the normal form of its key, not the spelling that was asked for, such as
    // "g3056".
    QCOMPARE(entry->key, LexiconFile::normalKey(key, QLatin1Char('G')));
    const QString raw = rawEntry(module.toUtf8().constData(), moduleKey.toUtf8().constData());
    // The headword is looked for inside the module's own orth element, so it is checked against
    // the source as well as against the table.
    QVERIFY2(raw.contains(QStringLiteral("<orth>%1</orth>").arg(entry->headword)), qPrintable(raw));
    QCOMPARE(entry->headword, headword);
    QCOMPARE(entry->transliteration, transliteration);
    // The test for emptiness is needed because any string contains the empty one, so a missing
    // pronunciation would pass the second half.
    QVERIFY(!entry->pronunciation.isEmpty() && raw.contains(entry->pronunciation));
    if (!usage.isEmpty()) {
        QCOMPARE(entry->usage, usage);
    }
    verifyMinimalHtml(entry->definition, key);
    // The headword has a field of its own, and the definition must not repeat it.
    QVERIFY(!entry->definition.contains(entry->headword));
    // Both a well-formed number with no entry and a word that is no number give an empty result.
    QVERIFY(!lexicon.entry(QStringLiteral("G999999")));
    QVERIFY(!lexicon.entry(QStringLiteral("love")));
}

// A Hebrew headword is Hebrew letters (with their points), read right to left, as the module
// writes it in UTF-8: no letter of it is lost or replaced.
void TestStudyImport::hebrewHeadword()
{
    const StudyWork work = readStudyModule(QStringLiteral("StrongsHebrew"));
    int hebrew = 0;
    for (const ImportedLexiconEntry& entry : work.lexicon) {
        // U+FFFD is what Qt puts in place of bytes that are not valid UTF-8, so its presence would
        // mean the text was decoded wrongly.
        QVERIFY2(!entry.headword.isEmpty() && !entry.headword.contains(QChar::ReplacementCharacter),
                 qPrintable(entry.key));
        bool allHebrew = true;
        for (const QChar c : entry.headword) {
            // One character outside these groups, such as a Latin letter, clears the flag for the
            // whole headword.
            allHebrew = allHebrew && (c.script() == QChar::Script_Hebrew || c.isSpace() || c.isMark() || c.isPunct());
        }
        // The direction is checked too because punctuation alone would pass the loop above, yet it
        // has no strong right-to-left character.
        hebrew += allHebrew && entry.headword.isRightToLeft() ? 1 : 0;
    }
    QCOMPARE(hebrew, int(work.lexicon.size()));
    const auto elohim = std::find_if(work.lexicon.begin(), work.lexicon.end(),
                                     [](const ImportedLexiconEntry& e) { return e.key == u"H430"; });
    QVERIFY(elohim != work.lexicon.end());
    // The letters stand in reading order, with alef (U+05D0) first; right to left is a matter of
    // display, not of how the string is stored.
    QCOMPARE(elohim->headword, QStringLiteral("\u05D0\u05DC\u05D4\u05D9\u05DD"));
    QVERIFY(elohim->headword.isRightToLeft());
}

void TestStudyImport::naveTopic()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("nave.sqlite"));
    // This import goes through the program itself, not through the functions called directly
    // elsewhere, so its arguments, progress lines and closing message are tested as well.
    const ToolRun run =
        runTool({QStringLiteral("--progress"), QStringLiteral("--sword"), QStringLiteral("Nave"), path});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QLatin1String("progress 50\n")) && run.out.contains(QLatin1String("progress 100\n")),
             qPrintable(run.out));
    // The count belongs to the installed Nave module; a module with more or fewer topics would
    // need another number here.
    QVERIFY2(run.out.contains(QLatin1String("Imported 5322 topics of Nave's Topical Bible")), qPrintable(run.out));
    const TopicFile topics(path);
    QCOMPARE(topics.work().kind, QStringLiteral("topics"));
    // Completion works from the start of a name and ignores case, so "aaro" finds AARON and
    // nothing else.
    const QStringList completed = topics.complete(QStringLiteral("aaro"));
    QCOMPARE(completed, QStringList{QStringLiteral("AARON")});
    // The second argument limits how many names come back.
    QCOMPARE(topics.complete(QStringLiteral("ABE"), 3).size(), 3);
    // The percent sign is a wildcard in an SQL LIKE pattern. It has to be taken as an ordinary
    // character, or it would match all the topics.
    QVERIFY(topics.complete(QStringLiteral("%")).isEmpty());
    const std::optional<Topic> aaron = topics.topic(QStringLiteral("Aaron"));
    QVERIFY(aaron);
    // Every passage that the entry links is among the references.
    QCOMPARE(aaron->references.size(), aaron->html.count(QLatin1String("href=\"bible:")));
    QVERIFY(aaron->references.size() > 90);
    // "Lineage of Ex 6:16-20; Jos 21:4,10"; "Nu 17", a whole chapter.
    QCOMPARE(aaron->references.at(0), (StudyRange{{2, 6, 16}, {2, 6, 20}}));
    // "Jos 21:4,10" gives two references, 21:4 and 21:10, the second taking its book and chapter
    // from the first; it is not the range 4-10.
    QCOMPARE(aaron->references.at(1), (StudyRange{{6, 21, 4}, {6, 21, 4}}));
    QCOMPARE(aaron->references.at(2), (StudyRange{{6, 21, 10}, {6, 21, 10}}));
    QVERIFY(aaron->references.contains(StudyRange{{4, 17, 0}, {4, 17, 0}}));
    QVERIFY(aaron->html.contains(QLatin1String(R"(<a href="bible:Exod.6.16-Exod.6.20">Ex 6:16-20</a>)")));
    verifyMinimalHtml(aaron->html, aaron->name);
    QVERIFY(!topics.topic(QStringLiteral("NO SUCH TOPIC")));
}

// --list names every importable module with its kind, and no module that cannot be imported.
void TestStudyImport::listNamesKinds()
{
    const ToolRun run = runTool({QStringLiteral("--list")});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const char* expected :
         {"MHCC\ten\tMatthew Henry's Concise Commentary on the Whole Bible\tcommentary",
          "Scofield\ten\tScofield Reference Notes, 1917 Edition\tcommentary",
          "StrongsGreek\ten\tStrong's Greek Dictionary of Bible Words\tlexicon",
          "StrongsHebrew\ten\tStrongs Real Hebrew Bible Dictionary\tlexicon", "Nave\ten\tNave's Topical Bible\ttopics",
          "engWEB2015eb\ten\tWorld English Bible with Deuterocanon\tbible"}) {
        // Whole lines are compared, so the name, language, description and kind must all be right
        // and in this order, parted by tabs.
        QVERIFY2(lines.contains(QString::fromUtf8(expected)), expected);
    }
    for (const QString& line : lines) {
        // Three tabs mean four fields. A tab inside a description would shift the fields for
        // whoever reads the list.
        QCOMPARE(line.count(QLatin1Char('\t')), 3);
    }
    // A library with nothing to import is not an error: the list is empty and the exit status is
    // still 0.
    const ToolRun unsupported = runTool({QStringLiteral("--list")}, UnsupportedModules);
    QCOMPARE(unsupported.exitCode, 0);
    QCOMPARE(unsupported.out, QString());
}

void TestStudyImport::badInput_data()
{
    // An argument that starts with "@" stands for a path in the test's temporary folder, which
    // does not exist yet when this table is built; badInput puts the real path in.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("swordPath");
    QTest::addColumn<QString>("message");

    // The message is matched only up to the list of installed modules, which differs between
    // machines.
    QTest::newRow("unknown module") << QStringList{"--sword", "NoSuchModule", "@out.sqlite"} << ""
                                    << "no SWORD module named \"NoSuchModule\" is installed (installed: ";
    QTest::newRow("general book") << QStringList{"--sword", "FakeBook", "@out.sqlite"} << UnsupportedModules
                                  << "\"FakeBook\" is a general book, which Lectoria does not import";
    QTest::newRow("daily devotions") << QStringList{"--sword", "FakeDevotion", "@out.sqlite"} << UnsupportedModules
                                     << "is a book of daily devotions";
    // One module of each study kind, commentary, lexicon and topics, so that each of them is tried
    // against the same bad output paths.
    for (const char* module : {"MHCC", "StrongsGreek", "Nave"}) {
        QTest::addRow("%s into a missing folder", module) << QStringList{"--sword", module, "@missing/out.sqlite"} << ""
                                                          << "cannot write in the folder of";
        // A bare "@" leaves an empty name, which gives the temporary folder itself as the output
        // path.
        QTest::addRow("%s over a folder", module) << QStringList{"--sword", module, "@"} << ""
                                                  << "already exists";
        QTest::addRow("%s over a file", module) << QStringList{"--sword", module, "@taken.sqlite"} << ""
                                                << "taken.sqlite already exists";
    }
}

// Bad input gets a message and exit status 1, and leaves no file of the importer's behind.
void TestStudyImport::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, swordPath);
    QFETCH(QString, message);
    QTemporaryDir folder;
    // A file that was there before the run. It is the target in the "over a file" rows, and in the
    // others it shows that the tool leaves its neighbours alone.
    QFile taken(folder.filePath(QStringLiteral("taken.sqlite")));
    QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("mine") == 4);
    taken.close();
    for (QString& argument : arguments) {
        if (argument.startsWith(QLatin1Char('@'))) {
            argument = folder.filePath(argument.mid(1));
        }
    }
    const ToolRun run = runTool(arguments, swordPath);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QLatin1String("lectoria-import: ")) && run.err.contains(message), qPrintable(run.err));
    // Hidden files and folders are listed too, so a leftover temporary file or a newly made folder
    // would show up beside taken.sqlite.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("taken.sqlite")});
    // The name alone would not show that the file had been overwritten, so its bytes are compared
    // as well.
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readAll(), QByteArray("mine"));
}

// A write stopped by SIGTERM (Cancel in Lectoria) removes its temporary file before the process
// ends as the signal would have ended it.
void TestStudyImport::stoppedWriteLeavesNothing()
{
    // Read before the fork, so the child starts with the finished work in its memory and has only
    // the writing to do.
    const StudyWork work = readStudyModule(QStringLiteral("StrongsGreek"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("greek.sqlite"));
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child must not return into the test framework, which would then run twice. It leaves
    // through _exit, which runs no destructors, so its copy of the temporary folder object does
    // not delete the folder that the parent still has to look at.
    if (child == 0) {
        bool partialSeen = false;
        try {
            writeStudyDatabase(path, work, [&](int percent) {
                if (percent == 50) {
                    // The partial file must exist at this point, or an empty folder afterwards
                    // would prove nothing about its removal. If it is missing, the child dies of
                    // SIGKILL instead, and the parent's check of the signal fails.
                    partialSeen = !QDir(folder.path()).entryList({QStringLiteral("greek.sqlite.partial-*")}).isEmpty();
                    std::raise(partialSeen ? SIGTERM : SIGKILL);
                }
            });
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // If the write carries on past the signal or throws, the child exits with 0, which is not a
    // death by signal and fails here.
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGTERM);
    // Checked only after waitpid, when the child can no longer write or remove anything. Neither
    // the partial file nor a finished greek.sqlite may be there.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Makes a main with a QCoreApplication only, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStudyImport)
#include "TestStudyImport.moc"
