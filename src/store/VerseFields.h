#pragma once

#include "store/Recordset.h"

#include <QString>
#include <QStringView>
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

// Whether the text of a Note cell is a note: it holds something besides white space. Blanks, Tabs
// and line ends alone (a Tab or a stray Enter in the note box, the one blank of an emptied box)
// are no note; every list, count, export and import of notes asks this.
inline bool isNote(QStringView text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return true;
    return false;
}
inline bool isNote(const jet::Value& cell)
{
    return cell.kind == jet::Value::Kind::Text && isNote(QStringView(cell.text));
}

// A note is stored as the text of the note box followed by one blank, so that an emptied box
// still stores a text (" "). noteBoxText gives the text that the box shows for a stored note: the
// stored form less that one blank (a note stored without it, by another program, as it is);
// storedNoteOf gives the stored form of a box's text. storedNoteOf(noteBoxText(s)) == s for every s
// that ends in a blank.
inline QStringView noteBoxText(QStringView stored)
{
    return stored.endsWith(u' ') ? stored.chopped(1) : stored;
}
inline QString storedNoteOf(QStringView boxText)
{
    return boxText.toString() + u' ';
}

// The ID of the verse that the cursor stands on; empty when it stands on no row (an empty
// recordset, before the first row or after the last) or the row holds no whole number there.
inline std::optional<qint64> currentVerseId(const Recordset& rs)
{
    const std::optional<jet::Value> id = rs.current(VerseField::ID);
    if (!id || id->kind != jet::Value::Kind::Integer)
        return std::nullopt;
    return id->integer;
}
