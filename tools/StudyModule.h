// Reading a commentary, a Strong's lexicon or a topical dictionary from a SWORD module installed
// on the system, through the SWORD library; and the list of every module that can be imported.
#pragma once

#include "ImportedBible.h"
#include "StudyWork.h"

#include <QVector>

struct ImportableModule
{
    QString name;        // the module's name, as --sword takes it
    QString language;    // its language code ("en", "de"...)
    QString description; // its title
    QString kind;        // "bible", "commentary", "lexicon" or "topics"
};

// Every module that SWORD finds (its usual places, or SWORD_PATH) and that can be imported, by
// name: Bibles, commentaries, lexicons keyed by Strong's number, and other dictionaries, whose
// entries are read as topics.
QVector<ImportableModule> listImportableModules();

// Whether no Bible module of that name is installed: the import of any other name is
// readStudyModule's, which also names the modules installed when there is none of that name.
bool isStudyModule(const QString& name);

// Throws std::runtime_error with a description when no module of that name is installed, when
// it is of a kind that cannot be imported (a general book, daily devotions, a Bible: Bibles are
// readSwordModule's), or when it holds no entry.
StudyWork readStudyModule(const QString& name, const ImportProgress& progress = {});
