#include "app/ReadingProgress.h"

#include "app/AppState.h"
#include "app/ScriptureReference.h"
#include "app/SettingsStore.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <vector>

ReadingProgress::ReadingProgress(ReaderSession& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_state(ReadingPlanState::fromText(settingsStore().read(settingsKey(), QString())))
{
    connect(&m_session, &ReaderSession::cursorChanged, this, &ReadingProgress::pageShown);
}

void ReadingProgress::choose(ReadingPlan::Kind kind, const QDate& start)
{
    if (m_state.plan == kind && m_state.start == start)
        return;
    m_state.plan = kind;
    m_state.start = start;
    keep();
}

void ReadingProgress::setRead(PlanChapter chapter, bool read)
{
    if (!m_state.plan || isRead(chapter) == read)
        return;
    if (read)
        m_state.read.insert(chapter);
    else
        m_state.read.erase(chapter);
    keep();
}

void ReadingProgress::keep()
{
    try {
        // Written to the file with the other settings when the program closes.
        settingsStore().write(settingsKey(), m_state.toText());
    } catch (const StoreError&) {
        // the settings file cannot be written: the progress is kept for this run only
    }
    Q_EMIT changed();
}

void ReadingProgress::pageShown(ReaderSession::Move how)
{
    Recordset* rs = m_session.CurrentRecordset();
    if (!m_state.plan || how == ReaderSession::Move::Refresh || m_session.QueryActive || !rs || !rs->onRow())
        return;
    // The rows the page shows: as many as it holds from the current one, the cursor put back.
    std::vector<qint64> ids;
    const int verses = appState().VersesPerPage + 1;
    while (int(ids.size()) < verses && rs->onRow()) {
        ids.push_back(rs->field(VerseField::ID).integer);
        rs->moveNext();
    }
    for (size_t i = 0; i < ids.size(); ++i)
        rs->movePrevious();

    std::vector<PlanChapter> ended;
    try {
        const VerseLayout& layout = m_session.verseLayout();
        for (qint64 id : ids) {
            const VerseLayout::Reference r = layout.referenceOf(id);
            if (r.book == 0 || r.verse != layout.verseCount(r.book, r.chapter))
                continue;
            // The chapter's last verse is shown: read after a step to it, or when the page shows
            // its first verse too.
            bool whole = false;
            for (qint64 other : ids) {
                const VerseLayout::Reference o = layout.referenceOf(other);
                whole = whole || (o.book == r.book && o.chapter == r.chapter && o.verse <= 1);
            }
            if (how == ReaderSession::Move::Step || whole)
                ended.push_back({r.book, r.chapter});
        }
    } catch (const StoreError&) {
        return; // the verses cannot be read: nothing is marked
    }
    bool marked = false;
    for (const PlanChapter& c : ended)
        marked = m_state.read.insert(c).second || marked;
    if (marked)
        keep();
}
