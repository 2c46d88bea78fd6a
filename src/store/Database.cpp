#include "store/Database.h"

#include "store/DatabaseData.h"
#include "store/DatabaseFile.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/jet/TwoThreads.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <numeric>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <thread>

namespace {

// How long a statement waits for another connection's lock before it fails.
constexpr int BusyTimeoutMs = 250;
// A table of this many rows and more is read by two threads at once.
constexpr std::size_t SplitRows = 16384;
// A piece of a table's rows of this many and more is read by a thread of its own.
constexpr std::size_t ApartRows = 2048;

// Makes an identifier safe for SQLite by quoting it (names come from the dialect's own parser).
QByteArray quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return ('"' + q + '"').toUtf8();
}

struct Statement
{
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Adds the value of column `col` of the row that `stmt` stands on to `cells`, the text straight
// from SQLite's UTF-8. The value is taken once and read through the value interface, which takes
// no connection lock and keeps no error state: the connections are opened NOMUTEX and used from
// one thread, and reading a value as its own type converts nothing.
void appendColumnValue(jet::CellColumn& cells, sqlite3_stmt* stmt, int col)
{
    sqlite3_value* value = sqlite3_column_value(stmt, col);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: cells.appendInteger(sqlite3_value_int64(value)); break;
    case SQLITE_NULL: cells.appendNull(); break;
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        cells.appendText(text, std::size_t(sqlite3_value_bytes(value)));
        break;
    }
    }
}

// Has `handle` read the file through a small cache of pages, for reading every row at the open:
// each page is read once, in order, and copied into the rows in memory, so a larger cache (or a
// mapping of the file, whose pages would stay resident beside the rows until the load ends)
// would hold the text a second time for no gain.
void readThroughSmallCache(sqlite3* handle)
{
    sqlite3_exec(handle, "PRAGMA mmap_size=0; PRAGMA cache_size=-128", nullptr, nullptr, nullptr);
}

// Reads the rows that `stmt` gives (the rowid, then the table's columns) to the end of `columns`
// and `rowids`, and returns SQLite's last result: SQLITE_DONE when all were read.
int readRows(sqlite3_stmt* stmt, std::vector<jet::CellColumn>& columns, std::vector<qint64>& rowids)
{
    // The arrays' pages are made present a block of rows at a time, as the rows come: a row
    // count guessed too high costs no memory.
    constexpr std::size_t block = 8192;
    const int count = int(columns.size());
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (const std::size_t row = rowids.size(); row % block == 0) {
            const std::size_t upTo = std::min(row + block, rowids.capacity());
            if (upTo > row)
                jet::prefault(rowids.data() + row, (upTo - row) * sizeof(qint64));
            for (jet::CellColumn& column : columns)
                column.prefaultRows(row + block);
        }
        for (int c = 0; c < count; ++c)
            appendColumnValue(columns[std::size_t(c)], stmt, c + 1);
        rowids.push_back(sqlite3_column_int64(stmt, 0));
    }
    return rc;
}

// Room for `rows` rows in `columns` (numbers held where `numbers` says) and `rowids`, and for
// `textBytes` of text in each column of texts: hints, address space until rows fill it.
void reserveRows(std::vector<jet::CellColumn>& columns, std::vector<qint64>& rowids, const std::vector<bool>& numbers,
                 std::size_t rows, std::size_t textBytes)
{
    try {
        rowids.reserve(rows);
    } catch (const std::exception&) {
        // a hint only
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        columns[c].reserveRows(rows, numbers[c]);
        if (!numbers[c])
            columns[c].reserveText(textBytes);
    }
}

// A piece of the rows of one table, read apart from the others: the whole table in its order, or
// the rows of a range of rowids. While the write lock of the load keeps the file as it is, each
// large piece is read by a thread of its own through a connection of its own, the pieces of one
// table and of the others at once.
struct RowsPart
{
    std::size_t table = 0;      // which of the tables being read
    QByteArray sql;             // gives the rowid, then the table's columns
    std::optional<qint64> from; // bound to ?1 and ?2 when given
    std::optional<qint64> to;
    std::size_t rows = 0; // room for this many rows: a hint
    std::vector<jet::CellColumn> columns{};
    std::vector<qint64> rowids{};
    bool read = false; // all of them, else nothing is kept

