#pragma once

#include <QString>
#include <QStringList>
#include <array>

class BookTable;

// The select statement of the query dialog, built from the dialog's values alone (no widgets),
// and the book lists that the dialog offers for each scope.

// The values of the query dialog that go into the statement.
struct QueryForm
{
    std::array<QString, 7> texts;     // text 0 is the one every match contains
    std::array<QString, 6> operators; // "AND" or "OR"; operator i joins text i + 1
    int scope = 0;                    // 0 Entire Bible, 1 Only New Testament, 2 Only Old Testament
    int book = 0;                     // 0: every book of the scope; else the book number 1 to 66
};

// The statement on tblMain that finds the verses of `form`. Each text is matched anywhere in
// Body as a Like pattern, with any double-quote character in it doubled so that it is searched
// for literally. Empty texts after text 0 are left out together with their operator. The terms
// are not grouped: AND binds before OR, so a text joined by OR is not limited by scope or book.
// `oldTestamentLastId` is the ID of the last verse of book 39.
QString queryStatement(const QueryForm& form, int oldTestamentLastId);

// The entries of the book list for `scope`: entry 0 names the whole scope, the others are the
// names of the scope's books in order.
QStringList queryBookEntries(int scope, const BookTable& books);

// The book number of entry `entry` of the book list for `scope`; 0 for entry 0.
int queryBookNumber(int scope, int entry);
