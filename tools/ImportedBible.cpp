#include "ImportedBible.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace {

// The 66 books by their OSIS names, in canonical order.
const QStringList& osisBooks()
{
    // clang-format off
    static const QStringList names = {
        "Gen", "Exod", "Lev", "Num", "Deut", "Josh", "Judg", "Ruth", "1Sam", "2Sam", "1Kgs",
        "2Kgs", "1Chr", "2Chr", "Ezra", "Neh", "Esth", "Job", "Ps", "Prov", "Eccl", "Song", "Isa",
        "Jer", "Lam", "Ezek", "Dan", "Hos", "Joel", "Amos", "Obad", "Jonah", "Mic", "Nah", "Hab",
        "Zeph", "Hag", "Zech", "Mal", "Matt", "Mark", "Luke", "John", "Acts", "Rom", "1Cor", "2Cor",
        "Gal", "Eph", "Phil", "Col", "1Thess", "2Thess", "1Tim", "2Tim", "Titus", "Phlm", "Heb",
        "Jas", "1Pet", "2Pet", "1John", "2John", "3John", "Jude", "Rev"};
    // clang-format on
    return names;
}

QString plural(int count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

qint64 VerseCollector::placeKey(int book, int chapter, int verse)
{
    return qint64(book) * 1'000'000 + qint64(chapter) * 1000 + verse;
}

int osisBookNumber(QStringView osisBook)
{
    static const QHash<QString, int> numbers = [] {
        QHash<QString, int> map;
        for (int i = 0; i < osisBooks().size(); ++i) {
            map.insert(osisBooks().at(i), i + 1);
        }
        return map;
    }();
    return numbers.value(osisBook.toString(), 0);
}

QString cleanVerseText(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            if (!clean.isEmpty() && !clean.endsWith(QLatin1Char(' '))) {
                clean += QLatin1Char(' ');
            }
        } else if (c.category() != QChar::Other_Format || c == QChar(0x200D) || c == QChar(0x200C)) {
            clean += c;
        }
    }
    if (clean.endsWith(QLatin1Char(' '))) {
        clean.chop(1);
    }
    return clean.normalized(QString::NormalizationForm_C);
}

int ImportedBible::bookCount() const
{
    QSet<int> books;
    for (const VerseLine& v : verses) {
        books.insert(v.book);
    }
    return int(books.size());
}

int ImportedBible::chapterCount() const
{
    QSet<int> chapters;
    for (const VerseLine& v : verses) {
        chapters.insert(v.book * 1000 + v.chapter);
    }
    return int(chapters.size());
}

QString ImportedBible::summary() const
{
    QString text = QStringLiteral("Imported %1, %2 and %3.")
                       .arg(plural(bookCount(), "book", "books"), plural(chapterCount(), "chapter", "chapters"),
                            plural(int(verses.size()), "verse", "verses"));
    QStringList skipped;
    if (!skippedBooks.isEmpty()) {
        int skippedVerses = 0;
        for (const int count : skippedBooks) {
            skippedVerses += count;
        }
        skipped += QStringLiteral("%1 outside the 66 (%2 in all: %3)")
                       .arg(plural(int(skippedBooks.size()), "book", "books"), plural(skippedVerses, "verse", "verses"),
                            skippedBooks.keys().join(QStringLiteral(", ")));
    }
    if (emptyVerses > 0) {
        skipped += plural(emptyVerses, "verse without text", "verses without text");
    }
    if (duplicateVerses > 0) {
        skipped += plural(duplicateVerses, "repeated verse", "repeated verses");
    }
    text += skipped.isEmpty() ? QStringLiteral(" Nothing was skipped.")
                              : QStringLiteral(" Skipped: %1.").arg(skipped.join(QStringLiteral("; ")));
    return text;
}

void VerseCollector::add(int book, const QString& bookName, int chapter, int verse, const QString& text)
{
    if (chapter < 1 || chapter > MaxChapter || verse < 1 || verse > MaxVerse) {
        throw std::runtime_error(QStringLiteral("%1 %2:%3 names no verse of a Bible (chapters run to %4, verses to %5)")
                                     .arg(bookName)
                                     .arg(chapter)
                                     .arg(verse)
                                     .arg(MaxChapter)
                                     .arg(MaxVerse)
                                     .toStdString());
    }
    const QString body = cleanVerseText(text);
    if (book < 1 || book > 66) {
        if (!body.isEmpty()) {
            ++m_bible.skippedBooks[bookName];
        }
        return;
    }
    if (body.isEmpty()) {
        m_empty.append(VerseLine{book, chapter, verse, QString()});
        return;
    }
    // A repeated place is dropped as it comes, so that a source that repeats its text is not held
    // twice; the first text of a place is kept.
    if (m_places.contains(placeKey(book, chapter, verse))) {
        ++m_bible.duplicateVerses;
        return;
    }
    m_places.insert(placeKey(book, chapter, verse));
    m_bible.verses.append(VerseLine{book, chapter, verse, body});
}

void VerseCollector::join(int book, int chapter, int verse)
{
    if (book >= 1 && book <= 66) {
        m_joined.append(VerseLine{book, chapter, verse, QString()});
    }
}

void VerseCollector::finish()
{
    QVector<VerseLine>& verses = m_bible.verses;
    auto place = [](const VerseLine& v) { return std::tie(v.book, v.chapter, v.verse); };
    std::stable_sort(verses.begin(), verses.end(),
                     [&](const VerseLine& a, const VerseLine& b) { return place(a) < place(b); });
    const auto last = std::unique(verses.begin(), verses.end(),
                                  [&](const VerseLine& a, const VerseLine& b) { return place(a) == place(b); });
    m_bible.duplicateVerses += int(verses.end() - last);
    verses.erase(last, verses.end());
    if (verses.isEmpty()) {
        throw std::runtime_error("the text holds no verse of the 66 books of the Bible");
    }
    countEmptyPlaces();
}

void VerseCollector::countEmptyPlaces()
{
    auto key = [](const VerseLine& v) { return placeKey(v.book, v.chapter, v.verse); };
    QSet<int> books;
    QSet<qint64> given; // places with text, or joined to a verse with text
    for (const VerseLine& v : std::as_const(m_bible.verses)) {
        books.insert(v.book);
        given.insert(key(v));
    }
    for (const VerseLine& v : std::as_const(m_joined)) {
        given.insert(key(v));
    }
    QSet<qint64> empty;
    for (const VerseLine& v : std::as_const(m_empty)) {
        if (books.contains(v.book) && !given.contains(key(v))) {
            empty.insert(key(v));
        }
    }
    m_bible.emptyVerses = int(empty.size());
}
