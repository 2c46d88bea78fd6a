// lectoria-import: turns the King James text into the verse database.
//
//   lectoria-import --from-imp <mod2imp output> --out <kjv.tsv>
//       Reads the export of the SWORD module with its OSIS markup (mod2imp without -s: header
//       lines "$$$Genesis 1:1" followed by the entry), keeps the text of every verse with the
//       canonical titles that precede it (the Psalm titles), leaves out notes, Strong's numbers
//       and the editors' headings, cleans it to printable ASCII and writes one verse per line:
//       book<TAB>chapter<TAB>verse<TAB>text. The result must hold the 31,102 verses of the
//       King James Version in canonical order, or nothing is written.
//
//       With --words <kjv-words.tsv>, the words of the verses with their Strong's numbers are
//       written there too (VerseWords.h).
//
//   lectoria-import --tsv <kjv.tsv or kjv.tsv.gz> [--words <kjv-words.tsv.gz>] --out <bible.mdb>
//       Writes the SQLite verse database: table tblMain, one row per TSV line, IDs from 2 up,
//       Note Null, and tblTranslation naming the King James Version; with --words, table tblWords
//       of the words of each verse. The file is built under a temporary name and renamed into place at the end, so
//       a failed run never leaves a half-made database behind.
//
//   lectoria-import --sword <module> <out.mdb>
//   lectoria-import --osis <file.xml> <out.mdb>
//       Makes the verse database of any Bible: an installed SWORD module, read through the SWORD
//       library, or an OSIS XML file (SwordModule.h, OsisFile.h). Only the 66 books are kept;
//       the summary on standard output says what was imported and what was skipped. The
//       database is never written over an existing file. --progress reports progress on
//       standard output; --list lists the installed modules that can be imported, with their
//       kinds. A module that is no Bible (a commentary, a Strong's lexicon, a topical
//       dictionary) becomes a study database instead (StudyModule.h, StudyDatabaseWriter.h).
//
//   lectoria-import --update-text <bible.mdb> --tsv <kjv.tsv or kjv.tsv.gz> [--words <file>]
//       Brings the text of an existing verse database, one that holds a user's notes, up to the
//       TSV's, and gives it the words of the verses: see TextUpdate.h.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include "ImportedBible.h"
#include "OsisEntry.h"
#include "OsisFile.h"
#include "PartialDatabase.h"
#include "StudyDatabaseWriter.h"
#include "StudyModule.h"
#include "SwordModule.h"
#include "TextUpdate.h"
#include "VerseDatabaseWriter.h"
#include "VerseLine.h"
#include "VerseWords.h"

#include <zlib.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace {

constexpr int BookCount = 66;
constexpr int KjvVerseCount = 31102;

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QString reference(const VerseLine& line)
{
    return QStringLiteral("book %1 %2:%3").arg(line.book).arg(line.chapter).arg(line.verse);
}

// The books in canonical order, spelled as the SWORD export names them.
const QStringList& canonicalBookNames()
{
    // clang-format off
    static const QStringList names = {
        "Genesis", "Exodus", "Leviticus", "Numbers", "Deuteronomy", "Joshua", "Judges", "Ruth",
        "I Samuel", "II Samuel", "I Kings", "II Kings", "I Chronicles", "II Chronicles", "Ezra",
        "Nehemiah", "Esther", "Job", "Psalms", "Proverbs", "Ecclesiastes", "Song of Solomon",
        "Isaiah", "Jeremiah", "Lamentations", "Ezekiel", "Daniel", "Hosea", "Joel", "Amos",
        "Obadiah", "Jonah", "Micah", "Nahum", "Habakkuk", "Zephaniah", "Haggai", "Zechariah",
        "Malachi", "Matthew", "Mark", "Luke", "John", "Acts", "Romans", "I Corinthians",
        "II Corinthians", "Galatians", "Ephesians", "Philippians", "Colossians",
        "I Thessalonians", "II Thessalonians", "I Timothy", "II Timothy", "Titus", "Philemon",
        "Hebrews", "James", "I Peter", "II Peter", "I John", "II John", "III John", "Jude",
        "Revelation of John"};
    // clang-format on
    return names;
}

