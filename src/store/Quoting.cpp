/*
 * Wraps text as a quoted literal: delimited by ', the text it's becomes 'it''s'.
 */
#include "store/Quoting.h"

QString quotedLiteral(const QString& text, QChar quote)
{
    QString doubled = text;
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

QString containsPattern(const QString& text, QChar quote)
{
    return quotedLiteral(QLatin1Char('*') + text + QLatin1Char('*'), quote);
}
