// A Strong's lexicon imported by lectoria-import (table tblLexicon), read-only: the entry of a
// Strong's number.
#pragma once

#include "store/StudyDatabase.h"

#include <optional>

struct LexiconEntry
{
    QString key;             // "G26", "H430"
    QString headword;        // in its own script: Greek, or Hebrew (right to left)
    QString transliteration; // in Latin letters
    QString pronunciation;
    QString definition; // minimal HTML: <p>, <i>, <b>, <a href="strongs:G25">
    QString usage;      // the renderings of the King James Version, plain text
};

class LexiconFile
{
public:
    // Throws StoreError as StudyDatabase does.
    explicit LexiconFile(const QString& path);

    const StudyWorkName& work() const { return m_database.work(); }

    // The entry of a Strong's number, written "G26", "g0026", "H430", or as the number alone
    // ("26", "00026") for the lexicon's own language. Nothing for a key that is no Strong's
    // number or that the lexicon lacks. Throws StoreError when the file cannot be read.
    std::optional<LexiconEntry> entry(const QString& strongsKey) const;

    // "G26" for "g0026", "H430" for "H430"; with no letter, `prefix` is put before the number.
    // Empty when the key is no Strong's number.
    static QString normalKey(const QString& strongsKey, QChar prefix);

private:
    StudyDatabase m_database;
    QChar m_prefix; // the letter of the lexicon's keys, 'G' or 'H'
};
