/*
 * Finds the entry of a Strong's number in a study database of the kind "lexicon". The constructor
 * takes the letter of the first key it reads as the default prefix, so a bare number can be
 * completed for this lexicon before the query runs.
 */
#include "store/LexiconFile.h"

#include <QRegularExpression>

LexiconFile::LexiconFile(const QString& path)
    : m_database(path, QStringLiteral("lexicon"),
                 {"tblLexicon(Key, Headword, Transliteration, Pronunciation, Definition, Usage)"})
{
    m_database.select("SELECT Key FROM tblLexicon LIMIT 1", {},
                      [&](const StudyDatabase::Row& row) { m_prefix = row.text(0).left(1).at(0); });
}

QString LexiconFile::normalKey(const QString& strongsKey, QChar prefix)
{
    // Leading zeros fall outside the second group, so with prefix 'G' both "g0026" and "26" give
    // "G26". For "0" the group has to take the zero itself, and the test for 0 below rejects it.
    static const QRegularExpression key(QStringLiteral(R"(^\s*([GgHh]?)0*(\d{1,5})\s*$)"));
    const QRegularExpressionMatch match = key.match(strongsKey);
    if (!match.hasMatch() || match.capturedView(2).toInt() == 0) {
        return QString();
    }
    const QString letter = match.captured(1).toUpper();
    return (letter.isEmpty() ? QString(prefix) : letter) + match.captured(2);
}

std::optional<LexiconEntry> LexiconFile::entry(const QString& strongsKey) const
{
    // A lexicon without rows leaves m_prefix null; 'G' then completes the key.
    const QString key = normalKey(strongsKey, m_prefix.isNull() ? QLatin1Char('G') : m_prefix);
    if (key.isEmpty()) {
        return std::nullopt;
    }
    std::optional<LexiconEntry> found;
    m_database.select("SELECT Key, Headword, Transliteration, Pronunciation, Definition, Usage FROM tblLexicon "
                      "WHERE Key = ?",
                      {key}, [&](const StudyDatabase::Row& row) {
                          found = LexiconEntry{row.text(0), row.text(1), row.text(2),
                                               row.text(3), row.text(4), row.text(5)};
                      });
    return found;
}
