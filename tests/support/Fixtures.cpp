/*
 * Builds SQLite files for tests and reads back values to compare. The make functions work out rows
 * and pass them to a Writer, which replaces any file at the path, opens one transaction, inserts
 * through a single prepared statement and commits when it goes out of scope, so the file is
 * complete once the function has returned. Failing to open or copy a file ends in a
 * std::runtime_error, except in storedNote, which reports it in its result.
 */
#include "Fixtures.h"

#include "store/BookTable.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

struct Writer
{
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;

    explicit Writer(const QString& path)
    {
        QFile::remove(path);
        if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot make fixture database");
        sqlite3_exec(db,
                     "CREATE TABLE tblMain(ID INTEGER PRIMARY KEY, Book INTEGER, Chapter INTEGER, Verse INTEGER, "
                     "Body TEXT, Note TEXT); BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO tblMain VALUES (?,?,?,?,?,?)", -1, &insert, nullptr);
    }
    void add(int id, int book, int chapter, int verse, const QString& body, const QString& note, bool hasNote)
    {
        const QByteArray b = body.toUtf8();
        const QByteArray n = note.toUtf8();
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_int(insert, 2, book);
        sqlite3_bind_int(insert, 3, chapter);
        sqlite3_bind_int(insert, 4, verse);
        sqlite3_bind_text(insert, 5, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        if (hasNote)
            sqlite3_bind_text(insert, 6, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(insert, 6);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        // A reset keeps the old bindings, so they are cleared to keep one row's values out of the
        // next.
        sqlite3_clear_bindings(insert);
    }
    ~Writer()
    {
        // The statement has to be finalized before the close, because sqlite3_close refuses a
        // connection with open statements.
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

} // namespace

QString copyKjvDatabase(const QString& folder)
{
    const QString target = folder + QStringLiteral("/bible.mdb");
    // QFile::copy does not overwrite, and it carries over the source's permissions, so an earlier
    // copy is removed first and the new one is made writable afterwards.
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(LECTORIA_BIBLE_DB), target))
        throw std::runtime_error("cannot copy the verse database");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

QString makePublishedLayoutDatabase(const QString& path)
{
    const BookTable published;
    // Index 0 is unused and index 67 holds the ID after the last row, so that first[b + 1] -
    // first[b] also counts the rows of book 66.
    std::vector<int> first(68, 0);
    std::vector<int> chapters(68, 0);
    for (int b = 1; b <= 66; ++b) {
        first[b] = published.BookFirstId[b];
        chapters[b] = published.BookChapterCount[b];
    }
    first[41] = 24254;
    chapters[62] = 5;
    first[67] = 31156;
    Writer w(path);
    for (int b = 1; b <= 66; ++b) {
        const int rows = first[b + 1] - first[b];
        int id = first[b];
        for (int c = 1; c <= chapters[b]; ++c) {
            // The first rows % chapters chapters take one verse more: 10 rows over 4 chapters give
            // 3, 3, 2 and 2. The sum is exactly the row count, so the next book begins at its own
            // first ID.
            const int inChapter = rows / chapters[b] + (c <= rows % chapters[b] ? 1 : 0);
            for (int v = 1; v <= inChapter; ++v, ++id)
                w.add(id, b, c, v,
                      QStringLiteral("%1 %2:%3 text of row %4").arg(published.BookNames[b]).arg(c).arg(v).arg(id), {},
                      false);
        }
    }
    return path;
}

QString makeEvenLayoutDatabase(const QString& path, int highestId)
{
    const BookTable names;
    // Needs a highestId of at least 67, or perBook is 0 and the division below fails. With 140
    // there are 139 rows and perBook is 2: ID 4 is book 2 verse 1, and IDs 132 to 140 go to book
    // 66 as verses 1 to 9.
    const int perBook = (highestId - 1) / 66;
    Writer w(path);
    for (int id = 2; id <= highestId; ++id) {
        const int book = std::min(66, (id - 2) / perBook + 1);
        const int verse = id - 2 - (book - 1) * perBook + 1;
        w.add(id, book, 1, verse,
              QStringLiteral("%1 1:%2 text of row %3").arg(names.BookNames[book]).arg(verse).arg(id), {}, false);
    }
    return path;
}

QString makeSmallDatabase(const QString& path, const QStringList& rows)
{
    Writer w(path);
    int id = 2;
    for (const QString& row : rows) {
        const QStringList f = row.split(QLatin1Char('|'));
        // Missing fields read as 0 or empty text. A row with an empty fifth field stores an empty
        // Note, while one of four fields stores null.
        w.add(id++, f.value(0).toInt(), f.value(1).toInt(), f.value(2).toInt(), f.value(3), f.value(4), f.size() > 4);
    }
    return path;
}

QMap<int, QString> kjvPsalmTitles()
{
    QFile file(QStringLiteral(LECTORIA_SOURCE_DIR "/tests/data/kjv-psalm-titles.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the list of Psalm titles");
    QMap<int, QString> titles;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0)
            titles.insert(line.left(tab).toInt(), QString::fromUtf8(line.mid(tab + 1)));
    }
    return titles;
}

QString storedNote(const QString& path, int id)
{
    sqlite3* db = nullptr;
    QString note = QStringLiteral("<no row>");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT Note FROM tblMain WHERE ID = ?", -1, &select, nullptr);
        sqlite3_bind_int(select, 1, id);
        if (sqlite3_step(select) == SQLITE_ROW) {
            if (sqlite3_column_type(select, 0) == SQLITE_NULL)
                note = QStringLiteral("<null>");
            else
                note = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                         sqlite3_column_bytes(select, 0));
        }
        sqlite3_finalize(select);
    } else {
        note = QStringLiteral("<cannot open>");
    }
    // A failed open can still leave a handle that has to be closed.
    sqlite3_close(db);
    return note;
}
