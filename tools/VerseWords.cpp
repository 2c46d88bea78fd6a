/*
 * Takes the words of verses from marked text, through a compact tab-separated form, to the tables
 * tblWords and tblStrongs. unmarkWords separates the plain text from the spans of its words;
 * wordsTsv and parseWordsTsv write and read the compact form; writeWordsTable stores the words and
 * wordsTableHolds compares them with what is stored. Where words meet the text, both lists are
 * walked forward once, so the words must come in the order of the verses. Writer and reader share
 * tokensOf, and storing and comparing share wordRows and strongsRows, so a change in a helper
 * affects both sides.
 */
#include "VerseWords.h"

#include "OsisEntry.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <sqlite3.h>

#include <stdexcept>
#include <tuple>

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QString reference(const VerseWords& v)
{
    return QStringLiteral("book %1 %2:%3").arg(v.book).arg(v.chapter).arg(v.verse);
}

// One row of tblWords.
struct WordRow
{
    int id = 0;
    // Counts from 1 within the verse.
    int position = 0;
    // Counted from 0 in the UTF-16 units of the Body, as QString counts, not in bytes.
    int offset = 0;
    int length = 0; // of the word in characters
    QByteArray word;
    QByteArray strong; // empty for Null
    QByteArray morph;  // empty for Null
    int red = 0;
};

// The rows of the words, the verses of `text` found in its order.
QVector<WordRow> wordRows(const QVector<VerseLine>& text, const QVector<VerseWords>& words)
{
    QVector<WordRow> rows;
    qsizetype index = 0;
    for (const VerseWords& verse : words) {
        // Verses without words are passed over. The index does not go back, so a verse that comes
        // out of order, or a second time, runs to the end of the text and is refused.
        while (index < text.size() && std::tie(text.at(index).book, text.at(index).chapter, text.at(index).verse) !=
                                          std::tie(verse.book, verse.chapter, verse.verse)) {
            ++index;
        }
        if (index == text.size()) {
            fail(QStringLiteral("the words of %1 name no verse of the text, or come out of order")
                     .arg(reference(verse)));
        }
        const QString& body = text.at(index).body;
        int position = 0;
        for (const VerseWord& w : verse.words) {
            WordRow row;
            row.id = FirstId + int(index);
            row.position = ++position;
            row.offset = w.offset;
            row.length = w.length;
            // The word is cut from the Body, not taken from the caller, so the stored word and its
            // offset agree.
            row.word = body.mid(w.offset, w.length).toUtf8();
            row.strong = w.strongs.join(QLatin1Char(' ')).toUtf8();
            row.morph = w.morphs.join(QLatin1Char(' ')).toUtf8();
            row.red = w.wordsOfChrist ? 1 : 0;
            rows.append(row);
        }
        ++index;
    }
    return rows;
}

// Seven bits go into a byte, lowest first, with the high bit set while more follow: 300 becomes
// 0xAC 0x02. Values below 128, zero included, take one byte.
void appendVarint(QByteArray& out, quint32 value)
{
    while (value >= 0x80) {
        out += char(0x80 | (value & 0x7F));
        value >>= 7;
    }
    out += char(value);
}

// The rows of tblStrongs: for each number, in ascending order of the number's text, where its
// words stand.
QMap<QByteArray, QByteArray> strongsRows(const QVector<WordRow>& rows)
{
    // The map sorts by bytes, so "G10" comes before "G2". wordsTableHolds relies on this being the
    // order in which SQLite returns the numbers.
    QMap<QByteArray, QByteArray> places;
    QHash<QByteArray, int> lastId;
    for (const WordRow& row : rows) {
        // A word with several numbers is listed under each of them. A word without a number splits
        // into one empty item, which is skipped.
        for (const QByteArray& number : row.strong.split(' ')) {
            if (number.isEmpty()) {
                continue;
            }
            QByteArray& out = places[number];
            int& last = lastId[number];
            // The ID is stored as the distance from the previous place of the same number,
            // starting from 0. Places at ID 2 (position 1, offset 0, length 3) and ID 5 (position
            // 4, offset 20, length 6) give 2 1 0 3 and 3 4 20 6; a second word in the same verse
            // gives distance 0. The rows come with ascending IDs, so the unsigned distance cannot
            // wrap.
            appendVarint(out, quint32(row.id - last));
            appendVarint(out, quint32(row.position));
            appendVarint(out, quint32(row.offset));
            appendVarint(out, quint32(row.length));
            last = row.id;
        }
    }
    return places;
}

