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

int whole(const jet::Value& value)
{
    return value.kind == jet::Value::Kind::Integer ? int(value.integer) : value.toString().trimmed().toInt();
}

FoundVerse verseOf(const Recordset& rs)
{
    FoundVerse found;
    found.id = rs.field(VerseField::ID).integer;
    found.book = whole(rs.field(VerseField::Book));
    found.chapter = whole(rs.field(VerseField::Chapter));
    found.verse = whole(rs.field(VerseField::Verse));
    found.text = rs.field(VerseField::Body).toString();
    return found;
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

bool sameVerses(const std::vector<FoundVerse>& a, const std::vector<FoundVerse>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].missing != b[i].missing)
            return false;
    return true;
}

} // namespace

FoundVerses::FoundVerses(ReaderSession& session)
    : m_session(session)
{
    // Another translation: every verse is found again there by its reference.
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
    const std::optional<qint64> stood = currentVerseId(rows);
    std::vector<FoundVerse> verses;
    verses.reserve(size_t(rows.recordCount()));
    try {
        for (rows.moveFirst(); rows.onRow(); rows.moveNext())
            verses.push_back(verseOf(rows));
    } catch (const StoreError&) {
        standOn(rows, stood);
        throw;
    }
    standOn(rows, stood);
    record(std::move(verses), words, description);
}

void FoundVerses::recordMatches(Recordset& rows, const QString& criterion, const Words& words,
                                const QString& description)
{
    const std::optional<qint64> stood = currentVerseId(rows);
    std::vector<FoundVerse> verses;
    try {
        rows.moveFirst();
        for (rows.findFirst(criterion); !rows.noMatch(); rows.findNext(criterion))
            verses.push_back(verseOf(rows));
    } catch (const StoreError&) {
        standOn(rows, stood);
        throw;
    }
    standOn(rows, stood);
    record(std::move(verses), words, description);
}

void FoundVerses::recordQuery()
{
    Words words;
    QString description;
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

void FoundVerses::record(std::vector<FoundVerse> verses, const Words& words, const QString& description)
{
    // A find repeated (Find Next through the same verses) found the same: the list stays as it is.
    if (m_searched && words == m_words && description == m_description && sameVerses(verses, m_verses))
        return;
    m_verses = std::move(verses);
    m_words = words;
    m_description = description;
    m_searched = true;
    Q_EMIT changed();
}

void FoundVerses::findAgain(Database& database)
{
    if (m_verses.empty())
        return;
    using Key = std::tuple<int, int, int>;
    std::map<Key, FoundVerse*> wanted;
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
            if (it == wanted.end() || !it->second->missing)
                continue;
            it->second->id = all->field(VerseField::ID).integer;
            it->second->text = all->field(VerseField::Body).toString();
            it->second->missing = false;
        }
    } catch (const StoreError&) {
        Q_EMIT changed();
        throw;
    }
    Q_EMIT changed();
}
