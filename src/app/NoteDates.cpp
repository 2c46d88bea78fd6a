/*
 * Keeps the first and last writing times of verse notes in a vector that mirrors a database table.
 * The constructor loads the table, lookups search the vector by a key packed from book, chapter
 * and verse, and the writers bring table and vector forward together. That works only while the
 * vector stays sorted with one row per key and m_lastId is at least the highest ID in use. The
 * writers that take lists join a transaction that is already open and otherwise run their own.
 */
#include "app/NoteDates.h"

#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <algorithm>

namespace {

// Column positions, in the order in which ensureTable() creates the columns; the two must change
// together.
enum Field : int {
    ID = 0,
    Book = 1,
    Chapter = 2,
    Verse = 3,
    Created = 4,
    Changed = 5
};

// A cell that is empty or of another kind reads as 0.
int wholeNumber(const jet::Value& v)
{
    return v.kind == jet::Value::Kind::Integer ? int(v.integer) : 0;
}

// Writes of one verse's last date come at most this often while its note is typed.
constexpr qint64 RewriteSeconds = 60;

} // namespace

// The conversion to UTC is what makes Qt::ISODate end the text in "Z". Milliseconds are dropped.
QString NoteDates::textOf(const QDateTime& when)
{
    return when.toUTC().toString(Qt::ISODate);
}

// Qt::ISODate also parses offsets and times without a zone, so "2027-01-03T23:40:05+02:00" is
// valid to Qt and only the test for "Z" refuses it.
bool NoteDates::isTime(const QString& text)
{
    const QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    return t.isValid() && text.endsWith(QLatin1Char('Z'));
}

NoteDates::NoteDates(Database& database)
    : m_database(database)
{
    read();
}

// Starts from nothing each time, so setDates() can call it again after a rollback.
void NoteDates::read()
{
    m_rows.clear();
    m_lastId = 0;
    std::unique_ptr<Recordset> rs;
    try {
        rs = m_database.openRecordset(tableName());
    } catch (const StoreError&) {
        return; // no date yet: the table is made with the first
    }
    // Changed is the last column, so a table with fewer than six has not the expected form and
    // counts as holding no dates.
    if (rs->fieldCount() <= Changed)
        return;
    m_rows.reserve(size_t(rs->recordCount()));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        Row row;
        row.id = wholeNumber(rs->field(ID));
        // Taken before duplicates are dropped, so a new row's ID lies above those of the dropped
        // rows too.
        m_lastId = std::max(m_lastId, row.id);
        row.key = keyOf(wholeNumber(rs->field(Book)), wholeNumber(rs->field(Chapter)), wholeNumber(rs->field(Verse)));
        row.created = rs->field(Created).toString();
        row.changed = rs->field(Changed).toString();
        m_rows.push_back(std::move(row));
    }
    // Of two rows of one verse the later one counts.
    std::stable_sort(m_rows.begin(), m_rows.end());
    std::vector<Row> unique;
    unique.reserve(m_rows.size());
    // The stable sort left rows of one verse side by side in the order read. Of IDs 3 and 9 for
    // one verse, read in that order, 9 stays, and later writes go to row 9.
    for (Row& row : m_rows) {
        if (!unique.empty() && unique.back().key == row.key)
            unique.back() = std::move(row);
        else
            unique.push_back(std::move(row));
    }
    m_rows.swap(unique);
}

// The pointer leads into m_rows and is good only until a row is inserted.
const NoteDates::Row* NoteDates::find(qint64 key) const
{
    const auto at =
        std::lower_bound(m_rows.begin(), m_rows.end(), key, [](const Row& r, qint64 k) { return r.key < k; });
    return at != m_rows.end() && at->key == key ? &*at : nullptr;
}

NoteDates::Row* NoteDates::find(qint64 key)
{
    return const_cast<Row*>(std::as_const(*this).find(key));
}

NoteDates::Dates NoteDates::of(int book, int chapter, int verse) const
{
    const Row* row = find(keyOf(book, chapter, verse));
    return row ? Dates{row->created, row->changed} : Dates{};
}

// Opening the table is the test: a StoreError is taken to mean that it does not exist. An error
// while creating it goes on to the caller.
void NoteDates::ensureTable()
{
    try {
        m_database.openRecordset(tableName());
    } catch (const StoreError&) {
        m_database.execute(
            QStringLiteral(
                "CREATE TABLE %1 (ID COUNTER, Book LONG, Chapter LONG, Verse LONG, Created TEXT, Changed TEXT)")
                .arg(tableName()));
    }
}

