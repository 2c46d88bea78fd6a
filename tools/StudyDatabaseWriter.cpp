/*
 * Turns a StudyWork held in memory into the tables of a new SQLite database. The entry point opens
 * a PartialDatabase, lets fill() write the row that names the work and then the tables of its
 * kind, and commits last, so an exception on the way skips the commit. Rows pass through Insert,
 * which wraps one prepared statement and counts its parameters, while Progress turns entry counts
 * into percentages. A table has to exist before the statement that fills it is prepared, because
 * SQLite resolves table names at that point.
 */
#include "StudyDatabaseWriter.h"

#include "PartialDatabase.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

// A prepared statement: bind the values of one row with row(), then step().
class Insert
{
public:
    // The database is held by reference and must outlive the statement. When preparing fails
    // SQLite leaves m_stmt null, so an exception here, which skips the destructor, loses nothing.
    Insert(const PartialDatabase& db, const char* sql)
        : m_db(db)
    {
        db.check(sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr), "prepare");
    }
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    // Values go in by position, so the calls must follow the order of the question marks in the
    // SQL. The index grows before use because SQLite numbers parameters from 1.
    Insert& bind(qint64 value)
    {
        sqlite3_bind_int64(m_stmt, ++m_index, value);
        return *this;
    }
    Insert& bind(const QString& value)
    {
        const QByteArray bytes = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which die when this call returns, before
        // step() runs. A null QString is bound as empty text, not as NULL, and so passes the NOT
        // NULL columns.
        sqlite3_bind_text(m_stmt, ++m_index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& bind(const ImportedPlace& place) { return bind(place.book).bind(place.chapter).bind(place.verse); }
    void step()
    {
        m_db.check(sqlite3_step(m_stmt), "insert");
        // A reset keeps the old bindings, so a parameter left unbound for the next row would
        // repeat the value of this one.
        sqlite3_reset(m_stmt);
        m_index = 0;
    }

private:
    const PartialDatabase& m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_index = 0;
};

class Progress
{
public:
    // The total is at least 1 so that an empty work does not divide by zero in at().
    Progress(const ImportProgress& report, qsizetype total)
        : m_report(report)
        , m_total(std::max<qsizetype>(1, total))
    {
    }
    void at(qsizetype done)
    {
        // With 200 entries, done = 0 gives 0, done = 1 gives 0 again and is not reported, and done
        // = 2 gives 1. Because m_last starts at -1, the first 0 is reported too.
        const int percent = int(done * 100 / m_total);
        if (m_report && percent != m_last) {
            m_report(percent);
            m_last = percent;
        }
    }

private:
    const ImportProgress& m_report;
    qsizetype m_total;
    int m_last = -1;
};

void writeComments(const PartialDatabase& db, const StudyWork& work, Progress& progress)
{
    db.exec("CREATE TABLE tblComment(ID INTEGER PRIMARY KEY, Book INTEGER NOT NULL, Chapter INTEGER NOT NULL, "
            "Verse INTEGER NOT NULL, LastBook INTEGER NOT NULL, LastChapter INTEGER NOT NULL, "
            "LastVerse INTEGER NOT NULL, Body TEXT NOT NULL)");
    Insert insert(db, "INSERT INTO tblComment(ID, Book, Chapter, Verse, LastBook, LastChapter, LastVerse, Body) "
                      "VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    for (qsizetype i = 0; i < work.comments.size(); ++i) {
        const ImportedComment& entry = work.comments.at(i);
        insert.bind(i + 1).bind(entry.first).bind(entry.last).bind(entry.html).step();
        // The index of the row just written stays below the total, so the loop ends short of 100
        // percent.
        progress.at(i);
    }
    // Two comments that start at the same place make this statement fail, since their rows are
    // already in the table.
    db.exec("CREATE UNIQUE INDEX ixCommentPlace ON tblComment(Book, Chapter, Verse)");
}

void writeLexicon(const PartialDatabase& db, const StudyWork& work, Progress& progress)
{
    db.exec("CREATE TABLE tblLexicon(Key TEXT PRIMARY KEY, ModuleKey TEXT NOT NULL, Headword TEXT NOT NULL, "
            "Transliteration TEXT NOT NULL, Pronunciation TEXT NOT NULL, Definition TEXT NOT NULL, "
            "Usage TEXT NOT NULL) WITHOUT ROWID");
    Insert insert(db, "INSERT INTO tblLexicon(Key, ModuleKey, Headword, Transliteration, Pronunciation, "
                      "Definition, Usage) VALUES(?, ?, ?, ?, ?, ?, ?)");
    for (qsizetype i = 0; i < work.lexicon.size(); ++i) {
        const ImportedLexiconEntry& e = work.lexicon.at(i);
        insert.bind(e.key)
            .bind(e.moduleKey)
            .bind(e.headword)
            .bind(e.transliteration)
            .bind(e.pronunciation)
            .bind(e.definition)
            .bind(e.usage)
            .step();
        progress.at(i);
    }
}

void writeTopics(const PartialDatabase& db, const StudyWork& work, Progress& progress)
{
    db.exec("CREATE TABLE tblTopic(ID INTEGER PRIMARY KEY, Topic TEXT NOT NULL, Body TEXT NOT NULL)");
    db.exec("CREATE TABLE tblTopicReference(TopicID INTEGER NOT NULL REFERENCES tblTopic(ID), "
            "Position INTEGER NOT NULL, Book INTEGER NOT NULL, Chapter INTEGER NOT NULL, Verse INTEGER NOT NULL, "
            "LastBook INTEGER NOT NULL, LastChapter INTEGER NOT NULL, LastVerse INTEGER NOT NULL, "
            "PRIMARY KEY(TopicID, Position)) WITHOUT ROWID");
    Insert topic(db, "INSERT INTO tblTopic(ID, Topic, Body) VALUES(?, ?, ?)");
    Insert reference(db, "INSERT INTO tblTopicReference(TopicID, Position, Book, Chapter, Verse, LastBook, "
                         "LastChapter, LastVerse) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    for (qsizetype i = 0; i < work.topics.size(); ++i) {
        const ImportedTopic& entry = work.topics.at(i);
        // The ID is taken from the position in the list, so the references below can name their
        // topic without asking SQLite for it.
        topic.bind(i + 1).bind(entry.topic).bind(entry.html).step();
        for (qsizetype r = 0; r < entry.references.size(); ++r) {
            reference.bind(i + 1).bind(r + 1).bind(entry.references.at(r).first).bind(entry.references.at(r).last);
            reference.step();
        }
        progress.at(i);
    }
    // NOCASE ignores the case of ASCII letters only. The index is not unique: topics of the same
    // name may stand side by side.
    db.exec("CREATE INDEX ixTopic ON tblTopic(Topic COLLATE NOCASE)");
}

void fill(const PartialDatabase& db, const StudyWork& work, const ImportProgress& report)
{
    db.exec("CREATE TABLE tblWork(Kind TEXT NOT NULL, Module TEXT, Name TEXT, Language TEXT, Source TEXT, "
            "Licence TEXT)");
    {
        Insert insert(db, "INSERT INTO tblWork(Kind, Module, Name, Language, Source, Licence) "
                          "VALUES(?, ?, ?, ?, ?, ?)");
        const StudyWorkInfo& info = work.info;
        insert.bind(studyKindName(info.kind))
            .bind(info.module)
            .bind(info.name)
            .bind(info.language)
            .bind(info.source)
            .bind(info.licence)
            .step();
    }
    Progress progress(report, work.comments.size() + work.lexicon.size() + work.topics.size());
    switch (work.info.kind) {
    case StudyKind::Commentary: writeComments(db, work, progress); break;
    case StudyKind::Lexicon: writeLexicon(db, work, progress); break;
    case StudyKind::Topics: writeTopics(db, work, progress); break;
    }
}

} // namespace

void writeStudyDatabase(const QString& path, const StudyWork& work, const ImportProgress& progress)
{
    // Declared before the database, so it is destroyed after it and stays in force while the
    // database object is cleaned up.
    const RemovePartialOnSignal guard;
    PartialDatabase db(path, false);
    fill(db, work, progress);
    db.commit();
    // Reported after the commit, so that 100 means the database is finished.
    if (progress) {
        progress(100);
    }
}
