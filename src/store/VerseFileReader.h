#pragma once

#include <QHash>
#include <QString>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// A verse database that the program does not read as its own (a translation shown beside the
// page), read by reference through a read-only connection of its own: the file is never written,
// never loaded into memory as a whole, and its notes are read afresh on every lookup, so that a
// note written into it while it was the database read shows once it is read here again.
class VerseFileReader
{
public:
    // Opens the file at `path` and reads which verses it holds. Throws StoreError with a sentence
    // when the file is missing, is not a database, is damaged or has no verse table.
    explicit VerseFileReader(const QString& path);
    ~VerseFileReader();
    VerseFileReader(const VerseFileReader&) = delete;
    VerseFileReader& operator=(const VerseFileReader&) = delete;

    const QString& path() const { return m_path; }

    struct Verse
    {
        QString body;
        QString note; // as stored; empty for Null
    };
    // The verse with `book`, `chapter` and `verse`; empty when the file lacks it. Throws
    // StoreError when the file can no longer be read.
    std::optional<Verse> verse(int book, int chapter, int verse);

private:
    static quint64 key(int book, int chapter, int verse)
    {
        return (quint64(quint32(book)) << 40) | (quint64(quint32(chapter)) << 20) | quint64(quint32(verse));
    }
    QString failure(int rc) const;

    QString m_path;
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_lookup = nullptr;
    QHash<quint64, qint64> m_ids; // reference to ID
};