// Fills in the IDs of `rows` but leaves m_lastId and m_rows alone; the callers update those once
// the rows are stored.
void NoteDates::append(std::vector<Row>& rows)
{
    ensureTable();
    std::unique_ptr<Recordset> rs = m_database.openRecordset(tableName());
    qint64 id = m_lastId;
    for (Row& row : rows) {
        row.id = ++id;
        rs->addNew();
        rs->setField(ID, jet::Value::fromInteger(row.id));
        // Undoes keyOf(): 45, 8, 28 was packed as 45 << 32 | 8 << 16 | 28, and the shifts and
        // masks give the three back. This needs chapters below 32768 and verses below 65536.
        rs->setField(Book, jet::Value::fromInteger(row.key >> 32));
        rs->setField(Chapter, jet::Value::fromInteger((row.key >> 16) & 0xffff));
        rs->setField(Verse, jet::Value::fromInteger(row.key & 0xffff));
        rs->setField(Created, jet::Value::fromText(row.created));
        rs->setField(Changed, jet::Value::fromText(row.changed));
        rs->update();
    }
}

void NoteDates::noteWritten(int book, int chapter, int verse, const QDateTime& when)
{
    const qint64 key = keyOf(book, chapter, verse);
    const QString now = textOf(when);
    if (Row* row = find(key)) {
        const QDateTime last = QDateTime::fromString(row->changed, Qt::ISODate);
        // After a change at 10:00:00 one at 10:00:59 is passed over and one at 10:01:00 is
        // written. A `when` before the last date, as after the clock was set back, is written too.
        if (last.isValid() && last.secsTo(when) >= 0 && last.secsTo(when) < RewriteSeconds)
            return;
        // addDates() and setDates() can leave a row with no first date.
        if (row->created.isEmpty()) {
            m_database.writeCells(tableName(), Created, {{row->id, jet::Value::fromText(now)}});
            row->created = now;
        }
        m_database.writeCells(tableName(), Changed, {{row->id, jet::Value::fromText(now)}});
        row->changed = now;
        return;
    }
    std::vector<Row> added{Row{key, 0, now, now}};
    append(added);
    m_lastId = added.front().id;
    // Inserting at the lower bound keeps the key order that find() searches by.
    m_rows.insert(std::lower_bound(m_rows.begin(), m_rows.end(), added.front()), std::move(added.front()));
}

// Sorts the entries into changed first dates, changed last dates and verses without a row, so that
// cells already right are not written again.
void NoteDates::setDates(const std::vector<Entry>& entries)
{
    std::vector<std::pair<qint64, jet::Value>> created;
    std::vector<std::pair<qint64, jet::Value>> changed;
    std::vector<Entry> added;
    for (const Entry& e : entries) {
        const Row* row = find(keyOf(e.book, e.chapter, e.verse));
        if (!row) {
            added.push_back(e);
            continue;
        }
        if (row->created != e.dates.created)
            created.emplace_back(row->id, jet::Value::fromText(e.dates.created));
        if (row->changed != e.dates.changed)
            changed.emplace_back(row->id, jet::Value::fromText(e.dates.changed));
    }
    if (created.empty() && changed.empty() && added.empty())
        return;
    const bool own = !m_database.inTransaction();
    if (own)
        m_database.beginTransaction();
    try {
        m_database.writeCells(tableName(), Created, created);
        m_database.writeCells(tableName(), Changed, changed);
        // Verses without a row are not found here; addDates() puts them in.
        for (const Entry& e : entries)
            if (Row* row = find(keyOf(e.book, e.chapter, e.verse))) {
                row->created = e.dates.created;
                row->changed = e.dates.changed;
            }
        addDates(added); // joins the transaction
        if (own)
            m_database.commitTransaction();
    } catch (const StoreError&) {
        // Memory may already hold the new dates, so it is read back from the table after the
        // rollback.
        if (own) {
            m_database.rollbackTransaction();
            read(); // as the file is again
        }
        throw;
    }
}

void NoteDates::addDates(const std::vector<Entry>& entries)
{
    std::vector<Row> added;
    for (const Entry& e : entries) {
        const qint64 key = keyOf(e.book, e.chapter, e.verse);
        if (find(key) || e.dates.changed.isEmpty())
            continue;
        added.push_back(Row{key, 0, e.dates.created, e.dates.changed});
    }
    if (added.empty())
        return;
    // Sorting brings repeats of a verse together, as std::unique needs, and gives the order that
    // the merge below relies on.
    std::sort(added.begin(), added.end());
    added.erase(std::unique(added.begin(), added.end(), [](const Row& a, const Row& b) { return a.key == b.key; }),
                added.end());
    // Done before an own transaction begins, so rolling that back removes the rows but not the
    // table.
    ensureTable();
    // In a transaction of the caller's the rows join it.
    const bool own = !m_database.inTransaction();
    if (own)
        m_database.beginTransaction();
    try {
        append(added);
        if (own)
            m_database.commitTransaction();
    } catch (const StoreError&) {
        if (own)
            m_database.rollbackTransaction();
        throw;
    }
    // Memory is touched only after the rows are stored, so a failure above leaves it as it was.
    m_lastId = added.back().id;
    const size_t before = m_rows.size();
    for (Row& row : added)
        m_rows.push_back(std::move(row));
    // Both parts are sorted and share no key, since verses already held were passed over.
    std::inplace_merge(m_rows.begin(), m_rows.begin() + qsizetype(before), m_rows.end());
}