    // Reads the rows through `handle` with `stmt`, which it prepares; returns SQLite's last result,
    // SQLITE_DONE when all were read.
    int readThrough(sqlite3* handle, Statement& stmt, const std::vector<bool>& numbers, std::size_t textBytes)
    {
        if (const int rc = sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt.stmt, nullptr);
            rc != SQLITE_OK)
            return rc;
        if (sqlite3_column_count(stmt.stmt) != int(numbers.size()) + 1)
            return SQLITE_SCHEMA;
        if (from)
            sqlite3_bind_int64(stmt.stmt, 1, *from);
        if (to)
            sqlite3_bind_int64(stmt.stmt, 2, *to);
        columns.clear();
        rowids.clear();
        columns.resize(numbers.size());
        reserveRows(columns, rowids, numbers, rows, textBytes);
        return readRows(stmt.stmt, columns, rowids);
    }

    // Reads the rows through a connection of its own to the file at `path`; on any failure keeps
    // nothing, and the load reads them through its own connection.
    void readApart(const QString& path, const std::vector<bool>& numbers, std::size_t textBytes) noexcept
    {
        sqlite3* handle = nullptr;
        try {
            if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle,
                                SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
                sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                readThroughSmallCache(handle);
                Statement stmt;
                read = readThrough(handle, stmt, numbers, textBytes) == SQLITE_DONE;
            }
        } catch (...) {
            read = false; // out of memory: the load reads these rows itself
        }
        sqlite3_close(handle);
        if (!read) {
            columns.clear();
            rowids.clear();
        }
    }
};

