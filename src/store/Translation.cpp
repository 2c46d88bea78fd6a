/*
 * Reads the name and abbreviation of a translation, either through a recordset of an open database
 * or from a path with readFirstText, and trims both. What an open database lacks stays empty, and
 * the display methods cope with empty fields.
 */
#include "store/Translation.h"

#include "store/Database.h"
#include "store/DatabaseCopy.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <memory>

namespace {

const QString Table = QStringLiteral("tblTranslation");
const QString NameColumn = QStringLiteral("Name");
const QString AbbreviationColumn = QStringLiteral("Abbreviation");

} // namespace

Translation Translation::of(Database& database)
{
    Translation translation;
    try {
        const std::unique_ptr<Recordset> rs = database.openRecordset(Table);
        if (rs->onRow()) {
            // A missing column is tested for, not left to field(), whose exception would also skip
            // the abbreviation below.
            if (const int field = rs->fieldIndex(NameColumn); field >= 0)
                translation.name = rs->field(field).toString().trimmed();
            if (const int field = rs->fieldIndex(AbbreviationColumn); field >= 0)
                translation.abbreviation = rs->field(field).toString().trimmed();
        }
    } catch (const StoreError&) {
        // No such table: the verse database that the program ships.
    }
    return translation;
}

Translation Translation::ofFile(const QString& path)
{
    Translation translation;
    translation.name = readFirstText(path, Table, NameColumn).value_or(QString()).trimmed();
    translation.abbreviation = readFirstText(path, Table, AbbreviationColumn).value_or(QString()).trimmed();
    return translation;
}

QString Translation::nameOrDefault() const
{
    return name.isEmpty() ? QStringLiteral("King James Version") : name;
}

QString Translation::title() const
{
    // When one part is empty, trimming removes the joining blanks: "KJV" with no name gives "KJV".
    return (abbreviation + QStringLiteral("  ") + name).trimmed();
}
