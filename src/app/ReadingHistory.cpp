/*
 * Two deques hold the places on either side of the current one, which the caller passes in and
 * which is in neither list until it is left. The nearest place is at the end of the back list but
 * at the start of the forward list, so each is trimmed at the opposite end. Going back or forward
 * moves one place out of one list and the current place into the other. Saved texts pass through
 * the same limit and are checked against the verse layout item by item.
 */
#include "app/ReadingHistory.h"

#include "app/ScriptureReference.h"

#include <QStringList>

namespace {

QString textOf(const std::deque<ReadingPlace>& places)
{
    QStringList items;
    for (const ReadingPlace& p : places)
        items << QStringLiteral("%1:%2:%3:%4").arg(p.book).arg(p.chapter).arg(p.verse).arg(p.testament);
    return items.join(QLatin1Char(','));
}

// The place that one item of a settings text names in `layout`, if any.
std::optional<ReadingPlace> placeOf(const QString& item, const VerseLayout& layout)
{
    const QStringList parts = item.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2 && parts.size() != 4)
        return std::nullopt;
    qint64 numbers[4] = {};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool read = false;
        numbers[i] = parts[i].toLongLong(&read);
        if (!read)
            return std::nullopt;
    }
    // The testament comes last in both forms: index 1 in "500:2", index 3 in "43:3:16:2".
    const qint64 testament = numbers[parts.size() - 1];
    if (testament < 0 || testament > 2)
        return std::nullopt;
    ReadingPlace place;
    place.testament = int(testament);
    if (parts.size() == 2) {
        // The earlier form: a verse ID of the database in use.
        const VerseLayout::Reference r = layout.referenceOf(numbers[0]);
        place.book = r.book;
        place.chapter = r.chapter;
        place.verse = r.verse;
    } else {
        // The range is checked before narrowing to int; otherwise 4294967297 could wrap to 1 and
        // pass for a real number.
        for (int i = 0; i < 3; ++i)
            if (numbers[i] < 1 || numbers[i] > 0x7fffffff)
                return std::nullopt;
        place.book = int(numbers[0]);
        place.chapter = int(numbers[1]);
        place.verse = int(numbers[2]);
    }
    // Book 0 can only come from the ID form, since the other form has already refused numbers
    // below 1.
    if (place.book == 0 || layout.verseId(place.book, place.chapter, place.verse) == 0)
        return std::nullopt;
    return place;
}

std::deque<ReadingPlace> placesOf(const QString& text, bool keepLast, const VerseLayout& layout)
{
    std::deque<ReadingPlace> places;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const std::optional<ReadingPlace> place = placeOf(item, layout))
            places.push_back(*place);
    }
    // Trimming follows the filtering, so rejected items use up none of the limit.
    while (int(places.size()) > ReadingHistory::Limit) {
        if (keepLast)
            places.pop_front();
        else
            places.pop_back();
    }
    return places;
}

void push(std::deque<ReadingPlace>& places, const ReadingPlace& place)
{
    places.push_back(place);
    if (int(places.size()) > ReadingHistory::Limit)
        places.pop_front();
}

} // namespace

void ReadingHistory::left(const ReadingPlace& place)
{
    // Cleared before the duplicate check, so a repeated place still drops the forward list.
    m_forward.clear();
    if (!m_back.empty() && m_back.back() == place)
        return;
    push(m_back, place);
}

std::optional<ReadingPlace> ReadingHistory::back(const ReadingPlace& current)
{
    if (m_back.empty())
        return std::nullopt;
    const ReadingPlace place = m_back.back();
    m_back.pop_back();
    // With A, B behind and C current, this returns B, leaving A behind and C ahead. push() would
    // not do here: it adds at the far end and drops the nearest place.
    m_forward.push_front(current);
    if (int(m_forward.size()) > Limit)
        m_forward.pop_back();
    return place;
}

std::optional<ReadingPlace> ReadingHistory::forward(const ReadingPlace& current)
{
    if (m_forward.empty())
        return std::nullopt;
    const ReadingPlace place = m_forward.front();
    m_forward.pop_front();
    push(m_back, current);
    return place;
}

void ReadingHistory::dropBack()
{
    if (!m_back.empty())
        m_back.pop_back();
}

void ReadingHistory::dropForward()
{
    if (!m_forward.empty())
        m_forward.pop_front();
}

QString ReadingHistory::backText() const
{
    return textOf(m_back);
}

QString ReadingHistory::forwardText() const
{
    return textOf(m_forward);
}

void ReadingHistory::restore(const QString& backText, const QString& forwardText, const VerseLayout& layout)
{
    // An empty text gives an empty list, replacing what was there.
    m_back = placesOf(backText, true, layout);
    m_forward = placesOf(forwardText, false, layout);
}
