/*
 * Appends the terms of an advanced find to one string: testament, book, chapter, then the texts.
 * ScopeRestricted is set with the first testament or book term and decides whether "and" must
 * precede the texts.
 */
#include "search/FindCriteria.h"

#include "store/Quoting.h"

namespace {

// A non-negative number as the criterion writes it: one blank, then the digits.
QString numberText(int number)
{
    return QLatin1Char(' ') + QString::number(number);
}

QString bodyLike(const QString& text)
{
    return QStringLiteral(" body like ") + containsPattern(text, QLatin1Char('"'));
}

} // namespace

FindCriteriaText makeFindCriteria(const FindCriteriaInput& input, int oldTestamentLastId)
{
    FindCriteriaText out;
    QString& c = out.FindCriteria;
    if (input.scope == 1) {
        c += QStringLiteral(" ID>%1 ").arg(oldTestamentLastId);
        out.ScopeRestricted = true;
    } else if (input.scope == 2) {
        // The comparison is exclusive, hence the one added: with a last ID of 100 the term is
        // "ID<101" and verse 100 still matches.
        c += QStringLiteral(" ID<%1 ").arg(oldTestamentLastId + 1);
        out.ScopeRestricted = true;
    }
    if (input.book > 0) {
        if (input.scope == 1 || input.scope == 2) {
            c += QStringLiteral(" and book=") + numberText(input.book);
        } else {
            c += QStringLiteral(" book=") + numberText(input.book);
            out.ScopeRestricted = true;
        }
    }
    // This term brings its own "and", so a chapter needs a testament or book term before it.
    if (input.chapter > 0)
        c += QStringLiteral(" and chapter=") + numberText(input.chapter);
    if (out.ScopeRestricted)
        c += QStringLiteral(" and ");
    c += bodyLike(input.texts[0]);
    for (int i = 1; i <= 2; ++i)
        if (!input.texts[i].isEmpty())
            c += QLatin1Char(' ') + input.operators[i - 1] + bodyLike(input.texts[i]);
    return out;
}
