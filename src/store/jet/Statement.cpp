/*
 * Turns query text into a condition tree and answers two kinds of question about it: whether a row
 * meets it, and what can be told from the tree alone to spare testing rows. Parser builds the tree
 * with field names already resolved to column positions, and the matches overloads evaluate it.
 * The other methods read only the top of the tree or walk it recursively, and give back numbers or
 * texts by which a caller can look rows up. They return an empty result whenever the shape of the
 * condition tells nothing certain.
 */
#include "store/jet/Statement.h"

#include "store/jet/Expr.h"
#include "store/jet/Parser.h"

namespace jet {

Criterion Criterion::parse(const QString& text, const Schema& schema)
{
    Criterion c;
    // Columns are kept in the tree as positions in this schema, so the criterion fits only rows
    // whose cells stand in the same order.
    c.m_root = Parser(text, Parser::Context::Criterion).criterion(schema);
    return c;
}

// A criterion that was never parsed has no condition and so matches every row.
bool Criterion::matches(const RowCells& row, const FoldedCells* cells) const
{
    // Evaluation yields a Truth rather than a bool; every result other than True rejects the row.
    return !m_root || m_root->evaluate(row, cells) == Truth::True;
}

bool Criterion::matches(const Row& row, const FoldedCells* cells) const
{
    // The adapter only refers to the row, and lives until this call returns.
    return matches(RowOfCells(row), cells);
}

Statement parseStatement(const QString& text, const SchemaLookup& schemaOf)
{
    return Parser(text, Parser::Context::Statement).statement(schemaOf);
}

} // namespace jet

namespace {

// `column = N` with N a whole number, either way round.
std::optional<std::pair<int, qint64>> columnEquality(const jet::Expr& e)
{
    using jet::Operand;
    if (e.kind != jet::Expr::Kind::Compare || e.comparison != jet::Expr::Comparison::Equal)
        return std::nullopt;
    const Operand& l = e.left;
    const Operand& r = e.right;
    // A text constant gives no equality: only isNumber makes r.number meaningful.
    if (l.kind == Operand::Kind::Column && r.kind == Operand::Kind::Constant && r.isNumber)
        return std::pair{l.column, r.number};
    if (r.kind == Operand::Kind::Column && l.kind == Operand::Kind::Constant && l.isNumber)
        return std::pair{r.column, l.number};
    return std::nullopt;
}

} // namespace

std::optional<qint64> jet::Criterion::equalityOn(int column) const
{
    if (!m_root)
        return std::nullopt;
    const auto equality = columnEquality(*m_root);
    if (equality && equality->first == column)
        return equality->second;
    return std::nullopt;
}

std::optional<std::vector<qint64>> jet::Criterion::equalitiesOn(int column) const
{
    if (!m_root)
        return std::nullopt;
    std::vector<qint64> numbers;
    // Returns false for a term that is no equality on this column; the callers below then give up
    // the whole list, since rows could match through that term without being in it.
    auto add = [&](const Expr& e) {
        const auto equality = columnEquality(e);
        if (!equality || equality->first != column)
            return false;
        numbers.push_back(equality->second);
        return true;
    };
    // "ID=5 OR ID=3" gives 5, 3: written order is kept and so are repeats.
    if (m_root->kind == Expr::Kind::Or) {
        for (const auto& term : m_root->terms)
            if (!add(*term))
                return std::nullopt;
    } else if (!add(*m_root)) {
        return std::nullopt;
    }
    return numbers;
}

std::vector<std::pair<int, qint64>> jet::Criterion::requiredEqualities() const
{
    std::vector<std::pair<int, qint64>> result;
    if (!m_root)
        return result;
    if (const auto equality = columnEquality(*m_root))
        result.push_back(*equality);
    // Only direct terms count: "book=3 AND (ID=5 OR ID=6)" yields just book=3, as neither ID is
    // required by itself.
    if (m_root->kind == Expr::Kind::And)
        for (const auto& term : m_root->terms)
            if (const auto equality = columnEquality(*term))
                result.push_back(*equality);
    return result;
}

namespace {

// The texts of which a row that meets `e` contains at least one; empty when there are none to tell.
jet::Criterion::RequiredTexts requiredTextsOf(const jet::Expr& e)
{
    using jet::Expr;
    switch (e.kind) {
    case Expr::Kind::Like: {
        // A negated Like is met by rows that lack the literal, so it can require none.
        if (e.negated || !e.pattern || e.left.kind != jet::Operand::Kind::Column)
            return {};
        const std::string_view literal = e.pattern->requiredLiteral();
        if (literal.empty())
            return {};
        return {{{e.left.column, std::string(literal)}}, e.pattern->onlyRequiresLiteral()};
    }
    case Expr::Kind::And: {
        // Every term holds: any one of them narrows; the one with a single, longest text best.
        std::vector<jet::Criterion::RequiredText> best;
        // Fewer alternatives win first, then the longer literal: one text of 4 bytes beats two of
        // 9. Among lists of equal size only the first literals are compared.
        auto better = [](const auto& a, const auto& b) {
            if (b.empty())
                return !a.empty();
            if (a.empty() || a.size() != b.size())
                return !a.empty() && a.size() < b.size();
            return a.front().literal.size() > b.front().literal.size();
        };
        for (const auto& term : e.terms) {
            auto texts = requiredTextsOf(*term).texts;
            if (better(texts, best))
                best = std::move(texts);
        }
        // Never sufficient: a row holding the chosen text must still meet the other terms.
        return {std::move(best), false};
    }
    case Expr::Kind::Or: {
        // One term holds: every term must tell its texts.
        jet::Criterion::RequiredTexts all{{}, true};
        for (const auto& term : e.terms) {
            // If one term tells nothing, a row may match through it while holding none of the
            // texts collected so far, so the whole answer is dropped.
            auto texts = requiredTextsOf(*term);
            if (texts.texts.empty())
                return {};
            all.sufficient = all.sufficient && texts.sufficient;
            all.texts.insert(all.texts.end(), std::make_move_iterator(texts.texts.begin()),
                             std::make_move_iterator(texts.texts.end()));
        }
        return all;
    }
    case Expr::Kind::Not:
    case Expr::Kind::Compare:
    case Expr::Kind::IsNull: break;
    }
    return {};
}

} // namespace

jet::Criterion::RequiredTexts jet::Criterion::requiredTexts() const
{
    return m_root ? requiredTextsOf(*m_root) : RequiredTexts{};
}
