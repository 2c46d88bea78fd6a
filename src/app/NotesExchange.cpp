#include "app/NotesExchange.h"

#include "store/BookTable.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace NotesExchange {

namespace {

const QString DefaultTranslation = QStringLiteral("King James Version");
const QString FormatName = QStringLiteral("lectoria-notes");

// A whole number of a row, or nothing.
std::optional<int> wholeNumber(const jet::Value& value)
{
    if (value.kind != jet::Value::Kind::Integer || value.integer < INT_MIN || value.integer > INT_MAX)
        return std::nullopt;
    return int(value.integer);
}

bool holdsNote(const jet::Value& note)
{
    return !note.isNull() && !note.toString().isEmpty();
}

// ---- writing

// The file's text is made in chunks of about ChunkSize characters, each handed on in UTF-8 as
// soon as it is complete, so that a file of every verse never stands whole in memory.
constexpr qsizetype ChunkSize = 1 << 16;

class ChunkWriter
{
public:
    explicit ChunkWriter(const std::function<bool(const QByteArray&)>& sink)
        : m_sink(sink)
    {
        out.reserve(ChunkSize + 4096);
    }
    // Hands on the text made so far once it fills a chunk (or always, at the end).
    void spill(bool end = false)
    {
        if (!m_ok || (!end && out.size() < ChunkSize))
            return;
        m_ok = m_sink(out.toUtf8());
        out.resize(0);
    }
    bool ok() const { return m_ok; }

    QString out;

private:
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

QStringView boxTextOf(const QString& stored)
{
    return QStringView(stored).chopped(stored.endsWith(QLatin1Char(' ')) ? 1 : 0);
}

void markdown(ChunkWriter& w, const std::vector<Note>& notes, const QString& translation)
{
    QString& out = w.out;
    out += QLatin1String("# Notes on the ");
    out += translation;
    out += QLatin1Char('\n');
    for (const Note& note : notes) {
        out += QLatin1String("\n## ");
        appendReference(out, note);
        out += QLatin1String("\n\n> ");
        for (const QChar c : note.body) {
            out += c;
            if (c == QLatin1Char('\n'))
                out += QLatin1String("> ");
        }
        out += QLatin1Char('\n');
        const QStringView text = boxTextOf(note.stored);
        if (!text.isEmpty()) {
            out += QLatin1Char('\n');
            out += text;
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
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}

void csv(ChunkWriter& w, const std::vector<Note>& notes)
{
    QString& out = w.out;
    out += QLatin1String("Reference,Book,Chapter,Verse,Note,Verse text\r\n");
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
        appendCsvField(out, boxTextOf(note.stored));
        out += QLatin1Char(',');
        appendCsvField(out, note.body);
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
        out += first ? QLatin1String("\n    {\"book\": ") : QLatin1String(",\n    {\"book\": ");
        first = false;
        out += QString::number(note.book);
        out += QLatin1String(", \"bookName\": ");
        appendJsonString(out, note.bookName);
        out += QLatin1String(", \"chapter\": ");
        out += QString::number(note.chapter);
        out += QLatin1String(", \"verse\": ");
        out += QString::number(note.verse);
        out += QLatin1String(", \"note\": ");
        appendJsonString(out, note.stored);
        out += QLatin1Char('}');
        w.spill();
    }
    out += notes.empty() ? QLatin1String("]\n}\n") : QLatin1String("\n  ]\n}\n");
}

// ---- reading

// The place of byte `offset` of `data` as "line L, column C", both counted from 1, columns in
// characters.
QString placeOf(const QByteArray& data, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, data.size());
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

// The offset of the first byte that does not belong to well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF), or -1 when every byte does.
qsizetype firstBadUtf8(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype size = data.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        if (i + length > size)
            return i;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80)
                return i;
        i += length;
    }
    return -1;
}

// Whether `text` is whole Unicode text: no NUL and no surrogate without its partner.
bool wellFormedText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() == 0)
            return false;
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

