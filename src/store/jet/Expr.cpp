/*
 * Evaluates a parsed criterion against one row in three-valued logic. Expr::evaluate walks the
 * tree: And, Or and Not recurse into their terms, while the leaves resolve operands through cellOf
 * and compare numbers or folded text. Operand::fromConstant folds a constant and reads it as a
 * number once, so that each row costs only the work on its own cells. Folded texts of columns come
 * from the caller's FoldedCells when given, and are otherwise made in a TextBuffer that lives for
 * one test.
 */
#include "store/jet/Expr.h"

#include <charconv>
#include <compare>
#include <string>
#include <string_view>

namespace jet {

namespace {

// Reads a whole number, allowing blanks around it and a sign; false for anything else.
bool readWholeNumber(std::string_view s, qint64& out)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    // from_chars takes a minus sign but no plus, so the plus is dropped here.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number must run to the end: "12a" leaves 12 in `out` yet returns false, so `out` counts
    // only on true. A number too large for qint64 also fails, and is then compared as text.
    return error == std::errc() && end == s.data() + s.size();
}

// The cell an operand stands for in a row: its kind and number, read from the constant or the
// row; Null also past the end of a short row.
struct CellRef
{
    // Both are borrowed: the operand and the row must outlive the CellRef.
    const Operand* operand;
    const RowCells* row;
    Value::Kind kind = Value::Kind::Null;
    qint64 integer = 0;

    explicit operator bool() const { return kind != Value::Kind::Null; }
    // The text of a Text cell.
    QString text() const
    {
        return operand->kind == Operand::Kind::Constant ? operand->constant.value.text : row->text(operand->column);
    }
};

CellRef cellOf(const Operand& operand, const RowCells& row)
{
    CellRef cell{&operand, &row};
    if (operand.kind == Operand::Kind::Constant) {
        cell.kind = operand.constant.value.kind;
        cell.integer = operand.constant.value.integer;
    } else if (operand.column >= 0 && operand.column < row.cellCount()) {
        cell.kind = row.kind(operand.column);
        if (cell.kind == Value::Kind::Integer)
            cell.integer = row.integer(operand.column);
    }
    return cell;
}

// The folded text of a non-null cell, without allocating where it can: numbers are written into
// `digits`, texts come from the constant or from `cells`; `scratch` holds a text folded here when
// neither has it.
struct TextBuffer
{
    // The longest qint64, with its sign, takes 20 characters.
    char digits[24];
    std::string scratch;

