#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

class SettingsStore;

// What the reader was reading at the last close, kept in the settings so that the next start
// opens there: the page's first verse (its ID and its book, chapter and verse, so that a verse
// of another database is not taken for it), the testament list's entry, query mode with the query
// dialog's values, the quick find's text, and the back and forward history.
struct LastReading
{
    qint64 id = 0; // 0: none kept
    int book = 0;
    int chapter = 0;
    int verse = 0;
    int testament = 0;
    bool query = false;
    // In query mode, whether the page showed the query's verses (false: a testament chosen during
    // the query, whose verses the page showed while query mode stayed on).
    bool queryRows = true;
    std::array<QString, 7> queryTexts;
    std::array<QString, 6> queryOperators; // "AND" or "OR"
    QString queryStrongs;                  // a query of the verses with a Strong's number: the number
    int queryScope = 0;                    // 0 to 2
    int queryBook = 0;                     // 0 to 66
    QString findText;
    QString historyBack;
    QString historyForward;

    bool operator==(const LastReading&) const = default;
};

// Reads the keys of LastReading. A key absent or garbled gives its default: a place that does
// not read as numbers in range keeps no place, a query without a first text or with an operator
// other than AND and OR is no query.
LastReading readLastReading(const SettingsStore& store);
// Writes them; throws SettingsError when the store refuses.
void writeLastReading(SettingsStore& store, const LastReading& last);
