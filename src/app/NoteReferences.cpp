#include "app/NoteReferences.h"

#include "store/BookTable.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Book names and abbreviations that are also everyday English words or common first names.
const QSet<QString>& wordLikeNames()
{
    static const QSet<QString> names = {
        QStringLiteral("job"),    QStringLiteral("acts"),   QStringLiteral("act"),   QStringLiteral("numbers"),
        QStringLiteral("num"),    QStringLiteral("isa"),    QStringLiteral("amos"),  QStringLiteral("song"),
        QStringLiteral("songs"),  QStringLiteral("mark"),   QStringLiteral("mar"),   QStringLiteral("jude"),
        QStringLiteral("hos"),    QStringLiteral("ruth"),   QStringLiteral("joel"),  QStringLiteral("ezra"),
        QStringLiteral("james"),  QStringLiteral("john"),   QStringLiteral("luke"),  QStringLiteral("titus"),
        QStringLiteral("dan"),    QStringLiteral("jon"),    QStringLiteral("lam"),   QStringLiteral("mal"),
        QStringLiteral("col"),    QStringLiteral("gal"),    QStringLiteral("hag"),   QStringLiteral("mic"),
        QStringLiteral("nah"),    QStringLiteral("hab"),    QStringLiteral("cant"),  QStringLiteral("pet"),
        QStringLiteral("tim"),    QStringLiteral("sam"),    QStringLiteral("kin"),   QStringLiteral("phil"),
        QStringLiteral("est"),    QStringLiteral("tit"),    QStringLiteral("jonah"), QStringLiteral("micah"),
        QStringLiteral("daniel"), QStringLiteral("esther"),
    };
    return names;
}

// The two-letter abbreviations that spell no English word or common abbreviation; every other
// one ("Is", "Am", "Ex", "Re", "Pp") counts as word-like.
const QSet<QString>& plainTwoLetterNames()
{
    static const QSet<QString> names = {
        QStringLiteral("gn"), QStringLiteral("lv"), QStringLiteral("nm"), QStringLiteral("dt"), QStringLiteral("jg"),
        QStringLiteral("sm"), QStringLiteral("jb"), QStringLiteral("ps"), QStringLiteral("jr"), QStringLiteral("dn"),
        QStringLiteral("jl"), QStringLiteral("hb"), QStringLiteral("zp"), QStringLiteral("hg"), QStringLiteral("zc"),
        QStringLiteral("ml"), QStringLiteral("mt"), QStringLiteral("mk"), QStringLiteral("lk"), QStringLiteral("jn"),
        QStringLiteral("rm"), QStringLiteral("jm"), QStringLiteral("rv"),
    };
    return names;
}

// A chapter, perhaps with a verse, perhaps a range: "3", "3:16", "3.16", "13:4-7", "23-24",
// "1:1-2:3". No blanks inside, so that "Ps 23. 5 people" reads no verse 5.
const QRegularExpression& numbersPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"((?<![\d])(\d{1,3})(?:([:.])(\d{1,3}))?(?:[-\x{2013}\x{2014}](\d{1,3})(?:([:.])(\d{1,3}))?)?)"));
    return pattern;
}

// PCRE checks that its text is valid UTF-16 at every match, from the match's start to the text's
// end: over a long note and its many numbers that check alone grew with the square of the note's
// length (seconds on hovering a pasted text of some hundred thousand characters). The note is
// checked once (validText) and the matches skip the check.
constexpr QRegularExpression::MatchOption PreChecked = QRegularExpression::DontCheckSubjectStringMatchOption;
constexpr QRegularExpression::MatchOptions AnchoredPreChecked =
    QRegularExpression::AnchorAtOffsetMatchOption | PreChecked;

