/*
 * Composes reference and page texts from the fields of a recordset's current row, reading a Book
 * cell that is not an integer by its leading digits.
 */
#include "store/VerseText.h"

#include "store/BookTable.h"
#include "store/Recordset.h"
#include "store/VerseFields.h"

qint64 leadingNumber(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    qint64 value = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value; hence the ASCII bound.
    for (; i < n && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        // Stops while another digit still surely fits; the remaining digits are ignored.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        value = value * 10 + (text[i].unicode() - '0');
    }
    return negative ? -value : value;
}

namespace {

qint64 bookNumber(const jet::Value& v)
{
    return v.kind == jet::Value::Kind::Integer ? v.integer : leadingNumber(v.text);
}

} // namespace

QString verseReferenceOf(const Recordset& rs, const BookTable& books)
{
    return books.name(bookNumber(rs.field(VerseField::Book))) + QLatin1Char(' ') +
           rs.field(VerseField::Chapter).toString() + QLatin1Char(':') + rs.field(VerseField::Verse).toString();
}

QString pageLineOf(const Recordset& rs, const BookTable& books)
{
    return verseReferenceOf(rs, books) + rs.field(VerseField::Body).toString();
}
