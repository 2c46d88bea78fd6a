#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class BookTable;
class Database;
class Recordset;

// The staging database that every output goes through: a small database of its own in the data
// folder, holding one table `holytext` of one long-text column, one row per output line in
// output order. The report engine reads the lines back from it.

// Which verses an output holds, as stored in OptionNumPagesToPrint.
enum OutputExtent {
    ExtentCurrentPage = 0, // the page shown: VersesPerPage + 1 rows from the current row
    ExtentAllFound = 1,    // every row of the shared cursor
    ExtentFirstFound = 2,  // the first NumPagesToPrint rows of the shared cursor
    // The next three are read from the whole verse table, whatever the shared cursor holds.
    ExtentChapter = 3, // the chapter of the verse the page starts with
    ExtentBook = 4,    // the book of the verse the page starts with
    ExtentPassage = 5, // the typed passage of PrintPassage
};
inline constexpr int OutputExtentCount = 6;

// Whether `extent` is read from the whole verse table rather than from the shared cursor.
inline bool isPassageExtent(int extent)
{
    return extent == ExtentChapter || extent == ExtentBook || extent == ExtentPassage;
}

// The name of the staging table in the staging database (stagingFileName() in the data folder)
// and the statement that makes the table.
QString stagingTableName();
QString stagingTableStatement();

// The output line of the current row of a recordset of tblMain: the book's name, one blank, the
// chapter with a leading blank, ":", the verse, one blank and the Body as stored, as in
// "Genesis  1:1 In the beginning...". Throws StoreError when the cursor stands on no row or the
// row names no book.
QString outputLineOf(const Recordset& verses, const BookTable& books);

// The report file for a point size and a margin: the size in digits followed by "normal.rpt" for
// the minimum margin or "min.rpt" for the one-inch margin ("12normal.rpt", "15min.rpt").
QString reportNameFor(int pointSize, bool oneInchMargin);

// Deletes the staging database at `path` and the journal files SQLite may have left beside it,
// so that a new file never meets an old journal. Deletes only regular files (or links): anything
// else of those names is left alone. Throws StoreError when a file stays, after trying them all.
void deleteStagingDatabase(const QString& path);

// Makes the staging database at `path` (which must not exist) with its one empty table.
std::unique_ptr<Database> createprintdatabase(const QString& path);

// Adds the output lines of `extent` to the staging table `staging`, reading `verses` in its own
// order, all in one transaction of `database`: extent 0 from the current row, `pageRows` rows
// at most; extents 1 and 2 from the first row (unless the cursor is past the last row, when
// nothing is added), every row or `firstCount` rows at most; the passage extents (3 to 5) as 1,
// `verses` then holding the passage's rows. Any other extent adds nothing.
// Leaves the cursor of `verses` where the fill stopped. Returns the number of lines added; with
// `lines` the lines themselves are appended to it too.
// Throws StoreError; the staging database is then to be thrown away.
int fillStagingTable(Database& database, Recordset& staging, Recordset& verses, const BookTable& books, int extent,
                     int pageRows, int firstCount, QStringList* lines = nullptr);