// Book number 1..66 for a name of the export, 0 when the name is not a book. Arabic ordinals
// ("1 Samuel") and a few other spellings of the same books are accepted too.
int bookNumber(const QString& name)
{
    static const QHash<QString, int> numbers = [] {
        QHash<QString, int> map;
        const QStringList& names = canonicalBookNames();
        for (int i = 0; i < names.size(); ++i) {
            map.insert(names.at(i).toLower(), i + 1);
        }
        map.insert(QStringLiteral("revelation"), BookCount);
        map.insert(QStringLiteral("song of songs"), 22);
        map.insert(QStringLiteral("psalm"), 19);
        map.insert(QStringLiteral("acts of the apostles"), 44);
        return map;
    }();
    QString key = name.simplified().toLower();
    static const QRegularExpression arabicOrdinal(QStringLiteral("^([123]) "));
    const QRegularExpressionMatch match = arabicOrdinal.match(key);
    if (match.hasMatch()) {
        key = QString(match.captured(1).toInt(), QLatin1Char('i')) + key.mid(1);
    }
    return numbers.value(key, 0);
}

// The verse text as plain printable ASCII: inline markers ("\nd LORD") and the pilcrow that opens
// a paragraph are dropped, typographic characters get their usual ASCII spelling, runs of
// white space become one blank and the ends are trimmed. Anything left outside printable ASCII,
// or anything that still looks like markup, is an error.
// The characters of a text given their plain-text spelling, before its white space is made one
// blank (plainText).
QString plainCharacters(const QString& raw)
{
    static const QRegularExpression marker(QStringLiteral(R"(\\\+?[a-z]+[0-9]*(\*| ?))"));
    QString text = raw;
    text.remove(marker);
    text.replace(QChar(0x00B6), QLatin1Char(' '));  // pilcrow
    text.replace(QChar(0x2019), QLatin1Char('\'')); // right single quotation mark
    text.replace(QChar(0x2018), QLatin1Char('\'')); // left single quotation mark
    text.replace(QChar(0x201C), QLatin1Char('"'));
    text.replace(QChar(0x201D), QLatin1Char('"'));
    text.replace(QChar(0x00E6), QStringLiteral("ae"));
    text.replace(QChar(0x00C6), QStringLiteral("Ae"));
    text.replace(QChar(0x2014), QStringLiteral("--")); // em dash
    text.replace(QChar(0x2013), QLatin1Char('-'));     // en dash
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text;
}

QString plainText(const QString& raw, const VerseLine& where)
{
    QString text = plainCharacters(raw).simplified();
    for (const QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7E) {
            fail(QStringLiteral("%1: character U+%2 has no plain-text spelling")
                     .arg(reference(where))
                     .arg(u, 4, 16, QLatin1Char('0')));
        }
        if (u == '\\' || u == '<' || u == '>' || u == '{' || u == '}') {
            fail(QStringLiteral("%1: markup left in the text: %2").arg(reference(where), text));
        }
    }
    if (text.isEmpty()) {
        fail(QStringLiteral("%1: the verse has no text").arg(reference(where)));
    }
    return text;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    return file.readAll();
}

// The whole content of a file, decompressed when it is gzip-compressed.
QByteArray readMaybeCompressed(const QString& path)
{
    gzFile file = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!file) {
        fail(QStringLiteral("cannot read %1").arg(path));
    }
    QByteArray content;
    char buffer[65536];
    int count = 0;
    while ((count = gzread(file, buffer, sizeof buffer)) > 0) {
        content.append(buffer, count);
    }
    int code = Z_OK;
    const QString message = QString::fromLocal8Bit(gzerror(file, &code));
    if (gzclose(file) != Z_OK || count < 0 || (code != Z_OK && code != Z_STREAM_END)) {
        fail(QStringLiteral("cannot decompress %1: %2").arg(path, message));
    }
    return content;
}

