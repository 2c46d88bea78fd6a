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

// The folded text of a non-null cell without allocating: numbers are written into `digits`.
// `scratch` is only used for a text cell made without its folded form.
struct TextBuffer
{
    char digits[24];
    std::string scratch;

    std::string_view of(const Cell& cell)
    {
        if (cell.value.kind == Value::Kind::Integer) {
            const auto result = std::to_chars(digits, digits + sizeof digits, cell.value.integer);
            return {digits, std::size_t(result.ptr - digits)};
        }
        if (cell.folded.empty() && !cell.value.text.isEmpty()) {
            scratch = foldCase(cell.value.text);
            return scratch;
        }
        return cell.folded;
    }
};

bool numberOf(const Operand& operand, const Cell& cell, qint64& out)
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
    return readWholeNumber(buffer.of(cell), out);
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

Truth compare(const Expr& e, const Row& row)
{
    const Cell* l = cellOf(e.left, row);
    const Cell* r = cellOf(e.right, row);
    if (!l || !r)
        return Truth::Unknown;
    qint64 a = 0;
    qint64 b = 0;
    // The constant side is usually on the right; test it first, as it costs nothing.
    if (numberOf(e.right, *r, b) && numberOf(e.left, *l, a))
        return truthOf(holds(a <=> b, e.comparison));
    TextBuffer left;
    TextBuffer right;
    const int order = left.of(*l).compare(right.of(*r));
    return truthOf(holds(order <=> 0, e.comparison));
}

Truth like(const Expr& e, const Row& row)
{
    const Cell* text = cellOf(e.left, row);
    if (!text)
        return Truth::Unknown;
    TextBuffer buffer;
    if (e.pattern)
        return truthOf(e.pattern->matches(buffer.of(*text)) != e.negated);
    const Cell* pattern = cellOf(e.right, row);
    if (!pattern)
        return Truth::Unknown;
    const LikePattern compiled(pattern->value.toString());
    return truthOf(compiled.matches(buffer.of(*text)) != e.negated);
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
        o.isNumber = readWholeNumber(o.constant.folded, o.number);
    }
    return o;
}

Truth Expr::evaluate(const Row& row) const
{
    switch (kind) {
    case Kind::And: {
        Truth result = Truth::True;
        for (const auto& term : terms) {
            const Truth t = term->evaluate(row);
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
            const Truth t = term->evaluate(row);
            if (t == Truth::True)
                return Truth::True;
            if (t == Truth::Unknown)
                result = Truth::Unknown;
        }
        return result;
    }
    case Kind::Not: {
        const Truth t = terms.front()->evaluate(row);
        return t == Truth::Unknown ? t : truthOf(t == Truth::False);
    }
    case Kind::IsNull: return truthOf((cellOf(left, row) == nullptr) != negated);
    case Kind::Compare: return compare(*this, row);
    case Kind::Like: return like(*this, row);
    }
    return Truth::Unknown;
}

} // namespace jet
