#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

class Database;

// The 66 books: names, the ID of each book's first row, the number of chapters offered for it,
// the highest ID and the last ID of the Old Testament (book 39). The names are fixed; the
// numbers start as the published layout and are then read from the verse database that the
// program opens, so that books and testaments sit where that database puts them.
class BookTable
{
public:
    static constexpr int BookCount = 66;
    static constexpr int OldTestamentBooks = 39;

    BookTable(); // names and the published numbers

    // Reads the first ID of every book, its highest chapter, the highest ID and the last ID of
    // book 39 from the table tblMain. Books without rows keep their numbers; a table with the New
    // Testament and no Old has its boundary before its first ID. Throws StoreError when the
    // database has no tblMain.
    void readFrom(Database& database);

    // Index 1 to 66; index 0 is unused (empty name).
    std::array<QString, BookCount + 1> BookNames;
    std::array<qint32, BookCount + 1> BookFirstId{};
    std::array<qint16, BookCount + 1> BookChapterCount{};

    int highestId() const { return m_highestId; }
    int oldTestamentLastId() const { return m_oldTestamentLastId; }
    int newTestamentFirstId() const { return m_oldTestamentLastId + 1; }
    // The book that holds `id` (1 to 66), by the first IDs.
    int bookOfId(int id) const;
    // The name of book `number`; throws StoreError when there is no such book.
    QString name(qint64 number) const;

private:
    int m_highestId = 31155;
    int m_oldTestamentLastId = 23180;
};
