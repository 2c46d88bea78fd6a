#pragma once

#include "store/Recordset.h"

#include <QString>
#include <optional>

// The verse table and the places of its fields in every row that a recordset over it gives.
inline const QString VerseTable = QStringLiteral("tblMain");

namespace VerseField {
enum Position : int {
    ID = 0,
    Book = 1,
    Chapter = 2,
    Verse = 3,
    Body = 4,
    Note = 5
};
} // namespace VerseField

// The ID of the verse that the cursor stands on; empty when it stands on no row (an empty
// recordset, before the first row or after the last) or the row holds no whole number there.
inline std::optional<qint64> currentVerseId(const Recordset& rs)
{
    const std::optional<jet::Value> id = rs.current(VerseField::ID);
    if (!id || id->kind != jet::Value::Kind::Integer)
        return std::nullopt;
    return id->integer;
}
