#pragma once

#include "store/jet/Statement.h"
#include "store/jet/Value.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct DatabaseData;
struct TableData;

// A dynaset: the keys of the rows that a table or a SELECT gave, in ascending order, and a cursor
// over them. The cursor stands on a row, before the first (bof) or after the last (eof); an empty
// recordset is both. Moving past either end sets that state without error. Finds that match
// nothing set noMatch() and leave the cursor where it was. The Note (or any field) of the current
// row is changed with edit / setField / update, through whichever recordset holds the row.
class Recordset
{
public:
    Recordset(std::shared_ptr<DatabaseData> db, TableData* table, std::vector<int> rows);
    ~Recordset();

    bool bof() const;
    bool eof() const;
    bool noMatch() const { return m_noMatch; }
    int recordCount() const { return int(m_rows.size()); }

    void moveFirst();
    void moveLast();
    void moveNext();     // at the last row: after-last; already after-last: stays
    void movePrevious(); // at the first row: before-first; already before-first: stays

    // Criteria of the dialect ("ID=5", "Body like '*x*'"). Throw StoreError when malformed.
    void findFirst(const QString& criteria);
    void findLast(const QString& criteria);
    void findNext(const QString& criteria);
    void findPrevious(const QString& criteria);

    // The field at `position` of the current row. Throws StoreError "No current record." when the
    // cursor stands on no row, and for a position out of range.
    jet::Value field(int position) const;
    // The field at `position` of the current row; empty when the cursor stands on no row. Throws
    // StoreError for a position out of range.
    std::optional<jet::Value> current(int position) const;
    bool onRow() const { return m_pos >= 0 && m_pos < int(m_rows.size()); }
    // The whole numbers of the field at `position` of every row, in the recordset's order, with
    // `otherwise` for a row whose field holds none (Null, a text): many rows read at once. Throws
    // StoreError for a position out of range.
    std::vector<qint64> integers(int position, qint64 otherwise = 0) const;
    int fieldCount() const;
    // The position of the field named `name` (any case); -1 when the rows have no such field.
    int fieldIndex(QStringView name) const;

    // Edits the current row, or prepares a new one; setField stages a value; update writes it.
    // A failing update throws and leaves both the file and the rows in memory as they were;
    // the edit stays pending so the caller may try again.
    void edit();
    void addNew();
    void setField(int position, const jet::Value& value);
    void update();
    void cancelUpdate();

private:
    enum class EditMode {
        None,
        Edit,
        Add
    };
    int currentRow() const; // the table's row the cursor stands on; throws when none
    const jet::Criterion& criterion(const QString& text);
    void findFrom(const QString& criteria, int start, int step);
    bool matches(const jet::Criterion& c, int row) const;

    std::shared_ptr<DatabaseData> m_db;
    TableData* m_table;
    std::vector<int> m_rows; // indexes into the table's rows, ascending key order
    int m_pos = -1;          // -1 before-first, size() after-last
    bool m_noMatch = false;
    EditMode m_editMode = EditMode::None;
    std::vector<std::optional<jet::Value>> m_pending;
    QString m_lastCriteriaText;
    std::optional<jet::Criterion> m_lastCriteria;
};
