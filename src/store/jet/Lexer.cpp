/*
 * Turns a query text into a vector of tokens in one pass from front to back. The loop in run()
 * skips white space, then next() looks at one character and either builds an operator token itself
 * or hands over to the reader for names, numbers, quoted texts or bracketed names. These share the
 * position m_pos, and each leaves it just past what it consumed. Reading stops at the first End or
 * Invalid token, so errors come back as the last token. Whether an identifier is a keyword is
 * decided only when Token is asked.
 */
#include "store/jet/Lexer.h"

#include <array>
#include <limits>

namespace jet {

namespace {

// The words isName() refuses. One that is absent here still passes as a name, even if isKeyword()
// is asked about it elsewhere.
constexpr std::array<QLatin1StringView, 11> Keywords = {
    QLatin1StringView("AND"),   QLatin1StringView("OR"),     QLatin1StringView("NOT"),    QLatin1StringView("LIKE"),
    QLatin1StringView("IS"),    QLatin1StringView("NULL"),   QLatin1StringView("SELECT"), QLatin1StringView("FROM"),
    QLatin1StringView("WHERE"), QLatin1StringView("CREATE"), QLatin1StringView("TABLE"),
};

bool startsIdentifier(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool continuesIdentifier(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// ASCII digits only, since integer() gets a digit's value by subtracting u'0'.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads the tokens of one source text, front to back.
class Lexer
{
public:
    explicit Lexer(QStringView source)
        : m_source(source)
    {
    }

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        for (;;) {
            skipSpace();
            Token t = next();
            const bool last = t.kind == Token::Kind::End || t.kind == Token::Kind::Invalid;
            tokens.push_back(std::move(t));
            if (last)
                return tokens;
        }
    }

private:
    void skipSpace()
    {
        while (m_pos < m_source.size() && m_source[m_pos].isSpace())
            ++m_pos;
    }

    // The length is taken from m_pos, so the token's characters must be consumed before this is
    // called.
    Token make(Token::Kind kind, qsizetype start)
    {
        Token t;
        t.kind = kind;
        t.offset = start;
        t.length = m_pos - start;
        return t;
    }

    Token invalid(qsizetype start, QString reason)
    {
        Token t = make(Token::Kind::Invalid, start);
        t.text = std::move(reason);
        return t;
    }

    Token next()
    {
        const qsizetype start = m_pos;
        // Must come before the read of m_source[m_pos]. The End token has length 0 and its offset
        // is the size of the source.
        if (m_pos == m_source.size())
            return make(Token::Kind::End, start);
        const QChar c = m_source[m_pos];
        if (startsIdentifier(c))
            return identifier();
        // No separator is needed after a number: "2x" gives the Integer 2, then the Identifier x.
        if (isDigit(c))
            return integer();
        if (c == u'\'' || c == u'"')
            return string();
        if (c == u'[')
            return bracketed();
        // Consumed before the switch, so followedBy() sees the character after it, and an Invalid
        // token covers the one it complains about.
        ++m_pos;
        auto followedBy = [this](char16_t d) {
            if (m_pos < m_source.size() && m_source[m_pos] == d) {
                ++m_pos;
                return true;
            }
            return false;
        };
        switch (c.unicode()) {
        case u'=': return make(Token::Kind::Equal, start);
        case u'<':
            // Only adjacent characters combine: "<>" is one NotEqual, "< >" is Less, then Greater.
            if (followedBy(u'>'))
                return make(Token::Kind::NotEqual, start);
            if (followedBy(u'='))
                return make(Token::Kind::LessEqual, start);
            return make(Token::Kind::Less, start);
        case u'>':
            if (followedBy(u'='))
                return make(Token::Kind::GreaterEqual, start);
            return make(Token::Kind::Greater, start);
        case u'(': return make(Token::Kind::LeftParen, start);
        case u')': return make(Token::Kind::RightParen, start);
        case u',': return make(Token::Kind::Comma, start);
        case u';': return make(Token::Kind::Semicolon, start);
        case u'*': return make(Token::Kind::Star, start);
        case u'-': return make(Token::Kind::Minus, start);
        default: break;
        }
        return invalid(start, QStringLiteral("the character '%1' is not understood").arg(c));
    }

    Token identifier()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_source.size() && continuesIdentifier(m_source[m_pos]))
            ++m_pos;
        Token t = make(Token::Kind::Identifier, start);
        t.text = m_source.mid(start, m_pos - start).toString();
        return t;
    }

