/*
 * Finds verses of an SQLite file by reference. The constructor reads the references of tblMain
 * into a hash of row IDs and prepares one statement; verse() takes the ID from the hash and runs
 * that statement for the texts. Lookups share the statement, so each one resets it when done.
 */
#include "store/VerseFileReader.h"

#include "store/StoreError.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

QString textOf(sqlite3_stmt* stmt, int column)
{
    // A Null cell gives a null pointer and 0 bytes, hence an empty string.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

} // namespace

VerseFileReader::VerseFileReader(const QString& path)
    : m_path(QFileInfo(path).absoluteFilePath())
{
    if (!QFileInfo(m_path).isFile())
        throw StoreError(QStringLiteral("The file %1 does not exist.").arg(m_path));
    int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* all = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(m_handle, "SELECT ID, Book, Chapter, Verse FROM tblMain", -1, &all, nullptr);
    if (rc == SQLITE_OK) {
        // If a reference occurs twice, the row read last replaces the earlier one.
        while ((rc = sqlite3_step(all)) == SQLITE_ROW)
            m_ids.insert(key(sqlite3_column_int(all, 1), sqlite3_column_int(all, 2), sqlite3_column_int(all, 3)),
                         sqlite3_column_int64(all, 0));
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(all);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(m_handle, "SELECT Body, Note FROM tblMain WHERE ID = ?", -1, &m_lookup, nullptr);
    // The destructor does not run when a constructor throws, so both handles are released here,
    // after the message has been taken from the connection.
    if (rc != SQLITE_OK) {
        const QString why = failure(rc);
        sqlite3_finalize(m_lookup);
        sqlite3_close(m_handle);
        throw StoreError(why);
    }
}

VerseFileReader::~VerseFileReader()
{
    sqlite3_finalize(m_lookup);
    sqlite3_close(m_handle);
}

QString VerseFileReader::failure(int rc) const
{
    // The connection's message describes its latest error, so it is used only if the codes agree;
    // otherwise the general text for rc serves.
    const QString why =
        QString::fromUtf8(m_handle && sqlite3_errcode(m_handle) == rc ? sqlite3_errmsg(m_handle) : sqlite3_errstr(rc));
    return QStringLiteral("Cannot read %1: %2.").arg(m_path, why);
}

std::optional<VerseFileReader::Verse> VerseFileReader::verse(int book, int chapter, int verse)
{
    const auto found = m_ids.constFind(key(book, chapter, verse));
    if (found == m_ids.constEnd())
        return std::nullopt;
    sqlite3_reset(m_lookup);
    sqlite3_bind_int64(m_lookup, 1, *found);
    const int rc = sqlite3_step(m_lookup);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(m_lookup);
        return std::nullopt; // the row has gone since the file was opened
    }
    if (rc != SQLITE_ROW) {
        const QString why = failure(rc);
        sqlite3_reset(m_lookup);
        throw StoreError(why);
    }
    // Both texts are copied before the reset, which invalidates SQLite's pointers to them.
    Verse v{textOf(m_lookup, 0), textOf(m_lookup, 1)};
    // The read ends here, so that the connection holds no lock between lookups.
    sqlite3_reset(m_lookup);
    return v;
}
