/*
 * Turns the query dialog's values into one select statement and relates the entries of its book
 * list to book numbers. queryBookEntries and queryBookNumber both count from bookOffset, so they
 * agree as long as they are given the same scope.
 */
#include "search/QueryBuilder.h"

#include "store/BookTable.h"
#include "store/Quoting.h"

namespace {

constexpr QChar kQuote = QLatin1Char('"');

// The first book offered under `scope` less one: entry k of the list is book k + offset.
int bookOffset(int scope)
{
    return scope == 1 ? BookTable::OldTestamentBooks : 0;
}

} // namespace

QString queryStatement(const QueryForm& form, int oldTestamentLastId)
{
    QString sql = QStringLiteral("SELECT * FROM tblMain WHERE body like ") + containsPattern(form.texts[0], kQuote);
    if (form.scope == 1)
        sql += QStringLiteral(" AND ID>%1 ").arg(oldTestamentLastId);
    else if (form.scope == 2)
        sql += QStringLiteral(" AND ID<%1 ").arg(oldTestamentLastId + 1);
    if (form.book > 0)
        sql += QStringLiteral(" AND BOOK=%1 ").arg(form.book);
    for (int i = 0; i < 6; ++i) {
        const QString& text = form.texts[i + 1];
        if (text.isEmpty())
            continue;
        // Anything other than exactly "AND" becomes OR, so the operator's own text never enters
        // the statement.
        sql += form.operators[i] == QLatin1String("AND") ? QStringLiteral("AND") : QStringLiteral("OR");
        sql += QStringLiteral(" BODY LIKE ") + containsPattern(text, kQuote);
    }
    return sql;
}

QStringList queryBookEntries(int scope, const BookTable& books)
{
    static const char* const kWhole[] = {"All Books (Both)", "All Books (New)", "All Books (Old)"};
    const int safeScope = scope >= 0 && scope <= 2 ? scope : 0;
    QStringList entries{QString::fromLatin1(kWhole[safeScope])};
    const int first = bookOffset(safeScope) + 1;
    const int last = safeScope == 2 ? BookTable::OldTestamentBooks : BookTable::BookCount;
    for (int book = first; book <= last; ++book)
        entries.append(books.BookNames[book]);
    return entries;
}

int queryBookNumber(int scope, int entry)
{
    // Entry 0 stands for the whole scope. For scope 1 the list starts after book 39, so entry 1
    // gives 40; for scopes 0 and 2 the entry is itself the book number.
    return entry <= 0 ? 0 : entry + bookOffset(scope);
}