bool isWholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    return std::isfinite(d) && d == std::trunc(d) && d >= double(INT_MIN) && d <= double(INT_MAX);
}

// A field of note `index` that must be a whole number of at least `least` (and at most `most`
// when given).
std::optional<int> numberField(const QJsonObject& entry, int index, const char* name, int least,
                               std::optional<int> most, QString* error)
{
    const QJsonValue value = entry.value(QLatin1String(name));
    if (value.isUndefined()) {
        *error = QStringLiteral("Note %1: \"%2\" is missing.").arg(index).arg(QLatin1String(name));
        return std::nullopt;
    }
    if (!isWholeNumber(value)) {
        *error = QStringLiteral("Note %1: \"%2\" must be a whole number.").arg(index).arg(QLatin1String(name));
        return std::nullopt;
    }
    const int n = int(value.toDouble());
    if (n < least || (most && n > *most)) {
        *error = most ? QStringLiteral("Note %1: \"%2\" must be from %3 to %4, not %5.")
                            .arg(index)
                            .arg(QLatin1String(name))
                            .arg(least)
                            .arg(*most)
                            .arg(n)
                      : QStringLiteral("Note %1: \"%2\" must be %3 or more, not %4.")
                            .arg(index)
                            .arg(QLatin1String(name))
                            .arg(least)
                            .arg(n);
        return std::nullopt;
    }
    return n;
}

std::optional<ImportedNote> noteOf(const QJsonValue& value, int index, QString* error)
{
    if (!value.isObject()) {
        *error = QStringLiteral("Note %1 is not an object with a book, chapter, verse and note.").arg(index);
        return std::nullopt;
    }
    const QJsonObject entry = value.toObject();
    ImportedNote note;
    const auto book = numberField(entry, index, "book", 1, BookTable::BookCount, error);
    if (!book)
        return std::nullopt;
    const auto chapter = numberField(entry, index, "chapter", 1, std::nullopt, error);
    if (!chapter)
        return std::nullopt;
    const auto verse = numberField(entry, index, "verse", 1, std::nullopt, error);
    if (!verse)
        return std::nullopt;
    const QJsonValue text = entry.value(QLatin1String("note"));
    if (text.isUndefined() || text.isNull()) {
        *error = QStringLiteral("Note %1: \"note\" is missing.").arg(index);
        return std::nullopt;
    }
    if (!text.isString()) {
        *error = QStringLiteral("Note %1: \"note\" must be a text.").arg(index);
        return std::nullopt;
    }
    note.stored = text.toString();
    if (note.stored.isEmpty()) {
        *error = QStringLiteral("Note %1: \"note\" is empty.").arg(index);
        return std::nullopt;
    }
    if (!wellFormedText(note.stored)) {
        *error = QStringLiteral("Note %1: \"note\" holds a NUL character or a broken surrogate pair.").arg(index);
        return std::nullopt;
    }
    note.book = *book;
    note.chapter = *chapter;
    note.verse = *verse;
    return note;
}

// The key of a verse by book, chapter and verse; chapters and verses beyond 2^28 name no verse.
std::optional<qint64> verseKey(qint64 book, qint64 chapter, qint64 verse)
{
    constexpr qint64 limit = qint64(1) << 28;
    if (book < 0 || book > 255 || chapter < 0 || chapter >= limit || verse < 0 || verse >= limit)
        return std::nullopt;
    return (book << 56) | (chapter << 28) | verse;
}

// Whether `held` (a box text) already ends with `text` below a separator line of an import.
bool endsWithImport(const QString& held, const QString& text)
{
    const QString tail = QLatin1Char('\n') + text;
    if (!held.endsWith(tail))
        return false;
    const QString before = held.left(held.size() - tail.size());
    const QString line = before.mid(before.lastIndexOf(QLatin1Char('\n')) + 1);
    return line.startsWith(QLatin1String("--- imported from ")) && line.endsWith(QLatin1String(" ---"));
}

} // namespace

