#pragma once

#include <QString>

class BookTable;
class Recordset;

// Texts that name the current row of a recordset of tblMain.

// "Genesis 1:1": book name, one blank, chapter, a colon, verse. Throws StoreError when the
// cursor stands on no row or the Book field names no book.
QString verseReferenceOf(const Recordset& rs, const BookTable& books);

// The page line of the current row: the reference followed directly by the Body.
QString pageLineOf(const Recordset& rs, const BookTable& books);

// The leading whole number of a text after leading blanks ("45abc" gives 45, "x" gives 0).
qint64 leadingNumber(const QString& text);
