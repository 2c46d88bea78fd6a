/*
 * Keeps the verse highlights of one database in memory as a vector sorted by a packed verse key,
 * and writes changes through to the table. The constructor reads the table column by column and
 * reduces it to one row for each verse; after that lookups, the count and the list are answered
 * from memory. setColours compares the wanted colours with memory, writes the differences to the
 * file and touches memory only once that has succeeded. The binary search in find rests on the
 * sorted order, so code that adds rows must keep it.
 */
#include "app/VerseHighlights.h"

#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

struct Colour
{
    const char* name;
    QRgb rgb;
};

// Tints that read on a white page and on a dark one alike, painted at about 40 % over the page.
constexpr std::array<Colour, HighlightColourCount> kColours{{
    {"Yellow", qRgb(255, 221, 0)},
    {"Green", qRgb(60, 200, 60)},
    {"Blue", qRgb(60, 140, 255)},
    {"Pink", qRgb(255, 90, 170)},
    {"Orange", qRgb(255, 140, 0)},
    {"Purple", qRgb(150, 80, 230)},
}};
constexpr int BackgroundAlpha = 105;

// Column positions, in the order of the CREATE TABLE in ensureTable; the two must change together.
enum Field : int {
    ID = 0,
    Book = 1,
    Chapter = 2,
    Verse = 3,
    ColourField = 4
};

} // namespace

QString highlightColourName(int colour)
{
    if (colour < 1 || colour > HighlightColourCount)
        return {};
    // Colours count from 1 and the array from 0: colour 1 is kColours[0], Yellow.
    return QString::fromLatin1(kColours[size_t(colour - 1)].name);
}

int highlightColourOf(const QString& name)
{
    for (int c = 1; c <= HighlightColourCount; ++c)
        if (name.compare(highlightColourName(c), Qt::CaseInsensitive) == 0)
            return c;
    return 0;
}

QColor highlightBackground(int colour)
{
    if (colour < 1 || colour > HighlightColourCount)
        return {};
    QColor c(kColours[size_t(colour - 1)].rgb);
    c.setAlpha(BackgroundAlpha);
    return c;
}

VerseHighlights::VerseHighlights(Database& database)
    : m_database(database)
{
    std::unique_ptr<Recordset> rs;
    try {
        rs = m_database.openRecordset(tableName());
    } catch (const StoreError&) {
        return; // no highlight yet: the table is made with the first
    }
    // The reads below need position 4, so a table of fewer than five fields counts as holding no
    // highlights.
    if (rs->fieldCount() <= ColourField)
        return;
    const std::vector<qint64> ids = rs->integers(ID);
    const std::vector<qint64> books = rs->integers(Book);
    const std::vector<qint64> chapters = rs->integers(Chapter);
    const std::vector<qint64> verses = rs->integers(Verse);
    const std::vector<qint64> colours = rs->integers(ColourField);
    m_rows.reserve(ids.size());
    bool ordered = true;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const qint64 id = int(ids[i]);
        // The highest ID seen, whatever the row's colour, so that setColours numbers new rows
        // above it.
        m_lastId = std::max(m_lastId, id);
        const int colour = int(colours[i]);
        const qint64 key = keyOf(int(books[i]), int(chapters[i]), int(verses[i]));
        ordered = ordered && (m_rows.empty() || m_rows.back().key < key);
        // A colour out of range becomes 0 but the row stays, so a later highlight of that verse
        // updates this row instead of adding a second.
        m_rows.push_back({key, id, colour >= 1 && colour <= HighlightColourCount ? colour : 0});
    }
    if (!ordered) {
        // Of two rows of one verse the later one counts.
        std::stable_sort(m_rows.begin(), m_rows.end());
        // The sort compares keys alone and is stable, so rows of one verse stay in table order and
        // the last overwrites the others. Keys 5, 3, 5 with IDs 1, 2, 3 end as key 3 with ID 2 and
        // key 5 with ID 3.
        std::vector<Row> unique;
        unique.reserve(m_rows.size());
        for (const Row& row : m_rows) {
            if (!unique.empty() && unique.back().key == row.key)
                unique.back() = row;
            else
                unique.push_back(row);
        }
        m_rows.swap(unique);
    }
    m_count = int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.colour > 0; }));
}

const VerseHighlights::Row* VerseHighlights::find(qint64 key) const
{
    // Row's operator< looks at the key alone, so the two zeros are only fillers.
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), Row{key, 0, 0});
    return at != m_rows.end() && at->key == key ? &*at : nullptr;
}

int VerseHighlights::colourOf(int book, int chapter, int verse) const
{
    const Row* row = find(keyOf(book, chapter, verse));
    return row ? row->colour : 0;
}