Format formatOfFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return Format::Csv;
    if (suffix == QLatin1String("json"))
        return Format::Json;
    return Format::Markdown;
}

QString boxText(const QString& stored)
{
    return boxTextOf(stored).toString();
}

QString translationName(Database& database)
{
    try {
        const std::unique_ptr<Recordset> rs = database.openRecordset(QStringLiteral("tblTranslation"));
        const int name = rs->fieldIndex(u"Name");
        if (name >= 0 && rs->onRow()) {
            const QString text = rs->field(name).toString().trimmed();
            if (!text.isEmpty())
                return text;
        }
    } catch (const StoreError&) {
        // No such table: the verse database that the program ships.
    }
    return DefaultTranslation;
}

std::vector<Note> notesOf(Database& database, const BookTable& books)
{
    std::vector<Note> notes;
    const std::unique_ptr<Recordset> rs = database.openRecordset(VerseTable);
    notes.reserve(size_t(rs->recordCount()));
    for (rs->moveFirst(); rs->onRow(); rs->moveNext()) {
        const jet::Value stored = rs->field(VerseField::Note);
        if (!holdsNote(stored))
            continue;
        Note note;
        note.book = wholeNumber(rs->field(VerseField::Book)).value_or(0);
        note.chapter = wholeNumber(rs->field(VerseField::Chapter)).value_or(0);
        note.verse = wholeNumber(rs->field(VerseField::Verse)).value_or(0);
        note.bookName = note.book >= 1 && note.book <= BookTable::BookCount ? books.BookNames[note.book]
                                                                            : QString::number(note.book);
        note.body = rs->field(VerseField::Body).toString();
        note.stored = stored.toString();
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
    w.spill(true);
    return w.ok();
}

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
    QSaveFile file(path);
    const auto failed = [&] {
        // A write cut short by a full disk tells no cause of its own.
        QString why = file.errorString();
        if (file.error() == QFileDevice::NoError || why.isEmpty() || why == QLatin1String("Unknown error"))
            why = QStringLiteral("the disk took only part of it (it may be full)");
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
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    };
    if (!render(notes, format, translation, exported, sink) || !file.commit())
        return failed();
    return {};
}

QDateTime exportTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc());
}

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

std::optional<NotesFile> parse(const QByteArray& raw, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (raw.size() > MaxFileBytes) {
        *error = QStringLiteral("The file is larger than %1 MB, too big for a notes file.").arg(MaxFileBytes >> 20);
        return std::nullopt;
    }
    QByteArray data = raw;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    if (data.trimmed().isEmpty()) {
        *error = QStringLiteral("The file is empty.");
        return std::nullopt;
    }
    if (const qsizetype bad = firstBadUtf8(data); bad >= 0) {
        *error = QStringLiteral("The file is not UTF-8 text (%1).").arg(placeOf(data, bad));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("The file is not valid JSON: %1 at %2.")
                     .arg(parseError.errorString(), placeOf(data, parseError.offset));
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("The file does not hold Lectoria notes: it is not a JSON object.");
        return std::nullopt;
    }
    const QJsonObject top = document.object();
    if (top.value(QLatin1String("format")).toString() != FormatName) {
        *error = QStringLiteral("The file does not hold Lectoria notes: its \"format\" is not \"%1\".").arg(FormatName);
        return std::nullopt;
    }
    const QJsonValue version = top.value(QLatin1String("version"));
    if (!isWholeNumber(version) || version.toDouble() < 1) {
        *error = QStringLiteral("The file's \"version\" must be a whole number from 1.");
        return std::nullopt;
    }
    if (version.toDouble() > FormatVersion) {
        *error = QStringLiteral("The file is of version %1 of the notes format, newer than this Lectoria reads "
                                "(version %2).")
                     .arg(int(version.toDouble()))
                     .arg(FormatVersion);
        return std::nullopt;
    }
    NotesFile file;
    const QJsonValue translation = top.value(QLatin1String("translation"));
    if (!translation.isUndefined() && !translation.isString()) {
        *error = QStringLiteral("The file's \"translation\" must be a text.");
        return std::nullopt;
    }
    file.translation = translation.toString();
    const QJsonValue notes = top.value(QLatin1String("notes"));
    if (!notes.isArray()) {
        *error = QStringLiteral("The file's \"notes\" must be a list.");
        return std::nullopt;
    }
    const QJsonArray list = notes.toArray();
    file.notes.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        std::optional<ImportedNote> note = noteOf(list.at(i), int(i + 1), error);
        if (!note)
            return std::nullopt;
        file.notes.push_back(std::move(*note));
    }
    error->clear();
    return file;
}