// Turns an empty value into Null, so that a word without a number or a morphology code has no
// empty string in the table.
void bindText(sqlite3_stmt* statement, int column, const QByteArray& text)
{
    if (text.isEmpty()) {
        sqlite3_bind_null(statement, column);
    } else {
        sqlite3_bind_text(statement, column, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

// SQLITE_DONE and SQLITE_ROW are how a step reports success, so they pass along with SQLITE_OK.
void check(sqlite3* db, int code, const char* what)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        const QString message =
            (code & 0xff) == SQLITE_FULL ? QStringLiteral("the disk is full") : QString::fromUtf8(sqlite3_errmsg(db));
        fail(QStringLiteral("cannot write the words (%1): %2").arg(QLatin1String(what), message));
    }
}

// A run of letters, digits, apostrophes and hyphens in a Body: the words of the compact form are
// placed by these.
struct Token
{
    int start = 0;
    // One past the last character.
    int end = 0;
};

// "Abram's well-being, 3" gives the spans 0-7, 8-18 and 20-21. The compact form counts these
// tokens, so a change to what belongs to one would shift the words in content already written.
QVector<Token> tokensOf(const QString& body)
{
    QVector<Token> tokens;
    auto inToken = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('\'') || c == QLatin1Char('-'); };
    int i = 0;
    while (i < body.size()) {
        if (!inToken(body.at(i))) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < body.size() && inToken(body.at(i))) {
            ++i;
        }
        tokens.append({start, i});
    }
    return tokens;
}

// The first token that begins at `offset` or after it; the count when none.
int firstTokenFrom(const QVector<Token>& tokens, int offset)
{
    // A token that `offset` falls inside begins before it and is therefore passed over.
    int i = 0;
    while (i < tokens.size() && tokens.at(i).start < offset) {
        ++i;
    }
    return i;
}

// Reads a number of the compact form. Refusing negative values means that a place can only move
// forward from the previous word.
int field(QStringView text, const QString& where)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0) {
        fail(QStringLiteral("%1: \"%2\" is not a whole number").arg(where, text.toString()));
    }
    return value;
}

} // namespace

