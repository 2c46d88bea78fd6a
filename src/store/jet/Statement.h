#pragma once

#include "store/jet/Value.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace jet {

struct Expr; // parsed criterion tree, private to the dialect layer

// A parsed criterion ("ID=5", "Body like '*x*' AND book=3 OR ..."), bound to a table's columns.
// AND binds before OR; NOT and parentheses are accepted. Keywords and field names in any case.
class Criterion
{
public:
    // Throws StoreError with a readable description when the text is malformed or names a field
    // that the schema does not have.
    static Criterion parse(const QString& text, const Schema& schema);

    // Null never matches a Like pattern; comparisons with Null are false. `cells` gives the
    // folded texts of the row; without it they are folded here.
    bool matches(const Row& row, const FoldedCells* cells = nullptr) const;
    bool matches(const RowCells& row, const FoldedCells* cells = nullptr) const;

    // The whole number N when the criterion is exactly `column = N` (either way round), so a
    // caller holding rows in ascending order of that column may look the row up directly.
    std::optional<qint64> equalityOn(int column) const;

    // The numbers N when the criterion is `column = N` or such terms of that one column joined by
    // OR ("ID=5 OR ID=3"), as written; nothing for any other criterion. A row matches exactly when
    // its column holds one of them, so a caller holding rows by that column may look them up.
    std::optional<std::vector<qint64>> equalitiesOn(int column) const;

    // The terms `column = N` that every matching row must meet: the criterion itself when it is
    // one, or terms of an AND at its top. A caller may use them to narrow the rows it tests.
    std::vector<std::pair<int, qint64>> requiredEqualities() const;

    // Texts of which every matching row holds at least one in the folded text of the column: the
    // literal that a Like term requires, the longest one of the terms of an AND, one for each
    // term of an OR. Empty when the criterion tells no such text. A caller may search for them
    // over many rows at once and test only the rows that hold one.
    struct RequiredText
    {
        int column;
        std::string literal;
    };
    struct RequiredTexts
    {
        std::vector<RequiredText> texts;
        // Whether a row that holds one of them matches, with no further test: '*love*' alone, or
        // such terms joined by OR.
        bool sufficient = false;
    };
    RequiredTexts requiredTexts() const;

private:
    std::shared_ptr<const Expr> m_root;
};

// A statement of the dialect: a bare table name, SELECT * FROM t [WHERE criterion], or
// CREATE TABLE t (column TYPE, ...).
struct Statement
{
    enum class Kind {
        Table,
        Select,
        CreateTable
    };
    Kind kind = Kind::Table;
    QString table;                  // as written in the statement
    std::optional<Criterion> where; // Select only
    std::vector<QString> columns;   // CreateTable only
    std::vector<QString> types;     // CreateTable only, upper case (TEXT, MEMO, LONG, INTEGER...)
};

// Looks up the schema of a table by name (case-insensitive); null when there is no such table.
using SchemaLookup = std::function<const Schema*(QStringView table)>;

// Throws StoreError for a malformed statement or an unknown table or field.
Statement parseStatement(const QString& text, const SchemaLookup& schemaOf);

} // namespace jet
