#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ReaderSession;
class VerseFileReader;

// A translation that the data folder holds: the King James Version (bible.mdb) or one of
// bibles/*.mdb.
struct StudyTranslation
{
    QString key;   // its path under the data folder ("bible.mdb", "bibles/web.mdb"): what the settings keep
    QString path;  // the whole path
    QString title; // "abbreviation  name", else the file's name
};

// The translations of the data folder `folder` (ending in '/'), the King James Version's
// `kjvFileName` first, then bibles/*.mdb by name. A file that cannot be read is listed by its
// file name.
std::vector<StudyTranslation> studyTranslations(const QString& folder, const QString& kjvFileName);

// A verse of the main window's page, named by its reference.
struct StudyReference
{
    int book = 0;
    int chapter = 0;
    int verse = 0;
    bool operator==(const StudyReference&) const = default;
};

// What one column shows for one reference: the verse and its note as the column's translation
// holds them, or nothing when that translation lacks the verse.
struct StudyCell
{
    bool present = false;
    QString body;
    QString note; // as the note box shows it; empty when the verse has no note
};

// One column of the Study window: a translation, read from the session's database while the main
// window reads it and otherwise through a read-only connection of its own, opened when the column
// is made and closed with it.
class StudyColumn
{
public:
    explicit StudyColumn(StudyTranslation translation);
    ~StudyColumn();
    StudyColumn(StudyColumn&&) noexcept;
    StudyColumn& operator=(StudyColumn&&) noexcept;

    const StudyTranslation& translation() const { return m_translation; }
    // Why the column shows no verses (its file is missing, damaged or no verse database); empty
    // when it reads.
    const QString& error() const { return m_error; }
    // Whether the session reads this translation now.
    bool isSessions() const { return m_sessions; }

    // Follows the session: the column reads from the session's database when that is its file
    // (its own connection is then closed, so that the session alone holds the file), else from
    // its own connection, opened when it has none and `open` is true. A file that could not be
    // read is tried again only when `retry` is true.
    void follow(const ReaderSession& session, bool retry, bool open = true);

    // The cells of `references` from its own connection; a column that reads from the session or
    // fails gives empty cells (a file that fails now gets its error).
    std::vector<StudyCell> read(const std::vector<StudyReference>& references);

private:
    StudyTranslation m_translation;
    std::unique_ptr<VerseFileReader> m_reader;
    QHash<quint32, StudyCell> m_read; // the cells read through m_reader, by reference
    static constexpr qsizetype MostKept = 4096;
    QString m_canonical; // the file's canonical path, to compare with the session's
    QString m_error;
    bool m_sessions = false;
};

// The page of the Study window: the references of the main window's page and, for each column,
// the cells of those references.
struct StudyPage
{
    std::vector<StudyReference> references;
    std::vector<QString> referenceTexts;       // "John 3:16"
    std::vector<std::vector<StudyCell>> cells; // [column][row]
};

// The page that the main window shows: `verses` rows from the current row of the session's
// cursor (the cursor is back where it stood afterwards), and for each column the cells of their
// references. A column that reads from the session takes the rows themselves.
StudyPage readStudyPage(ReaderSession& session, std::vector<StudyColumn>& columns, int verses);
