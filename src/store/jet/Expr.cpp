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
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    return error == std::errc() && end == s.data() + s.size();
}

// The cell an operand stands for in `row`; null for Null (also past the end of a short row).
const Cell* cellOf(const Operand& operand, const Row& row)
{
    if (operand.kind == Operand::Kind::Constant)
        return operand.constant.value.isNull() ? nullptr : &operand.constant;
    if (operand.column < 0 || std::size_t(operand.column) >= row.size())
        return nullptr;
    const Cell& cell = row[std::size_t(operand.column)];
    return cell.value.isNull() ? nullptr : &cell;
}

// The folded text of the non-null cell that `operand` stands for, without allocating where it
// can: numbers are written into `digits`, texts come from the constant or from `cells`; `scratch`
// holds a text folded here when neither has it.
struct TextBuffer
{
    char digits[24];
    std::string scratch;

    std::string_view of(const Operand& operand, const Cell& cell, const FoldedCells* cells)
    {
        if (cell.value.kind == Value::Kind::Integer) {
            const auto result = std::to_chars(digits, digits + sizeof digits, cell.value.integer);
            return {digits, std::size_t(result.ptr - digits)};
        }
        if (operand.kind == Operand::Kind::Constant)
            return operand.folded;
        if (cells)
            return cells->folded(operand.column);
        scratch = foldCase(cell.value.text);
        return scratch;
    }
};

bool numberOf(const Operand& operand, const Cell& cell, const FoldedCells* cells, qint64& out)
{
    if (operand.kind == Operand::Kind::Constant) {
        out = operand.number;
        return operand.isNumber;
    }
    if (cell.value.kind == Value::Kind::Integer) {
        out = cell.value.integer;
        return true;
    }
    TextBuffer buffer;
    return readWholeNumber(buffer.of(operand, cell, cells), out);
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

Truth compare(const Expr& e, const Row& row, const FoldedCells* cells)
{
    const Cell* l = cellOf(e.left, row);
    const Cell* r = cellOf(e.right, row);
    if (!l || !r)
        return Truth::Unknown;
    qint64 a = 0;
    qint64 b = 0;
    // The constant side is usually on the right; test it first, as it costs nothing.
    if (numberOf(e.right, *r, cells, b) && numberOf(e.left, *l, cells, a))
        return truthOf(holds(a <=> b, e.comparison));
    TextBuffer left;
    TextBuffer right;
    const int order = left.of(e.left, *l, cells).compare(right.of(e.right, *r, cells));
    return truthOf(holds(order <=> 0, e.comparison));
}

Truth like(const Expr& e, const Row& row, const FoldedCells* cells)
{
    const Cell* text = cellOf(e.left, row);
    if (!text)
        return Truth::Unknown;
    TextBuffer buffer;
    if (e.pattern)
        return truthOf(e.pattern->matches(buffer.of(e.left, *text, cells)) != e.negated);
    const Cell* pattern = cellOf(e.right, row);
    if (!pattern)
        return Truth::Unknown;
    const LikePattern compiled(pattern->value.toString());
    return truthOf(compiled.matches(buffer.of(e.left, *text, cells)) != e.negated);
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
        o.folded = foldCase(o.constant.value.text);
        o.isNumber = readWholeNumber(o.folded, o.number);
    }
    return o;
}

Truth Expr::evaluate(const Row& row, const FoldedCells* cells) const
{
    switch (kind) {
    case Kind::And: {
        Truth result = Truth::True;
        for (const auto& term : terms) {
            const Truth t = term->evaluate(row, cells);
            if (t == Truth::False)
                return Truth::False;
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
        const Truth t = terms.front()->evaluate(row, cells);
        return t == Truth::Unknown ? t : truthOf(t == Truth::False);
    }
    case Kind::IsNull: return truthOf((cellOf(left, row) == nullptr) != negated);
    case Kind::Compare: return compare(*this, row, cells);
    case Kind::Like: return like(*this, row, cells);
    }
    return Truth::Unknown;
}

} // namespace jet
