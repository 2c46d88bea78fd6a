/*
 * Converts places of the Bible between their forms: rows of the session, OSIS strings, readable
 * names and the position of the main window. osisRange() parses a reference into a StudyRange,
 * rangeText() names such a range, and openInMain() jumps to its first verse, using rangeText() to
 * word a refusal. In these ranges verse 0 stands for a chapter without a verse, so code that needs
 * a real verse raises it to 1. pagePlaces() goes the other way and reads the places from the
 * session's cursor, which it moves and must put back.
 */
#include "study/StudyLinks.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/ScriptureReference.h"
#include "reader/ReaderWindow.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// The OSIS names of the 66 books, in the order of bible.mdb.
const char* const OsisBooks[] = {"Gen",  "Exod",   "Lev",    "Num",   "Deut", "Josh",  "Judg", "Ruth", "1Sam", "2Sam",
                                 "1Kgs", "2Kgs",   "1Chr",   "2Chr",  "Ezra", "Neh",   "Esth", "Job",  "Ps",   "Prov",
                                 "Eccl", "Song",   "Isa",    "Jer",   "Lam",  "Ezek",  "Dan",  "Hos",  "Joel", "Amos",
                                 "Obad", "Jonah",  "Mic",    "Nah",   "Hab",  "Zeph",  "Hag",  "Zech", "Mal",  "Matt",
                                 "Mark", "Luke",   "John",   "Acts",  "Rom",  "1Cor",  "2Cor", "Gal",  "Eph",  "Phil",
                                 "Col",  "1Thess", "2Thess", "1Tim",  "2Tim", "Titus", "Phlm", "Heb",  "Jas",  "1Pet",
                                 "2Pet", "1John",  "2John",  "3John", "Jude", "Rev"};

// Gives 1 for "Gen" up to 66 for "Rev", in upper or lower case, and 0 for an unknown name, which
// osisRange() rejects. The table is built at the first call and kept.
int osisBook(QStringView name)
{
    static const QHash<QString, int> numbers = [] {
        QHash<QString, int> map;
        for (int i = 0; i < 66; ++i)
            map.insert(QString::fromLatin1(OsisBooks[i]).toLower(), i + 1);
        return map;
    }();
    return numbers.value(name.toString().toLower(), 0);
}

} // namespace