// Verses of the SWORD export with its markup (mod2imp without -s), in file order. The module
// and testament headings are skipped; the entries of book and chapter introductions (verse 0)
// are read for the canonical titles that precede the next verse only.
struct ImportedKjv
{
    QVector<VerseLine> verses;
    QVector<VerseWords> words; // the verses that have words, in the same order
};

ImportedKjv parseImp(const QByteArray& content)
{
    static const QRegularExpression header(QStringLiteral(R"(^(.+) (\d+):(\d+)$)"));
    enum class Entry {
        Skipped,
        Introduction,
        Verse
    };
    QVector<VerseLine> verses;
    QVector<VerseWords> words;
    // The text is read twice: as it is, for the Body, and with its words marked, for the words,
    // which must give the same Body.
    VerseTitles titles;
    VerseTitles markedTitles;
    VerseLine key;
    Entry current = Entry::Skipped;
    bool markupSeen = false;
    QStringList pending;
    auto finishEntry = [&] {
        const QString markup = pending.join(QLatin1Char(' '));
        pending.clear();
        if (current == Entry::Skipped) {
            return;
        }
        markupSeen = markupSeen || markup.contains(QLatin1Char('<'));
        OsisEntry entry;
        OsisEntry marked;
        try {
            entry = readOsisEntry(markup);
            marked = readOsisEntry(markup, true);
        } catch (const std::runtime_error& error) {
            fail(QStringLiteral("%1: %2").arg(reference(key), QString::fromUtf8(error.what())));
        }
        if (current == Entry::Verse) {
            VerseLine& verse = verses.last();
            verse.body = plainText(titles.verseText(entry), verse);
            UnmarkedText unmarked;
            try {
                unmarked = unmarkWords(plainCharacters(markedTitles.verseText(marked)));
            } catch (const std::runtime_error& error) {
                fail(QStringLiteral("%1: %2").arg(reference(verse), QString::fromUtf8(error.what())));
            }
            if (unmarked.text != verse.body) {
                fail(QStringLiteral("%1: the text read with its words differs from the text: %2")
                         .arg(reference(verse), unmarked.text));
            }
            if (!unmarked.words.isEmpty()) {
                words.append({verse.book, verse.chapter, verse.verse, unmarked.words});
            }
        } else {
            titles.skipEntry(entry);
            markedTitles.skipEntry(marked);
        }
    };
    const QList<QByteArray> lines = content.split('\n');
    for (const QByteArray& rawLine : lines) {
        const QString line = QString::fromUtf8(rawLine);
        if (!line.startsWith(QLatin1String("$$$"))) {
            pending.append(line);
            continue;
        }
        finishEntry();
        const QString name = line.mid(3).trimmed();
        current = Entry::Skipped;
        if (name.startsWith(QLatin1Char('['))) {
            continue;
        }
        const QRegularExpressionMatch match = header.match(name);
        if (!match.hasMatch()) {
            fail(QStringLiteral("unexpected header line: %1").arg(line));
        }
        key = VerseLine();
        key.book = bookNumber(match.captured(1));
        key.chapter = match.captured(2).toInt();
        key.verse = match.captured(3).toInt();
        if (key.book == 0) {
            fail(QStringLiteral("unknown book name: %1").arg(match.captured(1)));
        }
        if (key.chapter == 0 || key.verse == 0) {
            current = Entry::Introduction;
            continue;
        }
        verses.append(key);
        current = Entry::Verse;
    }
    finishEntry();
    if (!titles.waiting().isEmpty()) {
        fail(QStringLiteral("a canonical title follows the last verse: %1").arg(titles.waiting().constFirst()));
    }
    if (!verses.isEmpty() && !markupSeen) {
        fail(QStringLiteral("the export holds no markup, so the canonical titles cannot be found "
                            "(export the module with mod2imp without -s)"));
    }
    return {verses, words};
}

