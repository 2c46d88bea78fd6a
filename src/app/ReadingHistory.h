#pragma once

#include <QString>
#include <QtGlobal>
#include <deque>
#include <optional>

class VerseLayout;

// A place the reader was: the first verse of the page by its reference, so that it is found
// again in whichever verse database is read, and the testament list's entry.
struct ReadingPlace
{
    int book = 0; // 0: no place
    int chapter = 0;
    int verse = 0;
    int testament = 0; // 0 the whole Bible, 1 the Old, 2 the New Testament
    bool operator==(const ReadingPlace&) const = default;
};

// The places left behind by jumps, as a web browser keeps the pages left behind: back() returns
// to the place before, forward() returns again, and a new jump forgets the places ahead. At most
// Limit places are kept each way; the oldest go first.
class ReadingHistory
{
public:
    static constexpr int Limit = 100;

    // A jump left `place` for another: it goes on the back list, unless it is the place last
    // left, and the forward list is forgotten.
    void left(const ReadingPlace& place);
    // The place before `current`, which goes on the forward list; none when there is none.
    std::optional<ReadingPlace> back(const ReadingPlace& current);
    // The place after `current`, which goes on the back list; none when there is none.
    std::optional<ReadingPlace> forward(const ReadingPlace& current);
    // Forgets the place that back() or forward() would return next, moving nowhere.
    void dropBack();
    void dropForward();

    bool canGoBack() const { return !m_back.empty(); }
    bool canGoForward() const { return !m_forward.empty(); }
    const std::deque<ReadingPlace>& backList() const { return m_back; }       // oldest first
    const std::deque<ReadingPlace>& forwardList() const { return m_forward; } // nearest first

    // The lists as settings texts: places "book:chapter:verse:testament" joined by ',', the back
    // list oldest first, the forward list nearest first.
    QString backText() const;
    QString forwardText() const;
    // Takes the lists from such texts, keeping the places whose verse `layout` (the database in
    // use) holds. A place of the earlier form "id:testament" is the verse with that ID in
    // `layout`. Places that do not read (not numbers, a testament outside 0 to 2) or name no verse
    // of `layout` are left out, and at most Limit are kept each way.
    void restore(const QString& backText, const QString& forwardText, const VerseLayout& layout);

private:
    std::deque<ReadingPlace> m_back;
    std::deque<ReadingPlace> m_forward;
};
