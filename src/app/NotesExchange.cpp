/*
 * Carries verse notes, their dates and highlights between a Bible database and files. For an
 * export, notesOf() collects the verses, render() turns them into Markdown, CSV or JSON chunk by
 * chunk, and writeNotes() puts the chunks into a file that replaces the old one only when
 * complete. For an import, readFile() loads the bytes and passes them to parse(), plan() works out
 * against the database what would change without writing anything, and apply() writes that plan in
 * one transaction. A plan holds row IDs and whole new texts, so it fits only the state of the
 * database it was made from.
 */
#include "app/NotesExchange.h"

#include "app/NoteDates.h"
#include "app/VerseHighlights.h"

#include "store/BookTable.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/Translation.h"
#include "store/VerseFields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace NotesExchange {

namespace {

const QString FormatName = QStringLiteral("lectoria-notes");

// A whole number of a row, or nothing.
std::optional<int> wholeNumber(const jet::Value& value)
{
    // Checked before the cast, which would otherwise turn 2^32 + 1 into 1.
    if (value.kind != jet::Value::Kind::Integer || value.integer < INT_MIN || value.integer > INT_MAX)
        return std::nullopt;
    return int(value.integer);
}

// ---- writing

// The file's text is made in chunks of about ChunkSize characters, each handed on in UTF-8 as
// soon as it is complete, so that a file of every verse never stands whole in memory.
constexpr qsizetype ChunkSize = 1 << 16;

// The format functions append to `out` and call spill() after each note, so a chunk can exceed
// ChunkSize by the rest of one note. Once the sink returns false, nothing more is handed to it and
// ok() stays false.
class ChunkWriter
{
public:
    explicit ChunkWriter(const std::function<bool(const QByteArray&)>& sink)
        : m_sink(sink)
    {
        // The extra room is for the note that crosses the chunk's limit, to spare a reallocation.
        out.reserve(ChunkSize + 4096);
    }
    // Hands on the text made so far once it fills a chunk (or always, at the end).
    void spill(bool end = false)
    {
        if (!m_ok || (!end && out.size() < ChunkSize))
            return;
        // Chunks end between notes, so the conversion to UTF-8 does not cut a surrogate pair in
        // two.
        m_ok = m_sink(out.toUtf8());
        // Unlike clear(), resize(0) keeps the reserved memory for the next chunk.
        out.resize(0);
    }
    bool ok() const { return m_ok; }

