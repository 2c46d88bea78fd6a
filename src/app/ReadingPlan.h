#pragma once

#include <QDate>
#include <QString>
#include <compare>
#include <optional>
#include <set>
#include <vector>

// A chapter of the Bible by its reference: book 1 to 66 and chapter from 1. It names the same
// chapter in every translation; it is never a row ID.
struct PlanChapter
{
    int book = 0;
    int chapter = 0;
    auto operator<=>(const PlanChapter&) const = default;
};

// A plan for reading a part of the Bible in a fixed number of days: every chapter of the part
// exactly once, in Bible order, spread over the days by chapters so that no two days differ by
// more than one chapter (the whole Bible: 1,189 chapters in 365 days of three or four; the New
// Testament: 260 chapters in 90 days of two or three). The chapters per book are the published
// ones, the same for every translation, so that a plan never changes with the Bible read.
class ReadingPlan
{
public:
    enum class Kind {
        WholeBible,
        NewTestament
    };
    static constexpr Kind Kinds[] = {Kind::WholeBible, Kind::NewTestament};

    static const ReadingPlan& of(Kind kind);
    // The plan whose key is `key`; none for another text.
    static std::optional<Kind> kindOfKey(const QString& key);

    Kind kind() const { return m_kind; }
    // The name under which the settings keep the plan ("Bible365", "NT90").
    QString key() const;
    // What the reader is shown ("The whole Bible in a year (365 days)").
    QString title() const;

    int dayCount() const { return int(m_dayStart.size()) - 1; }
    int chapterCount() const { return int(m_chapters.size()); }
    const std::vector<PlanChapter>& chapters() const { return m_chapters; }
    // The chapters of day `day` (1 to dayCount()); none for a day outside the plan.
    std::vector<PlanChapter> day(int day) const;
    // The day whose reading holds `chapter`; 0 when the plan does not hold it.
    int dayOf(PlanChapter chapter) const;
    bool contains(PlanChapter chapter) const { return dayOf(chapter) > 0; }
    // The number of chapters of days 1 to `day`.
    int chaptersThrough(int day) const;

private:
    ReadingPlan(Kind kind, int firstBook, int dayCount);

    Kind m_kind;
    std::vector<PlanChapter> m_chapters; // in Bible order
    std::vector<int> m_dayStart;         // day d (1-based) is m_chapters[m_dayStart[d-1] .. m_dayStart[d])
};

// What the reader keeps of a reading plan: the plan chosen, the day it started and the chapters
// read. Its text form, as the settings keep it, is the plan's key, the start date (ISO) and the
// chapters read as "book:chapter", separated by blanks: "NT90 2027-01-03 40:1 40:2".
struct ReadingPlanState
{
    std::optional<ReadingPlan::Kind> plan; // none until a plan is chosen
    QDate start;
    std::set<PlanChapter> read;

    // The state that `text` holds. A text whose plan or start date does not read gives no plan
    // and no progress; a chapter that names no chapter of the Bible is left out. Never fails.
    static ReadingPlanState fromText(const QString& text);
    // The text form; empty when no plan is chosen.
    QString toText() const;

    bool operator==(const ReadingPlanState&) const = default;
};

// Where a reader stands in a plan on a given day.
struct PlanSchedule
{
    int day = 0;          // today's day of the plan: 1 on the start date; below 1 before it, past the end after
    int chaptersRead = 0; // of the plan's chapters
    int daysDone = 0;     // the days whose chapters, counted from day 1, the chapters read make up
    // Days ahead (positive) or behind (negative): behind while the days before today are not all
    // made up, ahead by the days after today made up; 0 on schedule.
    int daysAhead = 0;
    bool finished = false; // every chapter of the plan read

    // A sentence for the reader: "On schedule", "2 days behind", "1 day ahead", ...
    QString text() const;
};
PlanSchedule planSchedule(const ReadingPlan& plan, const ReadingPlanState& state, const QDate& today);
