#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

class Database;

// When each note of one verse database was first written and last changed, by reference (book,
// chapter, verse), in the table tblNoteDate(ID COUNTER, Book, Chapter, Verse, Created, Changed)
// of that database, made with the first note written after it came. The times are UTC in ISO
// form ("2027-01-03T23:40:05Z"). A verse whose note is emptied keeps its dates; a note written
// again later keeps its first date. The table is read once, when the object is made; every change
// is written to the file first, then to memory.
class NoteDates
{
public:
    struct Dates
    {
        QString created; // empty when unknown
        QString changed;
    };
    struct Entry
    {
        int book = 0;
        int chapter = 0;
        int verse = 0;
        Dates dates;
    };

    explicit NoteDates(Database& database);

    // The dates of the verse's note; empty texts when it has none.
    Dates of(int book, int chapter, int verse) const;
    // The note of the verse was written at `when`: its first date is set when it has none, its
    // last date always, but written to the file at most once a minute for one verse (a note typed
    // key by key costs one write of its dates a minute). Throws StoreError; nothing changes then.
    void noteWritten(int book, int chapter, int verse, const QDateTime& when);
    // Gives the verses of `entries` their dates where they have none (an import), in one
    // transaction, or in the caller's when one is open (as VerseHighlights::setColours). Throws
    // StoreError; nothing changes then.
    void addDates(const std::vector<Entry>& entries);

    // Gives the verses of `entries` those dates, in place of any they have (a restore), in one
    // transaction, or in the caller's when one is open. Throws StoreError; nothing changes then.
    void setDates(const std::vector<Entry>& entries);

    static QString tableName() { return QStringLiteral("tblNoteDate"); }
    // `when` as the table keeps it.
    static QString textOf(const QDateTime& when);
    // Whether `text` is a time in the table's form.
    static bool isTime(const QString& text);

private:
    struct Row
    {
        qint64 key = 0;
        qint64 id = 0;
        QString created;
        QString changed;
        bool operator<(const Row& other) const { return key < other.key; }
    };
    static qint64 keyOf(int book, int chapter, int verse) { return (qint64(book) << 32) | (chapter << 16) | verse; }
    Row* find(qint64 key);
    const Row* find(qint64 key) const;
    void ensureTable();
    // Reads the table into m_rows.
    void read();
    // Adds rows (in key order) in the open transaction, or on their own.
    void append(std::vector<Row>& rows);

    Database& m_database;
    std::vector<Row> m_rows; // in key order
    qint64 m_lastId = 0;
};
