/*
 * Keeps the result of the latest search as a list of verse IDs and turns it into references and
 * texts only when somebody asks. The public record functions collect IDs from a cursor and hand
 * them to record(), which replaces the list and emits changed() unless the same search gave the
 * same result. verses() then fills the cache through readVerses(). A database switch needs two
 * steps in order: the references are read before the former database goes, and findAgain()
 * afterwards looks them up in the new one and replaces the IDs.
 */
#include "app/FoundVerses.h"

#include "app/ReaderSession.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// Accepts a number column stored as text too: " 12 " gives 12, and text that is no number gives 0.
int whole(const jet::Value& value)
{
    return value.kind == jet::Value::Kind::Integer ? int(value.integer) : value.toString().trimmed().toInt();
}

// Puts the cursor back on the verse with `id`, or on its first row when it stood on none.
void standOn(Recordset& rs, std::optional<qint64> id)
{
    if (!id) {
        rs.moveFirst();
        return;
    }
    rs.findFirst(QStringLiteral("ID=%1").arg(*id));
}

} // namespace

FoundVerses::FoundVerses(ReaderSession& session)
    : m_session(session)
{
    // Another translation: every verse is named by its reference while the former database is
    // still read, then found again by it in the new one.
    connect(&session, &ReaderSession::databaseSwitching, this, [this] { verses(); });
    // StoreError is caught here because Qt does not support exceptions that leave a slot. Without
    // a database after the switch, the list stays as it was.
    connect(&session, &ReaderSession::databaseSwitched, this, [this] {
        if (m_session.VerseDatabase())
            try {
                findAgain(*m_session.VerseDatabase());
            } catch (const StoreError&) {
                // the verses are marked missing and the window says so
            }
    });
}

QString FoundVerses::countText(int count)
{
    if (count == 0)
        return QStringLiteral("No verses found");
    if (count == 1)
        return QStringLiteral("1 verse found");
    return QStringLiteral("%1 verses found").arg(count);
}

QString FoundVerses::countText() const
{
    return m_searched ? countText(count()) : QString();
}

void FoundVerses::recordRows(Recordset& rows, const Words& words, const QString& description)
{
    // The cursor belongs to the caller, so its verse is noted before the walk and restored on both
    // ways out. The IDs gather in a local vector, which leaves the former result untouched if a
    // row fails.
    const std::optional<qint64> stood = currentVerseId(rows);
    std::vector<qint64> ids;
    ids.reserve(size_t(rows.recordCount()));
    try {
        for (rows.moveFirst(); rows.onRow(); rows.moveNext())
            ids.push_back(rows.field(VerseField::ID).integer);
    } catch (const StoreError&) {
        standOn(rows, stood);
        throw;
    }
    standOn(rows, stood);
    record(std::move(ids), words, description);
}

void FoundVerses::recordMatches(Recordset& rows, const QString& criterion, const Words& words,
                                const QString& description)
{
    const std::optional<qint64> stood = currentVerseId(rows);
    std::vector<qint64> ids;
    try {
        rows.moveFirst();
        for (rows.findFirst(criterion); !rows.noMatch(); rows.findNext(criterion))
            ids.push_back(rows.field(VerseField::ID).integer);
    } catch (const StoreError&) {
        standOn(rows, stood);
        throw;
    }
    standOn(rows, stood);
    record(std::move(ids), words, description);
}

void FoundVerses::recordQuery()
{
    Words words;
    QString description;
    // A text is joined by the operator just before it, so empty fields in between drop theirs:
    // with texts 0 and 2 filled, operator 1 is used. Index i - 1 is never negative, since the
    // description is still empty at i = 0. The highlight word is copied even where the text is
    // empty.
    for (int i = 0; i < 7; ++i) {
        words[i] = m_session.HighlightWords[i];
        const QString& text = m_session.QueryTexts[i];
        if (text.isEmpty())
            continue;
        if (!description.isEmpty())
            description += QLatin1Char(' ') + m_session.QueryOperators[i - 1] + QLatin1Char(' ');
        description += text;
    }
    Recordset* cursor = m_session.CurrentRecordset();
    if (m_session.QueryActive && cursor)
        recordRows(*cursor, words, description);
    else
        recordNone(words, description);
}