std::optional<NotesFile> readFile(const QString& path, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The file %1 cannot be read: %2.")
                     .arg(QDir::toNativeSeparators(path),
                          QFileInfo(path).isDir() ? QStringLiteral("it is a folder") : file.errorString());
        return std::nullopt;
    }
    // One byte more than the largest file read tells a file that is too big, however it came.
    const QByteArray data = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *error =
            QStringLiteral("The file %1 cannot be read: %2.").arg(QDir::toNativeSeparators(path), file.errorString());
        return std::nullopt;
    }
    return parse(data, error);
}

QString separatorLine(const QString& source)
{
    QString name = source;
    for (QChar& c : name)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return QStringLiteral("--- imported from %1 ---").arg(name);
}

ImportPlan plan(Database& database, const NotesFile& file, const QString& source)
{
    struct Verse
    {
        qint64 id;
        jet::Value original;
        QString now; // the Note as the import leaves it so far
    };
    std::unordered_map<qint64, Verse> verses;
    const std::unique_ptr<Recordset> rs = database.openRecordset(VerseTable);
    verses.reserve(size_t(rs->recordCount()));
    for (rs->moveFirst(); rs->onRow(); rs->moveNext()) {
        const auto id = wholeNumber(rs->field(VerseField::ID));
        const auto book = wholeNumber(rs->field(VerseField::Book));
        const auto chapter = wholeNumber(rs->field(VerseField::Chapter));
        const auto verse = wholeNumber(rs->field(VerseField::Verse));
        if (!id || !book || !chapter || !verse)
            continue;
        if (const auto key = verseKey(*book, *chapter, *verse)) {
            const jet::Value note = rs->field(VerseField::Note);
            verses.try_emplace(*key, Verse{*id, note, note.toString()});
        }
    }

    ImportPlan result;
    const QString separator = separatorLine(source);
    std::vector<Verse*> changed;
    for (const ImportedNote& note : file.notes) {
        const auto key = verseKey(note.book, note.chapter, note.verse);
        const auto found = key ? verses.find(*key) : verses.end();
        if (found == verses.end()) {
            ++result.missing;
            continue;
        }
        Verse& verse = found->second;
        const QString held = boxText(verse.now);
        const QString text = boxText(note.stored);
        if (held.isEmpty()) {
            if (verse.now == note.stored) {
                ++result.identical;
                continue;
            }
            verse.now = note.stored;
            ++result.added;
        } else if (held == text || text.isEmpty() || endsWithImport(held, text)) {
            ++result.identical;
            continue;
        } else {
            verse.now = held + QLatin1Char('\n') + separator + QLatin1Char('\n') + text + QLatin1Char(' ');
            ++result.different;
        }
        changed.push_back(&verse);
    }
    std::sort(changed.begin(), changed.end(), [](const Verse* a, const Verse* b) { return a->id < b->id; });
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (const Verse* verse : changed)
        if (verse->original.toString() != verse->now)
            result.writes.emplace_back(verse->id, jet::Value::fromText(verse->now));
    return result;
}

void apply(Database& database, const ImportPlan& plan)
{
    database.writeCells(VerseTable, VerseField::Note, plan.writes);
}

} // namespace NotesExchange
