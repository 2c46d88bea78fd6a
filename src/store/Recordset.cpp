/*
 * Moves a cursor over a sorted list of table row indexes, searches that list by criteria and
 * writes changes through DatabaseData. The four find methods differ only in start and direction
 * and share findFrom, which goes by a value index where it can and by text candidates otherwise.
 * Cell values stay in the table and are read through the row index under the cursor. Changes are
 * staged: edit or addNew opens a mode, setField fills m_pending, and update writes it.
 */
#include "store/Recordset.h"

#include "store/DatabaseData.h"
#include "store/StoreError.h"

#include <algorithm>

// The rows must come in ascending order, because findFrom searches them by bisection.
Recordset::Recordset(std::shared_ptr<DatabaseData> db, TableData* table, std::vector<int> rows)
    : m_db(std::move(db))
    , m_table(table)
    , m_rows(std::move(rows))
{
    m_pos = m_rows.empty() ? -1 : 0;
}

Recordset::~Recordset() = default;

bool Recordset::bof() const
{
    return m_rows.empty() || m_pos < 0;
}

bool Recordset::eof() const
{
    return m_rows.empty() || m_pos >= int(m_rows.size());
}

void Recordset::moveFirst()
{
    m_pos = m_rows.empty() ? -1 : 0;
}

void Recordset::moveLast()
{
    m_pos = m_rows.empty() ? -1 : int(m_rows.size()) - 1;
}

void Recordset::moveNext()
{
    if (m_pos < int(m_rows.size()))
        ++m_pos;
}

void Recordset::movePrevious()
{
    if (m_pos >= 0)
        --m_pos;
}

// Keeps the last parsed criterion, so repeated finds with the same text parse it once. The old one
// is dropped before parsing: if parse throws, the next call parses again even for the text still
// remembered. The reference holds until a call with another text.
const jet::Criterion& Recordset::criterion(const QString& text)
{
    if (!m_lastCriteria || text != m_lastCriteriaText) {
        m_lastCriteria.reset();
        m_lastCriteria = jet::Criterion::parse(text, m_table->schema);
        m_lastCriteriaText = text;
    }
    return *m_lastCriteria;
}

void Recordset::findFrom(const QString& criteria, int start, int step)
{
    const jet::Criterion& c = criterion(criteria);
    const int count = int(m_rows.size());
    // A criterion that requires `column = N` on a column of whole numbers tests only the rows
    // holding N, in recordset order: "ID=n" goes straight to the row whose ID is n.
    for (const auto& [column, value] : c.requiredEqualities()) {
        // The first required equality whose column has an index settles the search, found or not:
        // a row without that value cannot match. Equalities on columns without an index are passed
        // over.
        const TableData::ValueIndex* index = m_table->valueIndex(column);
        if (!index)
            continue;
        const auto [first, last] = index->rowsOf(value);
        std::vector<int> positions;
        for (const int* row = first; row != last; ++row) {
            const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), *row);
            if (at != m_rows.end() && *at == *row)
                positions.push_back(int(at - m_rows.begin()));
        }
        if (step < 0)
            std::reverse(positions.begin(), positions.end());
        // The equality is only one requirement of the criterion, so each row within range is still
        // tested in full.
        for (const int p : positions) {
            if ((step > 0 ? p >= start : p <= start) && matches(c, m_rows[p])) {
                m_pos = p;
                m_noMatch = false;
                return;
            }
        }
        m_noMatch = true;
        return;
    }
    // Otherwise only the rows that hold a text the criterion requires are tested: the search for
    // them runs over the folded column in one go, from the start row onward (or backward), and
    // steps over the table's rows that are not in this recordset.
    CandidateRows candidates(*m_table, c);
    int i = start;
    int candidate = 0;
    while (i >= 0 && i < count) {
        if (step > 0) {
            // With rows {2, 5, 9}, i = 0 and candidate 4, the bisection lands on i = 1. Row 5 is
            // not the candidate, so the loop asks again from row 5.
            candidate = candidates.next(m_rows[i]);
            i = int(std::lower_bound(m_rows.begin() + i, m_rows.end(), candidate) - m_rows.begin());
            if (i == count)
                break;
        } else {
            // With rows {2, 5, 9}, i = 2 and candidate 7, the bisection steps back to i = 1, the
            // last row not above 7.
            candidate = candidates.previous(m_rows[i]);
            if (candidate < 0)
                break;
            // The last position at or before i whose row is at most the candidate.
            i = int(std::upper_bound(m_rows.begin(), m_rows.begin() + i + 1, candidate) - m_rows.begin()) - 1;
            if (i < 0)
                break;
        }
        if (m_rows[i] != candidate)
            continue; // the candidate is not in this recordset: go on from the row found instead
        // When the candidates alone prove a match, the full test is skipped.
        if (candidates.sufficient() || matches(c, m_rows[i])) {
            m_pos = i;
            m_noMatch = false;
            return;
        }
        i += step;
    }
    m_noMatch = true;
}

