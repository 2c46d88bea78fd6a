/*
 * Turns a LastReading into text values under fixed keys of the settings store and back. Reading
 * checks each number against its range and replaces a bad value by a default instead of reporting
 * it, so damaged settings still give a usable result. The place and the query are each accepted or
 * refused as a whole, while the other values stand alone. Both functions must agree on key names
 * and on the text form of each value.
 */
#include "app/LastReading.h"

#include "app/SettingsStore.h"

#include <QStringList>

namespace {

// A whole number from `low` to `high`, or `fallback`.
qint64 number(const SettingsStore& store, const QString& key, qint64 low, qint64 high, qint64 fallback)
{
    bool read = false;
    // An empty, non-numeric or overflowing text leaves read false. A value out of range is not
    // clamped: 70 for a range of 0 to 66 gives the fallback, not 66.
    const qint64 value = store.read(key, QString()).trimmed().toLongLong(&read);
    return read && value >= low && value <= high ? value : fallback;
}

} // namespace

LastReading readLastReading(const SettingsStore& store)
{
    LastReading last;
    const QStringList verse = store.read(QStringLiteral("LastVerse"), QString()).trimmed().split(QLatin1Char(':'));
    const qint64 id = number(store, QStringLiteral("LastVerseId"), 1, 0x7fffffff, 0);
    // "43:3:16" splits into three parts; an empty text gives one empty part and so fails here. The
    // fields are set together further down, so a bad part leaves the ID at 0 too.
    if (id > 0 && verse.size() == 3) {
        bool b = false, c = false, v = false;
        // Inside this block the local number hides the helper function of the same name.
        const int book = verse[0].toInt(&b), chapter = verse[1].toInt(&c), number = verse[2].toInt(&v);
        if (b && c && v && book >= 1 && book <= 66 && chapter >= 0 && number >= 0) {
            last.id = id;
            last.book = book;
            last.chapter = chapter;
            last.verse = number;
        }
    }
    last.testament = int(number(store, QStringLiteral("LastTestament"), 0, 2, 0));
    last.findText = store.read(QStringLiteral("LastFindText"), QString());

    for (int i = 0; i < 7; ++i)
        last.queryTexts[i] = store.read(QStringLiteral("LastQueryText%1").arg(i + 1), QString());
    bool operatorsRead = true;
    for (int i = 0; i < 6; ++i) {
        const QString op = store.read(QStringLiteral("LastQueryOperator%1").arg(i + 1), QStringLiteral("OR")).trimmed();
        // An absent key reads as "OR" and passes; "and" in lower case is stored as "OR" but still
        // turns query mode off below.
        operatorsRead = operatorsRead && (op == QLatin1String("AND") || op == QLatin1String("OR"));
        last.queryOperators[i] = op == QLatin1String("AND") ? QStringLiteral("AND") : QStringLiteral("OR");
    }
    last.queryScope = int(number(store, QStringLiteral("LastQueryScope"), 0, 2, 0));
    last.queryBook = int(number(store, QStringLiteral("LastQueryBook"), 0, 66, 0));
    last.query =
        number(store, QStringLiteral("LastQuery"), -1, 1, 0) != 0 && operatorsRead && !last.queryTexts[0].isEmpty();

    last.queryStrongs = store.read(QStringLiteral("LastQueryStrongs"), QString()).trimmed();
    // Unlike LastQuery, an absent or garbled value counts as true here.
    last.queryRows = number(store, QStringLiteral("LastQueryRows"), -1, 1, -1) != 0;

    last.historyBack = store.read(QStringLiteral("HistoryBack"), QString());
    last.historyForward = store.read(QStringLiteral("HistoryForward"), QString());
    return last;
}

void writeLastReading(SettingsStore& store, const LastReading& last)
{
    // Without a place this writes 0 and "0:0:0"; the 0 is below the reader's minimum of 1, so it
    // reads back as none.
    store.write(QStringLiteral("LastVerseId"), QString::number(last.id));
    store.write(QStringLiteral("LastVerse"),
                QStringLiteral("%1:%2:%3").arg(last.book).arg(last.chapter).arg(last.verse));
    store.write(QStringLiteral("LastTestament"), QString::number(last.testament));
    store.write(QStringLiteral("LastQuery"), last.query ? QStringLiteral("-1") : QStringLiteral("0"));
    for (int i = 0; i < 7; ++i)
        store.write(QStringLiteral("LastQueryText%1").arg(i + 1), last.queryTexts[i]);
    for (int i = 0; i < 6; ++i)
        store.write(QStringLiteral("LastQueryOperator%1").arg(i + 1), last.queryOperators[i]);
    store.write(QStringLiteral("LastQueryStrongs"), last.queryStrongs);
    store.write(QStringLiteral("LastQueryRows"), last.queryRows ? QStringLiteral("-1") : QStringLiteral("0"));
    store.write(QStringLiteral("LastQueryScope"), QString::number(last.queryScope));
    store.write(QStringLiteral("LastQueryBook"), QString::number(last.queryBook));
    store.write(QStringLiteral("LastFindText"), last.findText);
    store.write(QStringLiteral("HistoryBack"), last.historyBack);
    store.write(QStringLiteral("HistoryForward"), last.historyForward);
    store.sync();
}
