// Reading a file in Lectoria's notes format: a small JSON reader of its own over the file's bytes,
// which keeps of the document only what an import needs (the notes and a few fields of the top
// object), so that reading a file takes little more memory than the file and the notes in it.
#include "app/NoteDates.h"
#include "app/NotesExchange.h"
#include "app/VerseHighlights.h"

#include "store/BookTable.h"

#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace NotesExchange {

namespace {

const QString FormatName = QStringLiteral("lectoria-notes");

// Containers nested deeper than this are refused, as other JSON readers refuse them.
constexpr int MostDepth = 1024;
// How many bytes are read between two reports of progress.
constexpr qsizetype ProgressStep = qsizetype{256} * 1024;

// The place of byte `offset` of `data` as "line L, column C", both counted from 1, columns in
// characters.
QString placeOf(const char* data, qsizetype size, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, size);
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
qsizetype firstBadUtf8(const char* data, qsizetype size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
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

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One value of the document as far as the notes format looks at it.
struct Value
{
    enum class Kind {
        Missing,
        Null,
        Boolean,
        Number,
        Text,
        List,
        Object
    };
    Kind kind = Kind::Missing;
    double number = 0;
    QString text;

    bool isWholeNumber() const
    {
        return kind == Kind::Number && std::isfinite(number) && number == std::trunc(number) &&
               number >= double(INT_MIN) && number <= double(INT_MAX);
    }
};

// The fields of one entry of "notes" that the format knows.
struct Entry
{
    Value book;
    Value chapter;
    Value verse;
    Value note;
    Value highlight;
    Value created;
    Value changed;
};

// A field of entry `index` that must be a whole number of at least `least` (and at most `most`
// when given); sets `error` when it is not.
std::optional<int> numberField(const Value& value, int index, const char* name, int least, std::optional<int> most,
                               QString* error)
{
    if (value.kind == Value::Kind::Missing) {
        *error = QStringLiteral("Note %1: \"%2\" is missing.").arg(index).arg(QLatin1String(name));
        return std::nullopt;
    }
    if (!value.isWholeNumber()) {
        *error = QStringLiteral("Note %1: \"%2\" must be a whole number.").arg(index).arg(QLatin1String(name));
        return std::nullopt;
    }
    const int n = int(value.number);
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

std::optional<ImportedNote> noteOf(Entry& entry, int index, QString* error)
{
    const auto book = numberField(entry.book, index, "book", 1, BookTable::BookCount, error);
    if (!book)
        return std::nullopt;
    const auto chapter = numberField(entry.chapter, index, "chapter", 1, std::nullopt, error);
    if (!chapter)
        return std::nullopt;
    const auto verse = numberField(entry.verse, index, "verse", 1, std::nullopt, error);
    if (!verse)
        return std::nullopt;
    // The highlight's colour, by its name; an entry with a highlight may go without a note.
    int colour = 0;
    const Value& highlight = entry.highlight;
    if (highlight.kind != Value::Kind::Missing && highlight.kind != Value::Kind::Null) {
        colour = highlight.kind == Value::Kind::Text ? highlightColourOf(highlight.text) : 0;
        if (colour == 0) {
            QStringList names;
            for (int c = 1; c <= HighlightColourCount; ++c)
                names << highlightColourName(c);
            *error = QStringLiteral("Note %1: \"highlight\" must be one of %2.").arg(index).arg(names.join(u", "));
            return std::nullopt;
        }
    }
    // The note's dates, each a UTC time in ISO form when given.
    QString dates[2];
    const std::pair<const Value*, const char*> given[2] = {{&entry.created, "created"}, {&entry.changed, "changed"}};
    for (int d = 0; d < 2; ++d) {
        const Value& v = *given[d].first;
        if (v.kind == Value::Kind::Missing || v.kind == Value::Kind::Null)
            continue;
        if (v.kind != Value::Kind::Text || !NoteDates::isTime(v.text)) {
            *error = QStringLiteral("Note %1: \"%2\" must be a time in UTC such as \"2027-01-03T23:40:05Z\".")
                         .arg(index)
                         .arg(QLatin1String(given[d].second));
            return std::nullopt;
        }
        dates[d] = v.text;
    }
    if (dates[1].isEmpty())
        dates[1] = dates[0];
    const Value& text = entry.note;
    if (colour > 0 && (text.kind == Value::Kind::Missing || text.kind == Value::Kind::Null))
        return ImportedNote{*book, *chapter, *verse, QString(), colour, {}, {}};
    if (text.kind == Value::Kind::Missing || text.kind == Value::Kind::Null) {
        *error = QStringLiteral("Note %1: \"note\" is missing.").arg(index);
        return std::nullopt;
    }
    if (text.kind != Value::Kind::Text) {
        *error = QStringLiteral("Note %1: \"note\" must be a text.").arg(index);
        return std::nullopt;
    }
    if (text.text.isEmpty() && colour == 0) {
        *error = QStringLiteral("Note %1: \"note\" is empty.").arg(index);
        return std::nullopt;
    }
    if (!wellFormedText(text.text)) {
        *error = QStringLiteral("Note %1: \"note\" holds a NUL character or a broken surrogate pair.").arg(index);
        return std::nullopt;
    }
    return ImportedNote{*book, *chapter, *verse, std::move(entry.note.text), colour, dates[0], dates[1]};
}

// Reads the document in one pass. Each read function returns false on the first syntax error,
// which it records with its place, or when the progress report asks to stop.
class Reader
{
public:
    Reader(const char* begin, const char* end, const Progress& progress)
        : m_begin(begin)
        , m_at(begin)
        , m_end(end)
        , m_progress(progress)
        , m_reported(begin)
    {
    }

    // The whole document; false on a syntax error or a stop.
    bool document()
    {
        blanks();
        if (m_at < m_end && *m_at == '{') {
            m_topIsObject = true;
            if (!topObject())
                return false;
        } else if (!value(nullptr, 0)) {
            return false;
        }
        blanks();
        if (m_at < m_end)
            return fail("garbage at the end of the document");
        return true;
    }

    bool stopped() const { return m_stopped; }
    // The syntax error as the user reads it.
    QString syntaxError() const
    {
        return QStringLiteral("The file is not valid JSON: %1 at %2.")
            .arg(m_error, placeOf(m_begin, m_end - m_begin, m_errorAt - m_begin));
    }

    bool m_topIsObject = false;
    Value m_format;
    Value m_version;
    Value m_translation;
    Value m_notesKind;                 // Missing, or the kind of the last "notes" (List or another)
    std::vector<ImportedNote> m_notes; // the entries of the last "notes", up to the first bad one
    QString m_entryError;              // why the first bad entry of the last "notes" is bad

private:
    bool fail(const char* why)
    {
        m_error = QLatin1String(why);
        m_errorAt = m_at;
        return false;
    }

    // The error of a document that ends inside a container of `kind`.
    bool failAtEnd(Value::Kind kind)
    {
        return fail(kind == Value::Kind::Object ? "unterminated object" : "unterminated array");
    }

    void blanks()
    {
        while (m_at < m_end && isBlank(*m_at))
            ++m_at;
    }

    // Skips the blanks inside an open container of `kind`; false, with the error of a document
    // that ends inside it, when nothing follows them.
    bool blanksIn(Value::Kind kind)
    {
        blanks();
        return m_at < m_end || failAtEnd(kind);
    }

    // Whether the closing `bracket` stands next; the reader is then past it.
    bool closedBy(char bracket)
    {
        if (m_at >= m_end || *m_at != bracket)
            return false;
        ++m_at;
        return true;
    }

    bool report()
    {
        if (!m_progress || m_at - m_reported < ProgressStep)
            return true;
        m_reported = m_at;
        if (m_progress(int(100 * double(m_at - m_begin) / double(m_end - m_begin))))
            return true;
        m_stopped = true;
        return false;
    }

    // The top object: its known members are kept, the others read and left.
    bool topObject()
    {
        ++m_at;
        return members([this](const QString& key) -> bool {
            if (key == QLatin1String("notes")) {
                m_notes.clear();
                m_entryError.clear();
                if (m_at < m_end && *m_at == '[') {
                    m_notesKind.kind = Value::Kind::List;
                    return notes();
                }
                m_notesKind = Value();
                return value(&m_notesKind, 1);
            }
            if (key == QLatin1String("format"))
                return value(&m_format, 1);
            if (key == QLatin1String("version"))
                return value(&m_version, 1);
            if (key == QLatin1String("translation"))
                return value(&m_translation, 1);
            return value(nullptr, 1);
        });
    }

    // The members of an object whose "{" has been read, up to its "}"; `member` reads the value of
    // each, the reader standing on its first byte.
    template<typename Member>
    bool members(const Member& member)
    {
        blanks();
        if (closedBy('}'))
            return true;
        QString key;
        for (bool first = true;; first = false) {
            if (!blanksIn(Value::Kind::Object))
                return false;
            if (*m_at != '"')
                return fail(first ? "unterminated object" : "object is missing after a comma");
            if (!string(&key) || !blanksIn(Value::Kind::Object))
                return false;
            if (*m_at != ':')
                return fail("missing name separator");
            ++m_at;
            if (!blanksIn(Value::Kind::Object) || !member(key) || !blanksIn(Value::Kind::Object))
                return false;
            if (closedBy('}'))
                return true;
            if (*m_at != ',')
                return fail("unterminated object");
            ++m_at;
        }
    }

    // The list of notes, its "[" next.
    bool notes()
    {
        ++m_at;
        blanks();
        if (closedBy(']'))
            return true;
        for (int index = 1;; ++index) {
            if (!report() || !blanksIn(Value::Kind::List))
                return false;
            const bool wanted = m_entryError.isEmpty();
            if (*m_at == '{') {
                ++m_at;
                Entry entry;
                const bool read = members([this, wanted, &entry](const QString& key) -> bool {
                    Value* field = nullptr;
                    if (wanted) {
                        if (key == QLatin1String("book"))
                            field = &entry.book;
                        else if (key == QLatin1String("chapter"))
                            field = &entry.chapter;
                        else if (key == QLatin1String("verse"))
                            field = &entry.verse;
                        else if (key == QLatin1String("note"))
                            field = &entry.note;
                        else if (key == QLatin1String("highlight"))
                            field = &entry.highlight;
                        else if (key == QLatin1String("created"))
                            field = &entry.created;
                        else if (key == QLatin1String("changed"))
                            field = &entry.changed;
                    }
                    if (field)
                        *field = Value();
                    return value(field, 2);
                });
                if (!read)
                    return false;
                if (wanted) {
                    std::optional<ImportedNote> note = noteOf(entry, index, &m_entryError);
                    if (note)
                        m_notes.push_back(std::move(*note));
                }
            } else {
                if (!value(nullptr, 2))
                    return false;
                if (wanted)
                    m_entryError =
                        QStringLiteral("Note %1 is not an object with a book, chapter, verse and note.").arg(index);
            }
            if (!blanksIn(Value::Kind::List))
                return false;
            if (closedBy(']'))
                return true;
            if (*m_at != ',')
                return fail("missing value separator");
            ++m_at;
        }
    }

    // Any value, the reader standing on its first byte, inside `depth` containers; its kind, and
    // its number or text, go to `into` unless it is null.
    bool value(Value* into, int depth)
    {
        if (m_at >= m_end)
            return fail(depth == 0 ? "illegal value" : "unterminated object");
        switch (*m_at) {
        case '{':
        case '[': return container(into, depth);
        case '"':
            if (into)
                into->kind = Value::Kind::Text;
            return string(into ? &into->text : nullptr);
        case 't': return literal("true", into, Value::Kind::Boolean);
        case 'f': return literal("false", into, Value::Kind::Boolean);
        case 'n': return literal("null", into, Value::Kind::Null);
        default: return number(into);
        }
    }

    bool literal(const char* word, Value* into, Value::Kind kind)
    {
        const qsizetype length = qsizetype(std::strlen(word));
        if (m_end - m_at < length || std::memcmp(m_at, word, size_t(length)) != 0)
            return fail("illegal value");
        m_at += length;
        if (into)
            into->kind = kind;
        return true;
    }

    // An object or a list that nothing is kept of, read without recursion: `open` holds the kind
    // of each container that is open.
    bool container(Value* into, int depth)
    {
        if (into)
            into->kind = *m_at == '{' ? Value::Kind::Object : Value::Kind::List;
        std::vector<char> open;
        enum class Next {
            KeyOrEnd,
            Key,
            ValueOrEnd,
            Value,
            SeparatorOrEnd
        };
        Next next = Next::Value;
        for (;;) {
            if (!report())
                return false;
            blanks();
            if (m_at >= m_end)
                return open.empty() ? fail("illegal value")
                                    : failAtEnd(open.back() == '{' ? Value::Kind::Object : Value::Kind::List);
            const char c = *m_at;
            switch (next) {
            case Next::KeyOrEnd:
            case Next::Key:
                if (c == '}' && next == Next::KeyOrEnd) {
                    ++m_at;
                    open.pop_back();
                    next = Next::SeparatorOrEnd;
                    break;
                }
                if (c != '"')
                    return fail(next == Next::Key ? "object is missing after a comma" : "unterminated object");
                if (!string(nullptr) || !blanksIn(Value::Kind::Object))
                    return false;
                if (*m_at != ':')
                    return fail("missing name separator");
                ++m_at;
                next = Next::Value;
                break;
            case Next::ValueOrEnd:
                if (c == ']') {
                    ++m_at;
                    open.pop_back();
                    next = Next::SeparatorOrEnd;
                    break;
                }
                [[fallthrough]];
            case Next::Value:
                if (c == '{' || c == '[') {
                    if (depth + int(open.size()) >= MostDepth)
                        return fail("too deeply nested document");
                    open.push_back(c);
                    ++m_at;
                    next = c == '{' ? Next::KeyOrEnd : Next::ValueOrEnd;
                    break;
                }
                if (!value(nullptr, depth + int(open.size())))
                    return false;
                next = Next::SeparatorOrEnd;
                break;
            case Next::SeparatorOrEnd:
                if (c == ',') {
                    ++m_at;
                    next = open.back() == '{' ? Next::Key : Next::Value;
                } else if (c == (open.back() == '{' ? '}' : ']')) {
                    ++m_at;
                    open.pop_back();
                } else {
                    return fail(open.back() == '{' ? "unterminated object" : "missing value separator");
                }
                break;
            }
            if (open.empty())
                return true;
        }
    }

    // A number by JSON's grammar.
    bool number(Value* into)
    {
        const char* start = m_at;
        const auto digits = [this] {
            const char* from = m_at;
            while (m_at < m_end && *m_at >= '0' && *m_at <= '9')
                ++m_at;
            return m_at > from;
        };
        if (m_at < m_end && *m_at == '-')
            ++m_at;
        if (m_at >= m_end || *m_at < '0' || *m_at > '9')
            return fail(m_at == start ? "illegal value" : "illegal number");
        if (*m_at == '0')
            ++m_at;
        else
            digits();
        if (m_at < m_end && *m_at == '.') {
            ++m_at;
            if (!digits())
                return fail("illegal number");
        }
        if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at < m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            if (!digits())
                return fail("illegal number");
        }
        if (into) {
            into->kind = Value::Kind::Number;
            // A number beyond what a double holds, either way, is no whole number of a verse.
            if (std::from_chars(start, m_at, into->number).ec == std::errc::result_out_of_range)
                into->number = std::numeric_limits<double>::quiet_NaN();
        }
        return true;
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // A string, the reader standing on its opening quote; its text goes to `into` when given.
    // The bytes are well-formed UTF-8 (checked before reading).
    bool string(QString* into)
    {
        ++m_at;
        if (into)
            into->clear();
        const char* run = m_at; // the start of the bytes not yet added to `into`
        for (;;) {
            if (m_at >= m_end)
                return fail("unterminated string");
            const char c = *m_at;
            if (c == '"')
                break;
            if (c != '\\') {
                ++m_at;
                continue;
            }
            if (into)
                into->append(m_utf8.decode(QByteArrayView(run, m_at - run)));
            ++m_at;
            if (m_at >= m_end)
                return fail("unterminated string");
            char16_t unit = 0;
            switch (*m_at) {
            case '"': unit = u'"'; break;
            case '\\': unit = u'\\'; break;
            case '/': unit = u'/'; break;
            case 'b': unit = u'\b'; break;
            case 'f': unit = u'\f'; break;
            case 'n': unit = u'\n'; break;
            case 'r': unit = u'\r'; break;
            case 't': unit = u'\t'; break;
            case 'u': {
                if (m_end - m_at < 5)
                    return fail("invalid escape sequence");
                int code = 0;
                for (int k = 1; k <= 4; ++k) {
                    const int d = hexDigit(m_at[k]);
                    if (d < 0)
                        return fail("invalid escape sequence");
                    code = code * 16 + d;
                }
                m_at += 4;
                unit = char16_t(code);
                break;
            }
            default: return fail("invalid escape sequence");
            }
            ++m_at;
            if (into)
                into->append(QChar(unit));
            run = m_at;
        }
        if (into) {
            if (into->isEmpty())
                *into = m_utf8.decode(QByteArrayView(run, m_at - run));
            else
                into->append(m_utf8.decode(QByteArrayView(run, m_at - run)));
        }
        ++m_at;
        return true;
    }

    const char* m_begin;
    const char* m_at;
    const char* m_end;
    const Progress& m_progress;
    const char* m_reported;
    bool m_stopped = false;
    QString m_error;
    const char* m_errorAt = nullptr;
    // U+FEFF at the start of a piece of text is a character of it, not a byte order mark to drop.
    QStringDecoder m_utf8{QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

} // namespace

std::optional<NotesFile> parse(const QByteArray& raw, QString* error, const Progress& progress)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (raw.size() > MaxFileBytes) {
        *error = QStringLiteral("The file is larger than %1 MB, too big for a notes file.").arg(MaxFileBytes >> 20);
        return std::nullopt;
    }
    const char* begin = raw.constData();
    const char* end = begin + raw.size();
    if (raw.startsWith("\xEF\xBB\xBF"))
        begin += 3;
    if (std::all_of(begin, end, [](char c) { return isBlank(c) || c == '\v' || c == '\f'; })) {
        *error = QStringLiteral("The file is empty.");
        return std::nullopt;
    }
    if (const qsizetype bad = firstBadUtf8(begin, end - begin); bad >= 0) {
        *error = QStringLiteral("The file is not UTF-8 text (%1).").arg(placeOf(begin, end - begin, bad));
        return std::nullopt;
    }
    Reader reader(begin, end, progress);
    if (!reader.document()) {
        if (reader.stopped())
            error->clear();
        else
            *error = reader.syntaxError();
        return std::nullopt;
    }
    if (!reader.m_topIsObject) {
        *error = QStringLiteral("The file does not hold Lectoria notes: it is not a JSON object.");
        return std::nullopt;
    }
    if (reader.m_format.kind != Value::Kind::Text || reader.m_format.text != FormatName) {
        *error = QStringLiteral("The file does not hold Lectoria notes: its \"format\" is not \"%1\".").arg(FormatName);
        return std::nullopt;
    }
    const Value& version = reader.m_version;
    if (!version.isWholeNumber() || version.number < 1) {
        *error = QStringLiteral("The file's \"version\" must be a whole number from 1.");
        return std::nullopt;
    }
    if (version.number > FormatVersion) {
        *error = QStringLiteral("The file is of version %1 of the notes format, newer than this Lectoria reads "
                                "(version %2).")
                     .arg(int(version.number))
                     .arg(FormatVersion);
        return std::nullopt;
    }
    NotesFile file;
    const Value& translation = reader.m_translation;
    if (translation.kind != Value::Kind::Missing && translation.kind != Value::Kind::Text) {
        *error = QStringLiteral("The file's \"translation\" must be a text.");
        return std::nullopt;
    }
    if (!wellFormedText(translation.text)) {
        *error = QStringLiteral("The file's \"translation\" holds a NUL character or a broken surrogate pair.");
        return std::nullopt;
    }
    file.translation = translation.text;
    if (reader.m_notesKind.kind != Value::Kind::List) {
        *error = QStringLiteral("The file's \"notes\" must be a list.");
        return std::nullopt;
    }
    if (!reader.m_entryError.isEmpty()) {
        *error = reader.m_entryError;
        return std::nullopt;
    }
    file.notes = std::move(reader.m_notes);
    error->clear();
    return file;
}

} // namespace NotesExchange