// Ends the transaction of a load, whatever way the load ends; nothing was written in it.
struct LoadTransaction
{
    sqlite3* handle;
    ~LoadTransaction()
    {
        if (!sqlite3_get_autocommit(handle))
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
};

void bindValue(sqlite3_stmt* stmt, int index, const jet::Value& value)
{
    switch (value.kind) {
    case jet::Value::Kind::Null: sqlite3_bind_null(stmt, index); break;
    case jet::Value::Kind::Integer: sqlite3_bind_int64(stmt, index, value.integer); break;
    case jet::Value::Kind::Text: {
        const QByteArray utf8 = value.text.toUtf8();
        sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// The dialect's column types and the SQLite type each is stored as.
QString sqliteType(const QString& type)
{
    static const QStringList text{"MEMO", "TEXT", "CHAR", "VARCHAR", "STRING"};
    static const QStringList integer{"LONG", "INTEGER", "INT", "SHORT", "BYTE", "COUNTER", "BIT"};
    if (text.contains(type))
        return QStringLiteral("TEXT");
    if (integer.contains(type))
        return QStringLiteral("INTEGER");
    throw StoreError(QStringLiteral("Unknown column type: '%1'.").arg(type));
}

jet::Value coerce(const jet::Value& value, const QString& sqlType)
{
    if (sqlType.startsWith(QLatin1String("INT")) && value.kind == jet::Value::Kind::Text) {
        bool ok = false;
        const qint64 n = value.text.trimmed().toLongLong(&ok);
        if (!ok)
            throw StoreError(QStringLiteral("Data type conversion error: '%1' is not a whole number.").arg(value.text));
        return jet::Value::fromInteger(n);
    }
    if (sqlType == QLatin1String("TEXT") && value.kind == jet::Value::Kind::Integer)
        return jet::Value::fromText(value.toString());
    return value;
}

} // namespace

TableData::~TableData()
{
    awaitFolding();
    sqlite3_finalize(insert);
    for (sqlite3_stmt* stmt : updates)
        sqlite3_finalize(stmt);
}

const TableData::ValueIndex* TableData::valueIndex(int column)
{
    auto found = valueIndexes.find(column);
    if (found == valueIndexes.end()) {
        std::vector<std::pair<qint64, int>> pairs;
        pairs.reserve(std::size_t(rowCount()));
        bool wholeNumbers = true;
        const jet::CellColumn& cells = columns[std::size_t(column)];
        for (int i = 0; i < rowCount(); ++i) {
            const jet::Value::Kind kind = cells.kind(i);
            if (kind == jet::Value::Kind::Integer) {
                pairs.emplace_back(cells.integer(i), i);
            } else if (kind == jet::Value::Kind::Text) {
                wholeNumbers = false; // text compares by its own rules: no index
                break;
            }
        }
        std::optional<ValueIndex> index;
        if (wholeNumbers) {
            // Rows stand in ascending ID: that column needs no sorting.
            if (!std::is_sorted(pairs.begin(), pairs.end()))
                std::sort(pairs.begin(), pairs.end());
            index.emplace();
            index->values.reserve(pairs.size());
            index->rows.reserve(pairs.size());
            for (const auto& [value, row] : pairs) {
                index->values.push_back(value);
                index->rows.push_back(row);
            }
        }
        found = valueIndexes.emplace(column, std::move(index)).first;
    }
    return found->second ? &*found->second : nullptr;
}

std::pair<const int*, const int*> TableData::ValueIndex::rowsOf(qint64 value) const
{
    const auto [first, last] = std::equal_range(values.begin(), values.end(), value);
    const int* base = rows.data();
    return {base + (first - values.begin()), base + (last - values.begin())};
}

namespace {
// The folded texts of the first `rows` cells of `cells`.
std::unique_ptr<jet::FoldedColumn> foldedTexts(const jet::CellColumn& cells, int rows)
{
    auto made = std::make_unique<jet::FoldedColumn>();
    // Folded text is as long as the UTF-8 in most scripts (ASCII alike), and a row ends in one
    // byte.
    made->reserve(std::size_t(rows), cells.textBytes() + std::size_t(rows));
    for (int i = 0; i < rows; ++i) {
        switch (cells.kind(i)) {
        case jet::Value::Kind::Null: made->appendNull(); break;
        case jet::Value::Kind::Integer: made->appendInteger(cells.integer(i)); break;
        case jet::Value::Kind::Text: made->appendText(cells.utf8(i)); break;
        }
    }
    made->shrinkToFit();
    return made;
}
} // namespace

const jet::FoldedColumn& TableData::foldedColumn(int column)
{
    awaitFolding();
    foldedColumns.resize(schema.columns.size());
    std::unique_ptr<jet::FoldedColumn>& folded = foldedColumns[std::size_t(column)];
    if (!folded)
        folded = foldedTexts(columns[std::size_t(column)], rowCount());
    return *folded;
}

void TableData::prepareFolded(int column)
{
    awaitFolding();
    if (std::size_t(column) < foldedColumns.size() && foldedColumns[std::size_t(column)])
        return;
    try {
        folding.made = std::async(std::launch::async, [&cells = columns[std::size_t(column)], rows = rowCount()] {
            std::unique_ptr<jet::FoldedColumn> made = foldedTexts(cells, rows);
            made->prepareWords();
            return made;
        });
        folding.column = column;
    } catch (const std::system_error&) {
        // no thread to be had: the first search makes them
    }
}

void TableData::awaitFolding(int column)
{
    if (folding.column < 0 || (column >= 0 && column != folding.column))
        return;
    const int folded = folding.column;
    folding.column = -1;
    try {
        std::unique_ptr<jet::FoldedColumn> made = folding.made.get();
        foldedColumns.resize(schema.columns.size());
        foldedColumns[std::size_t(folded)] = std::move(made);
    } catch (const std::exception&) {
        // out of memory on that thread: the first search tries again and reports it
    }
}

void TableData::dropFolded(int column)
{
    if (std::size_t(column) < foldedColumns.size())
        foldedColumns[std::size_t(column)].reset();
}

CandidateRows::CandidateRows(TableData& table, const jet::Criterion& criterion)
    : m_rowCount(table.rowCount())
{
    jet::Criterion::RequiredTexts required = criterion.requiredTexts();
    for (auto& [column, literal] : required.texts)
        m_texts.push_back({&table.foldedColumn(column), std::move(literal)});
    m_sufficient = required.sufficient && !m_texts.empty();
}

int CandidateRows::next(int row)
{
    if (m_texts.empty())
        return row;
    int first = m_rowCount;
    for (Text& t : m_texts) {
        // The row found by the last search is still the first from any row between the two.
        if (!(t.from >= 0 && t.from <= row && row <= t.found)) {
            t.from = row;
            t.found = t.column->nextContaining(t.literal, row);
        }
        first = std::min(first, t.found);
    }
    return first;
}

int CandidateRows::previous(int row)
{
    if (m_texts.empty())
        return row;
    int last = -1;
    for (Text& t : m_texts) {
        if (!(t.from >= 0 && t.found <= row && row <= t.from)) {
            t.from = row;
            t.found = t.column->previousContaining(t.literal, row);
        }
        last = std::max(last, t.found);
    }
    return last;
}

std::vector<int> CandidateRows::all() const
{
    std::vector<int> rows;
    if (m_texts.empty()) {
        rows.resize(std::size_t(m_rowCount));
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }
    std::vector<unsigned char> marks(std::size_t(m_rowCount), 0);
    auto mark = [this, &marks](int from, int to) {
        for (const Text& t : m_texts)
            t.column->markContaining(t.literal, from, to, marks.data());
    };
    // Below this size a second thread costs more than it saves; texts found through their
    // column's words take too little time to share.
    constexpr std::size_t kSplitBytes = std::size_t{512} * 1024;
    const jet::FoldedColumn& column = *m_texts.front().column;
    const std::size_t bytes = column.bytesBefore(column.rowCount());
    const bool scanned = std::any_of(m_texts.begin(), m_texts.end(),
                                     [](const Text& t) { return !t.column->searchesByWords(t.literal); });
    if (scanned && bytes >= kSplitBytes && column.rowCount() == m_rowCount) {
        // The halves are split by the size of their texts; the two threads mark different rows.
        const int middle = column.rowAt(bytes / 2);
        jet::inTwoThreads([&] { mark(middle, m_rowCount); }, [&] { mark(0, middle); });
    } else {
        mark(0, m_rowCount);
    }
    rows.reserve(std::size_t(std::count(marks.begin(), marks.end(), 1)));
    for (int r = 0; r < m_rowCount; ++r)
        if (marks[std::size_t(r)])
            rows.push_back(r);
    return rows;
}

DatabaseData::~DatabaseData()
{
    tables.clear();
    closeHandle();
}

sqlite3_stmt* DatabaseData::prepare(const QByteArray& sql, const QString& doing)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(handle, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK)
        fail(doing);
    return stmt;
}

TableData* DatabaseData::table(QStringView name)
{
    for (auto& t : tables)
        if (t->name.compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    return unread.empty() ? nullptr : readWhenAskedFor(name);
}

void DatabaseData::fail(const QString& doing) const
{
    const char* message = handle ? sqlite3_errmsg(handle) : "out of memory";
    noteFailure();
    throw StoreError(QStringLiteral("%1: %2 (%3)").arg(doing, QString::fromUtf8(message), path));
}

void DatabaseData::exec(const char* sql)
{
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QStringLiteral("Cannot run \"%1\"").arg(QString::fromUtf8(sql)));
}

void DatabaseData::loadTables()
{
    tables.clear();
    unread.clear();
    // The whole load reads one state of the file. The write lock, taken when it is free at once,
    // also keeps that state while a second connection reads part of a large table; a file that
    // cannot be written or is being written is read by this connection alone.
    LoadTransaction transaction{handle};
    bool locked = false;
    if (!sqlite3_db_readonly(handle, "main")) {
        sqlite3_busy_timeout(handle, 0);
        locked = sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_busy_timeout(handle, BusyTimeoutMs);
    }
    if (!locked)
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
    std::vector<ListedTable> listed;
    {
        // The words of the verses and their index (StrongsWords.h) are read when asked for, not here.
        Statement list;
        if (sqlite3_prepare_v2(handle,
                               "SELECT name, wr FROM pragma_table_list WHERE schema='main' AND type='table' "
                               "AND name NOT LIKE 'sqlite_%' AND name NOT IN ('tblWords', 'tblStrongs') ORDER BY name",
                               -1, &list.stmt, nullptr) != SQLITE_OK)
            fail(QStringLiteral("Cannot read the database"));
        int rc;
        while ((rc = sqlite3_step(list.stmt)) == SQLITE_ROW)
            listed.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list.stmt, 0))),
                              sqlite3_column_int(list.stmt, 1) != 0});
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("Cannot read the database"));
    }
    // Tables read when first asked for wait until then.
    std::vector<ListedTable> now;
    for (ListedTable& t : listed) {
        const bool later = std::any_of(readWhenAsked.begin(), readWhenAsked.end(), [&t](const QString& name) {
            return name.compare(t.name, Qt::CaseInsensitive) == 0;
        });
        (later ? unread : now).push_back(std::move(t));
    }
    readTables(now, locked);
    sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
}

