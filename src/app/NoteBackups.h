#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class Database;
class VerseHighlights;

// One automatic backup of the notes: a copy of the verse database.
struct NoteBackup
{
    QString path;
    QDateTime made;      // when it was made, from its name (UTC)
    int noteCount = -1;  // the notes it holds; -1 when the file cannot be read
    QString problem;     // why the file cannot be read; empty when it can
    QString translation; // the translation it holds (see translationOfFile); empty when it cannot be read
};

// A verse named by its place: what names a verse outside its own database.
struct VerseReference
{
    int book = 0;
    int chapter = 0;
    int verse = 0;
    auto operator<=>(const VerseReference&) const = default;
};

// The automatic backups of one verse database's notes. Each is a whole copy of the database file
// (Database::backupTo), kept in the database's own folder of backups (folderOf(): backups/ in the
// data folder, then one folder per database) under the database's name and the time it was made
// in UTC ("bible-2026-12-14T05-30-00Z.mdb"), so that names sort by time; other files in the folder
// are left alone. Beside each lies the digest of its notes ("<backup>.digest"), which tells cheaply
// whether the notes have changed since. The newest Kept backups stay; older ones are deleted
// whenever a backup is made. A restore puts each note of the backup on the verse with its book,
// chapter and verse.
class NoteBackups
{
public:
    static constexpr int Kept = 10;
    // A backup is due once the newest is this old and the notes have changed since.
    static constexpr qint64 DueAfterSeconds = qint64{24} * 60 * 60;

    // The backups of the database file `databasePath` in `folder` (a trailing '/' optional; the
    // folder is made with the first backup).
    NoteBackups(const QString& folder, const QString& databasePath);

    // backups/ in the user's data folder: the root of the folders of every database's backups.
    static QString standardFolder();

    // The folder under `root` that holds the backups of `database`: named by its translation and
    // its file's place, "KJV-1a2b3c4d/" (see NoteBackups.cpp).
    static QString folderOf(const QString& root, Database& database);
    // The same for the database file at `path`, which the program need not hold open; its
    // translation is read from the file.
    static QString folderOfFile(const QString& root, const QString& path);

    const QString& folder() const { return m_folder; }

    // The backups, newest first, each with the number of notes it holds, read from the file; a
    // file that cannot be read is listed with its problem.
    std::vector<NoteBackup> list() const;

    // Whether `backupPath` is one of these backups.
    bool holds(const QString& backupPath) const;

    // Whether a backup of `database` is due at `now`: there is none and the database holds notes,
    // or the newest is at least a day old (or dated more than an hour ahead of `now`) and holds
    // notes other than those of the database now (or cannot be read).
    bool due(Database& database, const QDateTime& now) const;

    // Backs `database` up now and deletes all but the newest Kept backups. Returns the new
    // backup's path. Throws StoreError (the folder cannot be made, a full disk, a failed check);
    // no file of the new backup is then left behind and none is deleted.
    QString make(Database& database, const QDateTime& now);

    struct Restored
    {
        int notes = 0;                       // the notes that the database holds now
        int notHere = 0;                     // notes of the backup on verses that the database lacks, left out
        std::vector<VerseReference> leftOut; // those verses, in the backup's order
        QString undoBackup;                  // the backup of the notes as they were before
        int highlights = 0;                  // the highlights that the database holds now
        std::vector<VerseReference> highlightsLeftOut; // highlighted verses of the backup it lacks
    };
    // Replaces every Note of `database` by the backup's at `backupPath`, verses matched by book,
    // chapter and verse, never by ID (a verse that the backup holds no note for has none
    // afterwards): first the backup is read, then the database as it is backed up (so that the
    // restore can be undone), then every changed Note written. The highlights follow the backup's
    // in the same way, by reference (through `highlights`, the reading's own, when given), and so
    // do the dates of the notes restored, where the backup has dates for them: a verse whose note
    // the backup lacks, or holds without dates (a backup made before there were dates), keeps the
    // dates it has, as an emptied note does. All of it in one transaction. Throws StoreError when
    // any step fails; the notes, highlights and dates are then as they were (and `highlights` and
    // any NoteDates of the database are to be made again).
    Restored restore(Database& database, const QString& backupPath, const QDateTime& now,
                     VerseHighlights* highlights = nullptr);

private:
    // The backups without their notes counted, newest first.
    std::vector<NoteBackup> entries() const;

    QString m_folder;
    QString m_prefix; // the database's name and '-'
};

// The notes of `database` as it holds them in memory: (ID, Note) of each row whose Note is
// neither Null nor empty, in ascending ID.
std::vector<std::pair<qint64, QString>> storedNotes(Database& database);

// How many of `notes` hold something other than blanks (an emptied note box stores one blank).
int countNotes(const std::vector<std::pair<qint64, QString>>& notes);

// The name of the translation in the database file at `path`, as NotesExchange::translationName
// gives it for an open database: Translation::nameOrDefault() of the file. Throws
// StoreError when the file cannot be read.
QString translationOfFile(const QString& path);

// At start, and when another database is read: backs `database` up into its folder under `root`
// (NoteBackups::folderOf) when a backup is due at `now`. A failure is told in one message, and the
// program goes on.
void backUpNotesIfDue(Database& database, const QString& root, const QDateTime& now);

// Backups made before each database had its own folder lie in `root` itself
// ("bible-2026-12-14T05-30-00Z.mdb" and its digest). Moves each, with its digest, into the folder
// of the first of `databases` (files) whose name it bears ("bible") and whose translation it holds.
// One that matches none, cannot be read or would take the name of a file that is there stays where
// it is. Returns how many were moved.
int carryOverOldBackups(const QString& root, const QStringList& databases);
