// Reading a Bible from a SWORD module installed on the system, through the SWORD library. Each
// verse entry is read with its OSIS markup and turned into text by the rules of OsisEntry.h.
#pragma once

#include "ImportedBible.h"

#include <QVector>

struct SwordModuleInfo
{
    QString name;        // the module's name, as --sword takes it
    QString language;    // its language code ("en", "de"...)
    QString description; // its title
};

// The Bible text modules that SWORD finds (its usual places, or SWORD_PATH), by name.
QVector<SwordModuleInfo> listSwordModules();

// Throws std::runtime_error with a description when no Bible module of that name is installed,
// or when it holds no verse of the 66 books.
ImportedBible readSwordModule(const QString& name, const ImportProgress& progress = {});
