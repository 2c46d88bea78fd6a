/*
 * Turns a table name and a row key into a position in the in-memory rows, then reads or writes
 * that row's cell in SQLite and in memory. Every entry point resolves its address first, so an
 * unknown table, column or key throws before any SQL runs. A read takes the file's value and
 * corrects memory when the two differ; a batch write updates the file and changes memory only
 * after its own commit, or at once inside a caller's transaction. Changing a cell in memory also
 * discards the value index and folded texts derived from its column.
 */
#include "store/Database.h"

#include "store/DatabaseData.h"
#include "store/StoreError.h"

#include <algorithm>
#include <sqlite3.h>

// Single cells addressed by the row's key rather than by a cursor: what the note box reads and
// writes for the verse it names.

namespace {

struct CellAddress
{
    TableData* table;
    int rowIndex;
};

CellAddress address(DatabaseData& data, const QString& name, qint64 key, int column)
{
    TableData* table = data.table(name);
    if (!table)
        throw StoreError(QStringLiteral("The table '%1' does not exist.").arg(name));
    // The range check comes first because callers index the schema and the column vectors with
    // this number unchecked.
    if (column < 0 || column >= int(table->schema.columns.size()))
        throw StoreError(QStringLiteral("Item not found in this collection (field %1).").arg(column));
    const auto missing = [&] {
        return StoreError(QStringLiteral("There is no row %1 in the table '%2'.").arg(key).arg(name));
    };
    if (table->idColumn >= 0) {
        const TableData::ValueIndex* index = table->valueIndex(table->idColumn);
        if (!index)
            throw missing();
        const auto [first, last] = index->rowsOf(key);
        if (first == last)
            throw missing();
        // If several rows share the key, the first one the index lists is used.
        return {table, *first};
    }
    // Without an ID column the rows stand in the order of their rowids.
    const auto at = std::lower_bound(table->rowids.begin(), table->rowids.end(), key);
    // With rowids 2, 5, 9, key 5 gives index 1; key 6 stops at 9, which differs, and key 10
    // reaches the end, so both throw.
    if (at == table->rowids.end() || *at != key)
        throw missing();
    return {table, int(at - table->rowids.begin())};
}

} // namespace

jet::Value Database::readCell(const QString& table, qint64 key, int column)
{
    const CellAddress cell = address(*m_data, table, key, column);
    const QString doing = QStringLiteral("Cannot read the database");
    QString quotedColumn = cell.table->schema.columns[column];
    quotedColumn.replace(QLatin1Char('"'), QLatin1String("\"\""));
    QString quotedTable = cell.table->name;
    quotedTable.replace(QLatin1Char('"'), QLatin1String("\"\""));
    // The two-argument arg() fills both places in one pass, so a column name containing %2 is not
    // substituted again.
    const QByteArray sql = QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE ").arg(quotedColumn, quotedTable).toUtf8() +
                           cell.table->rowMatch(1);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_data->handle, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        m_data->fail(doing);
    cell.table->bindRow(stmt, cell.rowIndex, 1);
    const int rc = sqlite3_step(stmt);
    jet::Value value;
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL: value = jet::Value::null(); break;
        case SQLITE_INTEGER: value = jet::Value::fromInteger(sqlite3_column_int64(stmt, 0)); break;
        default:
            value = jet::Value::fromText(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                                           sqlite3_column_bytes(stmt, 0)));
        }
    }
    // The text was copied into value above, since SQLite's pointer dies here; finalizing before
    // the checks frees the statement on the throwing paths too.
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE)
        throw StoreError(QStringLiteral("The row %1 is no longer in the database %2.").arg(key).arg(m_data->path));
    if (rc != SQLITE_ROW)
        m_data->fail(doing);
    jet::CellColumn& held = cell.table->columns[std::size_t(column)];
    // An equal value leaves the index and folded texts of the column in place.
    if (!held.holds(cell.rowIndex, value)) {
        m_data->noteTouched(*cell.table);
        cell.table->awaitFolding(column);
        held.set(cell.rowIndex, value);
        cell.table->valueIndexes.erase(column);
        cell.table->dropFolded(column);
    }
    return value;
}

void Database::writeCell(const QString& table, qint64 key, int column, const jet::Value& value)
{
    const CellAddress cell = address(*m_data, table, key, column);
    m_data->writeCell(*cell.table, cell.rowIndex, column, value);
}

void Database::writeCells(const QString& table, int column, const std::vector<std::pair<qint64, jet::Value>>& values)
{
    // Also guarantees that cells.front() below exists.
    if (values.empty())
        return;
    std::vector<CellAddress> cells;
    cells.reserve(values.size());
    for (const auto& [key, value] : values)
        cells.push_back(address(*m_data, table, key, column));
    m_data->beforeWrite();
    // In a transaction of the caller's the writes join it, and its end decides.
    const bool own = !m_data->grouped;
    if (own)
        m_data->exec("BEGIN IMMEDIATE");
    // Held back until the commit so that a failure leaves memory untouched. A key given twice is
    // written twice in order, and the last value wins in both places.
    std::vector<jet::Value> stored;
    stored.reserve(values.size());
    try {
        for (size_t i = 0; i < values.size(); ++i)
            stored.push_back(m_data->updateCell(*cells[i].table, cells[i].rowIndex, column, values[i].second));
        if (own)
            m_data->exec("COMMIT");
    } catch (const StoreError&) {
        // SQLite ends the transaction by itself on some errors, such as a full disk; autocommit is
        // then on again and there is nothing to roll back.
        if (own && !sqlite3_get_autocommit(m_data->handle))
            sqlite3_exec(m_data->handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // All the addresses came from one table name, so the first cell's table stands for them all.
    m_data->noteTouched(*cells.front().table);
    cells.front().table->awaitFolding(column);
    for (size_t i = 0; i < values.size(); ++i)
        cells[i].table->columns[std::size_t(column)].set(cells[i].rowIndex, stored[i]);
    cells.front().table->valueIndexes.erase(column);
    cells.front().table->dropFolded(column);
}