// A marked word is WordStart, three fields separated by WordField (lemmas, morphology codes, "1"
// for words of Christ), WordText, the word itself and WordEnd. Offsets refer to the resulting
// text, in which runs of white space have become single blanks and those at both ends are gone.
UnmarkedText unmarkWords(const QString& marked)
{
    UnmarkedText result;
    result.text.reserve(marked.size());
    bool pendingBlank = false; // white space seen since the last character kept
    bool wordOpen = false;
    int wordStart = -1; // where the open word's first character stands in the result; -1 before it
    VerseWord word;
    qsizetype i = 0;
    while (i < marked.size()) {
        const QChar c = marked.at(i);
        if (c == QChar(WordStart)) {
            if (wordOpen) {
                fail(QStringLiteral("a word begins inside another word"));
            }
            const qsizetype textMark = marked.indexOf(QChar(WordText), i);
            if (textMark < 0) {
                fail(QStringLiteral("a word mark has no end"));
            }
            const QStringList data = marked.mid(i + 1, textMark - i - 1).split(QChar(WordField));
            if (data.size() != 3) {
                fail(QStringLiteral("a word mark does not hold three fields"));
            }
            word = VerseWord();
            // Items that strongsOfLemma does not recognize are dropped, and a number given twice
            // is kept once, at its first place.
            for (const QString& item : data.at(0).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QString number = strongsOfLemma(item);
                if (!number.isEmpty() && !word.strongs.contains(number)) {
                    word.strongs.append(number);
                }
            }
            word.morphs = data.at(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            word.wordsOfChrist = data.at(2) == QLatin1String("1");
            wordOpen = true;
            wordStart = -1;
            i = textMark + 1;
            continue;
        }
        if (c == QChar(WordEnd)) {
            if (!wordOpen) {
                fail(QStringLiteral("a word ends that did not begin"));
            }
            // Blanks at its ends are not the word's; a word of blanks only is none.
            if (wordStart >= 0) {
                word.offset = wordStart;
                // White space before the end mark is still pending and not in the text, so the
                // length stops at the last visible character.
                word.length = int(result.text.size()) - wordStart;
                result.words.append(word);
            }
            wordOpen = false;
            ++i;
            continue;
        }
        // The WordText of a proper mark was consumed together with its WordStart, so one met here
        // has no beginning.
        if (c == QChar(WordText)) {
            fail(QStringLiteral("a word mark stands alone"));
        }
        if (c.isSpace()) {
            pendingBlank = true;
        } else {
            // A blank is written when the next visible character arrives, and before wordStart is
            // taken, so it falls outside the word. With "In the " followed by the marked word "
            // beginning ", the text becomes "In the beginning" and the word has offset 7 and
            // length 9.
            if (pendingBlank && !result.text.isEmpty()) {
                result.text += QLatin1Char(' ');
            }
            pendingBlank = false;
            if (wordOpen && wordStart < 0) {
                wordStart = int(result.text.size());
            }
            result.text += c;
        }
        ++i;
    }
    if (wordOpen) {
        fail(QStringLiteral("a word is still open at the end of the verse"));
    }
    return result;
}

// Leading zeros go and the case is settled: "strong:G0026" gives "G26", "strong:h01254A" gives
// "H1254a". Anything else gives an empty string, including a number made up of zeros, since a
// digit from 1 to 9 is required.
QString strongsOfLemma(QStringView item)
{
    static const QRegularExpression pattern(QStringLiteral("^strong:([GH])0*([1-9][0-9]*)([a-z]?)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(item);
    if (!match.hasMatch()) {
        return {};
    }
    return match.captured(1).toUpper() + match.captured(2) + match.captured(3).toLower();
}

// Writes a line per verse: book, chapter, verse and the words. A word is given by the tokens
// skipped since the previous word, "+" and the further tokens it spans, then its codes. For "In
// the beginning God created", with H7225 on the first three words and H430 on "God", the words are
// "0+2:H7225 0:H430".
QByteArray wordsTsv(const QVector<VerseWords>& words, const QVector<VerseLine>& text)
{
    QByteArray out;
    qsizetype index = 0;
    for (const VerseWords& verse : words) {
        // A verse without words gets no line, so parseWordsTsv returns no entry for it.
        if (verse.words.isEmpty()) {
            continue;
        }
        while (index < text.size() && std::tie(text.at(index).book, text.at(index).chapter, text.at(index).verse) !=
                                          std::tie(verse.book, verse.chapter, verse.verse)) {
            ++index;
        }
        if (index == text.size()) {
            fail(QStringLiteral("the words of %1 name no verse of the text, or come out of order")
                     .arg(reference(verse)));
        }
        const QVector<Token> tokens = tokensOf(text.at(index).body);
        ++index;
        out += QByteArray::number(verse.book) + '\t' + QByteArray::number(verse.chapter) + '\t' +
               QByteArray::number(verse.verse) + '\t';
        int end = 0;
        int next = 0; // the first token after the previous word
        bool first = true;
        for (const VerseWord& w : verse.words) {
            for (const QString& item : w.strongs + w.morphs) {
                // These characters separate the parts of a line; a code containing one would be
                // read back as something else.
                if (item.contains(QRegularExpression(QStringLiteral("[\\s,:+!@]")))) {
                    fail(QStringLiteral("%1: the code \"%2\" cannot be written").arg(reference(verse), item));
                }
            }
            if (!first) {
                out += ' ';
            }
            first = false;
            if (w.wordsOfChrist) {
                out += '!';
            }
            // Looks for the token that starts where the word starts, then for the one that ends
            // where it ends. The word may cover several tokens and the punctuation between them.
            int from = next;
            while (from < tokens.size() && tokens.at(from).start < w.offset) {
                ++from;
            }
            int to = from;
            while (to < tokens.size() && tokens.at(to).end < w.offset + w.length) {
                ++to;
            }
            // A word that does not begin and end at token bounds is given by characters: the gap
            // after the previous word and its length. In "well-being", which is one token, the
            // words "well" and "being" become "@0,4" and "@1,5".
            if (from < tokens.size() && to < tokens.size() && tokens.at(from).start == w.offset &&
                tokens.at(to).end == w.offset + w.length) {
                out += QByteArray::number(from - next);
                if (to > from) {
                    out += '+' + QByteArray::number(to - from);
                }
            } else {
                out += '@' + QByteArray::number(w.offset - end) + ',' + QByteArray::number(w.length);
            }
            // The colon is written even without a Strong's number, because the reader expects at
            // least two parts.
            out += ':' + w.strongs.join(QLatin1Char('+')).toUtf8();
            if (!w.morphs.isEmpty()) {
                out += ':' + w.morphs.join(QLatin1Char('+')).toUtf8();
            }
            end = w.offset + w.length;
            next = firstTokenFrom(tokens, end);
        }
        out += '\n';
    }
    return out;
}

QVector<VerseWords> parseWordsTsv(const QByteArray& content, const QVector<VerseLine>& text)
{
    QVector<VerseWords> result;
    QList<QByteArray> lines = content.split('\n');
    // The newline that ends the last line leaves an empty item behind. An empty line elsewhere is
    // refused below, as it lacks the four fields.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    qsizetype index = 0;
    int lineNumber = 0;
    for (const QByteArray& rawLine : std::as_const(lines)) {
        ++lineNumber;
        const QString where = QStringLiteral("words line %1").arg(lineNumber);
        const QString line = QString::fromUtf8(rawLine);
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 4) {
            fail(QStringLiteral("%1: expected 4 tab-separated fields, found %2").arg(where).arg(fields.size()));
        }
        VerseWords verse;
        verse.book = field(fields.at(0), where);
        verse.chapter = field(fields.at(1), where);
        verse.verse = field(fields.at(2), where);
        // This search compares by order where wordsTsv tests for equality: it stops at the first
        // verse that is not before the wanted one. The text must therefore ascend by book, chapter
        // and verse.
        while (index < text.size() && std::tie(text.at(index).book, text.at(index).chapter, text.at(index).verse) <
                                          std::tie(verse.book, verse.chapter, verse.verse)) {
            ++index;
        }
        if (index == text.size() || std::tie(text.at(index).book, text.at(index).chapter, text.at(index).verse) !=
                                        std::tie(verse.book, verse.chapter, verse.verse)) {
            fail(QStringLiteral("%1: %2 is not a verse of the text, or comes out of order")
                     .arg(where, reference(verse)));
        }
        const QString& body = text.at(index).body;
        const QVector<Token> tokens = tokensOf(body);
        ++index;
        int end = 0;
        int next = 0;
        // Empty parts are kept on purpose: a doubled blank or an empty fourth field gives an item
        // without a colon, which is refused below.
        for (const QString& item : fields.at(3).split(QLatin1Char(' '))) {
            VerseWord w;
            QStringView rest(item);
            if (rest.startsWith(QLatin1Char('!'))) {
                w.wordsOfChrist = true;
                rest = rest.mid(1);
            }
            const QList<QStringView> parts = rest.split(QLatin1Char(':'));
            if (parts.size() < 2 || parts.size() > 3) {
                fail(QStringLiteral("%1: the word \"%2\" is not place:strong[:morph]").arg(where, item));
            }
            const QStringView place = parts.at(0);
            bool placed = false;
            if (place.startsWith(QLatin1Char('@'))) {
                const QList<QStringView> span = place.mid(1).split(QLatin1Char(','));
                if (span.size() == 2) {
                    w.offset = end + field(span.at(0), where);
                    w.length = field(span.at(1), where);
                    placed = true;
                }
            } else {
                const QList<QStringView> span = place.split(QLatin1Char('+'));
                if (span.size() <= 2) {
                    // Counts tokens from the first one after the previous word: with `next` at 3,
                    // "1+2" covers tokens 4 to 6. As `from` is not beyond `to`, the one test
                    // against the size covers both.
                    const int from = next + field(span.at(0), where);
                    const int to = from + (span.size() == 2 ? field(span.at(1), where) : 0);
                    if (to < tokens.size()) {
                        w.offset = tokens.at(from).start;
                        w.length = tokens.at(to).end - w.offset;
                        placed = true;
                    }
                }
            }
            // The numbers are taken as written, without strongsOfLemma. An empty part is allowed
            // and gives a word without a number.
            for (const QStringView number : parts.at(1).split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
                w.strongs.append(number.toString());
            }
            if (parts.size() == 3) {
                for (const QStringView code : parts.at(2).split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
                    w.morphs.append(code.toString());
                }
            }
            // Both forms of place meet the same rules here: the word is not empty, does not
            // overlap the one before, ends within the Body and has no blank at either end. The
            // range is tested first, so that body.at() is not reached with an index outside the
            // Body.
            if (!placed || w.length <= 0 || w.offset < end || w.offset + w.length > body.size() ||
                body.at(w.offset).isSpace() || body.at(w.offset + w.length - 1).isSpace()) {
                fail(QStringLiteral("%1: the word \"%2\" does not lie on a word of %3")
                         .arg(where, item, reference(verse)));
            }
            end = w.offset + w.length;
            // Must be the same step as in wordsTsv, or the token counts of writer and reader would
            // drift apart, above all after a word given by characters.
            next = firstTokenFrom(tokens, end);
            verse.words.append(w);
        }
        result.append(verse);
    }
    return result;
}

void writeWordsTable(sqlite3* db, const QVector<VerseLine>& text, const QVector<VerseWords>& words)
{
    // Built before the tables are created, so words that do not fit the text are refused with
    // nothing written. No transaction is opened here; undoing a partial write is up to the caller.
    const QVector<WordRow> rows = wordRows(text, words);
    check(db,
          sqlite3_exec(db,
                       "CREATE TABLE tblWords(ID INTEGER NOT NULL, Position INTEGER NOT NULL, Offset INTEGER NOT "
                       "NULL, Word TEXT NOT NULL, Strong TEXT, Morph TEXT, Red INTEGER NOT NULL, PRIMARY KEY(ID, "
                       "Position)) WITHOUT ROWID",
                       nullptr, nullptr, nullptr),
          "create");
    sqlite3_stmt* insert = nullptr;
    check(db,
          sqlite3_prepare_v2(db,
                             "INSERT INTO tblWords(ID, Position, Offset, Word, Strong, Morph, Red) "
                             "VALUES(?, ?, ?, ?, ?, ?, ?)",
                             -1, &insert, nullptr),
          "prepare");
    // The statement is a plain pointer and check() throws, so it is finalized on both ways out.
    try {
        for (const WordRow& row : rows) {
            sqlite3_bind_int(insert, 1, row.id);
            sqlite3_bind_int(insert, 2, row.position);
            sqlite3_bind_int(insert, 3, row.offset);
            // Bound directly and not through bindText, which would turn an empty word into Null, a
            // value that the column refuses.
            sqlite3_bind_text(insert, 4, row.word.constData(), int(row.word.size()), SQLITE_TRANSIENT);
            bindText(insert, 5, row.strong);
            bindText(insert, 6, row.morph);
            sqlite3_bind_int(insert, 7, row.red);
            check(db, sqlite3_step(insert), "insert");
            sqlite3_reset(insert);
        }
    } catch (...) {
        sqlite3_finalize(insert);
        throw;
    }
    sqlite3_finalize(insert);

    check(db,
          sqlite3_exec(db, "CREATE TABLE tblStrongs(Number TEXT PRIMARY KEY, Places BLOB NOT NULL) WITHOUT ROWID",
                       nullptr, nullptr, nullptr),
          "create");
    // The pointer can be reused because the first statement has been finalized. If preparing
    // fails, SQLite sets it to null and nothing is left to release.
    check(db, sqlite3_prepare_v2(db, "INSERT INTO tblStrongs(Number, Places) VALUES(?, ?)", -1, &insert, nullptr),
          "prepare");
    const QMap<QByteArray, QByteArray> places = strongsRows(rows);
    try {
        for (auto it = places.cbegin(); it != places.cend(); ++it) {
            sqlite3_bind_text(insert, 1, it.key().constData(), int(it.key().size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, it.value().constData(), int(it.value().size()), SQLITE_TRANSIENT);
            check(db, sqlite3_step(insert), "insert");
            sqlite3_reset(insert);
        }
    } catch (...) {
        sqlite3_finalize(insert);
        throw;
    }
    sqlite3_finalize(insert);
}

// Compares the stored rows with those that writeWordsTable would write now, value by value, and
// stops at the first difference. It writes nothing, but throws like wordRows when the words do not
// fit the text.
bool wordsTableHolds(sqlite3* db, const QVector<VerseLine>& text, const QVector<VerseWords>& words)
{
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT ID, Position, Offset, Word, Strong, Morph, Red FROM tblWords "
                           "ORDER BY ID, Position",
                           -1, &select, nullptr) != SQLITE_OK) {
        // A missing table or column makes preparing fail. That counts as words not held, not as an
        // error; finalizing the null statement does nothing.
        sqlite3_finalize(select);
        return false;
    }
    const QVector<WordRow> rows = wordRows(text, words);
    // The statement of the moment: the one over tblWords, then the one over tblStrongs.
    auto bytes = [&select](int column) {
        // A Null column gives a null pointer and length 0, hence an empty array, which equals the
        // empty code of a WordRow. This mirrors the Null that bindText stores.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_blob(select, column));
        return QByteArray(data, sqlite3_column_bytes(select, column));
    };
    qsizetype index = 0;
    bool same = true;
    while (same && sqlite3_step(select) == SQLITE_ROW) {
        // The table has more rows than expected.
        if (index >= rows.size()) {
            same = false;
            break;
        }
        const WordRow& row = rows.at(index++);
        same = sqlite3_column_int(select, 0) == row.id && sqlite3_column_int(select, 1) == row.position &&
               sqlite3_column_int(select, 2) == row.offset && bytes(3) == row.word && bytes(4) == row.strong &&
               bytes(5) == row.morph && sqlite3_column_int(select, 6) == row.red;
    }
    sqlite3_finalize(select);
    // Catches a table with fewer rows than expected, where the loop ended with no difference
    // found.
    if (!same || index != rows.size()) {
        return false;
    }
    if (sqlite3_prepare_v2(db, "SELECT Number, Places FROM tblStrongs ORDER BY Number", -1, &select, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(select);
        return false;
    }
    // Both sides are in byte order of the number, so one pass compares them in step. The places
    // are compared in their encoded form.
    const QMap<QByteArray, QByteArray> places = strongsRows(rows);
    auto it = places.cbegin();
    while (same && sqlite3_step(select) == SQLITE_ROW) {
        same = it != places.cend() && bytes(0) == it.key() && bytes(1) == it.value();
        if (same) {
            ++it;
        }
    }
    sqlite3_finalize(select);
    // Numbers left over in the map are missing from the table.
    return same && it == places.cend();
}
