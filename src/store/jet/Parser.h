#pragma once

#include "store/jet/Expr.h"
#include "store/jet/Lexer.h"
#include "store/jet/Statement.h"

#include <QString>
#include <memory>
#include <vector>

namespace jet {

// Reads one criterion or one statement of the dialect and reports the first problem in it as a
// StoreError whose description quotes the text and says what is wrong.
class Parser
{
public:
    enum class Context {
        Criterion,
        Statement
    };

    Parser(const QString& source, Context context);

    // The whole source as a criterion, with field names bound to `schema`.
    std::unique_ptr<const Expr> criterion(const Schema& schema);
    // The whole source as a statement; a WHERE part is bound to the table's schema.
    Statement statement(const SchemaLookup& schemaOf);

    // How deep parentheses and NOT may nest.
    static constexpr int MaxDepth = 200;

private:
    using ExprPtr = std::unique_ptr<const Expr>;

    ExprPtr parseOr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parsePrimary();
    Operand parseOperand();
    ExprPtr parseLike(Operand text, bool negated);

    Statement parseSelect(const SchemaLookup& schemaOf);
    Statement parseCreateTable();
    QString expectName(const QString& what);
    void expectEnd();

    const Token& peek() const;
    const Token& take();
    bool takeIf(Token::Kind kind);
    bool takeKeyword(QLatin1StringView word);
    QString sourceOf(const Token& token) const;
    QString describe(const Token& token) const;
    [[noreturn]] void fail(const QString& detail) const;

    QString m_source;
    Context m_context;
    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
    const Schema* m_schema = nullptr;
    int m_depth = 0;
};

} // namespace jet