void FoundVerses::recordNone(const Words& words, const QString& description)
{
    record({}, words, description);
}

void FoundVerses::record(std::vector<qint64> ids, const Words& words, const QString& description)
{
    // A find repeated (Find Next through the same verses) found the same: the list stays as it is.
    if (m_searched && words == m_words && description == m_description && ids == m_ids)
        return;
    m_ids = std::move(ids);
    m_verses.clear();
    // An empty result counts as read already, so verses() does not open the table for it.
    m_versesRead = m_ids.empty();
    m_words = words;
    m_description = description;
    m_searched = true;
    Q_EMIT changed();
}

const std::vector<FoundVerse>& FoundVerses::verses() const
{
    if (!m_versesRead) {
        // Set before reading, so a failed read is not repeated at each call; the verses then stay
        // marked missing until another search or a switch.
        m_versesRead = true;
        readVerses();
    }
    return m_verses;
}

void FoundVerses::readVerses() const
{
    // One pass over the verses in ID order beside the IDs found, which ascend too.
    m_verses.assign(m_ids.size(), FoundVerse{});
    // Everything starts as missing, and only a row actually read clears the mark. An absent
    // database or a failure halfway therefore needs no further handling.
    for (size_t i = 0; i < m_ids.size(); ++i) {
        m_verses[i].id = m_ids[i];
        m_verses[i].missing = true;
    }
    Database* database = m_session.VerseDatabase();
    if (!database)
        return;
    try {
        std::unique_ptr<Recordset> all = database->openRecordset(VerseTable);
        size_t next = 0;
        for (all->moveFirst(); all->onRow() && next < m_verses.size(); all->moveNext()) {
            const qint64 id = all->field(VerseField::ID).integer;
            // Skips wanted IDs that the table has passed. With 5, 7 and 9 wanted and rows 5, 6, 8
            // and 9, row 8 steps over 7, which stays missing, and row 9 still matches.
            while (next < m_verses.size() && m_verses[next].id < id)
                ++next;
            if (next == m_verses.size() || m_verses[next].id != id)
                continue;
            FoundVerse& v = m_verses[next++];
            v.book = whole(all->field(VerseField::Book));
            v.chapter = whole(all->field(VerseField::Chapter));
            v.verse = whole(all->field(VerseField::Verse));
            v.text = all->field(VerseField::Body).toString();
            v.missing = false;
        }
    } catch (const StoreError&) {
        // the verses not read stay marked missing
    }
}

void FoundVerses::keepIds()
{
    // Needs m_verses filled, with one entry for each ID in the same order.
    for (size_t i = 0; i < m_verses.size(); ++i)
        m_ids[i] = m_verses[i].missing ? 0 : m_verses[i].id;
}

void FoundVerses::findAgain(Database& database)
{
    verses();
    if (m_verses.empty())
        return;
    using Key = std::tuple<int, int, int>;
    std::map<Key, FoundVerse*> wanted;
    // The reference is kept while ID and text are cleared, so a verse that this translation lacks
    // can be found again after a later switch. The map points into m_verses, which must not be
    // resized during the scan.
    for (FoundVerse& v : m_verses) {
        v.id = 0;
        v.text.clear();
        v.missing = true;
        wanted.emplace(Key{v.book, v.chapter, v.verse}, &v);
    }
    try {
        std::unique_ptr<Recordset> all = database.openRecordset(VerseTable);
        for (all->moveFirst(); all->onRow(); all->moveNext()) {
            const Key key{whole(all->field(VerseField::Book)), whole(all->field(VerseField::Chapter)),
                          whole(all->field(VerseField::Verse))};
            const auto it = wanted.find(key);
            // Once a verse is matched, further rows with the same reference are ignored: the first
            // one wins.
            if (it == wanted.end() || !it->second->missing)
                continue;
            it->second->id = all->field(VerseField::ID).integer;
            it->second->text = all->field(VerseField::Body).toString();
            it->second->missing = false;
        }
    } catch (const StoreError&) {
        // The IDs are brought into line before changed() is emitted, so listeners see IDs and
        // verses that agree even when the scan failed.
        keepIds();
        Q_EMIT changed();
        throw;
    }
    keepIds();
    Q_EMIT changed();
}