// `text` as valid UTF-16: a lone surrogate, which a paste can bring, becomes U+FFFD, in its place.
QString validText(const QString& text)
{
    if (QStringView(text).isValidUtf16())
        return text;
    QString valid = text;
    for (qsizetype i = 0; i < valid.size(); ++i) {
        const QChar c = valid.at(i);
        if (c.isHighSurrogate() && i + 1 < valid.size() && valid.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            valid[i] = QChar::ReplacementCharacter;
    }
    return valid;
}

// A time or a quantity right after the numbers: "3:16 pm", "5:30am", "10:30 o'clock". `text` is
// valid UTF-16.
bool timeFollows(const QString& text, qsizetype at)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(\G[ \t]*(?:[ap]\.?m\b\.?|o'?clock\b|hours?\b|hrs?\b|h\b|mins?\b|minutes?\b|secs?\b))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text, at, QRegularExpression::NormalMatch, AnchoredPreChecked).hasMatch();
}

// Whether the numbers that end at `at` stand alone: no letter, digit or further number follows.
bool numbersEndHere(const QString& text, qsizetype at)
{
    if (at >= text.size())
        return true;
    const QChar c = text.at(at);
    if (c.isLetterOrNumber() || c == QLatin1Char('_'))
        return false;
    const bool more = (c == QLatin1Char(':') || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QChar(0x2013) ||
                       c == QChar(0x2014)) &&
                      at + 1 < text.size() && text.at(at + 1).isDigit();
    return !more && !timeFollows(text, at);
}

bool isNameSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('.') || c == QLatin1Char('-');
}

bool isAsciiAlnum(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

struct Word
{
    qsizetype start;
    qsizetype end;
};

// The words (runs of letters and digits) that end just before the numbers at `at`, nearest
// last, at most `limit` of them: between the words blanks, dots and hyphens; between the last
// word and the numbers nothing ("rev22:21"), blanks, or a dot ("Ps. 23").
std::vector<Word> wordsBefore(const QString& text, qsizetype at, int limit)
{
    const auto blank = [&](qsizetype i) { return text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'); };
    std::vector<Word> words;
    qsizetype end = at;
    while (end > 0 && blank(end - 1))
        --end;
    if (end > 0 && text.at(end - 1) == QLatin1Char('.'))
        --end;
    while (int(words.size()) < limit) {
        qsizetype start = end;
        while (start > 0 && isAsciiAlnum(text.at(start - 1)))
            --start;
        if (start == end || (start > 0 && text.at(start - 1).isLetterOrNumber()))
            break; // no word, or one of other letters than a book's name has
        words.insert(words.begin(), Word{start, end});
        end = start;
        while (end > 0 && isNameSeparator(text.at(end - 1)))
            --end;
        if (end == start)
            break;
    }
    return words;
}

// Whether `word` is the number of a numbered book as running text writes one: 1 for "I", "II",
// "III", "First", "Second", "Third" (capitalised); -1 for the same words in lower case, which are
// then no number ("the first John 1:9"); 0 for any other word.
int numeralWord(const QString& word)
{
    static const QStringList roman = {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III")};
    static const QStringList spelled = {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")};
    if (roman.contains(word))
        return 1;
    if (spelled.contains(word) || spelled.contains(word.left(1).toUpper() + word.mid(1).toLower()))
        return word.front().isUpper() ? 1 : -1;
    if (roman.contains(word.toUpper()))
        return -1; // "i", "ii": a pronoun or a list mark
    return 0;
}

// What the words words[from..] name as a book, and whether it needs the care of a word-like name.
struct BookFound
{
    int book = 0;
    bool wordLike = false;
};

BookFound bookOf(const QString& text, const std::vector<Word>& words, std::size_t from)
{
    const QString first = text.mid(words[from].start, words[from].end - words[from].start);
    const QString last = text.mid(words.back().start, words.back().end - words.back().start);
    if (numeralWord(first) < 0 || (words.size() - from > 1 && numeralWord(last) < 0))
        return {};
    const QString name = text.mid(words[from].start, words.back().end - words[from].start);
    BookFound found;
    found.book = bookNamedExactly(name);
    if (found.book == 0)
        return {};
    if (from + 1 == words.size() && !first.front().isDigit()) {
        const QString lower = first.toLower();
        found.wordLike =
            (lower.size() <= 2 && !plainTwoLetterNames().contains(lower)) || wordLikeNames().contains(lower);
    }
    return found;
}

// The numbers of a match of numbersPattern().
struct Numbers
{
    int chapter = 0;
    int verse = 0; // 0: none written
    bool colon = false;
    QString text;        // as written
    int lastChapter = 0; // the chapter the numbers end in, as written (0: the first)
};

Numbers numbersOf(const QRegularExpressionMatch& m)
{
    Numbers n;
    n.chapter = m.captured(1).toInt();
    n.verse = m.hasCaptured(3) ? m.captured(3).toInt() : 0;
    n.colon = m.captured(2) == QLatin1String(":");
    n.text = m.captured(0);
    // "4:5-6:7" (the sixth group) and "4-6" (no verse) end in the chapter of the fourth group.
    if (m.hasCaptured(6) || (m.hasCaptured(4) && !m.hasCaptured(3)))
        n.lastChapter = m.captured(4).toInt();
    else
        n.lastChapter = n.chapter;
    return n;
}

TextReference resolved(qsizetype start, qsizetype end, int book, int chapter, int verse, const QString& numbers,
                       const VerseLayout& layout, const BookTable& books)
{
    TextReference r;
    r.start = start;
    r.length = end - start;
    r.book = book;
    r.chapter = chapter;
    r.verse = verse > 0 ? verse : 1;
    r.result = readReference(books.BookNames[book] + QLatin1Char(' ') + numbers, layout, books);
    if (r.result.ok()) {
        r.chapter = r.result.passage.firstChapter;
        r.verse = r.result.passage.firstVerse;
    }
    return r;
}

} // namespace

std::vector<TextReference> findReferences(const QString& note, const VerseLayout& layout, const BookTable& books)
{
    const QString text = validText(note);
    std::vector<TextReference> found;
    const QRegularExpression& numbers = numbersPattern();
    static const QRegularExpression goOn(QStringLiteral(R"(\G[ \t]*([,;])[ \t]*)"));
    qsizetype from = 0;
    while (from < text.size()) {
        const QRegularExpressionMatch m = numbers.match(text, from, QRegularExpression::NormalMatch, PreChecked);
        if (!m.hasMatch())
            break;
        from = m.capturedEnd();
        if (!numbersEndHere(text, m.capturedEnd()))
            continue;
        const std::vector<Word> words = wordsBefore(text, m.capturedStart(), 4);
        BookFound book;
        std::size_t first = 0;
        for (; first < words.size() && book.book == 0; ++first)
            book = bookOf(text, words, first);
        if (book.book == 0)
            continue;
        --first;
        const Numbers n = numbersOf(m);
        if (book.wordLike && (!text.at(words[first].start).isUpper() || !n.colon || n.verse == 0))
            continue;
        found.push_back(
            resolved(words[first].start, m.capturedEnd(), book.book, n.chapter, n.verse, n.text, layout, books));
        // "John 3:16,18", "Rom 8:28; 12:1", "Ps 23, 24": more of the same book.
        bool verses = n.verse > 0;
        int chapter = n.lastChapter;
        for (;;) {
            const QRegularExpressionMatch sep =
                goOn.match(text, from, QRegularExpression::NormalMatch, AnchoredPreChecked);
            if (!sep.hasMatch())
                break;
            const QRegularExpressionMatch more =
                numbers.match(text, sep.capturedEnd(), QRegularExpression::NormalMatch, AnchoredPreChecked);
            if (!more.hasMatch() || !numbersEndHere(text, more.capturedEnd()))
                break;
            const Numbers next = numbersOf(more);
            // "Rom 8:28; 1 Cor 2:9": the number of a numbered book begins the next reference.
            static const QRegularExpression bookFollows(QStringLiteral(R"(\G[ \t]*[A-Za-z])"));
            if (next.text.size() == 1 && next.chapter <= 3 &&
                bookFollows.match(text, more.capturedEnd(), QRegularExpression::NormalMatch, AnchoredPreChecked)
                    .hasMatch())
                break;
            const bool sameChapter = sep.captured(1) == QLatin1String(",") && verses && next.verse == 0;
            TextReference r;
            if (sameChapter) {
                r = resolved(more.capturedStart(), more.capturedEnd(), book.book, chapter, next.chapter,
                             QStringLiteral("%1:%2").arg(chapter).arg(next.text), layout, books);
            } else {
                r = resolved(more.capturedStart(), more.capturedEnd(), book.book, next.chapter, next.verse, next.text,
                             layout, books);
                verses = next.verse > 0;
                chapter = next.lastChapter;
            }
            found.push_back(r);
            from = more.capturedEnd();
        }
    }
    return found;
}

const TextReference* referenceAt(const std::vector<TextReference>& references, qsizetype position)
{
    for (const TextReference& r : references)
        if (position >= r.start && position < r.end())
            return &r;
    return nullptr;
}

QString missingVerseMessage(const QString& written, const TextReference& reference)
{
    return QStringLiteral("\"%1\" names no verse of this Bible: %2").arg(written, reference.result.error);
}

QString verseLinkAddress(int book, int chapter, int verse)
{
    return QStringLiteral("verse:%1.%2.%3").arg(book).arg(chapter).arg(verse);
}

std::optional<VerseLayout::Reference> verseOfLink(const QString& address)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^verse:(\d{1,2})\.(\d{1,6})\.(\d{1,6})$)"));
    const QRegularExpressionMatch m = pattern.match(address);
    if (!m.hasMatch())
        return std::nullopt;
    const VerseLayout::Reference r{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
    if (r.book < 1 || r.book > BookTable::BookCount || r.chapter < 1 || r.verse < 1)
        return std::nullopt;
    return r;
}

QString noteWithLinks(const QString& note, const VerseLayout& layout, const BookTable& books)
{
    const auto escaped = [](const QString& part) {
        return part.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    };
    QString html;
    qsizetype at = 0;
    for (const TextReference& r : findReferences(note, layout, books)) {
        html += escaped(note.mid(at, r.start - at));
        html += QStringLiteral("<a href=\"%1\">").arg(verseLinkAddress(r.book, r.chapter, r.verse));
        html += escaped(note.mid(r.start, r.length));
        html += QStringLiteral("</a>");
        at = r.end();
    }
    html += escaped(note.mid(at));
    return html;
}
