#pragma once

// Internal to the store: the open SQLite handle and the tables in memory, shared by a Database
// and every Recordset opened on it.

#include "store/jet/Value.h"

#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

struct TableData
{
    QString name;
    jet::Schema schema;
    std::vector<QString> types;
    std::vector<jet::Row> rows;   // ascending rowid
    std::vector<qint64> rowids;   // parallel to rows
    int keyColumn = -1;           // the INTEGER PRIMARY KEY column, if any
    // For columns that hold only whole numbers: the rows (ascending) of each value, made on
    // first use and dropped when a cell of the column is written or a row is added.
    using ValueIndex = std::unordered_map<qint64, std::vector<int>>;
    std::unordered_map<int, std::optional<ValueIndex>> valueIndexes;
    // The index of `column`, or null when the column holds anything but whole numbers and Null.
    const ValueIndex* valueIndex(int column);

    sqlite3_stmt* insert = nullptr;              // prepared on first use
    std::vector<sqlite3_stmt*> updates;          // one per column, prepared on first use

    ~TableData();
};

struct DatabaseData
{
    QString path;
    sqlite3* handle = nullptr;
    std::vector<std::unique_ptr<TableData>> tables;

    ~DatabaseData();
    TableData* table(QStringView name);

    // Throws StoreError with SQLite's description, prefixed by what was being done.
    [[noreturn]] void fail(const QString& doing) const;
    void exec(const char* sql);

    // Writes one cell of an existing row, then the row in memory.
    void writeCell(TableData& table, int rowIndex, int column, const jet::Value& value);
    // Inserts a row and appends it in memory; returns its index in table.rows.
    int appendRow(TableData& table, const std::vector<jet::Value>& values);
    // Reads every table of the file into memory, replacing what was there.
    void loadTables();
    sqlite3_stmt* prepare(const QByteArray& sql, const QString& doing);
};
