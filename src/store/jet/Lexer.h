#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <vector>

namespace jet {

// One token of the SQL dialect. A text that cannot be read ends in an Invalid token that carries
// the reason, so that the parser reports problems in the order they appear.
struct Token
{
    enum class Kind {
        End,
        Invalid,
        Identifier,
        Integer,
        String,
        Equal,
        NotEqual,
        Less,
        Greater,
        LessEqual,
        GreaterEqual,
        LeftParen,
        RightParen,
        Comma,
        Semicolon,
        Star,
        Minus,
    };

    Kind kind = Kind::End;
    QString text;           // Identifier: the name; String: the content; Invalid: the reason
    qint64 integer = 0;     // Integer
    bool bracketed = false; // Identifier written as [name], never a keyword
    qsizetype offset = 0;   // where the token starts in the source
    qsizetype length = 0;   // how many characters of the source it covers

    // Whether this is the keyword `word` (given in upper case), in any case and not bracketed.
    bool isKeyword(QLatin1StringView word) const;
    // Whether this is an identifier that is no keyword of the dialect.
    bool isName() const;
};

// Splits `source` into tokens; the last one is End or Invalid.
std::vector<Token> tokenize(QStringView source);

} // namespace jet
