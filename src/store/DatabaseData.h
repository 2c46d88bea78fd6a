#pragma once

// Internal to the store: the open SQLite handle and the tables in memory, shared by a Database
// and every Recordset opened on it.

#include "store/jet/CellColumn.h"
#include "store/jet/FoldedColumn.h"
#include "store/jet/Statement.h"
#include "store/jet/Value.h"

#include <QString>
#include <QStringList>
#include <future>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

struct TableData
{
    QString name;
    jet::Schema schema;
    std::vector<QString> types;
    // The rows, held column by column (one CellColumn for each column of the schema): in
    // ascending ID (the column named ID) as read from the file, else in the order of the primary
    // key of a table without rowid, else in the order the rows were added. Rows added later go
    // at the end.
    std::vector<jet::CellColumn> columns;
    std::vector<qint64> rowids; // one for each row; 0 in a table without rowid
    int rowCount() const { return int(rowids.size()); }
    int keyColumn = -1;             // the column that is the rowid itself (a lone INTEGER PRIMARY KEY), if any
    int idColumn = -1;              // the column named ID, if any
    std::vector<int> rowKeyColumns; // a table without rowid: the primary key's columns, which name a row
    // The terms of a WHERE clause that name one row, with parameters from `firstParameter` on,
    // and their values for the row at `rowIndex`.
    QByteArray rowMatch(int firstParameter) const;
    void bindRow(sqlite3_stmt* stmt, int rowIndex, int firstParameter) const;
    // For columns that hold only whole numbers: the rows (ascending) of each value, made on
    // first use and dropped when a cell of the column is written or a row is added.
    // Held as (value, row) pairs in ascending order, in two arrays, so that the index of a column
    // of 31,102 IDs is two allocations rather than one for each value.
    struct ValueIndex
    {
        std::vector<qint64> values;
        std::vector<int> rows;
        // The rows (ascending) that hold `value`: [first, last).
        std::pair<const int*, const int*> rowsOf(qint64 value) const;
    };
    std::unordered_map<int, std::optional<ValueIndex>> valueIndexes;
    // The index of `column`, or null when the column holds anything but whole numbers and Null.
    const ValueIndex* valueIndex(int column);

    // The folded texts of each column, made when a search first needs them; a write to a cell
    // drops its column's, a new row is added to those made.
    std::vector<std::unique_ptr<jet::FoldedColumn>> foldedColumns;
    const jet::FoldedColumn& foldedColumn(int column);
    void dropFolded(int column);
    // The folded texts of one column, with their words, being made on a thread of their own
    // (prepareFolded). That thread reads the column's cells and nothing else of the table;
    // foldedColumn (of any column) first waits for it and takes what it made, and so must every
    // change of that column's cells, and every row added (awaitFolding).
    struct Folding
    {
        int column = -1;
        std::future<std::unique_ptr<jet::FoldedColumn>> made;
    };
    Folding folding;
    void prepareFolded(int column);
    // Waits for the folding of `column` (of any column for -1), if one runs, and keeps its result.
    void awaitFolding(int column = -1);

    sqlite3_stmt* insert = nullptr;     // prepared on first use
    std::vector<sqlite3_stmt*> updates; // one per column, prepared on first use

    ~TableData();
};

// One row of a table, for evaluating a criterion on it: its cells and their folded texts.
class TableRow final : public jet::RowCells, public jet::FoldedCells
{
public:
    TableRow(TableData& table, int row)
        : m_table(table)
        , m_row(row)
    {
    }
    int cellCount() const override { return int(m_table.columns.size()); }
    jet::Value::Kind kind(int column) const override { return m_table.columns[std::size_t(column)].kind(m_row); }
    qint64 integer(int column) const override { return m_table.columns[std::size_t(column)].integer(m_row); }
    QString text(int column) const override { return m_table.columns[std::size_t(column)].text(m_row); }
    std::string_view folded(int column) const override { return m_table.foldedColumn(column).text(m_row); }

private:
    TableData& m_table;
    int m_row;
};