    QString out;

private:
    // Held by reference: the sink must outlive the writer.
    const std::function<bool(const QByteArray&)>& m_sink;
    bool m_ok = true;
};

void appendReference(QString& out, const Note& note)
{
    out += note.bookName;
    out += QLatin1Char(' ');
    out += QString::number(note.chapter);
    out += QLatin1Char(':');
    out += QString::number(note.verse);
}

// Appends `text` as Markdown that shows it as it is: every character that Markdown would read as
// markup is escaped (a backslash before it, the blanks that begin a line as no-break spaces), and
// each line of it starts with `prefix` and, but the last, ends with a hard line break.
void appendMarkdown(QString& out, QStringView text, QLatin1String prefix = {})
{
    // Each round handles one line, ended by LF, CR or CR LF. Text that ends in a line break has a
    // last, empty line after it, so "a\n" gives two lines.
    qsizetype from = 0;
    for (;;) {
        qsizetype end = from;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        const QStringView line = text.sliced(from, end - from);
        out += prefix;
        qsizetype i = 0;
        // Plain blanks here would be dropped by Markdown or, from four on, begin a code block. A
        // tab counts as four.
        for (; i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')); ++i)
            out += line[i] == QLatin1Char(' ') ? QLatin1String("&nbsp;") : QLatin1String("&nbsp;&nbsp;&nbsp;&nbsp;");
        if (line.isEmpty())
            out += QLatin1String("&nbsp;"); // an empty line would end the paragraph
        // A digit run and a dot or parenthesis would begin a numbered list.
        qsizetype digits = i;
        while (digits < line.size() && line[digits].isDigit() && line[digits].unicode() < 0x80)
            ++digits;
        // For "12. Amen" this is 2, the place of the dot, and the line becomes "12\. Amen". With
        // no leading digits it is -1, which matches no position.
        const qsizetype listMark = digits > i ? digits : -1;
        for (qsizetype k = i; k < line.size(); ++k) {
            const QChar c = line[k];
            bool escape = false;
            switch (c.unicode()) {
            case '\\':
            case '`':
            case '*':
            case '_':
            case '[':
            case ']':
            case '<':
            case '&':
            case '~':
            case '|': escape = true; break;
            // These mean a heading, quote, list or underline only as the first character after the
            // blanks, so "well-known" keeps its hyphen bare.
            case '#':
            case '>':
            case '-':
            case '+':
            case '=': escape = k == i; break;
            case '.':
            case ')': escape = k == listMark; break;
            default: break;
            }
            if (escape)
                out += QLatin1Char('\\');
            out += c;
        }
        // The last line returns here, before the hard break is added; a backslash at the end of a
        // paragraph would show as a character.
        if (end >= text.size())
            return;
        out += QLatin1String("\\\n"); // a hard line break
        // CR LF is one line break and is stepped over whole; otherwise its LF would count as a
        // further, empty line.
        from = end +
               (text[end] == QLatin1Char('\r') && end + 1 < text.size() && text[end + 1] == QLatin1Char('\n') ? 2 : 1);
    }
}

// Each verse gets a heading, its text as a block quote, then the highlight and the note where it
// has them. Dates are not written in this format.
void markdown(ChunkWriter& w, const std::vector<Note>& notes, const QString& translation)
{
    QString& out = w.out;
    out += QLatin1String("# Notes on the ");
    appendMarkdown(out, translation);
    out += QLatin1Char('\n');
    QString reference;
    for (const Note& note : notes) {
        out += QLatin1String("\n## ");
        reference.resize(0);
        appendReference(reference, note);
        // The reference goes through the escaping too, since a book's name comes from data and may
        // hold markup characters.
        appendMarkdown(out, reference);
        out += QLatin1String("\n\n");
        appendMarkdown(out, note.body, QLatin1String("> "));
        out += QLatin1Char('\n');
        if (note.colour > 0) {
            out += QLatin1String("\nHighlight: ");
            out += highlightColourName(note.colour);
            out += QLatin1Char('\n');
        }
        const QStringView text = noteBoxText(note.stored);
        if (!text.isEmpty()) {
            out += QLatin1Char('\n');
            appendMarkdown(out, text);
            out += QLatin1Char('\n');
        }
        w.spill();
    }
}

// A field of RFC 4180: quoted, with its quotes doubled, when it holds a quote, comma, CR or LF.
void appendCsvField(QString& out, QStringView text)
{
    bool quote = false;
    for (const QChar c : text)
        if (c == QLatin1Char('"') || c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            quote = true;
            break;
        }
    if (!quote) {
        out += text;
        return;
    }
    out += QLatin1Char('"');
    // A quote inside the field is doubled: the text a "b" c is written as "a ""b"" c".
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}

// The columns of each row must keep the order of the header line. The numbers and the colour's
// name are written without the quoting test, and the dates are left out.
void csv(ChunkWriter& w, const std::vector<Note>& notes)
{
    QString& out = w.out;
    out += QLatin1String("Reference,Book,Chapter,Verse,Note,Verse text,Highlight\r\n");
    QString reference;
    for (const Note& note : notes) {
        reference.resize(0);
        appendReference(reference, note);
        appendCsvField(out, reference);
        out += QLatin1Char(',');
        appendCsvField(out, note.bookName);
        out += QLatin1Char(',');
        out += QString::number(note.chapter);
        out += QLatin1Char(',');
        out += QString::number(note.verse);
        out += QLatin1Char(',');
        appendCsvField(out, noteBoxText(note.stored));
        out += QLatin1Char(',');
        appendCsvField(out, note.body);
        out += QLatin1Char(',');
        out += highlightColourName(note.colour);
        out += QLatin1String("\r\n");
        w.spill();
    }
}

// A JSON string: quotes, backslashes and control characters escaped, everything else as it is.
void appendJsonString(QString& out, QStringView text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

// Written by hand rather than through QJsonDocument so that the keys keep a readable order and the
// file is made chunk by chunk.
void json(ChunkWriter& w, const std::vector<Note>& notes, const QString& translation, const QDateTime& exported)
{
    QString& out = w.out;
    out += QLatin1String("{\n  \"format\": ");
    appendJsonString(out, FormatName);
    out += QLatin1String(",\n  \"version\": ");
    out += QString::number(FormatVersion);
    out += QLatin1String(",\n  \"translation\": ");
    appendJsonString(out, translation);
    out += QLatin1String(",\n  \"exported\": ");
    appendJsonString(out, exported.toString(Qt::ISODate));
    out += QLatin1String(",\n  \"notes\": [");
    bool first = true;
    for (const Note& note : notes) {
        // The comma goes before each note but the first, because JSON allows none after the last.
        out += first ? QLatin1String("\n    {\"book\": ") : QLatin1String(",\n    {\"book\": ");
        first = false;
        out += QString::number(note.book);
        out += QLatin1String(", \"bookName\": ");
        appendJsonString(out, note.bookName);
        out += QLatin1String(", \"chapter\": ");
        out += QString::number(note.chapter);
        out += QLatin1String(", \"verse\": ");
        out += QString::number(note.verse);
        // Members without a value are left out, so a verse that is only highlighted has no "note".
        // The note is written in its stored form, not as the box text that the other two formats
        // use.
        if (!note.stored.isEmpty()) {
            out += QLatin1String(", \"note\": ");
            appendJsonString(out, note.stored);
        }
        if (note.colour > 0) {
            out += QLatin1String(", \"highlight\": ");
            appendJsonString(out, highlightColourName(note.colour));
        }
        if (!note.created.isEmpty()) {
            out += QLatin1String(", \"created\": ");
            appendJsonString(out, note.created);
        }
        if (!note.changed.isEmpty()) {
            out += QLatin1String(", \"changed\": ");
            appendJsonString(out, note.changed);
        }
        out += QLatin1Char('}');
        w.spill();
    }
    // With no notes the array closes on the same line, as "notes": [].
    out += notes.empty() ? QLatin1String("]\n}\n") : QLatin1String("\n  ]\n}\n");
}

// ---- importing

// The key of a verse by book, chapter and verse; chapters and verses beyond 2^28 name no verse.
std::optional<qint64> verseKey(qint64 book, qint64 chapter, qint64 verse)
{
    constexpr qint64 limit = qint64(1) << 28;
    if (book < 0 || book > 255 || chapter < 0 || chapter >= limit || verse < 0 || verse >= limit)
        return std::nullopt;
    // The verse takes the low 28 bits, the chapter the next 28 and the book the top 8. The range
    // check above keeps each in its own bits, so two verses cannot share a key.
    return (book << 56) | (chapter << 28) | verse;
}

// Whether `held` (a box text) already ends with `text` below a separator line of an import.
bool endsWithImport(QStringView held, QStringView text)
{
    const qsizetype start = held.size() - text.size();
    // The text must be shorter than `held` and start on a line of its own; "Amen" at the end of
    // "So be it. Amen" does not count.
    if (start < 1 || held[start - 1] != QLatin1Char('\n') || !held.endsWith(text))
        return false;
    const QStringView before = held.first(start - 1);
    const QStringView line = before.sliced(before.lastIndexOf(QLatin1Char('\n')) + 1);
    // The source's name is not compared, so the same text imported earlier from a file of another
    // name is recognised as well.
    return line.startsWith(QLatin1String("--- imported from ")) && line.endsWith(QLatin1String(" ---"));
}

// Why a file of `info` is not one to open, as the end of a sentence: what it is when it is no
// regular file; empty when it is one.
QString notARegularFile(const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return {};
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("it is a folder");
    const char* kind = S_ISFIFO(info.st_mode)                           ? "a named pipe"
                       : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                       : S_ISSOCK(info.st_mode)                         ? "a socket"
                                                                        : "neither a file nor a folder";
    return QStringLiteral("it is not a regular file (it is %1)").arg(QLatin1String(kind));
}

} // namespace

// Goes by the suffix in any case, so "notes.JSON" is JSON; any other suffix, or none, means
// Markdown.
Format formatOfFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return Format::Csv;
    if (suffix == QLatin1String("json"))
        return Format::Json;
    return Format::Markdown;
}

QString translationName(Database& database)
{
    return Translation::of(database).nameOrDefault();
}

// Goes through the verse table once and keeps the verses that have a note, a highlight or both, in
// the order of the table. A StoreError goes on to the caller.
std::vector<Note> notesOf(Database& database, const BookTable& books)
{
    std::vector<Note> notes;
    const VerseHighlights highlights(database);
    // Without highlights, verses that have no note are passed over before their numbers are read.
    const bool anyHighlight = highlights.count() > 0;
    const NoteDates dates(database);
    const std::unique_ptr<Recordset> rs = database.openRecordset(VerseTable);
    notes.reserve(size_t(rs->recordCount()));
    for (rs->moveFirst(); rs->onRow(); rs->moveNext()) {
        const jet::Value stored = rs->field(VerseField::Note);
        const bool holdsNote = isNote(stored);
        if (!holdsNote && !anyHighlight)
            continue;
        Note note;
        note.book = wholeNumber(rs->field(VerseField::Book)).value_or(0);
        note.chapter = wholeNumber(rs->field(VerseField::Chapter)).value_or(0);
        note.verse = wholeNumber(rs->field(VerseField::Verse)).value_or(0);
        note.colour = anyHighlight ? highlights.colourOf(note.book, note.chapter, note.verse) : 0;
        if (!holdsNote && note.colour == 0)
            continue;
        // The range test guards the index into BookNames; a book outside it is named by its
        // number.
        note.bookName = note.book >= 1 && note.book <= BookTable::BookCount ? books.BookNames[note.book]
                                                                            : QString::number(note.book);
        note.body = rs->field(VerseField::Body).toString();
        // Dates go only with a note. An emptied note keeps its dates in the table, but a verse
        // exported just for its highlight does not show them.
        if (holdsNote) {
            note.stored = stored.toString();
            NoteDates::Dates d = dates.of(note.book, note.chapter, note.verse);
            note.created = std::move(d.created);
            note.changed = std::move(d.changed);
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

bool render(const std::vector<Note>& notes, Format format, const QString& translation, const QDateTime& exported,
            const std::function<bool(const QByteArray&)>& sink)
{
    ChunkWriter w(sink);
    switch (format) {
    case Format::Markdown: markdown(w, notes, translation); break;
    case Format::Csv: csv(w, notes); break;
    case Format::Json: json(w, notes, translation, exported); break;
    }
    // Hands on the last chunk, which is mostly not full; without it the end of the file would be
    // missing.
    w.spill(true);
    return w.ok();
}

// Gathers the chunks in memory. Its sink accepts each one, so the result of the other render()
// needs no look.
QByteArray render(const std::vector<Note>& notes, Format format, const QString& translation, const QDateTime& exported)
{
    QByteArray all;
    render(notes, format, translation, exported, [&all](const QByteArray& chunk) {
        all += chunk;
        return true;
    });
    return all;
}

QString writeNotes(const QString& path, const std::vector<Note>& notes, Format format, const QString& translation,
                   const QDateTime& exported)
{
    // QSaveFile writes to a temporary file and puts it in place of `path` at commit(), so a failed
    // export leaves an earlier file there as it was.
    QSaveFile file(path);
    const auto failed = [&] {
        // A write cut short by a full disk tells no cause of its own.
        QString why = file.errorString();
        if (file.error() == QFileDevice::NoError || why.isEmpty() || why == QLatin1String("Unknown error"))
            why = QStringLiteral("the disk took only part of it (it may be full)");
        // Comes after the cause was read, because cancelling an open file sets an error text of
        // its own.
        file.cancelWriting();
        return QStringLiteral("The notes could not be written to %1: %2.").arg(QDir::toNativeSeparators(path), why);
    };
    // Unbuffered: the chunks are large, and a write that fails says so at once, with its cause.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed();
    const auto sink = [&file](const QByteArray& chunk) {
        // A write cut short is tried again for the rest, which then fails with the cause.
        for (qint64 done = 0; done < chunk.size();) {
            const qint64 n = file.write(chunk.constData() + done, chunk.size() - done);
            // A write of no bytes counts as failure too, or the loop would not end.
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    };
    // commit() is reached only when the sink took all chunks.
    if (!render(notes, format, translation, exported, sink) || !file.commit())
        return failed();
    return {};
}

// The local time with a fixed offset from UTC: in that form Qt::ISODate writes the offset, such as
// "+02:00", which it leaves out for a plain local time.
QDateTime exportTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc());
}

// A failure to read the notes or to write the file comes back in `error`; `count` is set only on
// success.
ExportResult exportNotes(Database& database, const BookTable& books, const QString& path, Format format)
{
    ExportResult result;
    std::vector<Note> notes;
    try {
        notes = notesOf(database, books);
    } catch (const StoreError& e) {
        result.error = QStringLiteral("The notes could not be read: %1").arg(e.description());
        return result;
    }
    result.error = writeNotes(path, notes, format, translationName(database), exportTime());
    if (result.error.isEmpty())
        result.count = int(notes.size());
    return result;
}

// Returns nothing on failure, with the reason in `error`, and nothing with an empty `error` when
// `progress` stopped the reading. Reading counts as the first 20 percent of the progress and
// parsing as the rest.
std::optional<NotesFile> readFile(const QString& path, QString* error, const Progress& progress)
{
    // Gives `error` somewhere to point, so that the code below can write to it without a test.
    QString ignored;
    if (!error)
        error = &ignored;
    const auto failed = [&](const QString& why) {
        *error = QStringLiteral("The file %1 cannot be read: %2.").arg(QDir::toNativeSeparators(path), why);
        return std::nullopt;
    };
    const QByteArray native = QFile::encodeName(path);
    // Looked at before it is opened: opening a named pipe waits for a writer, for ever.
    struct stat info
    {
    };
    if (::stat(native.constData(), &info) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    if (QString why = notARegularFile(info); !why.isEmpty())
        return failed(why);
    // Opened without waiting, and looked at again, in case another thing took its name meanwhile.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    // Asks about the open file itself rather than its name, so the answer holds for what is read
    // below.
    if (::fstat(fd, &info) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    if (QString why = notARegularFile(info); !why.isEmpty())
        return failed(why);
    // One byte more than the largest file read tells a file that is too big, however it came.
    const qint64 most = MaxFileBytes + 1;
    QByteArray data;
    // The size only sets the first length of the buffer; where the file ends is decided by read().
    data.resize(qsizetype(std::clamp<qint64>(info.st_size, 0, most)));
    qsizetype done = 0;
    constexpr qsizetype Step = qsizetype{4} * 1024 * 1024;
    for (;;) {
        // A file of unchanged size comes here too when all of it is read: the buffer grows once
        // more, and the next read returns 0 and ends the loop.
        if (done == data.size()) {
            if (data.size() >= most)
                break;
            // The file grew since it was looked at.
            data.resize(qsizetype(std::min<qint64>(most, data.size() + Step)));
        }
        // At most 4 MiB at a time, so `progress` is asked often enough to stop the reading of a
        // large file.
        const ssize_t n = ::read(fd, data.data() + done, size_t(std::min(Step, data.size() - done)));
        // A signal interrupted the read before it brought any bytes; it is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            break;
        done += n;
        // With 5 of 10 MB read this reports 10. The larger of size and bytes read is the divisor,
        // so a file that grows does not pass 20, and it is not zero, as some bytes have been read.
        if (progress && !progress(int(20 * double(done) / double(std::max<qint64>(info.st_size, done))))) {
            error->clear();
            return std::nullopt;
        }
    }
    // Cuts off the part of the buffer that was not filled.
    data.resize(done);
    if (!progress)
        return parse(data, error);
    // Maps the parser's 0 to 100 onto 20 to 100: its 50 is reported as 60.
    return parse(data, error, [&progress](int percent) { return progress(20 + percent * 80 / 100); });
}

// Control characters in the name become blanks so that the separator stays one line;
// endsWithImport() looks at a single line and would not recognise a broken one.
QString separatorLine(const QString& source)
{
    QString name = source;
    for (QChar& c : name)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return QStringLiteral("--- imported from %1 ---").arg(name);
}

// Loads the verses into a map, lets each imported note change the text held there, and at the end
// lists the texts that differ from the database. A verse that comes several times in the file thus
// builds on its own earlier result. Only the returned plan carries the changes.
ImportPlan plan(Database& database, const NotesFile& file, const QString& source)
{
    struct Verse
    {
        qint64 id;
        jet::Value original;
        QString now;          // the Note as the import leaves it so far
        bool holds = false;   // whether `now` is a note
        bool changed = false; // whether the import met it
    };
    std::unordered_map<qint64, Verse> verses;
    const std::unique_ptr<Recordset> rs = database.openRecordset(VerseTable);
    verses.reserve(size_t(rs->recordCount()));
    for (rs->moveFirst(); rs->onRow(); rs->moveNext()) {
        const auto id = wholeNumber(rs->field(VerseField::ID));
        const auto book = wholeNumber(rs->field(VerseField::Book));
        const auto chapter = wholeNumber(rs->field(VerseField::Chapter));
        const auto verse = wholeNumber(rs->field(VerseField::Verse));
        // A row without whole numbers is left out, and a note for its verse then counts as
        // missing.
        if (!id || !book || !chapter || !verse)
            continue;
        if (const auto key = verseKey(*book, *chapter, *verse)) {
            const jet::Value note = rs->field(VerseField::Note);
            // try_emplace keeps the first row when two have the same reference, so the import
            // writes to that one.
            verses.try_emplace(*key, Verse{*id, note, note.toString(), isNote(note)});
        }
    }

    ImportPlan result;
    const QString separator = separatorLine(source);
    // The pointers stay good because elements of an unordered_map do not move, and none is
    // removed.
    std::vector<Verse*> changed;
    const VerseHighlights held(database);
    std::unordered_map<qint64, int> given; // colours the plan gives, by verseKey()
    for (const ImportedNote& note : file.notes) {
        const bool holdsNote = isNote(note.stored);
        // Neither text nor colour: counted as blank, even if the verse does not exist.
        if (!holdsNote && note.colour == 0) {
            ++result.blank;
            continue;
        }
        const auto key = verseKey(note.book, note.chapter, note.verse);
        const auto found = key ? verses.find(*key) : verses.end();
        if (found == verses.end()) {
            ++result.missing;
            const std::array<int, 3> verse{note.book, note.chapter, note.verse};
            // `missing` counts each such note, but a verse is listed once, and only up to the
            // limit. The list stays short, so a linear search will do.
            if (result.leftOut.size() < size_t(MostLeftOutNamed) &&
                std::find(result.leftOut.begin(), result.leftOut.end(), verse) == result.leftOut.end())
                result.leftOut.push_back(verse);
            continue;
        }
        Verse& verse = found->second;
        // A colour already in the database stays. Of several colours for one verse in the file the
        // first wins, since try_emplace refuses the later ones.
        if (note.colour > 0 && held.colourOf(note.book, note.chapter, note.verse) == 0 &&
            given.try_emplace(*key, note.colour).second) {
            result.highlights.push_back({note.book, note.chapter, note.verse, note.colour});
            ++result.highlighted;
        }
        if (!holdsNote)
            continue;
        const QStringView text = noteBoxText(note.stored);
        // A verse without a note takes the imported one as stored, along with its dates. Dates are
        // taken over only here; a verse that already has a note gets none from the file.
        if (!verse.holds) {
            verse.now = note.stored;
            verse.holds = true;
            ++result.added;
            if (!note.changed.isEmpty())
                result.dates.push_back({note.book, note.chapter, note.verse, note.created, note.changed});
        } else if (const QStringView held = noteBoxText(verse.now); held == text || endsWithImport(held, text)) {
            // The same text is already there, as the whole note or as its last imported part, so
            // importing a file a second time does not append its notes again.
            ++result.identical;
            continue;
        } else {
            // Appended in place: the same verse met again and again grows its one text.
            verse.now.truncate(held.size());
            verse.now += QLatin1Char('\n');
            verse.now += separator;
            verse.now += QLatin1Char('\n');
            verse.now += storedNoteOf(text);
            ++result.different;
        }
        // A verse met twice is listed once, so it gets a single write with its final text.
        if (!verse.changed)
            changed.push_back(&verse);
        verse.changed = true;
    }
    // Sorted by row ID, so the order of the writes does not depend on the order of the file.
    std::sort(changed.begin(), changed.end(), [](const Verse* a, const Verse* b) { return a->id < b->id; });
    // A verse whose text came out equal to what the cell held needs no write.
    for (const Verse* verse : changed)
        if (verse->original.toString() != verse->now)
            result.writes.emplace_back(verse->id, jet::Value::fromText(verse->now));
    return result;
}

// Writes notes, dates and colours all together or not at all. It begins its transaction without
// asking whether one is open, so call it with none open.
void apply(Database& database, const ImportPlan& plan)
{
    std::vector<NoteDates::Entry> entries;
    entries.reserve(plan.dates.size());
    for (const ImportPlan::Dated& d : plan.dates)
        entries.push_back({d.book, d.chapter, d.verse, {d.created, d.changed}});
    std::vector<VerseHighlights::Highlight> colours;
    colours.reserve(plan.highlights.size());
    for (const ImportPlan::Highlight& h : plan.highlights)
        colours.push_back({h.book, h.chapter, h.verse, h.colour});
    database.beginTransaction();
    try {
        database.writeCells(VerseTable, VerseField::Note, plan.writes);
        // NoteDates reads its table when constructed, which is spared when the plan has no dates.
        // addDates() finds the transaction open and joins it, and it leaves verses that already
        // have dates as they are.
        if (!entries.empty())
            NoteDates(database).addDates(entries);
        if (!colours.empty())
            VerseHighlights(database).setColours(colours);
        database.commitTransaction();
    } catch (const StoreError&) {
        // Takes back the note texts too when only the dates or colours failed, then lets the
        // caller see the error.
        database.rollbackTransaction();
        throw;
    }
}

} // namespace NotesExchange
