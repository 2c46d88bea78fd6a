/*
 * Spreads the chapters of a part of the Bible over a fixed number of days, turns the reader's
 * progress into text and back, and works out how far that progress is ahead or behind. The two
 * plans are built once and shared: a kept key finds its plan again, and the schedule measures the
 * chapters read against the plan's day boundaries. Progress goes by how many of the plan's
 * chapters were read, not by which ones, so reading out of order counts the same.
 */
#include "app/ReadingPlan.h"

#include "store/BookTable.h"

#include <QStringList>
#include <algorithm>

namespace {

// The published chapters of each book, whatever the database read holds.
const BookTable& publishedBooks()
{
    static const BookTable books;
    return books;
}

} // namespace

ReadingPlan::ReadingPlan(Kind kind, int firstBook, int dayCount)
    : m_kind(kind)
{
    const BookTable& books = publishedBooks();
    for (int book = firstBook; book <= BookTable::BookCount; ++book)
        for (int chapter = 1; chapter <= books.BookChapterCount[book]; ++chapter)
            m_chapters.push_back({book, chapter});
    // Day d begins at chapter floor(d * N / D): the days differ by one chapter at most, and the
    // longer days lie evenly among the shorter ones.
    const qint64 n = qint64(m_chapters.size());
    // Runs to dayCount inclusive, so the last entry is N and each day's end is the next entry.
    // With 1189 chapters in 365 days the starts are 0, 3, 6, 9, 13: day 4 is the first with four
    // chapters.
    for (int d = 0; d <= dayCount; ++d)
        m_dayStart.push_back(int(d * n / dayCount));
}

const ReadingPlan& ReadingPlan::of(Kind kind)
{
    // Both plans live until the program ends, so a caller may keep the address, as
    // ReadingProgress::plan() does.
    static const ReadingPlan wholeBible(Kind::WholeBible, 1, 365);
    static const ReadingPlan newTestament(Kind::NewTestament, BookTable::OldTestamentBooks + 1, 90);
    return kind == Kind::WholeBible ? wholeBible : newTestament;
}

std::optional<ReadingPlan::Kind> ReadingPlan::kindOfKey(const QString& key)
{
    for (Kind kind : Kinds)
        if (of(kind).key() == key)
            return kind;
    return std::nullopt;
}

QString ReadingPlan::key() const
{
    // Saved settings hold these texts: under a changed key fromText() would find no plan and leave
    // out the chapters read too.
    return m_kind == Kind::WholeBible ? QStringLiteral("Bible365") : QStringLiteral("NT90");
}

QString ReadingPlan::title() const
{
    return m_kind == Kind::WholeBible ? QStringLiteral("The whole Bible in a year (365 days)")
                                      : QStringLiteral("The New Testament in 90 days");
}

std::vector<PlanChapter> ReadingPlan::day(int day) const
{
    if (day < 1 || day > dayCount())
        return {};
    return {m_chapters.begin() + m_dayStart[day - 1], m_chapters.begin() + m_dayStart[day]};
}

int ReadingPlan::dayOf(PlanChapter chapter) const
{
    // The binary search needs sorted chapters; the constructor fills them by book, then chapter,
    // which is the order PlanChapter compares in.
    const auto found = std::lower_bound(m_chapters.begin(), m_chapters.end(), chapter);
    if (found == m_chapters.end() || *found != chapter)
        return 0;
    const int index = int(found - m_chapters.begin());
    // The first day that begins after the chapter is the day after its own.
    return int(std::upper_bound(m_dayStart.begin(), m_dayStart.end(), index) - m_dayStart.begin());
}

int ReadingPlan::chaptersThrough(int day) const
{
    return m_dayStart[std::clamp(day, 0, dayCount())];
}

ReadingPlanState ReadingPlanState::fromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ReadingPlanState state;
    if (parts.size() < 2)
        return state;
    const std::optional<ReadingPlan::Kind> plan = ReadingPlan::kindOfKey(parts[0]);
    const QDate start = QDate::fromString(parts[1], Qt::ISODate);
    if (!plan || !start.isValid())
        return state;
    // Set only when both plan and date have been read, so a state never has a plan without a valid
    // start.
    state.plan = plan;
    state.start = start;
    const BookTable& books = publishedBooks();
    for (qsizetype i = 2; i < parts.size(); ++i) {
        const QStringList numbers = parts[i].split(QLatin1Char(':'));
        if (numbers.size() != 2)
            continue;
        bool bookOk = false, chapterOk = false;
        const int book = numbers[0].toInt(&bookOk);
        const int chapter = numbers[1].toInt(&chapterOk);
        // Checked against the whole Bible, not the chosen plan, so chapters outside the plan are
        // kept; planSchedule() does not count them.
        if (bookOk && chapterOk && book >= 1 && book <= BookTable::BookCount && chapter >= 1 &&
            chapter <= books.BookChapterCount[book])
            state.read.insert({book, chapter});
    }
    return state;
}

QString ReadingPlanState::toText() const
{
    if (!plan)
        return {};
    QStringList parts{ReadingPlan::of(*plan).key(), start.toString(Qt::ISODate)};
    for (const PlanChapter& c : read)
        parts << QStringLiteral("%1:%2").arg(c.book).arg(c.chapter);
    return parts.join(QLatin1Char(' '));
}

PlanSchedule planSchedule(const ReadingPlan& plan, const ReadingPlanState& state, const QDate& today)
{
    PlanSchedule s;
    s.day = int(std::clamp<qint64>(state.start.daysTo(today) + 1, -1000000, 1000000));
    for (const PlanChapter& c : state.read)
        s.chaptersRead += plan.contains(c) ? 1 : 0;
    // In the 90-day plan days 1 and 2 end after 2 and 5 chapters: four chapters read make up one
    // day, five make up two.
    while (s.daysDone < plan.dayCount() && plan.chaptersThrough(s.daysDone + 1) <= s.chaptersRead)
        ++s.daysDone;
    s.finished = s.chaptersRead == plan.chapterCount();
    // Today's own reading may still be to do: done through yesterday or through today is on time.
    const int current = std::clamp(s.day, 1, plan.dayCount());
    // On day 10, seven days done is 2 behind, nine or ten is on schedule, and twelve is 2 ahead.
    if (s.daysDone < current - 1)
        s.daysAhead = s.daysDone - (current - 1);
    else if (s.daysDone > current)
        s.daysAhead = s.daysDone - current;
    if (s.day < 1 && s.daysDone > 0)
        s.daysAhead = s.daysDone; // reading before the start: every day done is ahead
    return s;
}

QString PlanSchedule::text() const
{
    if (finished)
        return QStringLiteral("Plan finished: every chapter read");
    const auto days = [](int n) { return n == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(n); };
    if (daysAhead < 0)
        return days(-daysAhead) + QStringLiteral(" behind");
    if (daysAhead > 0)
        return days(daysAhead) + QStringLiteral(" ahead");
    return QStringLiteral("On schedule");
}