    Token integer()
    {
        const qsizetype start = m_pos;
        constexpr qint64 Max = std::numeric_limits<qint64>::max();
        qint64 value = 0;
        bool tooLarge = false;
        while (m_pos < m_source.size() && isDigit(m_source[m_pos])) {
            const int digit = m_source[m_pos].unicode() - u'0';
            // Tests for overflow before multiplying. With value 922337203685477580, a digit 7
            // gives exactly Max and passes, while for 8 the bound drops to 922337203685477579 and
            // the number is too large. The loop still runs on, so that the message quotes all the
            // digits.
            if (value > (Max - digit) / 10)
                tooLarge = true;
            else
                value = value * 10 + digit;
            ++m_pos;
        }
        if (tooLarge) {
            return invalid(start, QStringLiteral("the number %1 is too large").arg(m_source.mid(start, m_pos - start)));
        }
        Token t = make(Token::Kind::Integer, start);
        t.integer = value;
        return t;
    }

    // A text in single or double quotes; the quote doubled inside stands for itself.
    Token string()
    {
        const qsizetype start = m_pos;
        const QChar quote = m_source[m_pos++];
        QString content;
        for (;;) {
            // For 'it''s' the first pass adds "it" and finds a second quote right behind the
            // close, so one quote is added and the search resumes after it. The next pass adds "s"
            // and ends the token, whose length is 7 though its content has 4 characters.
            const qsizetype close = m_source.indexOf(quote, m_pos);
            if (close < 0) {
                m_pos = m_source.size();
                return invalid(start, QStringLiteral("the text that starts with %1 has no closing %1").arg(quote));
            }
            content.append(m_source.mid(m_pos, close - m_pos));
            m_pos = close + 1;
            if (m_pos < m_source.size() && m_source[m_pos] == quote) {
                content.append(quote);
                ++m_pos;
                continue;
            }
            Token t = make(Token::Kind::String, start);
            t.text = std::move(content);
            return t;
        }
    }

    Token bracketed()
    {
        const qsizetype start = m_pos++;
        // The first ']' closes the name, so a name cannot contain one.
        const qsizetype close = m_source.indexOf(u']', m_pos);
        if (close < 0) {
            m_pos = m_source.size();
            return invalid(start, QStringLiteral("a name in brackets has no closing ']'"));
        }
        const QString name = m_source.mid(m_pos, close - m_pos).trimmed().toString();
        m_pos = close + 1;
        if (name.isEmpty())
            return invalid(start, QStringLiteral("a name in brackets is empty"));
        Token t = make(Token::Kind::Identifier, start);
        t.text = name;
        t.bracketed = true;
        return t;
    }

    QStringView m_source;
    qsizetype m_pos = 0;
};

} // namespace

// Brackets let a reserved word serve as a name: [From] is never the keyword FROM.
bool Token::isKeyword(QLatin1StringView word) const
{
    return kind == Kind::Identifier && !bracketed && text.compare(word, Qt::CaseInsensitive) == 0;
}

bool Token::isName() const
{
    if (kind != Kind::Identifier)
        return false;
    for (QLatin1StringView word : Keywords) {
        if (isKeyword(word))
            return false;
    }
    return true;
}

// Token texts are copies, so `source` need only outlive this call.
std::vector<Token> tokenize(QStringView source)
{
    return Lexer(source).run();
}

} // namespace jet
