#pragma once

#include "store/jet/Value.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class BookTable;
class Database;

// Every note of a verse database written to a file, and notes read back into one. Three formats
// are written: Markdown for reading and printing, CSV for spreadsheets (UTF-8, RFC 4180), and
// Lectoria's own JSON format, which keeps each note exactly as stored. Only the JSON format is
// read back; an import never overwrites a note (see plan()).
//
// A note is a Note cell that holds more than white space (isNote()). The stored form of a note is
// the note box's text followed by one blank; Markdown and CSV show the box's text, JSON the stored
// form. A verse's highlight goes with it (its colour's name), and a highlighted verse without a
// note is written too, with no note.
namespace NotesExchange {

enum class Format {
    Markdown,
    Csv,
    Json
};

// The format that a file name asks for by its extension, in any case: ".csv" CSV, ".json" JSON,
// any other (".md", ".txt", none) Markdown.
Format formatOfFile(const QString& path);

// One verse that holds a note, or is highlighted, or both.
struct Note
{
    int book = 0;
    int chapter = 0;
    int verse = 0;
    QString bookName;  // as the program shows it ("John I" is 1 John)
    QString body;      // the verse's text
    QString stored;    // the Note cell exactly as stored; empty for a verse that holds no note
    int colour = 0;    // of its highlight, 0 for none
    QString created{}; // when the note was first written (UTC, ISO form), empty when unknown
    QString changed{}; // ... and last changed
};

// The name of the translation that `database` holds, as a notes file names it:
// Translation::nameOrDefault().
QString translationName(Database& database);

// Every verse of tblMain that holds a note (isNote()) or is highlighted, in ID order (Bible order). Throws StoreError when the
// database has no tblMain.
std::vector<Note> notesOf(Database& database, const BookTable& books);

// The notes as a file of `format`, in UTF-8, handed to `sink` chunk by chunk. Markdown shows every
// text as it is: what Markdown would read as markup is escaped, and each line break of a note or
// verse is kept as a hard line break. stops when the sink
// returns false, and then returns false. `exported` is the time that the JSON format records.
bool render(const std::vector<Note>& notes, Format format, const QString& translation, const QDateTime& exported,
            const std::function<bool(const QByteArray&)>& sink);
// The whole file at once.
QByteArray render(const std::vector<Note>& notes, Format format, const QString& translation, const QDateTime& exported);

// The time of an export, with the local offset from UTC.
QDateTime exportTime();

// Writes `notes` to `path` as a file of `format`: beside it under another name first, then in
// its place once complete, so a failure (an unwritable folder, a full disk) leaves no partial
// file and any earlier file at `path` as it was. Returns an empty text on success, else a
// sentence that says why nothing was written.
QString writeNotes(const QString& path, const std::vector<Note>& notes, Format format, const QString& translation,
                   const QDateTime& exported);

struct ExportResult
{
    int count = 0; // notes written
    QString error; // empty on success; else a sentence that says why nothing was written
};

// Every note of `database` through writeNotes().
ExportResult exportNotes(Database& database, const BookTable& books, const QString& path, Format format);

// One note of a file in Lectoria's notes format.
struct ImportedNote
{
    int book = 0;
    int chapter = 0;
    int verse = 0;
    QString stored;    // the note as the file gives it; empty when it gives only a highlight
    int colour = 0;    // the highlight it gives, 0 for none
    QString created{}; // the dates it gives (UTC, ISO form), empty when none
    QString changed{};
};

struct NotesFile
{
    QString translation;
    std::vector<ImportedNote> notes;
};

// The largest notes file read: well above the size of a note on every verse.
constexpr qint64 MaxFileBytes = qint64{64} * 1024 * 1024;
// The newest version of the format that this program reads and writes. Version 2 adds the
// highlight of each verse ("highlight": a colour's name), entries with a highlight and no note,
// and the note's dates ("created", "changed": UTC times in ISO form); version 1 files are read as
// they are.
constexpr int FormatVersion = 2;

// Told how far a long step has come, from 0 to 100; returns false to stop the step.
using Progress = std::function<bool(int percent)>;

// Reads a file in Lectoria's notes format. When it is not valid, returns nothing and sets `error`
// to a sentence that names the first problem and its place: a line and column for a byte that is
// not UTF-8 or a JSON syntax error, the note (counted from 1) and its field for a note that is
// not well formed. The notes are read as the file gives them, those of white space only too.
// Takes about the memory of the file and of the notes' text, never a whole document tree. When
// `progress` asks to stop, returns nothing and leaves `error` empty.
std::optional<NotesFile> parse(const QByteArray& data, QString* error, const Progress& progress = {});
// parse() on the file at `path`. Only a regular file (or a link to one) is opened: a folder, a
// named pipe, a device or a socket is an error, and so is a file that cannot be read or is larger
// than MaxFileBytes.
std::optional<NotesFile> readFile(const QString& path, QString* error, const Progress& progress = {});

// What an import does, note by note, and the Note cells that it writes.
struct ImportPlan
{
    int added = 0;       // onto a verse without a note: written as the file gives it
    int identical = 0;   // the verse already holds it: skipped
    int different = 0;   // the verse holds another note: the imported text goes below it
    int missing = 0;     // this Bible has no such verse: left out
    int blank = 0;       // white space only, which is no note: skipped
    int highlighted = 0; // highlights given to verses that had none (a verse's own is kept)
    // The verses of the notes left out, each once, in the order of the file: the first
    // MostLeftOutNamed of them, as book, chapter and verse.
    std::vector<std::array<int, 3>> leftOut;
    std::vector<std::pair<qint64, jet::Value>> writes; // the new Note of each verse changed, by ID
    struct Highlight
    {
        int book, chapter, verse, colour;
    };
    std::vector<Highlight> highlights; // given to verses without one, by reference
    struct Dated
    {
        int book, chapter, verse;
        QString created, changed;
    };
    std::vector<Dated> dates; // of the notes added, as the file gives them
};

// How many of the verses that an import leaves out it names.
constexpr int MostLeftOutNamed = 10;

// The line that sets an imported text apart below a note that the verse already held.
QString separatorLine(const QString& source);

// What importing `file` into `database` does; `source` (the file's name) goes in the separator
// line. A note of the file that is white space only is no note: blank, skipped. Each other note is
// looked up by book, chapter and verse, and meets the verse's note:
// - none (Null, or white space only, as the stored form of an emptied box): the note is added as
//   the file gives it;
// - the same text, or a note that already ends with this text below a separator line (an earlier
//   import of it): identical, nothing is written;
// - another text: the verse's text, a new line, the separator line, a new line and the imported
//   box text, stored with one trailing blank. Nothing is ever overwritten.
// The same verse named twice in the file meets, the second time, the note that the first left,
// so the two are merged by the same rules. Takes time in proportion to the file and the verses,
// however many notes of the file meet one verse. Throws StoreError when there is no tblMain.
ImportPlan plan(Database& database, const NotesFile& file, const QString& source);

// Writes the plan's notes, the dates of the notes added and its highlights in one transaction:
// all of them or, when any write fails, none, in the file and in the database's rows in memory.
// Objects that read the highlights or dates before (VerseHighlights, NoteDates) are to be made
// again after it, whatever its end. Throws StoreError.
void apply(Database& database, const ImportPlan& plan);

} // namespace NotesExchange