TableData* DatabaseData::readWhenAskedFor(QStringView name)
{
    const auto at = std::find_if(unread.begin(), unread.end(), [name](const ListedTable& t) {
        return t.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (at == unread.end())
        return nullptr;
    // In a transaction of its own, unless one is open: that one sees the file as its writes left it.
    const bool own = sqlite3_get_autocommit(handle);
    if (own)
        exec("BEGIN");
    try {
        readTables({*at}, false);
    } catch (const StoreError&) {
        if (own)
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw; // asked for again, it is read again
    }
    if (own)
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    unread.erase(at);
    return tables.back().get();
}

void DatabaseData::readTables(const std::vector<ListedTable>& listed, bool locked)
{
    const auto fileBytes = std::size_t(std::clamp<qint64>(QFileInfo(path).size(), 0, qint64(1) << 28));
    // First what each table is, then its rows, in pieces.
    std::vector<std::unique_ptr<TableData>> loaded;
    std::vector<std::vector<bool>> numbersOf; // for each table: which columns hold numbers
    std::vector<RowsPart> parts;
    for (const auto& [name, withoutRowid] : listed) {
        auto table = std::make_unique<TableData>();
        table->name = name;
        std::vector<std::pair<int, int>> key; // (place in the primary key, column)
        int idColumn = -1;
        {
            Statement info;
            const QByteArray sql = "PRAGMA table_info(" + quoted(name) + ")";
            if (sqlite3_prepare_v2(handle, sql.constData(), -1, &info.stmt, nullptr) != SQLITE_OK)
                fail(QStringLiteral("Cannot read the table %1").arg(name));
            while (sqlite3_step(info.stmt) == SQLITE_ROW) {
                const QString column =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 1)));
                const QString type =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 2))).toUpper();
                const int c = int(table->schema.columns.size());
                if (const int place = sqlite3_column_int(info.stmt, 5); place > 0)
                    key.emplace_back(place, c);
                if (column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                    idColumn = c;
                table->schema.columns.push_back(column);
                table->types.push_back(type);
            }
        }
        std::sort(key.begin(), key.end());
        table->idColumn = idColumn;
        // A primary key of its own (descending, of several columns, of a table without rowid)
        // has an index of origin 'pk'; a lone INTEGER PRIMARY KEY without one is the rowid itself.
        bool keyIndex = false;
        {
            Statement indexes;
            const QByteArray sql = "PRAGMA index_list(" + quoted(name) + ")";
            if (sqlite3_prepare_v2(handle, sql.constData(), -1, &indexes.stmt, nullptr) != SQLITE_OK)
                fail(QStringLiteral("Cannot read the table %1").arg(name));
            while (sqlite3_step(indexes.stmt) == SQLITE_ROW)
                if (qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(indexes.stmt, 3)), "pk") == 0)
                    keyIndex = true;
        }
        if (!withoutRowid && !keyIndex && key.size() == 1 && table->types[key[0].second] == QLatin1String("INTEGER"))
            table->keyColumn = key[0].second;
        QByteArray keyOrder;
        for (const auto& [place, column] : key) {
            keyOrder += keyOrder.isEmpty() ? "" : ", ";
            keyOrder += quoted(table->schema.columns[column]);
            if (withoutRowid)
                table->rowKeyColumns.push_back(column);
        }
        // Room for the rows at once, as many as the range of rowids tells (without a walk over the
        // whole table) and the file can hold, and for the texts of a column as many bytes as the
        // file, which costs address space only: the arrays are seldom copied as they grow.
        std::size_t rowCount = 0;
        qint64 firstRowid = 0;
        if (!withoutRowid) {
            Statement range;
            // Each bound on its own, so that SQLite looks it up rather than walks the table.
            const QByteArray rangeSql =
                "SELECT (SELECT min(rowid) FROM " + quoted(name) + "), (SELECT max(rowid) FROM " + quoted(name) + ")";
            if (sqlite3_prepare_v2(handle, rangeSql.constData(), -1, &range.stmt, nullptr) != SQLITE_OK ||
                sqlite3_step(range.stmt) != SQLITE_ROW)
                fail(QStringLiteral("Cannot read the table %1").arg(name));
            firstRowid = sqlite3_column_int64(range.stmt, 0);
            // A row takes some bytes of the file: at least a byte of header and two of its place.
            if (sqlite3_column_type(range.stmt, 0) == SQLITE_INTEGER) {
                // Counted without a sign: the span of rowids far apart may pass what a signed number holds.
                const quint64 span = quint64(sqlite3_column_int64(range.stmt, 1)) - quint64(firstRowid) + 1;
                rowCount = std::size_t(std::min<quint64>(span == 0 ? ~quint64(0) : span, fileBytes / 4));
            }
        }
        const int columns = int(table->schema.columns.size());
        std::vector<bool>& numbers = numbersOf.emplace_back(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            numbers[std::size_t(c)] = table->types[std::size_t(c)].startsWith(QLatin1String("INT"));
        const QByteArray source = quoted(name);
        const std::size_t index = loaded.size();
        // A large table of texts in the order of its rowids is read in two halves, when the write
        // lock keeps the rows as they are until both are read; a table of numbers alone reads
        // fast enough in one piece.
        const bool byRowid = !withoutRowid && (idColumn < 0 || idColumn == table->keyColumn);
        const bool texts = std::find(numbers.begin(), numbers.end(), false) != numbers.end();
        if (locked && byRowid && texts && rowCount >= SplitRows) {
            const qint64 middle = firstRowid + qint64(rowCount / 2);
            // The first half has room for all the rows: the second is added to it.
            parts.push_back({index, "SELECT rowid, * FROM " + source + " WHERE rowid < ?2 ORDER BY rowid", std::nullopt,
                             middle, rowCount});
            parts.push_back({index, "SELECT rowid, * FROM " + source + " WHERE rowid >= ?1 ORDER BY rowid", middle,
                             std::nullopt, rowCount - rowCount / 2});
        } else {
            // Rows stand in ascending ID, whatever the key and the order in which they were
            // written; a table without an ID column in the order of its key, else in the order
            // rows were added.
            const QByteArray identity = withoutRowid ? keyOrder : QByteArray("rowid");
            const QByteArray order =
                idColumn >= 0 ? quoted(table->schema.columns[idColumn]) + ", " + identity : identity;
            parts.push_back(
                {index, (withoutRowid ? "SELECT 0, * FROM " : "SELECT rowid, * FROM ") + source + " ORDER BY " + order,
                 std::nullopt, std::nullopt, rowCount});
        }
        loaded.push_back(std::move(table));
    }

    // The large pieces are read at once, each by a thread of its own but the first, which this
    // thread reads with the small ones; a piece that its thread could not read is read here after.
    std::vector<bool> apart(parts.size(), false);
    if (locked) {
        bool first = true;
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (parts[i].rows >= ApartRows)
                apart[i] = !std::exchange(first, false);
    }
    const auto readHere = [&](RowsPart& part) {
        Statement stmt;
        if (part.readThrough(handle, stmt, numbersOf[part.table], fileBytes) != SQLITE_DONE)
            fail(QStringLiteral("Cannot read the table %1").arg(loaded[part.table]->name));
        part.read = true;
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (!apart[i])
                continue;
            try {
                threads.emplace_back([this, &part = parts[i], &numbers = numbersOf[parts[i].table], fileBytes] {
                    part.readApart(path, numbers, fileBytes);
                });
            } catch (const std::system_error&) {
                // no thread to be had: read here after the others
            }
        }
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (!apart[i])
                readHere(parts[i]);
    }
    for (RowsPart& part : parts)
        if (!part.read)
            readHere(part);
    // Each table's pieces in their order: the first holds room for the rest.
    std::vector<bool> started(loaded.size(), false);
    for (RowsPart& part : parts) {
        TableData& table = *loaded[part.table];
        if (!started[part.table]) {
            started[part.table] = true;
            table.columns = std::move(part.columns);
            table.rowids = std::move(part.rowids);
            continue;
        }
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            table.columns[c].appendRows(std::move(part.columns[c]));
        table.rowids.insert(table.rowids.end(), part.rowids.begin(), part.rowids.end());
    }
    parts.clear();
    for (auto& table : loaded) {
        for (jet::CellColumn& column : table->columns)
            column.shrinkToFit();
        tables.push_back(std::move(table));
    }
}

