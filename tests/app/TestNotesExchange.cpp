/*
 * Checks that notes, with their highlights and dates, can be written as Markdown, CSV and JSON,
 * and that the JSON comes back into a database without loss. Data goes from a database through
 * notesOf and render, or through exportNotes straight to a file, and returns through parse or
 * readFile as a NotesFile. plan sets that against a target database and yields counts and pending
 * writes, which apply then carries out. Tests that need a small Bible build a new one of four
 * verses in the shared temporary folder. Write faults are set up once at the start and cleared
 * after each test.
 */
#include "FaultyVfs.h"
#include "Fixtures.h"
#include "NamedPipe.h"
#include "app/NoteDates.h"
#include "app/NotesExchange.h"
#include "app/VerseHighlights.h"
#include "store/BookTable.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace NotesExchange;

// Every note written out as Markdown, CSV or Lectoria's own JSON, and read back from JSON: the
// round trip keeps every note byte for byte, a damaged or hostile file is refused with a message
// that names the first problem, and an import never overwrites a note.
class TestNotesExchange : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Put before the file name, so that a name used again gets a new file: if the third database
    // made is called merge.mdb it becomes 3merge.mdb, and the next row's 4merge.mdb.
    int m_made = 0;

    // Three verses of Genesis and one of 1 John; `notes` are the Note cells of IDs 2.. ("<null>" for Null).
    QString smallDatabase(const QString& name, const QStringList& notes = {})
    {
        // Each row is book|chapter|verse|text. IDs start at 2, so Genesis 1:1 to 1:3 have IDs 2 to
        // 4 and 1 John 1:1 has ID 5; the tests below name rows by these numbers.
        QStringList rows{QStringLiteral("1|1|1|In the beginning God created the heaven and the earth."),
                         QStringLiteral("1|1|2|And the earth was without form, and void; \"and\" darkness."),
                         QStringLiteral("1|1|3|And God said, Let there be light."),
                         QStringLiteral("62|1|1|That which was from the beginning.")};
        const QString path = makeSmallDatabase(m_dir.filePath(QString::number(++m_made) + name), rows);
        auto db = Database::open(path);
        // Pairs of row ID and new value. A list shorter than four leaves the later rows as they
        // were made, with Null in Note.
        std::vector<std::pair<qint64, jet::Value>> cells;
        for (int i = 0; i < notes.size(); ++i)
            cells.emplace_back(2 + i, notes[i] == QLatin1String("<null>") ? jet::Value::null()
                                                                          : jet::Value::fromText(notes[i]));
        // Column 5 of tblMain is Note, the same index that the tests read back with field(5). The
        // connection closes on return, so a caller opens the finished file for itself.
        db->writeCells(QStringLiteral("tblMain"), 5, cells);
        return path;
    }

    // Reads through a connection of its own, so the result reflects what has reached the file and
    // not what another open Database holds in memory.
    static std::vector<Note> notesIn(const QString& path)
    {
        auto db = Database::open(path);
        BookTable books;
        books.readFrom(*db);
        return notesOf(*db, books);
    }

    // Builds the parsed form directly, so that the tests of plan and apply do not depend on the
    // JSON reader.
    static NotesFile fileOf(std::vector<ImportedNote> notes) { return NotesFile{QString(), std::move(notes)}; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        faults::install();
    }
    // QtTest calls this after every test and every data row, even one that stopped at a failed
    // check. Without it, writes still set to fail would spoil the tests that follow.
    void cleanup() { faults::reset(); }

    // Two copies of the same Bible are used, one given the notes and one importing them, so that
    // their rows pair up by ID and can be compared cell by cell.
    void roundTripKeepsEveryNoteByteForByte()
    {
        // copyKjvDatabase is told only a folder, so each copy gets a folder of its own.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("from")) && QDir(m_dir.path()).mkpath(QStringLiteral("into")));
        const QString from = copyKjvDatabase(m_dir.filePath(QStringLiteral("from")));
        const QString into = copyKjvDatabase(m_dir.filePath(QStringLiteral("into")));
        // Each text holds something that a careless step would change: quotes, mixed line ends, %1
        // marks that QString::arg would replace, characters outside the basic plane, 200,001
        // characters in one note, and control characters that JSON must escape. Endings with no
        // blank, one and two catch a reader that trims or adds one.
        const QStringList texts{QStringLiteral("He said \"love\", and \"\"grace\"\" "),
                                QStringLiteral("one, two, three "),
                                QStringLiteral("first line\nsecond line\r\nthird\n\n "),
                                QStringLiteral("tab\there\tand\\backslash %1 %2 "),
                                QStringLiteral("Ἐν ἀρχῇ ἦν ὁ λόγος — «ñ» 中文 🙂 "),
                                QStringLiteral("x").repeated(200000) + QLatin1Char(' '),
                                QStringLiteral(" \t x \n "),
                                QStringLiteral("   leading blanks "),
                                QStringLiteral("no trailing blank"),
                                QStringLiteral("two trailing blanks  "),
                                QStringLiteral("control \x01\x1f chars ")};
        // One ID for each of the eleven texts, in the same order; the lists must stay equally
        // long, since the loop below indexes `texts` by the place in `ids`.
        const std::vector<qint64> ids{2, 3, 100, 23180, 23181, 30000, 30001, 30500, 31000, 31102, 31103};
        std::vector<std::pair<qint64, jet::Value>> cells;
        for (size_t i = 0; i < ids.size(); ++i)
            cells.emplace_back(ids[i], jet::Value::fromText(texts[int(i)]));
        // The connection lasts only for this statement, so the notes are in the file before it is
        // opened again for the export.
        Database::open(from)->writeCells(QStringLiteral("tblMain"), 5, cells);

        auto source = Database::open(from);
        BookTable books;
        books.readFrom(*source);
        const QString file = m_dir.filePath(QStringLiteral("notes.json"));
        const ExportResult exported = exportNotes(*source, books, file, Format::Json);
        QVERIFY2(exported.error.isEmpty(), qPrintable(exported.error));
        QCOMPARE(exported.count, int(ids.size()));

        QString error;
        const std::optional<NotesFile> read = readFile(file, &error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(read->translation, QStringLiteral("King James Version"));
        {
            // The block closes the target before the comparison, which then sees only what apply
            // put into the file.
            auto target = Database::open(into);
            const ImportPlan planned = plan(*target, *read, QStringLiteral("notes.json"));
            QCOMPARE(planned.added, int(ids.size()));
            QCOMPARE(planned.identical + planned.different + planned.missing, 0);
            apply(*target, planned);
        }

        // Both files read afresh: every Note cell of every row the same.
        auto a = Database::open(from)->openRecordset(QStringLiteral("tblMain"));
        auto b = Database::open(into)->openRecordset(QStringLiteral("tblMain"));
        QCOMPARE(a->recordCount(), b->recordCount());
        // Both tables move on together. The equal counts checked above keep `b` from running out
        // first, and comparing the IDs in field 0 shows that the rows pair up before their notes
        // are compared.
        for (; a->onRow(); a->moveNext(), b->moveNext()) {
            QCOMPARE(b->field(0).integer, a->field(0).integer);
            if (!(a->field(5) == b->field(5)))
                QFAIL(qPrintable(QStringLiteral("the note of ID %1 differs").arg(a->field(0).integer)));
        }
        // 23181 is the fifth ID, so its note must be the fifth text, the one with Greek, Chinese
        // and an emoji. This ties the result to the text itself, not just to the other database.
        QCOMPARE(storedNote(into, 23181), texts[4]);
    }

    void highlightsGoAndCome()
    {
        // Genesis 1:1 with a note and a highlight, 1:3 highlighted without a note, 1 John 1:1 with a
        // note only.
        const QString from =
            smallDatabase(QStringLiteral("marked.mdb"), {QStringLiteral("noted "), QStringLiteral("<null>"),
                                                         QStringLiteral(" "), QStringLiteral("only a note ")});
        {
            auto db = Database::open(from);
            // The numbers are book, chapter, verse and colour. Colour 2 is written out as Green
            // and 6 as Purple; 0 stands for no highlight.
            VerseHighlights(*db).setColours({{1, 1, 1, 2}, {1, 1, 3, 6}});
            NoteDates(*db).addDates({{1, 1, 1, {"2026-05-01T08:00:00Z", "2026-12-24T20:15:00Z"}}});
        }
        const std::vector<Note> notes = notesIn(from);
        // Genesis 1:2 has neither note nor highlight and drops out. 1:3 stays for its colour
        // alone, and its single blank counts as no note, so `stored` is empty.
        QCOMPARE(int(notes.size()), 3);
        QCOMPARE(notes[1].colour, 6);
        QVERIFY(notes[1].stored.isEmpty());
        const QByteArray json = render(notes, Format::Json, QStringLiteral("KJV"), QDateTime::currentDateTime());
        const QJsonArray entries = QJsonDocument::fromJson(json).object().value(QLatin1String("notes")).toArray();
        QCOMPARE(entries.at(0).toObject().value(QLatin1String("highlight")).toString(), QStringLiteral("Green"));
        QCOMPARE(entries.at(0).toObject().value(QLatin1String("changed")).toString(),
                 QStringLiteral("2026-12-24T20:15:00Z"));
        // What an entry does not have is left out as a key, not written as an empty text: no dates
        // or highlight for 1 John 1:1, no note for Genesis 1:3.
        QVERIFY(!entries.at(2).toObject().contains(QLatin1String("created")));
        QVERIFY(!entries.at(1).toObject().contains(QLatin1String("note")));
        QVERIFY(!entries.at(2).toObject().contains(QLatin1String("highlight")));
        const QString csv = QString::fromUtf8(render(notes, Format::Csv, QStringLiteral("KJV"), QDateTime()));
        // The verse text is quoted because it holds a comma; the colour stands unquoted in the
        // last column.
        QVERIFY(csv.contains(QStringLiteral("\"And God said, Let there be light.\",Purple\r\n")));
        const QString md = QString::fromUtf8(render(notes, Format::Markdown, QStringLiteral("KJV"), QDateTime()));
        QVERIFY(md.contains(QStringLiteral("\nHighlight: Green\n")));

        // Into a database that holds Genesis 1:3 in blue already: its own colour is kept.
        QString error;
        const std::optional<NotesFile> read = parse(json, &error);
        QVERIFY2(read, qPrintable(error));
        const QString into = smallDatabase(QStringLiteral("into.mdb"));
        auto target = Database::open(into);
        VerseHighlights own(*target);
        // Set before plan is called, so that the plan finds the verse already blue and leaves the
        // purple of the file out.
        own.setColour(1, 1, 3, 3);
        const ImportPlan planned = plan(*target, *read, QStringLiteral("notes.json"));
        // The two notes, on Genesis 1:1 and 1 John 1:1, are added. Of the two highlights only the
        // green one counts, as 1:3 has a colour already. The entry for 1:3 has no note but a
        // highlight, so it is not counted as blank.
        QCOMPARE(planned.added, 2);
        QCOMPARE(planned.highlighted, 1);
        QCOMPARE(planned.blank, 0);
        apply(*target, planned);
        const VerseHighlights after(*target);
        QCOMPARE(after.colourOf(1, 1, 1), 2);
        QCOMPARE(after.colourOf(1, 1, 3), 3);
        // The same colour once more through a new connection, to show that it reached the file and
        // not only the rows in memory.
        QCOMPARE(VerseHighlights(*Database::open(into)).colourOf(1, 1, 1), 2);
        // The dates come with the notes added; a note without dates in the file gets none.
        const NoteDates dated(*Database::open(into));
        QCOMPARE(dated.of(1, 1, 1).created, QStringLiteral("2026-05-01T08:00:00Z"));
        QCOMPARE(dated.of(1, 1, 1).changed, QStringLiteral("2026-12-24T20:15:00Z"));
        QVERIFY(dated.of(62, 1, 1).changed.isEmpty());
    }

    void highlightsOfAFile_data()
    {
        QTest::addColumn<QByteArray>("entries"); // the "notes" of a file
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("error");      // empty when it is read
        QTest::addColumn<QList<int>>("colours"); // of the notes read
        QTest::addColumn<int>("missing");        // of the plan, on the small database
        QTest::newRow("version 1, no highlights")
            << QByteArray(R"([{"book": 1, "chapter": 1, "verse": 1, "note": "a "}])") << 1 << "" << QList<int>{0} << 0;
        // A colour name may be in lower case, and an entry with a highlight needs no "note" at
        // all.
        QTest::newRow("a highlight alone")
            << QByteArray(R"([{"book": 1, "chapter": 1, "verse": 2, "highlight": "blue"}])") << 2 << "" << QList<int>{3}
            << 0;
        // An empty note is let through beside a highlight; by itself it is refused, as the row
        // "note empty" of badFilesAreRefused shows.
        QTest::newRow("a highlight with an empty note")
            << QByteArray(R"([{"book": 1, "chapter": 1, "verse": 2, "note": "", "highlight": "Pink"}])") << 2 << ""
            << QList<int>{4} << 0;
        // Book 2 is a valid number, so the file is read, but the small database holds only books 1
        // and 62. The verse therefore turns up as missing in the plan and not as an error of the
        // file.
        QTest::newRow("a verse this Bible lacks")
            << QByteArray(R"([{"book": 2, "chapter": 1, "verse": 1, "highlight": "Yellow"}])") << 2 << ""
            << QList<int>{1} << 1;
        QTest::newRow("no such colour")
            << QByteArray(R"([{"book": 1, "chapter": 1, "verse": 1, "note": "a ", "highlight": "Mauve"}])") << 2
            << "Note 1: \"highlight\" must be one of Yellow, Green, Blue, Pink, Orange, Purple." << QList<int>{} << 0;
        QTest::newRow("a colour as a number")
            << QByteArray(R"([{"book": 1, "chapter": 1, "verse": 1, "highlight": 2}])") << 2
            << "Note 1: \"highlight\" must be one of Yellow, Green, Blue, Pink, Orange, Purple." << QList<int>{} << 0;
        QTest::newRow("dates")
            << QByteArray(R"([{"book": 1, "chapter": 1, "verse": 1, "note": "a ", "created": "2026-01-02T03:04:05Z"}])")
            << 2 << "" << QList<int>{0} << 0;
        // An offset is refused even though it names a definite moment; a date must end in Z.
        QTest::newRow("a date not in UTC")
            << QByteArray(
                   R"([{"book": 1, "chapter": 1, "verse": 1, "note": "a ", "changed": "2026-01-02T03:04:05+01:00"}])")
            << 2 << "Note 1: \"changed\" must be a time in UTC such as \"2027-01-03T23:40:05Z\"." << QList<int>{} << 0;
        QTest::newRow("a date that is no date")
            << QByteArray(R"([{"book": 1, "chapter": 1, "verse": 1, "note": "a ", "created": "yesterday"}])") << 2
            << "Note 1: \"created\" must be a time in UTC such as \"2027-01-03T23:40:05Z\"." << QList<int>{} << 0;
        QTest::newRow("neither note nor highlight") << QByteArray(R"([{"book": 1, "chapter": 1, "verse": 1}])") << 2
                                                    << "Note 1: \"note\" is missing." << QList<int>{} << 0;
    }
    void highlightsOfAFile()
    {
        QFETCH(QByteArray, entries);
        QFETCH(int, version);
        QFETCH(QString, error);
        QFETCH(QList<int>, colours);
        QFETCH(int, missing);
        const QByteArray data = R"({"format": "lectoria-notes", "version": )" + QByteArray::number(version) +
                                R"(, "notes": )" + entries + "}";
        QString why;
        const std::optional<NotesFile> read = parse(data, &why);
        // Compared for good rows as well, where `error` is empty: a file that is read must leave
        // no message behind.
        QCOMPARE(why, error);
        if (!error.isEmpty()) {
            QVERIFY(!read);
            return;
        }
        QVERIFY(read);
        QList<int> got;
        for (const ImportedNote& n : read->notes)
            got << n.colour;
        QCOMPARE(got, colours);
        // The columns have no room for dates, so this one row is picked out by its name. Its file
        // gives only "created", and "changed" is taken from it.
        if (QByteArray(QTest::currentDataTag()) == "dates") {
            QCOMPARE(read->notes[0].created, QStringLiteral("2026-01-02T03:04:05Z"));
            QCOMPARE(read->notes[0].changed, read->notes[0].created); // the last date is the first
        }
        auto db = Database::open(smallDatabase(QStringLiteral("plan.mdb")));
        const ImportPlan planned = plan(*db, *read, QStringLiteral("f.json"));
        QCOMPARE(planned.missing, missing);
        QCOMPARE(planned.blank, 0);
        // Highlights on verses that the database lacks are not planned. The Yellow row has one
        // colour and one missing verse, so 1 - 1 = 0; the blue row gives 1 - 0 = 1. Where each
        // colour is 0 there is nothing to plan.
        QCOMPARE(int(planned.highlights.size()),
                 colours.count(0) == colours.size() ? 0 : int(colours.size()) - missing);
    }

    void jsonNamesTheBookAndTheTranslation_data()
    {
        QTest::addColumn<bool>("translationTable");
        QTest::addColumn<QString>("translation");
        // Without a table tblTranslation the name falls back to the King James Version.
        QTest::newRow("the shipped database") << false << "King James Version";
        QTest::newRow("a Bible that names itself") << true << "World English Bible";
    }
    void jsonNamesTheBookAndTheTranslation()
    {
        QFETCH(bool, translationTable);
        QFETCH(QString, translation);
        const QString path = smallDatabase(
            QStringLiteral("named%1.mdb").arg(translationTable),
            {QStringLiteral("first "), QStringLiteral("<null>"), QStringLiteral(""), QStringLiteral("of John I ")});
        auto db = Database::open(path);
        if (translationTable) {
            // The code and the name differ on purpose: the export must carry the Name column,
            // "World English Bible", and not "WEB".
            db->execute(QStringLiteral("CREATE TABLE tblTranslation (Code TEXT, Name TEXT)"));
            auto rs = db->openRecordset(QStringLiteral("tblTranslation"));
            rs->addNew();
            rs->setField(0, jet::Value::fromText(QStringLiteral("WEB")));
            rs->setField(1, jet::Value::fromText(translation));
            rs->update();
        }
        BookTable books;
        books.readFrom(*db);
        // 7200 seconds east of UTC. The time of export keeps its local hour and gives the offset,
        // 09:30:00+02:00, unlike the dates of notes, which are in UTC.
        const QDateTime when(QDate(2024, 5, 1), QTime(9, 30), Qt::OffsetFromUTC, 7200);
        const QByteArray data = render(notesOf(*db, books), Format::Json, translationName(*db), when);
        const QJsonObject top = QJsonDocument::fromJson(data).object();
        QCOMPARE(top.value(QLatin1String("format")).toString(), QStringLiteral("lectoria-notes"));
        QCOMPARE(top.value(QLatin1String("version")).toInt(), 2);
        QCOMPARE(top.value(QLatin1String("translation")).toString(), translation);
        QCOMPARE(top.value(QLatin1String("exported")).toString(), QStringLiteral("2024-05-01T09:30:00+02:00"));
        const QJsonArray notes = top.value(QLatin1String("notes")).toArray();
        QCOMPARE(notes.size(), 2); // Null and empty are no notes
        const QJsonObject last = notes.at(1).toObject();
        // The number is the usual place of the book, 62, while the name is the one this Bible
        // uses, "John I". On import the number counts and the name is not looked at.
        QCOMPARE(last.value(QLatin1String("book")).toInt(), 62);
        QCOMPARE(last.value(QLatin1String("bookName")).toString(), QStringLiteral("John I"));
        QCOMPARE(last.value(QLatin1String("chapter")).toInt(), 1);
        QCOMPARE(last.value(QLatin1String("verse")).toInt(), 1);
        QCOMPARE(last.value(QLatin1String("note")).toString(), QStringLiteral("of John I "));
    }

    void readableFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        // The trailing blank of a stored note is dropped. A line break within a note becomes a
        // backslash at the line's end, Markdown's hard break, so both lines show as written.
        QTest::newRow("markdown") << int(Format::Markdown)
                                  << "# Notes on the King James Version\n"
                                     "\n## Genesis 1:1\n\n"
                                     "> In the beginning God created the heaven and the earth.\n"
                                     "\nCreation, \"out of nothing\"\\\nsecond line\n"
                                     "\n## John I 1:1\n\n"
                                     "> That which was from the beginning.\n"
                                     "\n\\# not a heading\n";
        // Rows end in CR LF, while the break inside the quoted note stays a plain LF. Quotes are
        // doubled, "# not a heading" needs no escape here, and a verse without a colour ends in a
        // comma with an empty Highlight column.
        QTest::newRow("csv") << int(Format::Csv)
                             << "Reference,Book,Chapter,Verse,Note,Verse text,Highlight\r\n"
                                "Genesis 1:1,Genesis,1,1,\"Creation, \"\"out of nothing\"\"\nsecond line\","
                                "In the beginning God created the heaven and the earth.,\r\n"
                                "John I 1:1,John I,1,1,# not a heading,That which was from the beginning.,\r\n";
    }
    void readableFormats()
    {
        QFETCH(int, format);
        QFETCH(QString, expected);
        // The Null of Genesis 1:2 and the single blank of 1:3 must both be left out, which is why
        // two entries are expected from four verses.
        const QString path =
            smallDatabase(QStringLiteral("readable%1.mdb").arg(format),
                          {QStringLiteral("Creation, \"out of nothing\"\nsecond line "), QStringLiteral("<null>"),
                           QStringLiteral(" "), QStringLiteral("# not a heading ")});
        const QByteArray data =
            render(notesIn(path), Format(format), QStringLiteral("King James Version"), QDateTime::currentDateTime());
        QCOMPARE(QString::fromUtf8(data), expected);
    }

    void markdownShowsTheTextAsItIs_data()
    {
        QTest::addColumn<QString>("note"); // the box text
        QTest::addColumn<QString>("markdown");
        // "<" and "&" would start a tag or an entity and get a backslash; the ">" that ends the
        // tag needs none within a line.
        QTest::newRow("a tag and an entity") << "a <check> &amp; b"
                                             << "a \\<check> \\&amp; b";
        QTest::newRow("heading") << "# title"
                                 << "\\# title";
        QTest::newRow("quote") << "> said"
                               << "\\> said";
        QTest::newRow("bullets") << "- a\n+ b\n* c"
                                 << "\\- a\\\n\\+ b\\\n\\* c";
        // Digits make a list item only when a full stop or a bracket follows, so "3 three" stays
        // as it is. The backslash goes before that mark, not before the digit.
        QTest::newRow("numbered") << "1. one\n22) two\n3 three"
                                  << "1\\. one\\\n22\\) two\\\n3 three";
        QTest::newRow("emphasis and code") << "*a* _b_ `c` ~~d~~"
                                           << "\\*a\\* \\_b\\_ \\`c\\` \\~\\~d\\~\\~";
        // Escaping the square brackets is enough to break up a link, an image or a link
        // definition, so the round ones stay readable.
        QTest::newRow("links") << "[x](y) ![i](j) [r]: /u"
                               << "\\[x\\](y) !\\[i\\](j) \\[r\\]: /u";
        QTest::newRow("backslashes") << "a\\b\\"
                                     << "a\\\\b\\\\";
        // A line of = or - below a text would turn the text into a heading; a backslash before the
        // first mark is enough to prevent it.
        QTest::newRow("underlines") << "title\n===\n---"
                                    << "title\\\n\\===\\\n\\---";
        QTest::newRow("table") << "a | b"
                               << "a \\| b";
        // CR LF counts as one break and a lone CR as one too, so four lines need three hard
        // breaks.
        QTest::newRow("every line break") << "one\ntwo\r\nthree\rfour"
                                          << "one\\\ntwo\\\nthree\\\nfour";
        // An empty line would end the paragraph, so it is filled with &nbsp;. The break at the end
        // of the note leaves a last empty line, filled in the same way.
        QTest::newRow("empty lines") << "a\n\nb\n"
                                     << "a\\\n&nbsp;\\\nb\\\n&nbsp;";
        // Four leading blanks or a Tab would make a code block. Each blank becomes &nbsp;, and a
        // Tab becomes four of them.
        QTest::newRow("indented") << "    code\n\tx"
                                  << "&nbsp;&nbsp;&nbsp;&nbsp;code\\\n&nbsp;&nbsp;&nbsp;&nbsp;x";
        // The counterpart to the rows above: marks that matter only at the start of a line, or in
        // a pattern such as "1." followed by a blank, stay bare in the middle of one.
        QTest::newRow("plain text") << "Grace, peace (and 1.5 more) - + = > #"
                                    << "Grace, peace (and 1.5 more) - + = > #";
    }
    void markdownShowsTheTextAsItIs()
    {
        QFETCH(QString, note);
        QFETCH(QString, markdown);
        // The blank added here is the one a stored note ends with, and the expected text lacks it.
        // The verse carries marks of its own to show that it is escaped like the note.
        const std::vector<Note> notes{
            {1, 1, 1, QStringLiteral("Genesis"), QStringLiteral("<b>In</b> the *beginning*"), note + QLatin1Char(' ')}};
        const QString all = QString::fromUtf8(
            render(notes, Format::Markdown, QStringLiteral("King James Version"), QDateTime::currentDateTime()));
        const QString verse = QStringLiteral("\n> \\<b>In\\</b> the \\*beginning\\*\n\n");
        QVERIFY2(all.contains(verse), qPrintable(all));
        // Takes everything after the verse to the end of the output, so anything extra behind the
        // note fails the test too.
        QCOMPARE(all.mid(all.indexOf(verse) + verse.size()), markdown + QLatin1Char('\n'));
    }

    void formatFollowsTheExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        QTest::newRow("md") << "/tmp/notes.md" << int(Format::Markdown);
        QTest::newRow("csv in capitals") << "/tmp/notes.CSV" << int(Format::Csv);
        // What follows the last dot decides, so "my.notes.json" is JSON. An extension that is not
        // known, or none at all, means Markdown.
        QTest::newRow("json") << "/tmp/my.notes.json" << int(Format::Json);
        QTest::newRow("none") << "/tmp/notes" << int(Format::Markdown);
        QTest::newRow("another") << "/tmp/notes.txt" << int(Format::Markdown);
    }
    void formatFollowsTheExtension()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        QCOMPARE(int(formatOfFile(name)), format);
    }

    void failedExportLeavesNoFile_data()
    {
        QTest::addColumn<QString>("target"); // under the temporary folder
        QTest::addColumn<bool>("earlier");   // a file of that name is there before
        QTest::addColumn<QString>("why");
        QTest::newRow("missing folder") << "no such folder/notes.md" << false << "No such file or directory";
        QTest::newRow("a file for a folder") << "plain.txt/notes.md" << false << "Not a directory";
        QTest::newRow("no room for the file") << "full.md" << true << "File too large";
    }
    void failedExportLeavesNoFile()
    {
        QFETCH(QString, target);
        QFETCH(bool, earlier);
        QFETCH(QString, why);
        // Made for each row but needed by one: a path that goes through this ordinary file as if
        // it were a folder fails with "Not a directory".
        QFile plain(m_dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString file = m_dir.filePath(target);
        if (earlier) {
            QFile before(file);
            QVERIFY(before.open(QIODevice::WriteOnly));
            before.write("earlier");
        }
        // The first note is 60,000 times five characters, 300,000 in all, well past the limit of
        // 100,000 bytes set below. It is stored before the limit is set, so only the export meets
        // it.
        const QString path = smallDatabase(QStringLiteral("failing.mdb"),
                                           {QStringLiteral("long ").repeated(60000), QStringLiteral("short ")});
        auto db = Database::open(path);
        BookTable books;
        books.readFrom(*db);
        // No file of the process may grow past 100,000 bytes: the export's writes fail as on a
        // full disk.
        rlimit unlimited{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
        if (earlier) {
            // By default SIGXFSZ ends the process when a write goes past the limit. Ignored, it
            // lets the write fail with "File too large", the reason this row expects.
            signal(SIGXFSZ, SIG_IGN);
            rlimit small = unlimited;
            // Only the soft limit is lowered: a process may raise that again up to its hard limit
            // without special rights.
            small.rlim_cur = 100000;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        const ExportResult result = exportNotes(*db, books, file, Format::Markdown);
        // Lifted before the first check, because a failed check returns from the function and
        // would leave the limit on for the tests after it.
        setrlimit(RLIMIT_FSIZE, &unlimited);
        QCOMPARE(result.count, 0);
        QVERIFY2(result.error.startsWith(QStringLiteral("The notes could not be written to %1: ").arg(file)),
                 qPrintable(result.error));
        QVERIFY2(result.error.contains(why), qPrintable(result.error));
        if (earlier) {
            QFile before(file);
            QVERIFY(before.open(QIODevice::ReadOnly));
            QCOMPARE(before.readAll(), QByteArray("earlier"));
            const QString name = QFileInfo(file).fileName();
            // The pattern full.md* would also match a partial or temporary file named after the
            // target, so exactly one name shows that nothing was left beside the old file.
            QCOMPARE(QDir(m_dir.path()).entryList({name + QLatin1Char('*')}, QDir::Files), QStringList{name});
        } else {
            QVERIFY(!QFile::exists(file));
        }
    }

    void exportReplacesAnEarlierFileWhole()
    {
        const QString path = smallDatabase(QStringLiteral("replace.mdb"), {QStringLiteral("new note ")});
        const QString file = m_dir.filePath(QStringLiteral("replace.csv"));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Far longer than the new export: writing over the old file in place without cutting it
        // would leave a tail of "o", which the check of the ending below would find.
        old.write(QByteArray(100000, 'o'));
        old.close();
        auto db = Database::open(path);
        BookTable books;
        books.readFrom(*db);
        QCOMPARE(exportNotes(*db, books, file, Format::Csv).count, 1);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray written = old.readAll();
        QVERIFY(written.startsWith("Reference,"));
        QVERIFY(written.endsWith("new note,In the beginning God created the heaven and the earth.,\r\n"));
        // Looks for anything else whose name starts with that of the target, such as a temporary
        // file from the replacing.
        const QStringList left = QDir(m_dir.path()).entryList({QStringLiteral("replace.csv*")}, QDir::Files);
        QCOMPARE(left, QStringList{QStringLiteral("replace.csv")});
    }

    void badFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        // The opening of a correct version 1 file, up to the bracket of the list. withNote adds
        // entries and closes it, so the entry is the only thing that can be wrong in those rows.
        const QByteArray head = R"({"format": "lectoria-notes", "version": 1, "notes": [)";
        const auto withNote = [&](const QByteArray& entry) { return head + entry + "]}"; };
        const QByteArray good = R"({"book": 1, "chapter": 1, "verse": 1, "note": "a "})";

        QTest::newRow("empty") << QByteArray() << "The file is empty.";
        QTest::newRow("blanks only") << QByteArray(" \n\t ") << "The file is empty.";
        QTest::newRow("latin-1 note") << QByteArray("{\"format\": \"lectoria-notes\",\n  \"x\": \"caf\xe9\"}")
                                      << "The file is not UTF-8 text (line 2, column 12).";
        // The length is given because the data holds NUL bytes; without it QByteArray would stop
        // at the first one.
        QTest::newRow("utf-16") << QByteArray("\xff\xfe{\0\"\0", 6) << "The file is not UTF-8 text (line 1, column 1).";
        // C0 AF is a slash spelled with two bytes instead of one, which UTF-8 forbids. The seven
        // characters before it put it in column 8.
        QTest::newRow("overlong encoding")
            << QByteArray("{\"a\": \"\xc0\xaf\"}") << "The file is not UTF-8 text (line 1, column 8).";
        QTest::newRow("encoded surrogate")
            << QByteArray("{\"a\": \"\xed\xa0\x80\"}") << "The file is not UTF-8 text (line 1, column 8).";
        QTest::newRow("cut short") << head.left(40)
                                   << "The file is not valid JSON: unterminated object at line 1, column 41.";
        QTest::newRow("missing comma") << QByteArray("{\n  \"format\": \"lectoria-notes\"\n  \"version\": 1}")
                                       << "The file is not valid JSON: unterminated object at line 3, column 3.";
        // An empty message asks only for the common beginning "The file is not valid JSON: ", so
        // the wording of the reason is left open.
        QTest::newRow("nested too deep") << QByteArray(5000, '[') << "";
        QTest::newRow("a list") << QByteArray("[]")
                                << "The file does not hold Lectoria notes: it is not a JSON object.";
        QTest::newRow("no format")
            << QByteArray(R"({"version": 1, "notes": []})")
            << "The file does not hold Lectoria notes: its \"format\" is not \"lectoria-notes\".";
        QTest::newRow("another format")
            << QByteArray(R"({"format": "other", "version": 1, "notes": []})")
            << "The file does not hold Lectoria notes: its \"format\" is not \"lectoria-notes\".";
        QTest::newRow("version as text") << QByteArray(R"({"format": "lectoria-notes", "version": "1", "notes": []})")
                                         << "The file's \"version\" must be a whole number from 1.";
        QTest::newRow("version 0") << QByteArray(R"({"format": "lectoria-notes", "version": 0, "notes": []})")
                                   << "The file's \"version\" must be a whole number from 1.";
        // The message names the highest version that is read. When the format gets a new one, this
        // row and its text have to move along.
        QTest::newRow("newer version") << QByteArray(R"({"format": "lectoria-notes", "version": 3, "notes": []})")
                                       << "The file is of version 3 of the notes format, newer than this Lectoria "
                                          "reads (version 2).";
        QTest::newRow("translation a number")
            << QByteArray(R"({"format": "lectoria-notes", "version": 1, "translation": 5, "notes": []})")
            << "The file's \"translation\" must be a text.";
        QTest::newRow("no notes") << QByteArray(R"({"format": "lectoria-notes", "version": 1})")
                                  << "The file's \"notes\" must be a list.";
        QTest::newRow("notes an object") << QByteArray(R"({"format": "lectoria-notes", "version": 1, "notes": {}})")
                                         << "The file's \"notes\" must be a list.";
        QTest::newRow("entry a number") << withNote("5")
                                        << "Note 1 is not an object with a book, chapter, verse and note.";
        // Entries are counted from 1, and the two good ones before the bad one show that the
        // number is that of the entry at fault.
        QTest::newRow("third entry bad") << withNote(good + "," + good + R"(, {"chapter": 1, "verse": 1, "note": "a"})")
                                         << "Note 3: \"book\" is missing.";
        QTest::newRow("book as text") << withNote(R"({"book": "43", "chapter": 1, "verse": 1, "note": "a"})")
                                      << "Note 1: \"book\" must be a whole number.";
        QTest::newRow("book 0") << withNote(R"({"book": 0, "chapter": 1, "verse": 1, "note": "a"})")
                                << "Note 1: \"book\" must be from 1 to 66, not 0.";
        QTest::newRow("book 67") << withNote(R"({"book": 67, "chapter": 1, "verse": 1, "note": "a"})")
                                 << "Note 1: \"book\" must be from 1 to 66, not 67.";
        QTest::newRow("chapter a fraction") << withNote(R"({"book": 1, "chapter": 1.5, "verse": 1, "note": "a"})")
                                            << "Note 1: \"chapter\" must be a whole number.";
        // 1e300 has no fraction but fits no int, so it is refused with the same message as 1.5 and
        // not turned into some other number.
        QTest::newRow("chapter huge") << withNote(R"({"book": 1, "chapter": 1e300, "verse": 1, "note": "a"})")
                                      << "Note 1: \"chapter\" must be a whole number.";
        QTest::newRow("chapter negative") << withNote(R"({"book": 1, "chapter": -3, "verse": 1, "note": "a"})")
                                          << "Note 1: \"chapter\" must be 1 or more, not -3.";
        QTest::newRow("verse missing") << withNote(R"({"book": 1, "chapter": 1, "note": "a"})")
                                       << "Note 1: \"verse\" is missing.";
        QTest::newRow("verse 0") << withNote(R"({"book": 1, "chapter": 1, "verse": 0, "note": "a"})")
                                 << "Note 1: \"verse\" must be 1 or more, not 0.";
        QTest::newRow("note missing") << withNote(R"({"book": 1, "chapter": 1, "verse": 1})")
                                      << "Note 1: \"note\" is missing.";
        QTest::newRow("note null") << withNote(R"({"book": 1, "chapter": 1, "verse": 1, "note": null})")
                                   << "Note 1: \"note\" is missing.";
        QTest::newRow("note a number") << withNote(R"({"book": 1, "chapter": 1, "verse": 1, "note": 7})")
                                       << "Note 1: \"note\" must be a text.";
        QTest::newRow("note empty") << withNote(R"({"book": 1, "chapter": 1, "verse": 1, "note": ""})")
                                    << "Note 1: \"note\" is empty.";
        // The JSON is valid, escape included; it is the text it yields that is refused. The next
        // row does the same with half of a surrogate pair.
        QTest::newRow("note with NUL") << withNote(R"({"book": 1, "chapter": 1, "verse": 1, "note": "a\u0000b"})")
                                       << "Note 1: \"note\" holds a NUL character or a broken surrogate pair.";
        QTest::newRow("lone surrogate") << withNote(R"({"book": 1, "chapter": 1, "verse": 1, "note": "a\ud800"})")
                                        << "Note 1: \"note\" holds a NUL character or a broken surrogate pair.";
    }
    void badFilesAreRefused()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        // Starts with a text that no row expects, so a refusal that sets no message fails as well.
        QString error = QStringLiteral("not set");
        QVERIFY(!parse(data, &error));
        if (message.isEmpty())
            QVERIFY2(error.startsWith(QStringLiteral("The file is not valid JSON: ")), qPrintable(error));
        else
            QCOMPARE(error, message);
    }

    // Keys that the reader does not know are passed over, and a "bookName" that disagrees with the
    // number does no harm: book 43 counts.
    void goodFileWithAByteOrderMarkIsRead()
    {
        QString error;
        const auto file =
            parse("\xEF\xBB\xBF{\"format\": \"lectoria-notes\", \"version\": 1, \"translation\": \"KJV\", "
                  "\"notes\": [{\"book\": 43, \"bookName\": \"ignored\", \"chapter\": 3, \"verse\": 16, "
                  "\"note\": \"God so loved \"}], \"unknown\": true}",
                  &error);
        QVERIFY2(file, qPrintable(error));
        QCOMPARE(file->translation, QStringLiteral("KJV"));
        QCOMPARE(int(file->notes.size()), 1);
        QCOMPARE(file->notes[0].book, 43);
        QCOMPARE(file->notes[0].chapter, 3);
        QCOMPARE(file->notes[0].verse, 16);
        QCOMPARE(file->notes[0].stored, QStringLiteral("God so loved "));
    }

    // Every character of a text comes through, U+FEFF (a byte order mark within the text) too,
    // wherever it stands: at the start of the text or right after an escape.
    void textsAreReadCharacterForCharacter_data()
    {
        QTest::addColumn<QByteArray>("json"); // the note as the file gives it
        QTest::addColumn<QString>("note");
        QTest::newRow("plain") << QByteArray("a b ") << QStringLiteral("a b ");
        QTest::newRow("escapes") << QByteArray("\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0041\\u00e9\\ud83d\\ude42 ")
                                 << QStringLiteral("\"\\/\b\f\n\r\tAé🙂 ");
        // The literal is split because a hex escape takes in every hex digit that follows; "\xBF"
        // directly before "a" would be read as one longer number. The mark belongs to the text
        // here and must not be dropped like one at the start of a file.
        QTest::newRow("mark at the start") << QByteArray("\xEF\xBB\xBF"
                                                         "a ")
                                           << QStringLiteral("\uFEFFa ");
        QTest::newRow("mark after an escape") << QByteArray("a\\n\xEF\xBB\xBF"
                                                            "b ")
                                              << QStringLiteral("a\n\uFEFFb ");
        // Strict JSON demands escapes for characters below U+0020; this reader takes them as they
        // stand.
        QTest::newRow("raw control characters") << QByteArray("a\tb\x08 ") << QStringLiteral("a\tb\b ");
    }
    void textsAreReadCharacterForCharacter()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, note);
        QString error;
        // The same bytes go into the translation and into the note, so both fields are shown to be
        // read alike. The blank at the end must survive in each.
        const auto file =
            parse("{\"format\": \"lectoria-notes\", \"version\": 1, \"translation\": \"" + json +
                      "\", \"notes\": [{\"book\": 1, \"chapter\": 1, \"verse\": 1, \"note\": \"" + json + "\"}]}",
                  &error);
        QVERIFY2(file, qPrintable(error));
        QCOMPARE(file->translation, note);
        QCOMPARE(file->notes.at(0).stored, note);
    }

    void fileTooBigOrUnreadableIsRefused()
    {
        const QString big = m_dir.filePath(QStringLiteral("big.json"));
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the limit, made by resizing and without writing 64 MB. The content is no
        // JSON, so the message about the size shows that the size is looked at first.
        QVERIFY(file.resize(MaxFileBytes + 1));
        file.close();
        QString error;
        QVERIFY(!readFile(big, &error));
        QCOMPARE(error, QStringLiteral("The file is larger than 64 MB, too big for a notes file."));
        QVERIFY(!readFile(m_dir.path(), &error));
        QCOMPARE(error, QStringLiteral("The file %1 cannot be read: it is a folder.").arg(m_dir.path()));
        QVERIFY(!readFile(m_dir.filePath(QStringLiteral("none.json")), &error));
        // Only the beginning is compared, as the reason that follows comes from the system.
        QVERIFY2(error.startsWith(QStringLiteral("The file %1 cannot be read: ").arg(m_dir.filePath("none.json"))),
                 qPrintable(error));
    }

    void onlyARegularFileIsOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("named pipe") << "pipe"
                                    << "it is not a regular file (it is a named pipe)";
        QTest::newRow("link to a named pipe") << "link to pipe"
                                              << "it is not a regular file (it is a named pipe)";
        QTest::newRow("device") << "device"
                                << "it is not a regular file (it is a device)";
        QTest::newRow("folder") << "folder"
                                << "it is a folder";
    }
    void onlyARegularFileIsOpened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString pipePath = dir.filePath(QStringLiteral("notes.json"));
        // The pipe is there in every row, though the device and folder rows point elsewhere. A
        // plain blocking open of a pipe for reading waits until someone writes, so a reader that
        // opened it first and asked afterwards could hang.
        NamedPipe pipe(pipePath);
        QVERIFY(pipe.made());
        QString path = pipePath;
        if (kind == QLatin1String("link to pipe")) {
            path = dir.filePath(QStringLiteral("link.json"));
            QVERIFY(QFile::link(pipePath, path));
        } else if (kind == QLatin1String("device")) {
            // This device delivers bytes without end, so reading to the end of the file would
            // never finish.
            path = QStringLiteral("/dev/zero");
        } else if (kind == QLatin1String("folder")) {
            path = dir.path();
        }
        QString error;
        QVERIFY(!readFile(path, &error));
        QCOMPARE(error, QStringLiteral("The file %1 cannot be read: %2.").arg(path, why));
        QTest::qWait(60); // the pipe's watch would have let a reader through by now
        QVERIFY(!pipe.opened());
    }

    // A note of white space only (a Tab, a stray Enter) is no note: not written, not counted,
    // skipped in a file, and no note to merge below on a verse.
    void whiteSpaceIsNoNote()
    {
        // The last note mixes CR, LF, a Tab and U+3000, the ideographic space, which counts as
        // white space like the others. Only "real " is left to export.
        const QString path =
            smallDatabase(QStringLiteral("blank.mdb"), {QStringLiteral("\t "), QStringLiteral("\n\n "),
                                                        QStringLiteral("real "), QStringLiteral(" \r\n\t\u3000")});
        {
            auto db = Database::open(path);
            BookTable books;
            books.readFrom(*db);
            const QString file = m_dir.filePath(QStringLiteral("blank.json"));
            const ExportResult exported = exportNotes(*db, books, file, Format::Json);
            QVERIFY2(exported.error.isEmpty(), qPrintable(exported.error));
            QCOMPARE(exported.count, 1);
            QString error;
            const std::optional<NotesFile> read = readFile(file, &error);
            QVERIFY2(read, qPrintable(error));
            QCOMPARE(int(read->notes.size()), 1);
            QCOMPARE(read->notes[0].stored, QStringLiteral("real "));
        }
        auto db = Database::open(path);
        // The first entry meets a cell with only a Tab and a blank and counts as added, with no
        // separator line. The other three are blank and skipped, whether the verse holds a real
        // note, as 1:3 does, or only white space.
        const ImportPlan planned = plan(*db,
                                        fileOf({{1, 1, 1, QStringLiteral("first ")},
                                                {1, 1, 2, QStringLiteral("\n ")},
                                                {1, 1, 3, QStringLiteral("\t\t")},
                                                {62, 1, 1, QStringLiteral("  ")}}),
                                        QStringLiteral("notes.json"));
        QCOMPARE((QList<int>{planned.added, planned.identical, planned.different, planned.blank, planned.missing}),
                 (QList<int>{1, 0, 0, 3, 0}));
        QCOMPARE(planned.writes.size(), size_t(1));
        apply(*db, planned);
        QCOMPARE(storedNote(path, 2), QStringLiteral("first "));
        // A blank note that no import replaces stays in its cell as it was; it is ignored, not
        // cleaned up.
        QCOMPARE(storedNote(path, 3), QStringLiteral("\n\n "));
        QCOMPARE(storedNote(path, 4), QStringLiteral("real "));
    }

    void mergeRules_data()
    {
        QTest::addColumn<QString>("held"); // the Note of Genesis 1:1; "<null>" for Null
        QTest::addColumn<QStringList>("imported");
        QTest::addColumn<QList<int>>("counts"); // added, identical, different, blank
        QTest::addColumn<QString>("result");    // the Note afterwards
        const QString sep = QStringLiteral("\n--- imported from notes.json ---\n");
        QTest::newRow("no note") << "<null>" << QStringList{"a "} << QList<int>{1, 0, 0, 0} << "a ";
        QTest::newRow("empty note") << "" << QStringList{"a "} << QList<int>{1, 0, 0, 0} << "a ";
        QTest::newRow("an emptied box") << " " << QStringList{"a "} << QList<int>{1, 0, 0, 0} << "a ";
        // A stored note usually ends in a blank, but the import adds none: the text goes in
        // exactly as the file has it.
        QTest::newRow("kept as the file gives it") << "<null>" << QStringList{"a"} << QList<int>{1, 0, 0, 0} << "a";
        QTest::newRow("same note") << "a " << QStringList{"a "} << QList<int>{0, 1, 0, 0} << "a ";
        // The comparison leaves the trailing blank aside, and the note held is the one that stays,
        // blank included.
        QTest::newRow("same text without the blank") << "a " << QStringList{"a"} << QList<int>{0, 1, 0, 0} << "a ";
        QTest::newRow("an emptied box imported") << "a " << QStringList{" "} << QList<int>{0, 0, 0, 1} << "a ";
        QTest::newRow("blanks imported") << "a " << QStringList{"\t\n "} << QList<int>{0, 0, 0, 1} << "a ";
        QTest::newRow("a note of blanks only") << "\t\n " << QStringList{"a "} << QList<int>{1, 0, 0, 0} << "a ";
        // The held note loses its trailing blank before the separator line, and the imported one
        // follows as given: "a\nb ", then "c ", becomes "a\nb", the separator and "c ".
        QTest::newRow("another note goes below")
            << "a\nb " << QStringList{"c "} << QList<int>{0, 0, 1, 0} << "a\nb" + sep + "c ";
        // A part below a separator line counts as held, so importing the same file again adds
        // nothing. The next row shows that the file name in that line does not matter.
        QTest::newRow("imported before") << "a" + sep + "c " << QStringList{"c "} << QList<int>{0, 1, 0, 0}
                                         << "a" + sep + "c ";
        QTest::newRow("imported before from another file")
            << "a\n--- imported from old.json ---\nc " << QStringList{"c "} << QList<int>{0, 1, 0, 0}
            << "a\n--- imported from old.json ---\nc ";
        // The second entry is compared with the result of the first and not with the cell in the
        // database: "a " is added, then found identical.
        QTest::newRow("twice the same in the file")
            << "<null>" << QStringList{"a ", "a "} << QList<int>{1, 1, 0, 0} << "a ";
        // Here the second entry differs from what the first one put there, so it goes below it in
        // the same plan: one added, one different.
        QTest::newRow("twice, different, in the file")
            << "<null>" << QStringList{"a ", "b "} << QList<int>{1, 0, 1, 0} << "a" + sep + "b ";
        QTest::newRow("twice onto a note")
            << "a " << QStringList{"b ", "b "} << QList<int>{0, 1, 1, 0} << "a" + sep + "b ";
    }
    void mergeRules()
    {
        QFETCH(QString, held);
        QFETCH(QStringList, imported);
        QFETCH(QList<int>, counts);
        QFETCH(QString, result);
        const QString path = smallDatabase(QStringLiteral("merge.mdb"), {held, QStringLiteral("kept ")});
        std::vector<ImportedNote> notes;
        for (const QString& text : imported)
            notes.push_back({1, 1, 1, text});
        // These four entries go along in each row: one identical to the note of Genesis 1:2, and
        // three for a verse, a chapter and a book that the small database lacks.
        notes.push_back({1, 1, 2, QStringLiteral("kept ")});
        notes.push_back({1, 1, 4, QStringLiteral("no such verse ")});
        notes.push_back({1, 2, 1, QStringLiteral("no such chapter ")});
        notes.push_back({2, 1, 1, QStringLiteral("no such book here ")});
        auto db = Database::open(path);
        const ImportPlan planned = plan(*db, fileOf(notes), QStringLiteral("notes.json"));
        // One is taken off the identical count for the fixed "kept " entry, so `counts` covers
        // only the entries of the row.
        QCOMPARE((QList<int>{planned.added, planned.identical - 1, planned.different, planned.blank}), counts);
        QCOMPARE(planned.missing, 3);
        // Verses that are not there are listed in the order of the file, so they can be named and
        // not merely counted.
        QCOMPARE(planned.leftOut, (std::vector<std::array<int, 3>>{{1, 1, 4}, {1, 2, 1}, {2, 1, 1}}));
        const bool changes = result != held;
        // A verse is written at most once, whatever the number of its entries, and not at all when
        // the result equals the note held.
        QCOMPARE(planned.writes.size(), size_t(changes ? 1 : 0));
        apply(*db, planned);
        QCOMPARE(storedNote(path, 2), result == QLatin1String("<null>") ? QStringLiteral("<null>") : result);
        QCOMPARE(storedNote(path, 3), QStringLiteral("kept "));
    }

    void failingWriteChangesNothing()
    {
        const QString path = smallDatabase(QStringLiteral("faulty.mdb"), {QStringLiteral("held ")});
        auto db = Database::open(path);
        const ImportPlan planned = plan(*db,
                                        fileOf({{1, 1, 1, QStringLiteral("other ")},
                                                {1, 1, 2, QStringLiteral("new ")},
                                                {62, 1, 1, QStringLiteral("new too ")}}),
                                        QStringLiteral("notes.json"));
        // One note goes below "held " and two are new, so three cells are pending and a write of
        // only some of them would show below.
        QCOMPARE(planned.writes.size(), size_t(3));
        // Switched on only after the plan is made, so that the failure falls within apply.
        faults::failWrites(true);
        QVERIFY_THROWS_EXCEPTION(StoreError, apply(*db, planned));
        faults::reset();
        QCOMPARE(storedNote(path, 2), QStringLiteral("held "));
        QCOMPARE(storedNote(path, 3), QStringLiteral("<null>"));
        QCOMPARE(storedNote(path, 5), QStringLiteral("<null>"));
        // Read through the connection on which apply failed: its rows must not show notes that
        // never reached the file.
        auto rs = db->openRecordset(QStringLiteral("tblMain"));
        QCOMPARE(rs->field(5).text, QStringLiteral("held ")); // memory as it was
        rs->moveNext();
        QVERIFY(rs->field(5).isNull());
    }

    // The notes, their dates and the highlights go in one transaction: a write that fails after
    // the notes (here a highlight that the table refuses) leaves the file and the rows in memory
    // as they were, notes, dates and highlights alike, and the database goes on taking writes.
    void failureAfterTheNotesChangesNothing()
    {
        const QString path = smallDatabase(QStringLiteral("partway.mdb"), {QStringLiteral("held ")});
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        // Made with SQLite directly, before Database opens the file, so that the highlight table
        // exists with an extra rule: colours from 3 up are refused. This gives a failure at a
        // chosen point, which failing every write could not.
        QCOMPARE(sqlite3_exec(other,
                              "CREATE TABLE tblHighlight (ID INTEGER PRIMARY KEY, Book INTEGER, Chapter INTEGER, "
                              "Verse INTEGER, Colour INTEGER CHECK (Colour < 3))",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
        auto db = Database::open(path);
        // Colour 1 on the second entry passes the rule and colour 4 on the third breaks it. The
        // refusal thus comes when there are already notes, dates and perhaps a highlight to take
        // back.
        const ImportPlan planned =
            plan(*db,
                 fileOf({{1, 1, 1, QStringLiteral("other "), 0, QStringLiteral("2026-05-01T08:00:00Z"),
                          QStringLiteral("2026-05-02T08:00:00Z")},
                         {1, 1, 2, QStringLiteral("new "), 1, QStringLiteral("2026-05-01T08:00:00Z"),
                          QStringLiteral("2026-05-02T08:00:00Z")},
                         {1, 1, 3, QString(), 4}}),
                 QStringLiteral("notes.json"));
        QCOMPARE(planned.writes.size(), size_t(2));
        QVERIFY(!planned.dates.empty());
        QCOMPARE(planned.highlights.size(), size_t(2));
        QVERIFY_THROWS_EXCEPTION(StoreError, apply(*db, planned));

        QVERIFY(!db->inTransaction());
        const std::unique_ptr<Database> reopened = Database::open(path);
        // The same checks for the connection that failed and for a new one, since undoing the file
        // alone would leave the rows in memory wrong, and the other way round.
        for (Database* read : {db.get(), reopened.get()}) {
            auto rs = read->openRecordset(QStringLiteral("tblMain"));
            QCOMPARE(rs->field(5).text, QStringLiteral("held "));
            rs->moveNext();
            QVERIFY(rs->field(5).isNull());
            QCOMPARE(VerseHighlights(*read).count(), 0);
            QVERIFY(NoteDates(*read).of(1, 1, 2).changed.isEmpty());
        }
        QCOMPARE(storedNote(path, 2), QStringLiteral("held "));
        QCOMPARE(storedNote(path, 3), QStringLiteral("<null>"));
        // ID 3 is Genesis 1:2. A write that works here and is found in the file shows that no
        // half-open transaction is holding it back; colour 2 on the next line stays within the
        // rule of the table.
        db->writeCell(QStringLiteral("tblMain"), 3, 5, jet::Value::fromText(QStringLiteral("after ")));
        VerseHighlights(*db).setColour(1, 1, 2, 2);
        QCOMPARE(storedNote(path, 3), QStringLiteral("after "));
        QCOMPARE(VerseHighlights(*Database::open(path)).colourOf(1, 1, 2), 2);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestNotesExchange)
#include "TestNotesExchange.moc"
