#pragma once

#include <QString>

class Database;

// The translation that a verse database holds, as the first row of its table tblTranslation names
// it (Name, Abbreviation, ...). A database without the table, a column or a row (the King James
// Version that the program ships, or one made before translations were named) leaves those
// fields empty. Every reader of tblTranslation goes through here.
struct Translation
{
    QString name;         // without blanks around it
    QString abbreviation; // without blanks around it

    // From an open database; never throws.
    static Translation of(Database& database);
    // From the file at `path`, read through a read-only connection of its own without opening the
    // file for writing. Throws StoreError with a sentence when the file is missing or is not a
    // database that can be read.
    static Translation ofFile(const QString& path);

    // The name, else "King James Version".
    QString nameOrDefault() const;
    // "abbreviation  name" without blanks around it; empty when both are empty.
    QString title() const;
};
