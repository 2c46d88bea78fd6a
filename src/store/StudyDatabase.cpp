/*
 * Opens a study database read-only, checks that it is of the wanted kind and has the wanted
 * columns, and runs queries on it for its users. Each query goes through select, which hands the
 * result to a callback row by row and keeps prepared statements for reuse. Errors leave as
 * StoreError, mostly through fail. The kept statements belong to the connection and must be
 * finalized before it closes, which closeConnection sees to.
 */
#include "store/StudyDatabase.h"

#include "store/StoreError.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

#include <sqlite3.h>

namespace {

// A prepared statement that finalizes itself.
class Statement
{
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_statement); }
    // Copies are forbidden because two owners would finalize the same statement.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt** address() { return &m_statement; }
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// "topical dictionary" for the kind "topics"; the other kinds are their own names.
QString kindPhrase(const QString& kind)
{
    return kind == u"topics" ? QStringLiteral("topical dictionary") : kind;
}

} // namespace

StudyDatabase::StudyDatabase(const QString& path, const QString& kind, std::initializer_list<const char*> tables)
    : m_path(path)
    , m_kind(kind)
{
    const QFileInfo file(path);
    if (!file.exists()) {
        throw StoreError(QStringLiteral("%1 does not exist.").arg(path));
    }
    if (!file.isFile()) {
        throw StoreError(QStringLiteral("%1 is not a file.").arg(path));
    }
    // With SQLITE_OPEN_NOMUTEX the connection has no lock of its own, so two threads must not use
    // it at the same time.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close. A failed open
        // can still leave a handle that needs closing.
        const QString reason = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError(QStringLiteral("%1 cannot be opened: %2.").arg(path, reason));
    }
    try {
        bool found = false;
        select("SELECT Kind, Module, Name, Language, Source, Licence FROM tblWork LIMIT 1", {}, [&](const Row& row) {
            m_work = {row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5)};
            found = true;
        });
        if (!found) {
            fail(QStringLiteral("it does not name its work"));
        }
        if (m_work.kind != kind) {
            fail(QStringLiteral("it holds a %1, not a %2").arg(kindPhrase(m_work.kind), kindPhrase(kind)));
        }
        for (const char* table : tables) {
            // "tblName(A, B)" is checked as "SELECT A, B FROM tblName LIMIT 0".
            const QString wanted = QString::fromLatin1(table);
            // For "tblName(A, B)", open is 7 and the size 13, so mid(8, 4) takes "A, B".
            const qsizetype open = wanted.indexOf(QLatin1Char('('));
            const QString sql = QStringLiteral("SELECT %1 FROM %2 LIMIT 0")
                                    .arg(wanted.mid(open + 1, wanted.size() - open - 2), wanted.left(open));
            Statement statement;
            // Preparing is enough: SQLite resolves table and column names then, so a missing one
            // fails here without a step.
            if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, statement.address(), nullptr) != SQLITE_OK) {
                fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
            }
        }
    } catch (...) {
        // The checks above keep their statements too: a connection closed with a statement
        // still prepared stays open.
        closeConnection();
        throw;
    }
}

StudyDatabase::~StudyDatabase()
{
    closeConnection();
}

void StudyDatabase::closeConnection() noexcept
{
    for (const KeptStatement& kept : m_statements)
        sqlite3_finalize(kept.statement);
    m_statements.clear();
    sqlite3_close(m_db);
    m_db = nullptr;
}

// Always throws; callers rely on it not returning.
void StudyDatabase::fail(const QString& reason) const
{
    throw StoreError(
        QStringLiteral("%1 cannot be read as a %2 of Lectoria: %3.").arg(m_path, kindPhrase(m_kind), reason));
}

// A query started inside the callback of another with the same text finds the kept statement busy
// and prepares its own. Release points into m_statements while the callback runs, and a nested
// query may add to that container, so its elements must not move.
void StudyDatabase::select(const char* sql, std::initializer_list<QVariant> values,
                           const std::function<void(const Row&)>& row) const
{
    // The kept statement of this text when it is free, else one of its own (finalized after).
    Statement own;
    KeptStatement* kept = nullptr;
    for (KeptStatement& k : m_statements) {
        if (!k.busy && k.sql == sql) {
            kept = &k;
            break;
        }
    }
    // Each text is kept once: if it is known but busy, the extra statement stays in own and is
    // finalized at the end.
    const bool known =
        std::any_of(m_statements.begin(), m_statements.end(), [&](const KeptStatement& k) { return k.sql == sql; });
    sqlite3_stmt* statement = kept ? kept->statement : nullptr;
    if (!statement) {
        if (sqlite3_prepare_v2(m_db, sql, -1, own.address(), nullptr) != SQLITE_OK) {
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
        statement = own.get();
        if (!known) {
            // The exchange empties own, so its destructor does not finalize the statement now
            // kept.
            m_statements.push_back({sql, std::exchange(*own.address(), nullptr)});
            kept = &m_statements.back();
        }
    }
    // Put back for the next query however this one ends.
    struct Release
    {
        sqlite3_stmt* statement;
        KeptStatement* kept;
        ~Release()
        {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            if (kept)
                kept->busy = false;
        }
    } release{statement, kept};
    if (kept)
        kept->busy = true;
    int index = 0;
    for (const QVariant& value : values) {
        // SQLite numbers parameters from 1.
        ++index;
        if (value.typeId() == QMetaType::QString) {
            const QByteArray bytes = value.toString().toUtf8();
            // bytes ends with this block, so SQLite is told to make its own copy.
            sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(statement, index, value.toLongLong());
        }
    }
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        // The Row reads from the live statement, so it must not be used after the callback
        // returns.
        row(Row(statement));
    }
    if (code != SQLITE_DONE) {
        fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
}

QString StudyDatabase::Row::text(int column) const
{
    // The text is fetched before its length, because the fetch may convert the value and so change
    // the byte count. NULL gives a null QString.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column)) : QString();
}

int StudyDatabase::Row::integer(int column) const
{
    // NULL reads as 0.
    return sqlite3_column_int(m_statement, column);
}

StudyPlace StudyDatabase::Row::place(int column) const
{
    return {integer(column), integer(column + 1), integer(column + 2)};
}
