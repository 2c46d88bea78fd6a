#include "store/jet/Statement.h"

#include "store/jet/Expr.h"
#include "store/jet/Parser.h"

namespace jet {

Criterion Criterion::parse(const QString& text, const Schema& schema)
{
    Criterion c;
    c.m_root = Parser(text, Parser::Context::Criterion).criterion(schema);
    return c;
}

// A criterion that was never parsed has no condition and so matches every row.
bool Criterion::matches(const Row& row) const
{
    return !m_root || m_root->evaluate(row) == Truth::True;
}

Statement parseStatement(const QString& text, const SchemaLookup& schemaOf)
{
    return Parser(text, Parser::Context::Statement).statement(schemaOf);
}

} // namespace jet