bool Recordset::matches(const jet::Criterion& c, int row) const
{
    const TableRow cells(*m_table, row);
    return c.matches(cells, &cells);
}

void Recordset::findFirst(const QString& criteria)
{
    findFrom(criteria, 0, 1);
}

void Recordset::findLast(const QString& criteria)
{
    findFrom(criteria, int(m_rows.size()) - 1, -1);
}

void Recordset::findNext(const QString& criteria)
{
    // Before the first row m_pos is -1, so the search starts at 0; after the last it starts at the
    // size and finds nothing.
    findFrom(criteria, std::max(m_pos + 1, 0), 1);
}

void Recordset::findPrevious(const QString& criteria)
{
    // From after the last row the search starts at the last one. From the first row it starts at
    // -1, which gives no match.
    findFrom(criteria, std::min(m_pos, int(m_rows.size())) - 1, -1);
}

int Recordset::currentRow() const
{
    if (bof() || eof())
        throw StoreError(QStringLiteral("No current record."));
    return m_rows[std::size_t(m_pos)];
}

std::optional<jet::Value> Recordset::current(int position) const
{
    if (!onRow())
        return std::nullopt;
    return field(position);
}

int Recordset::fieldCount() const
{
    return int(m_table->schema.columns.size());
}

int Recordset::fieldIndex(QStringView name) const
{
    return m_table->schema.indexOf(name);
}

jet::Value Recordset::field(int position) const
{
    const int row = currentRow();
    if (position < 0 || position >= fieldCount())
        throw StoreError(QStringLiteral("Item not found in this collection (field %1).").arg(position));
    return m_table->columns[std::size_t(position)].value(row);
}

// Reads the column directly for each row of the recordset, without using or moving the cursor.
std::vector<qint64> Recordset::integers(int position, qint64 otherwise) const
{
    if (position < 0 || position >= fieldCount())
        throw StoreError(QStringLiteral("Item not found in this collection (field %1).").arg(position));
    const jet::CellColumn& cells = m_table->columns[std::size_t(position)];
    std::vector<qint64> numbers;
    numbers.reserve(m_rows.size());
    for (const int row : m_rows)
        numbers.push_back(cells.kind(row) == jet::Value::Kind::Integer ? cells.integer(row) : otherwise);
    return numbers;
}

void Recordset::edit()
{
    // Called for its exception: without a current row, the edit mode and the pending values stay
    // as they were.
    currentRow();
    m_editMode = EditMode::Edit;
    m_pending.assign(fieldCount(), std::nullopt);
}

void Recordset::addNew()
{
    m_editMode = EditMode::Add;
    m_pending.assign(fieldCount(), std::nullopt);
}

void Recordset::setField(int position, const jet::Value& value)
{
    if (m_editMode == EditMode::None)
        throw StoreError(QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    if (position < 0 || position >= fieldCount())
        throw StoreError(QStringLiteral("Item not found in this collection (field %1).").arg(position));
    // An unset entry differs from a Null value: edit leaves the unset field's cell alone but
    // writes the Null.
    m_pending[position] = value;
}

void Recordset::update()
{
    if (m_editMode == EditMode::Edit) {
        currentRow();
        const int rowIndex = m_rows[m_pos];
        for (int c = 0; c < fieldCount(); ++c)
            if (m_pending[c])
                m_db->writeCell(*m_table, rowIndex, c, *m_pending[c]);
    } else if (m_editMode == EditMode::Add) {
        std::vector<jet::Value> values;
        values.reserve(fieldCount());
        for (auto& v : m_pending)
            values.push_back(v.value_or(jet::Value::null()));
        const int rowIndex = m_db->appendRow(*m_table, values);
        // The finds need m_rows to stay ascending, so the new index must be higher than those
        // already held.
        m_rows.push_back(rowIndex);
        // With three rows and the cursor after the last, m_pos is 3; the list now has four rows,
        // so m_pos becomes 4. A cursor on a row stays there.
        if (m_pos >= int(m_rows.size()) - 1)
            ++m_pos; // an after-last cursor stays after the last row
    } else {
        throw StoreError(QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    }
    // Reached only when the writes did not throw, so after a failure the mode and the pending
    // values are still there.
    cancelUpdate();
}

void Recordset::cancelUpdate()
{
    m_editMode = EditMode::None;
    m_pending.clear();
}