// Each verse follows its predecessor directly: the next verse of the chapter, the first verse of
// the next chapter, or chapter 1 verse 1 of the next book. The text starts at book 1 and ends in
// book 66 with exactly the verse count of the King James Version.
void checkCanonical(const QVector<VerseLine>& verses)
{
    VerseLine previous;
    for (const VerseLine& v : verses) {
        const bool nextVerse =
            v.book == previous.book && v.chapter == previous.chapter && v.verse == previous.verse + 1;
        const bool nextChapter = v.book == previous.book && v.chapter == previous.chapter + 1 && v.verse == 1;
        const bool nextBook = v.book == previous.book + 1 && v.chapter == 1 && v.verse == 1;
        if (!nextVerse && !nextChapter && !nextBook) {
            fail(QStringLiteral("%1 does not follow %2 in canonical order").arg(reference(v), reference(previous)));
        }
        previous = v;
    }
    if (previous.book != BookCount) {
        fail(QStringLiteral("the text ends in book %1, not in book %2").arg(previous.book).arg(BookCount));
    }
    if (verses.size() != KjvVerseCount) {
        fail(QStringLiteral("found %1 verses, expected %2").arg(verses.size()).arg(KjvVerseCount));
    }
}

void writeFile(const QByteArray& content, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
    file.write(content);
    if (!file.commit()) {
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
}

void writeTsv(const QVector<VerseLine>& verses, const QString& path)
{
    QByteArray content;
    for (const VerseLine& v : verses) {
        const QString line = QStringLiteral("%1\t%2\t%3\t%4\n").arg(v.book).arg(v.chapter).arg(v.verse).arg(v.body);
        content += line.toUtf8();
    }
    writeFile(content, path);
}

int positiveField(const QString& field, int lineNumber, const char* what)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    if (!ok || value < 1) {
        fail(QStringLiteral("line %1: %2 \"%3\" is not a positive whole number")
                 .arg(lineNumber)
                 .arg(QLatin1String(what), field));
    }
    return value;
}

// Verses of the TSV form. Book numbers lie in 1..66 and (book, chapter, verse) ascends strictly
// from line to line, so that the IDs given in line order ascend in canonical order.
QVector<VerseLine> parseTsv(const QByteArray& content)
{
    QVector<VerseLine> verses;
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    int lineNumber = 0;
    for (const QByteArray& rawLine : std::as_const(lines)) {
        ++lineNumber;
        const QStringList fields = QString::fromUtf8(rawLine).split(QLatin1Char('\t'));
        if (fields.size() != 4) {
            fail(QStringLiteral("line %1: expected 4 tab-separated fields, found %2")
                     .arg(lineNumber)
                     .arg(fields.size()));
        }
        VerseLine v;
        v.book = positiveField(fields.at(0), lineNumber, "book");
        v.chapter = positiveField(fields.at(1), lineNumber, "chapter");
        v.verse = positiveField(fields.at(2), lineNumber, "verse");
        v.body = fields.at(3).trimmed();
        if (v.book > BookCount) {
            fail(QStringLiteral("line %1: book %2 is not in 1..%3").arg(lineNumber).arg(v.book).arg(BookCount));
        }
        if (v.body.isEmpty()) {
            fail(QStringLiteral("line %1: the verse has no text").arg(lineNumber));
        }
        if (!verses.isEmpty()) {
            const VerseLine& p = verses.last();
            if (std::tie(p.book, p.chapter, p.verse) >= std::tie(v.book, v.chapter, v.verse)) {
                fail(QStringLiteral("line %1: %2 does not come after %3")
                         .arg(lineNumber)
                         .arg(reference(v), reference(p)));
            }
        }
        verses.append(v);
    }
    if (verses.isEmpty()) {
        fail(QStringLiteral("the file holds no verses"));
    }
    constexpr int maxId = 32767; // IDs are kept in 16-bit integers
    if (verses.size() + FirstId - 1 > maxId) {
        fail(QStringLiteral("%1 verses give IDs past %2").arg(verses.size()).arg(maxId));
    }
    return verses;
}

