/*
 * Finds the entry for one place with a single query, and builds a page's list by walking its
 * places in order, querying only where the entry added last does not reach.
 */
#include "store/CommentaryFile.h"

#include <algorithm>

CommentaryFile::CommentaryFile(const QString& path)
    : m_database(path, QStringLiteral("commentary"),
                 {"tblComment(ID, Book, Chapter, Verse, LastBook, LastChapter, LastVerse, Body)"})
{
}

std::optional<CommentaryEntry> CommentaryFile::entryFor(const StudyPlace& place) const
{
    // Ranges do not overlap: the entry is the last one that starts at the place or before it.
    std::optional<CommentaryEntry> found;
    m_database.select("SELECT ID, Book, Chapter, Verse, LastBook, LastChapter, LastVerse, Body FROM tblComment "
                      "WHERE (Book, Chapter, Verse) <= (?, ?, ?) "
                      "ORDER BY Book DESC, Chapter DESC, Verse DESC LIMIT 1",
                      {place.book, place.chapter, place.verse}, [&](const StudyDatabase::Row& row) {
                          CommentaryEntry entry{row.integer(0), {row.place(1), row.place(4)}, row.text(7)};
                          // The query compares starts only, so the row may end too early: for
                          // verse 5 it can give an entry for verses 1 to 3, which is dropped here.
                          if (entry.range.contains(place)) {
                              found = std::move(entry);
                          }
                      });
    return found;
}

QVector<CommentaryEntry> CommentaryFile::entriesFor(const QVector<StudyPlace>& places) const
{
    QVector<StudyPlace> sorted = places;
    std::sort(sorted.begin(), sorted.end());
    QVector<CommentaryEntry> entries;
    for (const StudyPlace& place : std::as_const(sorted)) {
        // Sorting makes a check of the last entry enough to avoid duplicates: once verse 1 has
        // added an entry for verses 1 to 3, verses 2 and 3 run no query.
        if (!entries.isEmpty() && entries.constLast().range.contains(place)) {
            continue;
        }
        if (std::optional<CommentaryEntry> entry = entryFor(place)) {
            entries.append(std::move(*entry));
        }
    }
    return entries;
}
