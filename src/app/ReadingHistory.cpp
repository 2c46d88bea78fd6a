#include "app/ReadingHistory.h"

#include <QStringList>

namespace {

QString textOf(const std::deque<ReadingPlace>& places)
{
    QStringList items;
    for (const ReadingPlace& p : places)
        items << QStringLiteral("%1:%2").arg(p.id).arg(p.testament);
    return items.join(QLatin1Char(','));
}

std::deque<ReadingPlace> placesOf(const QString& text, bool keepLast)
{
    std::deque<ReadingPlace> places;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().split(QLatin1Char(':'));
        if (parts.size() != 2)
            continue;
        bool idRead = false, testamentRead = false;
        const qint64 id = parts[0].toLongLong(&idRead);
        const int testament = parts[1].toInt(&testamentRead);
        if (!idRead || !testamentRead || id < 1 || testament < 0 || testament > 2)
            continue;
        places.push_back({id, testament});
    }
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

QString ReadingHistory::backText() const
{
    return textOf(m_back);
}

QString ReadingHistory::forwardText() const
{
    return textOf(m_forward);
}

void ReadingHistory::restore(const QString& backText, const QString& forwardText)
{
    m_back = placesOf(backText, true);
    m_forward = placesOf(forwardText, false);
}