// Finds the rows of a table that may meet a criterion, by searching the folded columns for the
// texts it requires (jet::Criterion::requiredTexts): a row holding none of them cannot match, so
// only the rows found need the whole criterion. Without such texts every row is a candidate.
class CandidateRows
{
public:
    CandidateRows(TableData& table, const jet::Criterion& criterion);
    // The first candidate row at or after `row`; the row count when none.
    int next(int row);
    // The last candidate row at or before `row`; -1 when none.
    int previous(int row);
    // Whether every candidate matches: the criterion needs no test of its own.
    bool sufficient() const { return m_sufficient; }
    // Every candidate row, ascending. A large column is searched by two threads, each over
    // half of its rows.
    std::vector<int> all() const;

private:
    struct Text
    {
        const jet::FoldedColumn* column;
        std::string literal;
        int from = -1; // the last search started here...
        int found = 0; // ...and found this row
    };
    int m_rowCount;
    std::vector<Text> m_texts;
    bool m_sufficient = false;
};

// How a database file opened for the run is watched (DatabaseFile.cpp): the file that was opened,
// so that a write never goes to a file that has been deleted or replaced meanwhile; whether the
// handle must be opened afresh before the next write; whether the file runs with a write-ahead log
// and its stamp (see DatabaseFile.h).
struct FileWatch
{
    bool active = false;
    QString file; // the file itself, links followed: its log and stamp lie beside it
    quint64 device = 0;
    quint64 inode = 0;
    bool walMode = false;
    // The stamp that tells what the file was when this run's log entries were written: written
    // before the first of them, since a log that holds none of this run's needs none of its own.
    bool stampDue = false;
    mutable bool reopen = false;
    QString notice; // what the open did that the user should hear of
};

struct DatabaseData
{
    QString path;
    quint64 openNumber = 0; // Database::openNumber()
    sqlite3* handle = nullptr;
    std::vector<std::unique_ptr<TableData>> tables;
    FileWatch watch;
    // A table of the file, by its name and whether it is a table without rowid.
    struct ListedTable
    {
        QString name;
        bool withoutRowid = false;
    };
    // The tables that loadTables() leaves to be read when first asked for (Database::open), and
    // those of them not read yet.
    QStringList readWhenAsked;
    std::vector<ListedTable> unread;
    // Inside a transaction of the caller's (Database::beginTransaction): the tables whose rows in
    // memory have changed since it began, and those made in it, for a rollback to set right.
    bool grouped = false;
    std::vector<TableData*> touched;
    std::vector<TableData*> made;
    void noteTouched(TableData& table);
    // Ends the caller's transaction with none of its writes, in the file or in memory.
    void rollBackGrouped();

    ~DatabaseData();
    // The table named `name` in any case, read now when it is one not read yet; null when the file
    // has none. Throws StoreError when a table not read yet cannot be read.
    TableData* table(QStringView name);

    // Throws StoreError with SQLite's description, prefixed by what was being done.
    [[noreturn]] void fail(const QString& doing) const;
    void exec(const char* sql);

    // Writes one cell of an existing row, then the row in memory.
    void writeCell(TableData& table, int rowIndex, int column, const jet::Value& value);
    // The statement part of writeCell: the row in the file only; returns the value as stored.
    jet::Value updateCell(TableData& table, int rowIndex, int column, const jet::Value& value);
    // Inserts a row and appends it in memory; returns its index among the table's rows.
    int appendRow(TableData& table, const std::vector<jet::Value>& values);
    // Reads every table of the file into memory, replacing what was there, but those of
    // `readWhenAsked`.
    void loadTables();
    // Reads the tables of `listed` into memory, in the transaction that is open; the large ones
    // at once on connections of their own when `locked` (the write lock keeps the file as it is).
    void readTables(const std::vector<ListedTable>& listed, bool locked);
    // Reads the table `name` of those not read yet; null when it is none of them.
    TableData* readWhenAskedFor(QStringView name);
    sqlite3_stmt* prepare(const QByteArray& sql, const QString& doing);

    // DatabaseFile.cpp: the file under watch.
    void watchFile();         // after the open: records the file, starts the log's stamp
    void beforeWrite();       // throws when the file is gone; reopens after damage
    void noteFailure() const; // a damaged file or an I/O error: reopen before the next write
    void checkpointLog();     // writes the log into the file, stamped before and after
    void leaveClean();        // log into the file, back to a rollback journal
    void closeHandle();       // closes the handle; the stamp goes when the log has gone
};