// The translation row of the King James database.
Translation kingJamesVersion()
{
    Translation t;
    t.name = QStringLiteral("King James Version");
    t.abbreviation = QStringLiteral("KJV");
    t.language = QStringLiteral("en");
    t.source = QStringLiteral("SWORD module engKJV2006eb (Debian's sword-text-kjv), as data/kjv.tsv.gz");
    t.licence = QStringLiteral("Public domain outside the United Kingdom.");
    return t;
}

// Writes one line "progress <percent>" for each step when the caller asked for them.
ImportProgress progressLines(bool wanted, int from, int to)
{
    if (!wanted) {
        return {};
    }
    return [from, to](int percent) {
        std::printf("progress %d\n", from + percent * (to - from) / 100);
        std::fflush(stdout);
    };
}

// A stop asked for (Cancel in Lectoria, Ctrl+C) removes the database half made, then ends the
// process as the signal would have.
void stopOnSignal(int signalNumber)
{
    removePartialDatabase();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

} // namespace

int main(int argc, char* argv[])
{
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        std::signal(signalNumber, stopOnSignal);
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lectoria-import"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes a verse database for Lectoria from a Bible: a SWORD module installed on the system "
                       "or an OSIS XML file. The database is written to OUT.mdb, which must not exist yet.\n\n"
                       "  lectoria-import --sword MODULE OUT.mdb\n"
                       "  lectoria-import --osis FILE.xml OUT.mdb\n"
                       "  lectoria-import --list\n\n"
                       "For the build: converts the King James text to TSV, or TSV to the verse database, or "
                       "brings the text of an existing verse database up to the TSV's."));
    parser.addHelpOption();
    const QCommandLineOption sword(QStringLiteral("sword"),
                                   QStringLiteral("Import the installed SWORD module <module>: a Bible, a "
                                                  "commentary, a lexicon or a topical dictionary."),
                                   QStringLiteral("module"));
    const QCommandLineOption osis(QStringLiteral("osis"), QStringLiteral("Import the OSIS XML <file>."),
                                  QStringLiteral("file"));
    const QCommandLineOption list(QStringLiteral("list"),
                                  QStringLiteral("List the installed SWORD modules that can be imported: name, "
                                                 "language, title and kind (bible, commentary, lexicon or "
                                                 "topics), one a line, separated by tabs."));
    const QCommandLineOption progress(QStringLiteral("progress"),
                                      QStringLiteral("Report progress as lines \"progress <percent>\"."));
    const QCommandLineOption fromImp(QStringLiteral("from-imp"),
                                     QStringLiteral("Read the mod2imp export <file> (with its "
                                                    "markup), write TSV."),
                                     QStringLiteral("file"));
    const QCommandLineOption tsv(QStringLiteral("tsv"),
                                 QStringLiteral("Read TSV (optionally gzip-compressed) <file>, "
                                                "write the database."),
                                 QStringLiteral("file"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Output <file>."), QStringLiteral("file"));
    const QCommandLineOption wordsOption(QStringLiteral("words"),
                                         QStringLiteral("The words of the verses with their Strong's numbers: "
                                                        "written to <file> (TSV) with --from-imp, read from it "
                                                        "(optionally gzip-compressed) with --tsv."),
                                         QStringLiteral("file"));
    const QCommandLineOption updateTextOption(
        QStringLiteral("update-text"),
        QStringLiteral("Bring the text of the verse database <file>, which may hold notes, up to "
                       "the --tsv text: a backup first, then only the Body of verses that lack "
                       "their title; notes are left alone. Close Lectoria first."),
        QStringLiteral("file"));
    parser.addOptions({sword, osis, list, progress, fromImp, tsv, out, wordsOption, updateTextOption});
    parser.addPositionalArgument(QStringLiteral("OUT.mdb"), QStringLiteral("The verse database to make."));
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    const bool bibleImport = parser.isSet(sword) != parser.isSet(osis);
    const bool importing = parser.isSet(fromImp) && !parser.isSet(tsv);
    const bool building = parser.isSet(tsv) && !parser.isSet(fromImp);
    const bool updating = parser.isSet(updateTextOption);
    const bool kjvOptions =
        parser.isSet(fromImp) || parser.isSet(tsv) || parser.isSet(out) || parser.isSet(wordsOption) || updating;
    bool valid = false;
    if (parser.isSet(list)) {
        valid = positional.isEmpty() && !kjvOptions && !parser.isSet(sword) && !parser.isSet(osis);
    } else if (parser.isSet(sword) || parser.isSet(osis)) {
        valid = bibleImport && positional.size() == 1 && !kjvOptions;
    } else {
        valid = positional.isEmpty() &&
                (updating ? building && !parser.isSet(out) : (importing || building) && parser.isSet(out));
    }
    if (!valid) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }
    try {
        if (parser.isSet(list)) {
            for (const ImportableModule& module : listImportableModules()) {
                std::printf("%s\t%s\t%s\t%s\n", qPrintable(module.name), qPrintable(module.language),
                            qPrintable(module.description), qPrintable(module.kind));
            }
        } else if (bibleImport && parser.isSet(sword) && isStudyModule(parser.value(sword))) {
            const bool report = parser.isSet(progress);
            const StudyWork work = readStudyModule(parser.value(sword), progressLines(report, 0, 80));
            writeStudyDatabase(positional.constFirst(), work, progressLines(report, 80, 100));
            std::printf("%s\n", qPrintable(work.summary()));
        } else if (bibleImport) {
            const bool report = parser.isSet(progress);
            const ImportedBible bible = parser.isSet(sword)
                                            ? readSwordModule(parser.value(sword), progressLines(report, 0, 80))
                                            : readOsisFile(parser.value(osis), progressLines(report, 0, 80));
            WriteOptions options;
            options.progress = progressLines(report, 80, 100);
            writeVerseDatabase(positional.constFirst(), bible.verses, bible.translation, options);
            std::printf("%s\n", qPrintable(bible.summary()));
        } else if (updating) {
            const QString database = parser.value(updateTextOption);
            const QVector<VerseLine> text = parseTsv(readMaybeCompressed(parser.value(tsv)));
            const QVector<VerseWords> words = parser.isSet(wordsOption)
                                                  ? parseWordsTsv(readMaybeCompressed(parser.value(wordsOption)), text)
                                                  : QVector<VerseWords>();
            const TextUpdateResult result = updateText(database, text, words);
            if (result.backup.isEmpty()) {
                std::printf("%s already holds this text; nothing was changed\n", qPrintable(database));
            } else {
                if (result.updated > 0) {
                    std::printf("updated the text of %d verses in %s\n", result.updated, qPrintable(database));
                }
                if (result.words > 0) {
                    std::printf("wrote the %d words of the verses with their Strong's numbers to %s\n", result.words,
                                qPrintable(database));
                }
                std::printf("its former content is kept in %s\n", qPrintable(result.backup));
            }
        } else if (importing) {
            const ImportedKjv kjv = parseImp(readFile(parser.value(fromImp)));
            checkCanonical(kjv.verses);
            if (parser.isSet(wordsOption)) {
                writeFile(wordsTsv(kjv.words, kjv.verses), parser.value(wordsOption));
            }
            writeTsv(kjv.verses, parser.value(out));
        } else {
            const QVector<VerseLine> text = parseTsv(readMaybeCompressed(parser.value(tsv)));
            QVector<VerseWords> words;
            WriteOptions options;
            options.replaceExisting = true; // the build's own database, made again from the text
            if (parser.isSet(wordsOption)) {
                words = parseWordsTsv(readMaybeCompressed(parser.value(wordsOption)), text);
                options.words = &words;
            }
            writeVerseDatabase(parser.value(out), text, kingJamesVersion(), options);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lectoria-import: %s\n", error.what());
        return 1;
    }
    return 0;
}