QString studyDataFolder()
{
    QString path = appState().Settings.DataPath;
    // An empty path stays empty: adding the slash would turn it into the root of the file system.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QVector<StudyFileEntry> studyWorks(const QString& kind)
{
    return studyFiles(studyDataFolder(), kind);
}

QVector<StudyPlace> pagePlaces(ReaderSession& session)
{
    QVector<StudyPlace> places;
    Recordset* rs = session.CurrentRecordset();
    if (!rs)
        return places;
    // The setting is one less than the rows of a page: 9 gives ten places.
    const int verses = appState().VersesPerPage + 1;
    // Counts the steps really made. Near the end of the records the loop stops early, and going
    // back by `verses` would land before the starting verse.
    int moved = 0;
    for (int count = 0; count < verses; ++count) {
        if (rs->bof())
            rs->moveFirst();
        if (rs->eof())
            break;
        places.push_back({rs->field(VerseField::Book).toString().toInt(),
                          rs->field(VerseField::Chapter).toString().toInt(),
                          rs->field(VerseField::Verse).toString().toInt()});
        ++moved;
        rs->moveNext();
    }
    for (int i = 0; i < moved; ++i)
        rs->movePrevious();
    return places;
}

std::optional<StudyRange> osisRange(QStringView osisRef)
{
    // Book.Chapter[.Verse], and after '-' the same, or the book left out, or a verse alone.
    static const QRegularExpression place(QStringLiteral(R"(^([1-3]?[A-Za-z]+)\.(\d+)(?:\.(\d+))?$)"));
    static const QRegularExpression bare(QStringLiteral(R"(^(\d+)(?:\.(\d+))?$)"));
    const qsizetype dash = osisRef.indexOf(QLatin1Char('-'));
    const QString from = osisRef.left(dash < 0 ? osisRef.size() : dash).trimmed().toString();
    const QRegularExpressionMatch first = place.match(from);
    if (!first.hasMatch())
        return std::nullopt;
    StudyRange range;
    // A missing verse group is an empty view, which toInt() turns into 0, the mark of a whole
    // chapter.
    range.first = {osisBook(first.capturedView(1)), first.capturedView(2).toInt(), first.capturedView(3).toInt()};
    // Without a dash this is the complete result; with a short end it supplies the parts left out.
    // For "Gen.1.1-3" it holds {1, 1, 1}, and the bare 3 changes the verse alone, giving {1, 1,
    // 3}.
    range.last = range.first;
    if (dash >= 0) {
        const QString to = osisRef.mid(dash + 1).trimmed().toString();
        const QRegularExpressionMatch full = place.match(to);
        const QRegularExpressionMatch shortForm = bare.match(to);
        if (full.hasMatch()) {
            range.last = {osisBook(full.capturedView(1)), full.capturedView(2).toInt(), full.capturedView(3).toInt()};
        } else if (shortForm.hasMatch() && shortForm.capturedView(2).isEmpty()) {
            // "Gen.1.1-3": verses of the same chapter; "Ps.23-24": chapters.
            if (range.first.verse > 0)
                range.last.verse = shortForm.capturedView(1).toInt();
            else
                range.last.chapter = shortForm.capturedView(1).toInt();
        } else if (shortForm.hasMatch()) {
            // Chapter and verse without a book: "Gen.1.31-2.3" ends at {1, 2, 3}, the book coming
            // from the start.
            range.last.chapter = shortForm.capturedView(1).toInt();
            range.last.verse = shortForm.capturedView(2).toInt();
        } else {
            return std::nullopt;
        }
    }
    // Catches unknown books, chapter 0, a chapter number too large for an int (toInt() gives 0)
    // and a range that runs backwards. Whether the verse exists is not tested here; openInMain()
    // asks the verse layout.
    if (range.first.book == 0 || range.last.book == 0 || range.first.chapter < 1 || range.last.chapter < 1 ||
        range.last < range.first)
        return std::nullopt;
    return range;
}

QString rangeText(const StudyRange& range, const BookTable& books)
{
    // A book without a name is shown by its number. openInMain() calls rangeText() outside its try
    // block, so the error must not leave this lambda.
    auto bookName = [&books](int book) {
        try {
            return books.name(book);
        } catch (const StoreError&) {
            return QString::number(book);
        }
    };
    auto placeText = [&](const StudyPlace& p) {
        return p.verse > 0 ? QStringLiteral("%1 %2:%3").arg(bookName(p.book)).arg(p.chapter).arg(p.verse)
                           : QStringLiteral("%1 %2").arg(bookName(p.book)).arg(p.chapter);
    };
    const StudyPlace& a = range.first;
    const StudyPlace& b = range.last;
    if (a == b)
        return placeText(a);
    if (a.book != b.book)
        return placeText(a) + QStringLiteral(" - ") + placeText(b);
    // One chapter with a starting verse: {1, 1, 3} to {1, 1, 5} adds "-5".
    if (a.chapter == b.chapter && a.verse > 0)
        return placeText(a) + QStringLiteral("-%1").arg(b.verse);
    // Whole chapters of one book: {19, 23, 0} to {19, 24, 0} adds "-24".
    if (a.verse == 0 && b.verse == 0)
        return placeText(a) + QStringLiteral("-%1").arg(b.chapter);
    // The end needs its chapter as well: {1, 1, 31} to {1, 2, 3} adds "-2:3". The maximum keeps a
    // verse 0 from being printed.
    return placeText(a) + QStringLiteral("-%1:%2").arg(b.chapter).arg(std::max(b.verse, 1));
}

// Two tests in order: verseId() tells whether the Bible read has the verse at all, then goToId()
// whether the records shown hold it. Each refusal thus gets its own sentence, and a StoreError
// from either becomes a sentence too.
QString openInMain(ReaderWindow& main, const StudyRange& range)
{
    ReaderSession& s = main.session();
    const StudyPlace& p = range.first;
    const int verse = std::max(p.verse, 1);
    // Both ends are the same verse, so rangeText() names one place and not the whole range.
    const QString named =
        rangeText({StudyPlace{p.book, p.chapter, verse}, StudyPlace{p.book, p.chapter, verse}}, s.Books);
    try {
        const qint64 id = s.verseLayout().verseId(p.book, p.chapter, verse);
        if (id == 0) {
            const QString title = s.translationTitle();
            // Both strings go in through one arg() call, so a "%1" inside a title is not taken for
            // a place marker.
            return title.isEmpty() ? QStringLiteral("%1 is not in the Bible read.").arg(named)
                                   : QStringLiteral("%1 is not in %2.").arg(named, title.simplified());
        }
        if (!s.goToId(id))
            return s.QueryActive ? QStringLiteral("%1 is not among the verses found.").arg(named)
                                 : QStringLiteral("%1 is not in the testament shown.").arg(named);
    } catch (const StoreError& e) {
        return QStringLiteral("%1 cannot be opened: %2").arg(named, e.description());
    }
    return QString();
}
