/*
 * Fills a new verse database in one go: the tables, a row for each verse, the row naming the
 * translation and, if given, the word tables. Everything is written through one PartialDatabase,
 * and its commit() is called after the last insert, so an exception on the way skips it. Progress
 * follows the verse rows.
 */
#include "VerseDatabaseWriter.h"

#include "PartialDatabase.h"

#include <sqlite3.h>

namespace {

// A prepared statement that finalizes itself.
class Statement
{
public:
    Statement(const PartialDatabase& db, const char* sql)
    {
        db.check(sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr), "prepare");
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }
    void bindText(int index, const QString& value) const
    {
        // The bytes are local to this call, so SQLite must take its own copy (SQLITE_TRANSIENT).
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

void fill(const PartialDatabase& db, const QVector<VerseLine>& verses, const Translation& translation,
          const ImportProgress& progress, const QVector<VerseWords>* words)
{
    db.exec("CREATE TABLE tblMain(ID INTEGER PRIMARY KEY, Book INTEGER, Chapter INTEGER, "
            "Verse INTEGER, Body TEXT, Note TEXT)");
    db.exec("CREATE TABLE tblTranslation(Name TEXT, Abbreviation TEXT, Language TEXT, Source TEXT, "
            "Licence TEXT)");
    {
        const Statement insert(db, "INSERT INTO tblMain(ID, Book, Chapter, Verse, Body, Note) "
                                   "VALUES(?, ?, ?, ?, ?, NULL)");
        // The ID follows from the place in the list. writeWordsTable derives the IDs of the words
        // from the same list in the same way, so the two must change together.
        qint64 id = FirstId;
        int lastPercent = -1;
        for (qsizetype i = 0; i < verses.size(); ++i) {
            const VerseLine& v = verses.at(i);
            sqlite3_bind_int64(insert.get(), 1, id++);
            sqlite3_bind_int(insert.get(), 2, v.book);
            sqlite3_bind_int(insert.get(), 3, v.chapter);
            sqlite3_bind_int(insert.get(), 4, v.verse);
            insert.bindText(5, v.body);
            db.check(sqlite3_step(insert.get()), "insert");
            sqlite3_reset(insert.get());
            // With 200 verses the last index, 199, gives 99; 100 is left for writeVerseDatabase to
            // report after the commit. Starting lastPercent at -1 lets 0 be reported, and the
            // comparison limits the calls to one per percentage.
            const int percent = int(i * 100 / verses.size());
            if (progress && percent != lastPercent) {
                progress(percent);
                lastPercent = percent;
            }
        }
    }
    {
        const Statement insert(db, "INSERT INTO tblTranslation(Name, Abbreviation, Language, Source, Licence) "
                                   "VALUES(?, ?, ?, ?, ?)");
        insert.bindText(1, translation.name);
        insert.bindText(2, translation.abbreviation);
        insert.bindText(3, translation.language);
        insert.bindText(4, translation.source);
        insert.bindText(5, translation.licence);
        db.check(sqlite3_step(insert.get()), "insert");
    }
    // Null leaves the word tables out, while an empty list still creates them, without rows.
    if (words) {
        writeWordsTable(db.handle(), verses, *words);
    }
}

} // namespace

void writeVerseDatabase(const QString& path, const QVector<VerseLine>& verses, const Translation& translation,
                        const WriteOptions& options)
{
    PartialDatabase db(path, options.replaceExisting);
    fill(db, verses, translation, options.progress, options.words);
    db.commit();
    if (options.progress) {
        options.progress(100);
    }
}