int VerseHighlights::count() const
{
    return m_count;
}

std::vector<VerseHighlights::Highlight> VerseHighlights::all() const
{
    std::vector<Highlight> found;
    found.reserve(size_t(m_count));
    for (const Row& row : m_rows)
        if (row.colour > 0)
            found.push_back({int(row.key >> 32), int((row.key >> 16) & 0xffff), int(row.key & 0xffff), row.colour});
    return found;
}

// Opening the table serves as the test for it: a StoreError is taken to mean that it is not there.
// One thrown by the CREATE goes on to the caller.
void VerseHighlights::ensureTable()
{
    try {
        m_database.openRecordset(tableName());
    } catch (const StoreError&) {
        m_database.execute(
            QStringLiteral("CREATE TABLE %1 (ID COUNTER, Book LONG, Chapter LONG, Verse LONG, Colour LONG)")
                .arg(tableName()));
    }
}

void VerseHighlights::setColour(int book, int chapter, int verse, int colour)
{
    setColours({{book, chapter, verse, colour}});
}

// Sorts the request into cells to change and rows to add, leaving out verses that already have the
// wanted colour. A StoreError leaves before the memory update at the end, so m_rows, m_lastId and
// m_count still hold the old state.
void VerseHighlights::setColours(const std::vector<Highlight>& highlights)
{
    if (highlights.empty())
        return;
    // Rows already there first, then the new ones, each once.
    std::map<qint64, int> wanted;
    // When a verse is given twice the later colour wins. The map also yields its keys in ascending
    // order, which the merge at the end needs of the added rows.
    for (const Highlight& h : highlights)
        wanted[keyOf(h.book, h.chapter, h.verse)] = h.colour >= 1 && h.colour <= HighlightColourCount ? h.colour : 0;
    std::vector<std::pair<qint64, jet::Value>> changed;
    std::vector<std::pair<qint64, int>> added;
    for (const auto& [key, colour] : wanted) {
        const Row* found = find(key);
        // A verse without a row already counts as having no colour, so removing its highlight
        // writes nothing.
        if (!found) {
            if (colour > 0)
                added.push_back({key, colour});
        } else if (found->colour != colour) {
            changed.push_back({found->id, jet::Value::fromInteger(colour)});
        }
    }
    if (changed.empty() && added.empty())
        return;
    if (!added.empty())
        ensureTable();
    if (added.empty()) {
        m_database.writeCells(tableName(), ColourField, changed);
    } else {
        std::unique_ptr<Recordset> rs = m_database.openRecordset(tableName());
        // In a transaction of the caller's the writes join it.
        const bool grouped = !m_database.inTransaction() && changed.size() + added.size() > 1;
        if (grouped)
            m_database.beginTransaction();
        try {
            for (const auto& [id, value] : changed)
                m_database.writeCell(tableName(), id, ColourField, value);
            // Counts in a local copy, so that a failed write leaves m_lastId as it was. The memory
            // update numbers the same rows in the same order: after a last ID of 7, two new rows
            // get 8 and 9 in both places.
            qint64 id = m_lastId;
            for (const auto& [key, colour] : added) {
                rs->addNew();
                rs->setField(ID, jet::Value::fromInteger(++id));
                // Undoes keyOf: book 1, chapter 2, verse 3 is packed as 4295098371, and the shifts
                // and masks give 1, 2 and 3 back.
                rs->setField(Book, jet::Value::fromInteger(key >> 32));
                rs->setField(Chapter, jet::Value::fromInteger((key >> 16) & 0xffff));
                rs->setField(Verse, jet::Value::fromInteger(key & 0xffff));
                rs->setField(ColourField, jet::Value::fromInteger(colour));
                rs->update();
            }
            if (grouped)
                m_database.commitTransaction();
        } catch (const StoreError&) {
            // The file keeps none of it; rows added to memory before the failure are not in the
            // file, and this object (which the caller makes again) never knew them.
            if (grouped)
                m_database.rollbackTransaction();
            throw;
        }
    }
    // Written: memory follows.
    for (const auto& [key, colour] : wanted)
        if (Row* row = const_cast<Row*>(find(key)))
            row->colour = colour;
    if (!added.empty()) {
        // Rows before this index are in key order and so are those appended after it;
        // inplace_merge needs both halves sorted.
        const size_t before = m_rows.size();
        for (const auto& [key, colour] : added)
            m_rows.push_back({key, ++m_lastId, colour});
        std::inplace_merge(m_rows.begin(), m_rows.begin() + qsizetype(before), m_rows.end());
    }
    m_count = int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.colour > 0; }));
}
