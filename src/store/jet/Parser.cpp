/*
 * Turns a criterion or a statement into an Expr tree or a Statement by recursive descent over the
 * tokens that the constructor gathers. The parsing methods share one position, m_pos, which moves
 * forward only through take(), and each looks at the next token through peek(). Operators nest by
 * call order: parseOr calls parseAnd, which calls parseNot, then parsePrimary, so the later ones
 * bind tighter. Problems leave as a thrown StoreError, mostly through fail(), so no method returns
 * a partial result. Field names need m_schema, which criterion() sets before it descends; a SELECT
 * hands the text after WHERE to Criterion::parse instead of parsing it here.
 */
#include "store/jet/Parser.h"

#include "store/StoreError.h"

#include <utility>

namespace jet {

namespace {

// The source as quoted in a message: trimmed, and shortened when it is long.
QString excerpt(const QString& source)
{
    constexpr qsizetype MaxLength = 120;
    QString trimmed = source.trimmed();
    if (trimmed.size() <= MaxLength)
        return trimmed;
    // The dots come on top of the limit, so a shortened quote is up to 123 characters long.
    return trimmed.left(MaxLength) + QStringLiteral("...");
}

// No value means the token is no comparison sign, which lets parsePrimary go on to try LIKE, NOT
// LIKE and IS.
std::optional<Expr::Comparison> comparisonOf(Token::Kind kind)
{
    switch (kind) {
    case Token::Kind::Equal: return Expr::Comparison::Equal;
    case Token::Kind::NotEqual: return Expr::Comparison::NotEqual;
    case Token::Kind::Less: return Expr::Comparison::Less;
    case Token::Kind::Greater: return Expr::Comparison::Greater;
    case Token::Kind::LessEqual: return Expr::Comparison::LessEqual;
    case Token::Kind::GreaterEqual: return Expr::Comparison::GreaterEqual;
    default: return std::nullopt;
    }
}

// A node that joins `terms` with AND or OR; a single term stands for itself.
std::unique_ptr<const Expr> join(Expr::Kind kind, std::vector<std::unique_ptr<const Expr>> terms)
{
    // Keeps the tree free of one-term nodes: 'a = 1' passes through parseAnd and parseOr and comes
    // out as the bare Compare node. Both callers push a term before they call, so `terms` is never
    // empty.
    if (terms.size() == 1)
        return std::move(terms.front());
    auto node = std::make_unique<Expr>();
    node->kind = kind;
    node->terms = std::move(terms);
    return node;
}

} // namespace

Parser::Parser(const QString& source, Context context)
    : m_source(source)
    , m_context(context)
    , m_tokens(tokenize(source))
{
}

std::unique_ptr<const Expr> Parser::criterion(const Schema& schema)
{
    // Only the address is kept, so the schema has to stay alive while the expression is parsed.
    m_schema = &schema;
    if (peek().kind == Token::Kind::End)
        fail(QStringLiteral("the expression is empty"));
    ExprPtr root = parseOr();
    // parseOr stops at the first token it cannot use and doesn't complain about it. Without this
    // check 'a = 1 b = 2' would be accepted as 'a = 1'.
    if (peek().kind != Token::Kind::End) {
        if (peek().kind == Token::Kind::RightParen)
            fail(QStringLiteral("a ')' has no matching '('"));
        fail(QStringLiteral("%1 follows a complete expression (an operator may be missing)").arg(describe(peek())));
    }
    return root;
}

// OR binds loosest: 'a = 1 OR b = 2 AND c = 3' becomes Or(a = 1, And(b = 2, c = 3)). A chain of
// ORs gives one node with many terms, not nested pairs, and uses no depth.
Parser::ExprPtr Parser::parseOr()
{
    std::vector<ExprPtr> terms;
    terms.push_back(parseAnd());
    while (takeKeyword(QLatin1StringView("OR")))
        terms.push_back(parseAnd());
    return join(Expr::Kind::Or, std::move(terms));
}

Parser::ExprPtr Parser::parseAnd()
{
    std::vector<ExprPtr> terms;
    terms.push_back(parseNot());
    while (takeKeyword(QLatin1StringView("AND")))
        terms.push_back(parseNot());
    return join(Expr::Kind::And, std::move(terms));
}

// NOT covers the whole comparison after it but not a following AND: 'NOT a = 1 AND b = 2' reads as
// And(Not(a = 1), b = 2).
Parser::ExprPtr Parser::parseNot()
{
    if (!takeKeyword(QLatin1StringView("NOT")))
        return parsePrimary();
    // NOT and parentheses share this counter because both recurse; the limit keeps a long run of
    // them from exhausting the call stack. Level 200 still passes, level 201 fails.
    if (++m_depth > MaxDepth)
        fail(QStringLiteral("the expression is nested too deeply"));
    auto node = std::make_unique<Expr>();
    node->kind = Expr::Kind::Not;
    node->terms.push_back(parseNot());
    --m_depth;
    return node;
}

Parser::ExprPtr Parser::parsePrimary()
{
    if (takeIf(Token::Kind::LeftParen)) {
        if (++m_depth > MaxDepth)
            fail(QStringLiteral("the expression is nested too deeply"));
        ExprPtr inner = parseOr();
        if (!takeIf(Token::Kind::RightParen))
            fail(QStringLiteral("a closing parenthesis is missing before %1").arg(describe(peek())));
        --m_depth;
        return inner;
    }

    // Stays valid while parsing moves on, since m_tokens doesn't change after construction. It is
    // kept to name the start of the operand in the messages below.
    const Token& first = peek();
    Operand left = parseOperand();
    // Comparisons don't chain: in 'a = b = c' the second '=' is left over, and the caller rejects
    // it.
    if (const auto comparison = comparisonOf(peek().kind)) {
        take();
        auto node = std::make_unique<Expr>();
        node->kind = Expr::Kind::Compare;
        node->comparison = *comparison;
        node->left = std::move(left);
        node->right = parseOperand();
        return node;
    }
    if (takeKeyword(QLatin1StringView("LIKE")))
        return parseLike(std::move(left), false);
    // A NOT in front of an operand was already taken by parseNot, so one found here stands after
    // the operand and can only begin NOT LIKE.
    if (takeKeyword(QLatin1StringView("NOT"))) {
        if (!takeKeyword(QLatin1StringView("LIKE")))
            fail(QStringLiteral("LIKE is missing after NOT"));
        return parseLike(std::move(left), true);
    }
    if (takeKeyword(QLatin1StringView("IS"))) {
        auto node = std::make_unique<Expr>();
        node->kind = Expr::Kind::IsNull;
        node->negated = takeKeyword(QLatin1StringView("NOT"));
        if (!takeKeyword(QLatin1StringView("NULL")))
            fail(QStringLiteral("NULL is missing after IS"));
        node->left = std::move(left);
        return node;
    }
    if (peek().kind == Token::Kind::End)
        fail(QStringLiteral("an operator is missing after %1").arg(describe(first)));
    fail(QStringLiteral("an operator is missing between %1 and %2").arg(describe(first), describe(peek())));
}

Parser::ExprPtr Parser::parseLike(Operand text, bool negated)
{
    auto node = std::make_unique<Expr>();
    node->kind = Expr::Kind::Like;
    node->negated = negated;
    node->left = std::move(text);
    node->right = parseOperand();
    const Cell& constant = node->right.constant;
    // A constant pattern is compiled once here, so a '[' without its ']' is reported at parse
    // time. With a column or Null on the right there is no pattern to compile yet, and
    // node->pattern stays unset.
    if (node->right.kind == Operand::Kind::Constant && !constant.value.isNull())
        node->pattern.emplace(constant.value.toString());
    return node;
}

Operand Parser::parseOperand()
{
    const Token& t = peek();
    switch (t.kind) {
    case Token::Kind::Integer: take(); return Operand::fromConstant(Value::fromInteger(t.integer));
    // The lexer gives the sign as its own token, so '-5' arrives as Minus and Integer. Only a
    // number may follow: '-a' and '--5' both fail.
    case Token::Kind::Minus:
        take();
        if (peek().kind != Token::Kind::Integer)
            fail(QStringLiteral("a number is missing after '-'"));
        return Operand::fromConstant(Value::fromInteger(-take().integer));
    case Token::Kind::String: take(); return Operand::fromConstant(Value::fromText(t.text));
    case Token::Kind::Identifier:
        // Has to be tested apart from isName(), which refuses keywords. Written as [NULL] it is no
        // keyword and is looked up as a field.
        if (t.isKeyword(QLatin1StringView("NULL"))) {
            take();
            return Operand::fromConstant(Value::null());
        }
        if (t.isName()) {
            take();
            const int column = m_schema->indexOf(t.text);
            // Thrown directly, not through fail(), because the syntax is fine and only the name is
            // unknown.
            if (column < 0)
                throw StoreError(QStringLiteral("Unknown field name: '%1'.").arg(t.text));
            return Operand::fromColumn(column);
        }
        break;
    case Token::Kind::End:
        // take() never steps over End, so the token before m_pos is the last one read: 'a =' is
        // reported as missing something after '='. With m_pos at 0 there is no such token, and the
        // general message below serves.
        if (m_pos > 0) {
            fail(QStringLiteral("a field name, number or text is missing after %1").arg(describe(m_tokens[m_pos - 1])));
        }
        break;
    default: break;
    }
    fail(QStringLiteral("a field name, number or text is expected in place of %1").arg(describe(t)));
}

Statement Parser::statement(const SchemaLookup& schemaOf)
{
    const Token& first = peek();
    if (first.kind == Token::Kind::End)
        fail(QStringLiteral("the statement is empty"));
    if (takeKeyword(QLatin1StringView("SELECT")))
        return parseSelect(schemaOf);
    if (takeKeyword(QLatin1StringView("CREATE")))
        return parseCreateTable();
    if (!first.isName())
        fail(QStringLiteral("a statement cannot begin with %1").arg(describe(first)));

    // A bare name is a statement of its own. The end is checked before the table is looked up, so
    // stray text is reported ahead of an unknown table.
    Statement s;
    s.kind = Statement::Kind::Table;
    s.table = take().text;
    expectEnd();
    if (!schemaOf || !schemaOf(s.table))
        throw StoreError(QStringLiteral("The table '%1' does not exist.").arg(s.table));
    return s;
}

Statement Parser::parseSelect(const SchemaLookup& schemaOf)
{
    if (!takeIf(Token::Kind::Star))
        fail(QStringLiteral("'*' is expected after SELECT in place of %1").arg(describe(peek())));
    if (!takeKeyword(QLatin1StringView("FROM")))
        fail(QStringLiteral("FROM is expected in place of %1").arg(describe(peek())));

    Statement s;
    s.kind = Statement::Kind::Select;
    s.table = expectName(QStringLiteral("a table name"));
    const Schema* schema = schemaOf ? schemaOf(s.table) : nullptr;
    if (!schema)
        throw StoreError(QStringLiteral("The table '%1' does not exist.").arg(s.table));
    if (peek().kind == Token::Kind::End || peek().kind == Token::Kind::Semicolon) {
        expectEnd();
        return s;
    }
    const Token& where = peek();
    if (!takeKeyword(QLatin1StringView("WHERE")))
        fail(QStringLiteral("%1 is not expected after the table name").arg(describe(where)));

    // The criterion runs from after WHERE to the end, without a closing semicolon.
    const qsizetype start = where.offset + where.length;
    // In 'SELECT * FROM t WHERE a = 1;' WHERE covers 16 to 20, so the criterion starts at 21; the
    // semicolon at 27 ends it, which leaves ' a = 1'. The last token is End or Invalid, hence the
    // look at the one before it.
    qsizetype end = m_source.size();
    if (m_tokens.size() >= 2 && m_tokens[m_tokens.size() - 2].kind == Token::Kind::Semicolon)
        end = m_tokens[m_tokens.size() - 2].offset;
    // After an Invalid token the semicolon doesn't close the statement, so the text is kept up to
    // its end, unreadable part included.
    if (m_tokens.back().kind == Token::Kind::Invalid)
        end = m_source.size();
    s.where = Criterion::parse(m_source.mid(start, end - start), *schema);
    return s;
}

Statement Parser::parseCreateTable()
{
    if (!takeKeyword(QLatin1StringView("TABLE")))
        fail(QStringLiteral("TABLE is expected after CREATE in place of %1").arg(describe(peek())));
    Statement s;
    s.kind = Statement::Kind::CreateTable;
    s.table = expectName(QStringLiteral("a table name"));
    if (!takeIf(Token::Kind::LeftParen))
        fail(QStringLiteral("'(' is expected after the table name in place of %1").arg(describe(peek())));
    // At least one field is required, and a comma must be followed by another: '(a TEXT,)' fails
    // in expectName.
    do {
        const QString column = expectName(QStringLiteral("a field name"));
        for (const QString& other : s.columns) {
            if (other.compare(column, Qt::CaseInsensitive) == 0)
                throw StoreError(QStringLiteral("The field '%1' is defined more than once.").arg(column));
        }
        const QString type = expectName(QStringLiteral("the type of field '%1'").arg(column));
        // A size such as TEXT(50) is accepted and has no effect.
        if (takeIf(Token::Kind::LeftParen)) {
            // Exactly one integer is allowed: 'TEXT()' and 'TEXT(5,2)' both fail.
            if (!takeIf(Token::Kind::Integer) || !takeIf(Token::Kind::RightParen))
                fail(QStringLiteral("the size of field '%1' is malformed").arg(column));
        }
        // Both lists grow together, so types[i] belongs to columns[i]. The type name is stored in
        // upper case and isn't checked against any list here.
        s.columns.push_back(column);
        s.types.push_back(type.toUpper());
    } while (takeIf(Token::Kind::Comma));
    if (!takeIf(Token::Kind::RightParen))
        fail(QStringLiteral("',' or ')' is expected in place of %1").arg(describe(peek())));
    expectEnd();
    return s;
}

QString Parser::expectName(const QString& what)
{
    if (!peek().isName())
        fail(QStringLiteral("%1 is expected in place of %2").arg(what, describe(peek())));
    return take().text;
}

void Parser::expectEnd()
{
    // One semicolon may close the statement; a second one fails.
    takeIf(Token::Kind::Semicolon);
    if (peek().kind != Token::Kind::End)
        fail(QStringLiteral("%1 is not expected there").arg(describe(peek())));
}

// An unreadable token is reported only when parsing reaches it, so an earlier syntax problem wins.
// m_pos stays in range because the last token is End, which take() doesn't pass, or Invalid, which
// throws here.
const Token& Parser::peek() const
{
    const Token& t = m_tokens[m_pos];
    if (t.kind == Token::Kind::Invalid)
        fail(t.text);
    return t;
}

const Token& Parser::take()
{
    const Token& t = peek();
    if (t.kind != Token::Kind::End)
        ++m_pos;
    return t;
}

bool Parser::takeIf(Token::Kind kind)
{
    if (peek().kind != kind)
        return false;
    take();
    return true;
}

bool Parser::takeKeyword(QLatin1StringView word)
{
    if (!peek().isKeyword(word))
        return false;
    take();
    return true;
}

// Gives the token as it was typed, with brackets or quotes, which its text field leaves out.
QString Parser::sourceOf(const Token& token) const
{
    return m_source.mid(token.offset, token.length);
}

QString Parser::describe(const Token& token) const
{
    if (token.kind == Token::Kind::End) {
        return m_context == Context::Criterion ? QStringLiteral("the end of the expression")
                                               : QStringLiteral("the end of the statement");
    }
    return QLatin1Char('\'') + excerpt(sourceOf(token)) + QLatin1Char('\'');
}

void Parser::fail(const QString& detail) const
{
    const QString what =
        m_context == Context::Criterion ? QStringLiteral("query expression") : QStringLiteral("SQL statement");
    // For 'a =' this reads: Syntax error in query expression 'a =': a field name, number or text
    // is missing after '='. The three parts go in through one arg() call, so a '%1' inside the
    // quoted source isn't taken for a placeholder.
    throw StoreError(QStringLiteral("Syntax error in %1 '%2': %3.").arg(what, excerpt(m_source), detail));
}

} // namespace jet
