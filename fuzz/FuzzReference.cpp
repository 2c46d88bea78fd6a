// libFuzzer target: references read against a verse layout with gaps (a book missing, chapters of
// one verse, verses missing in between). Whatever is typed either names a passage or says why
// not. A passage names only verses of the layout, its numbers and IDs agree with it, it does not
// end before it starts, and written as Lectoria writes it, it reads again to the same verses.
#include "app/ScriptureReference.h"
#include "store/BookTable.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

// The verses of each chapter: a few to fifty, by book and chapter.
int versesOf(int book, int chapter)
{
    return 1 + (book * 7 + chapter * 13) % 50;
}

VerseLayout makeLayout()
{
    const QString path = QDir::temp().filePath(QStringLiteral("fuzz-reference-%1.mdb").arg(qint64(getpid())));
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        std::abort();
    sqlite3_exec(db,
                 "CREATE TABLE tblMain(ID INTEGER PRIMARY KEY, Book INTEGER, Chapter INTEGER, Verse INTEGER, "
                 "Body TEXT, Note TEXT); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tblMain VALUES (?,?,?,?,'text',NULL)", -1, &insert, nullptr);
    const BookTable published;
    int id = 2;
    for (int book = 1; book <= BookTable::BookCount; ++book) {
        if (book == 2) // no Exodus
            continue;
        for (int chapter = 1; chapter <= published.BookChapterCount[book]; ++chapter) {
            if (book == 3 && chapter == 4) // Leviticus 4 missing between its neighbours
                continue;
            for (int verse = 1; verse <= versesOf(book, chapter); ++verse) {
                if (chapter == 2 && (verse == 1 || verse == 3)) // a chapter without its first verse, and a gap
                    continue;
                sqlite3_bind_int(insert, 1, id++);
                sqlite3_bind_int(insert, 2, book);
                sqlite3_bind_int(insert, 3, chapter);
                sqlite3_bind_int(insert, 4, verse);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        }
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    VerseLayout layout;
    {
        const std::unique_ptr<Database> database = Database::open(path);
        layout = VerseLayout::read(*database);
        database->leaveClean();
    }
    QFile::remove(path);
    return layout;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A passage that names verses of the layout only, as they are numbered there.
void checkPassage(const Passage& p, const VerseLayout& layout)
{
    check(p.book >= 1 && p.book <= BookTable::BookCount);
    check(p.firstChapter >= 1 && p.firstChapter <= layout.chapterCount(p.book));
    check(p.lastChapter >= 1 && p.lastChapter <= layout.chapterCount(p.book));
    check(p.firstVerse >= 1 && p.firstVerse <= layout.verseCount(p.book, p.firstChapter));
    check(p.lastVerse >= 1 && p.lastVerse <= layout.verseCount(p.book, p.lastChapter));
    check(std::pair{p.firstChapter, p.firstVerse} <= std::pair{p.lastChapter, p.lastVerse});
    check(p.firstId > 0 && p.firstId == layout.verseId(p.book, p.firstChapter, p.firstVerse));
    check(p.lastId > 0 && p.lastId == layout.verseId(p.book, p.lastChapter, p.lastVerse));
    check(p.firstId <= p.lastId);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const VerseLayout layout = makeLayout();
    static const BookTable books;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const ReferenceResult first = readReference(text, layout, books);
    if (!first.ok()) {
        check(!first.error.isEmpty());
        check(first.candidates.size() != 1);
        return 0;
    }
    checkPassage(first.passage, layout);
    const QString written = passageText(first.passage, books);
    const ReferenceResult again = readReference(written, layout, books);
    if (!again.ok()) {
        std::fprintf(stderr, "\"%s\" does not read again: %s\n", written.toUtf8().constData(),
                     again.error.toUtf8().constData());
        std::abort();
    }
    const Passage& a = first.passage;
    const Passage& b = again.passage;
    check(a.book == b.book && a.firstChapter == b.firstChapter && a.firstVerse == b.firstVerse &&
          a.lastChapter == b.lastChapter && a.lastVerse == b.lastVerse && a.firstId == b.firstId &&
          a.lastId == b.lastId);
    return 0;
}