QByteArray TableData::rowMatch(int firstParameter) const
{
    if (rowKeyColumns.empty())
        return "rowid=?" + QByteArray::number(firstParameter);
    QByteArray match;
    for (size_t k = 0; k < rowKeyColumns.size(); ++k)
        match += (k ? " AND " : "") + quoted(schema.columns[rowKeyColumns[k]]) + "=?" +
                 QByteArray::number(firstParameter + int(k));
    return match;
}

void TableData::bindRow(sqlite3_stmt* stmt, int rowIndex, int firstParameter) const
{
    if (rowKeyColumns.empty()) {
        sqlite3_bind_int64(stmt, firstParameter, rowids[rowIndex]);
        return;
    }
    for (size_t k = 0; k < rowKeyColumns.size(); ++k)
        bindValue(stmt, firstParameter + int(k), columns[std::size_t(rowKeyColumns[k])].value(rowIndex));
}

void DatabaseData::noteTouched(TableData& table)
{
    if (grouped && std::find(touched.begin(), touched.end(), &table) == touched.end())
        touched.push_back(&table);
}

void DatabaseData::rollBackGrouped()
{
    if (!sqlite3_get_autocommit(handle))
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!grouped)
        return;
    grouped = false;
    // Tables made in the transaction are gone from the file; the others are read again, in place,
    // so that recordsets over them keep their table.
    for (TableData* gone : made) {
        touched.erase(std::remove(touched.begin(), touched.end(), gone), touched.end());
        tables.erase(std::remove_if(tables.begin(), tables.end(), [gone](const auto& t) { return t.get() == gone; }),
                     tables.end());
    }
    made.clear();
    for (TableData* table : touched) {
        try {
            table->awaitFolding();
            readTables({{table->name, !table->rowKeyColumns.empty()}}, false);
            std::unique_ptr<TableData> fresh = std::move(tables.back());
            tables.pop_back();
            table->columns = std::move(fresh->columns);
            table->rowids = std::move(fresh->rowids);
            table->valueIndexes.clear();
            table->foldedColumns.clear();
        } catch (const StoreError&) {
            // the file cannot be read now: the rows stay as the writes left them
        }
    }
    touched.clear();
}

