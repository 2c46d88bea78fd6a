// A study database that lectoria-import made from a commentary, a lexicon or a topical
// dictionary, opened read-only: the work it holds (table tblWork) and the queries of the readers
// CommentaryFile, LexiconFile and TopicFile. The tables are described in the README, "Study
// databases".
#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// A verse, or with verse 0 the introduction of a chapter, or a whole chapter in a topic's list.
struct StudyPlace
{
    int book = 0; // 1..66
    int chapter = 0;
    int verse = 0;
    friend auto operator<=>(const StudyPlace&, const StudyPlace&) = default;
};

// A range of places, first to last; both are the same place for one verse.
struct StudyRange
{
    StudyPlace first;
    StudyPlace last;
    bool contains(const StudyPlace& place) const { return first <= place && place <= last; }
    friend bool operator==(const StudyRange&, const StudyRange&) = default;
};

// What names the work: its row of tblWork.
struct StudyWorkName
{
    QString kind; // "commentary", "lexicon" or "topics"
    QString module;
    QString name;
    QString language;
    QString source;
    QString licence;
};

class StudyDatabase
{
public:
    // Opens the file at `path` without writing to it. Throws StoreError with a sentence when it
    // is missing, is not a regular file, is not an SQLite database or is damaged, or holds a
    // work of another kind than `kind` or lacks one of `tables` ("tblComment(Book, Body)": each
    // table with the columns the reader uses).
    StudyDatabase(const QString& path, const QString& kind, std::initializer_list<const char*> tables);
    ~StudyDatabase();
    StudyDatabase(const StudyDatabase&) = delete;
    StudyDatabase& operator=(const StudyDatabase&) = delete;

    const QString& path() const { return m_path; }
    const StudyWorkName& work() const { return m_work; }

    // One row of a query's answer.
    class Row
    {
    public:
        explicit Row(sqlite3_stmt* statement)
            : m_statement(statement)
        {
        }
        QString text(int column) const;
        int integer(int column) const;
        StudyPlace place(int column) const; // three columns from `column`: book, chapter, verse

    private:
        sqlite3_stmt* m_statement;
    };

    // Runs `sql` with the values bound in order (int, qint64 or QString) and gives each row to
    // `row`. Throws StoreError when the file cannot be read. The statement is prepared once and
    // kept for the next query of the same text (a page step asks the same query of each verse).
    void select(const char* sql, std::initializer_list<QVariant> values,
                const std::function<void(const Row&)>& row) const;

private:
    [[noreturn]] void fail(const QString& reason) const;

    QString m_path;
    QString m_kind;
    StudyWorkName m_work;
    sqlite3* m_db = nullptr;
    // The statements prepared, each with its text; `busy` while its rows are being given (a query
    // asked again from within one of its rows gets a statement of its own).
    struct KeptStatement
    {
        std::string sql;
        sqlite3_stmt* statement = nullptr;
        bool busy = false;
    };
    mutable std::deque<KeptStatement> m_statements; // a deque: a statement stays where it is while others join

    // Finalizes the kept statements, then closes the connection.
    void closeConnection() noexcept;
};