    // The view may point into this buffer, so it lasts only until the next call on it; two texts
    // held at once need two buffers.
    std::string_view of(const CellRef& cell, const FoldedCells* cells)
    {
        if (cell.kind == Value::Kind::Integer) {
            const auto result = std::to_chars(digits, digits + sizeof digits, cell.integer);
            return {digits, std::size_t(result.ptr - digits)};
        }
        if (cell.operand->kind == Operand::Kind::Constant)
            return cell.operand->folded;
        if (cells)
            return cells->folded(cell.operand->column);
        scratch = foldCase(cell.text());
        return scratch;
    }
};

// Reads the cell as a whole number, also from a text such as " 42 "; false when it is not one.
bool numberOf(const CellRef& cell, const FoldedCells* cells, qint64& out)
{
    if (cell.operand->kind == Operand::Kind::Constant) {
        out = cell.operand->number;
        return cell.operand->isNumber;
    }
    if (cell.kind == Value::Kind::Integer) {
        out = cell.integer;
        return true;
    }
    TextBuffer buffer;
    return readWholeNumber(buffer.of(cell, cells), out);
}

bool holds(std::strong_ordering order, Expr::Comparison comparison)
{
    switch (comparison) {
    case Expr::Comparison::Equal: return order == 0;
    case Expr::Comparison::NotEqual: return order != 0;
    case Expr::Comparison::Less: return order < 0;
    case Expr::Comparison::Greater: return order > 0;
    case Expr::Comparison::LessEqual: return order <= 0;
    case Expr::Comparison::GreaterEqual: return order >= 0;
    }
    return false;
}

Truth truthOf(bool b)
{
    return b ? Truth::True : Truth::False;
}

// Compares as numbers when both sides read as such, else as folded text, byte by byte: a text cell
// "10" is greater than 9, but "10a" is less, since '1' comes before '9'.
Truth compare(const Expr& e, const RowCells& row, const FoldedCells* cells)
{
    const CellRef l = cellOf(e.left, row);
    const CellRef r = cellOf(e.right, row);
    if (!l || !r)
        return Truth::Unknown;
    qint64 a = 0;
    qint64 b = 0;
    // The constant side is usually on the right; test it first, as it costs nothing.
    if (numberOf(r, cells, b) && numberOf(l, cells, a))
        return truthOf(holds(a <=> b, e.comparison));
    TextBuffer left;
    TextBuffer right;
    const int order = left.of(l, cells).compare(right.of(r, cells));
    return truthOf(holds(order <=> 0, e.comparison));
}

Truth like(const Expr& e, const RowCells& row, const FoldedCells* cells)
{
    const CellRef text = cellOf(e.left, row);
    if (!text)
        return Truth::Unknown;
    TextBuffer buffer;
    if (e.pattern)
        return truthOf(e.pattern->matches(buffer.of(text, cells)) != e.negated);
    const CellRef pattern = cellOf(e.right, row);
    if (!pattern)
        return Truth::Unknown;
    // A pattern without a compiled form is compiled again for each row. An Integer has no text to
    // read, so its digits are written out.
    const LikePattern compiled(pattern.kind == Value::Kind::Integer ? QString::number(pattern.integer)
                                                                    : pattern.text());
    return truthOf(compiled.matches(buffer.of(text, cells)) != e.negated);
}

} // namespace

Operand Operand::fromColumn(int column)
{
    Operand o;
    o.kind = Kind::Column;
    o.column = column;
    return o;
}

Operand Operand::fromConstant(Value value)
{
    Operand o;
    o.kind = Kind::Constant;
    o.constant = Cell::make(std::move(value));
    if (o.constant.value.kind == Value::Kind::Integer) {
        o.isNumber = true;
        o.number = o.constant.value.integer;
    } else if (o.constant.value.kind == Value::Kind::Text) {
        // An Integer leaves `folded` empty, as TextBuffer writes its digits before it would look
        // there.
        o.folded = foldCase(o.constant.value.text);
        o.isNumber = readWholeNumber(o.folded, o.number);
    }
    return o;
}

Truth Expr::evaluate(const RowCells& row, const FoldedCells* cells) const
{
    switch (kind) {
    case Kind::And: {
        Truth result = Truth::True;
        for (const auto& term : terms) {
            const Truth t = term->evaluate(row, cells);
            if (t == Truth::False)
                return Truth::False;
            // Unknown does not end the loop, because a later False still decides the And. Without
            // terms the result is True; for Or, the mirror image, it is False.
            if (t == Truth::Unknown)
                result = Truth::Unknown;
        }
        return result;
    }
    case Kind::Or: {
        Truth result = Truth::False;
        for (const auto& term : terms) {
            const Truth t = term->evaluate(row, cells);
            if (t == Truth::True)
                return Truth::True;
            if (t == Truth::Unknown)
                result = Truth::Unknown;
        }
        return result;
    }
    case Kind::Not: {
        // A Not node must have a term, as front() on an empty vector is undefined.
        const Truth t = terms.front()->evaluate(row, cells);
        return t == Truth::Unknown ? t : truthOf(t == Truth::False);
    }
    // Never Unknown: a Null cell gives True, or False when negated, and so does a column beyond
    // the row's end.
    case Kind::IsNull: return truthOf(!cellOf(left, row) != negated);
    case Kind::Compare: return compare(*this, row, cells);
    case Kind::Like: return like(*this, row, cells);
    }
    return Truth::Unknown;
}

} // namespace jet