void DatabaseData::writeCell(TableData& table, int rowIndex, int column, const jet::Value& value)
{
    beforeWrite();
    const jet::Value stored = updateCell(table, rowIndex, column, value);
    noteTouched(table);
    table.awaitFolding(column);
    table.columns[std::size_t(column)].set(rowIndex, stored);
    table.valueIndexes.erase(column);
    table.dropFolded(column);
}

jet::Value DatabaseData::updateCell(TableData& table, int rowIndex, int column, const jet::Value& value)
{
    jet::Value stored = coerce(value, table.types[column]);
    const QString doing = QStringLiteral("Cannot write to the database");
    table.updates.resize(table.schema.columns.size(), nullptr);
    sqlite3_stmt*& update = table.updates[column];
    if (!update)
        update = prepare("UPDATE " + quoted(table.name) + " SET " + quoted(table.schema.columns[column]) +
                             "=?1 WHERE " + table.rowMatch(2),
                         doing);
    bindValue(update, 1, stored);
    table.bindRow(update, rowIndex, 2);
    const int rc = sqlite3_step(update);
    sqlite3_reset(update);
    sqlite3_clear_bindings(update);
    if (rc != SQLITE_DONE)
        fail(doing);
    if (sqlite3_changes(handle) != 1)
        throw StoreError(QStringLiteral("Cannot write to the database: the row no longer exists (%1)").arg(path));
    return stored;
}

