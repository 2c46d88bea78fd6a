#pragma once

#include "store/jet/Like.h"
#include "store/jet/Value.h"

#include <memory>
#include <optional>
#include <vector>

namespace jet {

// The outcome of a condition on a row. A comparison or Like that meets Null is Unknown, which
// NOT leaves Unknown; a row matches only when its criterion is True.
enum class Truth : unsigned char {
    False,
    True,
    Unknown
};

// A field of the row or a constant written in the criterion.
struct Operand
{
    enum class Kind {
        Column,
        Constant
    };
    Kind kind = Kind::Constant;
    int column = -1;       // Column: position in the row
    Cell constant;         // Constant: the value
    std::string folded;    // Constant: its folded text (empty for Null and numbers)
    bool isNumber = false; // Constant: whether it reads as a whole number
    qint64 number = 0;     // Constant: that number

    static Operand fromColumn(int column);
    static Operand fromConstant(Value value);
};

// A node of a parsed criterion. AND and OR hold all their terms in one node, so long chains do
// not make the tree deep; only parentheses and NOT do, and the parser bounds those.
struct Expr
{
    enum class Kind {
        And,
        Or,
        Not,
        Compare,
        Like,
        IsNull
    };
    enum class Comparison {
        Equal,
        NotEqual,
        Less,
        Greater,
        LessEqual,
        GreaterEqual
    };

    Kind kind = Kind::And;
    std::vector<std::unique_ptr<const Expr>> terms; // And, Or; Not has one
    Operand left;                                   // Compare, Like (the text), IsNull
    Operand right;                                  // Compare, Like (the pattern)
    Comparison comparison = Comparison::Equal;      // Compare
    bool negated = false;                           // NOT LIKE, IS NOT NULL
    std::optional<LikePattern> pattern;             // Like with a constant pattern, compiled once

    // `cells` gives the folded texts of the row; without it they are folded here.
    Truth evaluate(const RowCells& row, const FoldedCells* cells) const;
};

} // namespace jet
