/*
 * Builds a query from tagged verses in two independent parts: up to seven distinct words ranked by
 * frequency, and an SQL statement that selects the verses by ID.
 */
#include "app/StrongsQuery.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

StrongsQuery strongsQuery(const QVector<strongs::Verse>& verses)
{
    StrongsQuery query;
    // Without this the statement would end in a bare WHERE.
    if (verses.isEmpty())
        return query;
    QHash<QString, int> counts;
    for (const strongs::Verse& v : verses)
        for (const strongs::Word& w : v.words)
            ++counts[w.text.toLower()];
    QStringList tagged = counts.keys();
    // Equal counts fall back to alphabetical order, because QHash gives its keys in no fixed order
    // and the choice would vary between runs.
    std::sort(tagged.begin(), tagged.end(), [&counts](const QString& a, const QString& b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
    });
    // A phrase that holds a word chosen already ("the love" after "love") is coloured with it.
    QStringList words;
    // Only words ranked earlier can cover a later one. After "love", "the love" is dropped but
    // "loved" stays, as \b needs a whole word.
    for (const QString& t : tagged) {
        const bool covered = std::any_of(words.begin(), words.end(), [&t](const QString& chosen) {
            return QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(chosen) +
                                      QStringLiteral("\\b"))
                .match(t)
                .hasMatch();
        });
        if (!covered)
            words << t;
    }
    for (int i = 0; i < 7 && i < words.size(); ++i)
        query.words[size_t(i)] = words[i];
    QStringList criteria;
    criteria.reserve(verses.size());
    for (const strongs::Verse& v : verses)
        criteria << QStringLiteral("ID=%1").arg(v.id);
    query.sql = QStringLiteral("SELECT * FROM tblMain WHERE ") + criteria.join(QStringLiteral(" OR "));
    return query;
}