int DatabaseData::appendRow(TableData& table, const std::vector<jet::Value>& values)
{
    beforeWrite();
    const int columns = int(table.schema.columns.size());
    std::vector<jet::Value> stored;
    stored.reserve(columns);
    for (int c = 0; c < columns; ++c)
        stored.push_back(coerce(values[c], table.types[c]));
    const QString doing = QStringLiteral("Cannot add a row");
    if (!table.insert) {
        QByteArray sql = "INSERT INTO " + quoted(table.name) + " VALUES (";
        for (int c = 0; c < columns; ++c)
            sql += c ? ",?" : "?";
        table.insert = prepare(sql + ")", doing);
    }
    for (int c = 0; c < columns; ++c)
        bindValue(table.insert, c + 1, stored[c]);
    const int rc = sqlite3_step(table.insert);
    sqlite3_reset(table.insert);
    sqlite3_clear_bindings(table.insert);
    if (rc != SQLITE_DONE)
        fail(doing);
    const qint64 rowid = sqlite3_last_insert_rowid(handle);
    if (table.keyColumn >= 0)
        stored[table.keyColumn] = jet::Value::fromInteger(rowid);
    // Rows are added at the end, where SQLite gives them a key above every other; recordsets
    // hold row indexes, so the rows already in memory never move.
    noteTouched(table);
    table.awaitFolding();
    for (int c = 0; c < columns; ++c)
        table.columns[std::size_t(c)].append(stored[std::size_t(c)]);
    table.rowids.push_back(rowid);
    for (std::size_t c = 0; c < table.foldedColumns.size(); ++c)
        if (table.foldedColumns[c])
            table.foldedColumns[c]->append(stored[c]);
    table.valueIndexes.clear();
    return table.rowCount() - 1;
}

void Database::prepareSearch(const QString& table, const QString& column)
{
    TableData* t = m_data->table(table);
    const int index = t ? t->schema.indexOf(column) : -1;
    if (index >= 0)
        t->prepareFolded(index);
}

Database::Database(std::shared_ptr<DatabaseData> data)
    : m_data(std::move(data))
{
    static std::atomic<quint64> opened{0};
    m_data->openNumber = ++opened;
}

Database::~Database() = default;

namespace {

// A database, its rows in memory and its recordsets are used from one thread, so the handle
// takes no lock of its own on each call (NOMUTEX in the callers' flags).
std::shared_ptr<DatabaseData> openHandle(const QString& path, int flags)
{
    auto data = std::make_shared<DatabaseData>();
    data->path = QFileInfo(path).absoluteFilePath(); // messages name the file in full
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &data->handle, flags, nullptr) != SQLITE_OK)
        data->fail(QStringLiteral("Cannot open the database"));
    sqlite3_extended_result_codes(data->handle, 1);
    sqlite3_busy_timeout(data->handle, BusyTimeoutMs);
    return data;
}

} // namespace

std::unique_ptr<Database> Database::open(const QString& path, const QStringList& readWhenAsked)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw StoreError(QStringLiteral("The file %1 does not exist.").arg(path));
    const QString staleLogNotice = setAsideStaleLog(path);
    auto data = openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    // Reading the schema is where SQLite first notices a file that is not a database. The small
    // cache of the load is SQLite's usual one after it, for the writes.
    readThroughSmallCache(data->handle);
    data->readWhenAsked = readWhenAsked;
    data->loadTables();
    sqlite3_exec(data->handle, "PRAGMA cache_size=-2000", nullptr, nullptr, nullptr);
    if (!sqlite3_db_readonly(data->handle, "main")) {
        // A read-only or locked file keeps its journal mode; its writes fail later with a message.
        sqlite3_exec(data->handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    }
    data->exec("PRAGMA synchronous=FULL");
    // The rows are in memory now: SQLite's cache of the pages they came from would hold the text
    // a second time. Writes read the few pages they need again.
    sqlite3_db_release_memory(data->handle);
    jet::releaseFreedMemory();
    data->watchFile();
    data->watch.notice = staleLogNotice;
    return std::unique_ptr<Database>(new Database(std::move(data)));
}

