#pragma once

#include <QString>
#include <QtGlobal>
#include <string>
#include <string_view>
#include <vector>

namespace jet {

// A field's content: Null, a whole number or a text.
struct Value
{
    enum class Kind {
        Null,
        Integer,
        Text
    };

    Kind kind = Kind::Null;
    qint64 integer = 0;
    QString text;

    static Value null() { return {}; }
    static Value fromInteger(qint64 n) { return {Kind::Integer, n, {}}; }
    static Value fromText(QString t) { return {Kind::Text, 0, std::move(t)}; }

    bool isNull() const { return kind == Kind::Null; }
    // The text form: decimal digits for a number, the text itself, empty for Null.
    QString toString() const { return kind == Kind::Integer ? QString::number(integer) : text; }
    bool operator==(const Value&) const = default;
};

// Case-folded UTF-8 form of a text, the form that Like patterns and text comparisons work on:
// composed (NFC) and folded by Unicode's rules, so that case is ignored in every script.
std::string foldCase(QStringView text);

// One cell of a row in memory. Its folded form is not kept with it: a table keeps the folded
// texts of a column together (FoldedColumn), made when a search first needs them.
struct Cell
{
    Value value;

    static Cell make(Value v) { return Cell{std::move(v)}; }
};

using Row = std::vector<Cell>;

// Where a criterion reads the cells of a row: their kind, and a number or a text only when it
// needs one, so that a row held column by column need not be made into Values to be tested.
class RowCells
{
public:
    virtual int cellCount() const = 0;
    virtual Value::Kind kind(int column) const = 0;
    virtual qint64 integer(int column) const = 0; // an Integer cell's number
    virtual QString text(int column) const = 0;   // a Text cell's text

protected:
    ~RowCells() = default;
};

// The cells of a Row, for a criterion.
class RowOfCells final : public RowCells
{
public:
    explicit RowOfCells(const Row& row)
        : m_row(row)
    {
    }
    int cellCount() const override { return int(m_row.size()); }
    Value::Kind kind(int column) const override { return m_row[std::size_t(column)].value.kind; }
    qint64 integer(int column) const override { return m_row[std::size_t(column)].value.integer; }
    QString text(int column) const override { return m_row[std::size_t(column)].value.text; }

private:
    const Row& m_row;
};

// Where a criterion reads the folded texts of a row's cells, rather than folding them again.
class FoldedCells
{
public:
    virtual std::string_view folded(int column) const = 0;

protected:
    ~FoldedCells() = default;
};

// Column names of a table, matched without regard to case.
struct Schema
{
    std::vector<QString> columns;
    // Position of the named column, or -1.
    int indexOf(QStringView name) const;
};

} // namespace jet