std::unique_ptr<Database> Database::create(const QString& path, const QString& /*locale*/, int /*options*/)
{
    if (QFileInfo::exists(path))
        throw StoreError(QStringLiteral("The database %1 already exists.").arg(path));
    auto data = openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    // Writing the header makes the file now, so a folder that refuses files fails here.
    data->exec("PRAGMA user_version=1");
    data->exec("PRAGMA synchronous=FULL");
    return std::unique_ptr<Database>(new Database(std::move(data)));
}

const QString& Database::path() const
{
    return m_data->path;
}

quint64 Database::openNumber() const
{
    return m_data->openNumber;
}

const QString& Database::openNotice() const
{
    return m_data->watch.notice;
}

void Database::leaveClean()
{
    m_data->leaveClean();
}

void Database::execute(const QString& statement)
{
    const jet::Statement parsed = jet::parseStatement(statement, [this](QStringView name) -> const jet::Schema* {
        const TableData* t = m_data->table(name);
        return t ? &t->schema : nullptr;
    });
    if (parsed.kind != jet::Statement::Kind::CreateTable)
        throw StoreError(QStringLiteral("Only CREATE TABLE can be executed: %1").arg(statement));
    if (m_data->table(parsed.table))
        throw StoreError(QStringLiteral("The table '%1' already exists.").arg(parsed.table));
    auto table = std::make_unique<TableData>();
    table->name = parsed.table;
    QByteArray sql = "CREATE TABLE " + quoted(parsed.table) + " (";
    for (size_t c = 0; c < parsed.columns.size(); ++c) {
        const QString type = sqliteType(parsed.types[c]);
        // A COUNTER is the table's key: SQLite's rowid, numbered as rows are added.
        const bool counter = parsed.types[c] == QLatin1String("COUNTER") && table->keyColumn < 0;
        sql += (c ? ", " : "") + quoted(parsed.columns[c]) + ' ' + type.toUtf8() + (counter ? " PRIMARY KEY" : "");
        if (counter)
            table->keyColumn = int(c);
        if (parsed.columns[c].compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            table->idColumn = int(c);
        table->schema.columns.push_back(parsed.columns[c]);
        table->types.push_back(type);
    }
    table->columns.resize(parsed.columns.size());
    sql += ")";
    m_data->beforeWrite();
    m_data->exec(sql.constData());
    if (m_data->grouped)
        m_data->made.push_back(table.get());
    m_data->tables.push_back(std::move(table));
}

std::unique_ptr<Recordset> Database::openRecordset(const QString& source)
{
    jet::Statement parsed = jet::parseStatement(source, [this](QStringView name) -> const jet::Schema* {
        const TableData* t = m_data->table(name);
        return t ? &t->schema : nullptr;
    });
    if (parsed.kind == jet::Statement::Kind::CreateTable)
        throw StoreError(QStringLiteral("A CREATE TABLE statement gives no rows: %1").arg(source));
    TableData* table = m_data->table(parsed.table);
    if (!table)
        throw StoreError(QStringLiteral("The table '%1' does not exist.").arg(parsed.table));
    std::vector<int> rows;
    const int count = table->rowCount();
    if (parsed.where) {
        // Rows named by their keys ("ID=5 OR ID=3", the verses of a list) are looked up, not tested.
        if (table->keyColumn >= 0 && std::is_sorted(table->rowids.begin(), table->rowids.end()))
            if (const auto keys = parsed.where->equalitiesOn(table->keyColumn)) {
                for (const qint64 key : *keys) {
                    const auto at = std::lower_bound(table->rowids.begin(), table->rowids.end(), key);
                    if (at != table->rowids.end() && *at == key)
                        rows.push_back(int(at - table->rowids.begin()));
                }
                std::sort(rows.begin(), rows.end());
                rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
                return std::make_unique<Recordset>(m_data, table, std::move(rows));
            }
        CandidateRows candidates(*table, *parsed.where);
        if (candidates.sufficient())
            return std::make_unique<Recordset>(m_data, table, candidates.all());
        for (int i = candidates.next(0); i < count; i = candidates.next(i + 1)) {
            const TableRow row(*table, i);
            if (parsed.where->matches(row, &row))
                rows.push_back(i);
        }
    } else {
        rows.resize(count);
        for (int i = 0; i < count; ++i)
            rows[i] = i;
    }
    return std::make_unique<Recordset>(m_data, table, std::move(rows));
}

void Database::beginTransaction()
{
    m_data->exec("BEGIN IMMEDIATE");
    m_data->grouped = true;
    m_data->touched.clear();
    m_data->made.clear();
}

void Database::commitTransaction()
{
    m_data->exec("COMMIT");
    m_data->grouped = false;
    m_data->touched.clear();
    m_data->made.clear();
}

void Database::rollbackTransaction()
{
    m_data->rollBackGrouped();
}

bool Database::inTransaction() const
{
    return m_data->grouped;
}
