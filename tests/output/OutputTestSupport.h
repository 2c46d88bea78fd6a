#pragma once

// Helpers shared by the output tests: a loaded main window with the shipped report files in its
// data folder, the output dialog opened from the toolbar, and the staging table read back with a
// connection of its own.

#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "output/OutputCommands.h"
#include "output/ReportEngine.h"
#include "output/frmPrintSetup.h"
#include "reader/frmMain.h"
#include "store/Recordset.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <sqlite3.h>

#include <memory>

namespace output_test {

inline QString reportFolder()
{
    return QStringLiteral(LECTORIA_SOURCE_DIR "/data/");
}

// Loads the main window on a copy of the KJV with the report files in its data folder.
inline frmMain* loadMainWindow(MainWindowFixture& fixture)
{
    copyKjvDatabase(fixture.folder());
    for (const QString& report : QDir(reportFolder()).entryList({QStringLiteral("*.rpt")}))
        QFile::copy(reportFolder() + report, fixture.folder() + report);
    frmMain* main = fixture.load();
    if (main)
        registerOutput(*main);
    fixture.platform().messages.clear();
    return main;
}

// The output dialog shown now, or null.
inline frmPrintSetup* shownDialog(const frmMain& main)
{
    for (frmPrintSetup* dialog : main.findChildren<frmPrintSetup*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

inline frmPrintSetup* openDialog(frmMain& main, int button = 0)
{
    main.cmdMain[button]->click();
    return shownDialog(main);
}

// Query mode over the rows that `criterion` selects, on the page that starts at `startId`.
inline void enterQuery(frmMain& main, const QString& criterion, int startId)
{
    ReaderSession& s = testSession();
    s.showRows(QStringLiteral("Select * from tblMain where ") + criterion);
    s.QueryActive = true;
    if (startId > 0)
        s.CurrentRecordset()->findFirst(QStringLiteral("ID = %1").arg(startId));
    main.UpDateBibleText();
}

// Puts the page on the verse with `id` outside query mode.
inline void showPageAt(frmMain& main, int id)
{
    testSession().CurrentRecordset()->findFirst(QStringLiteral("ID = %1").arg(id));
    main.UpDateBibleText();
}

// The rows of the staging table in `path`, in their order, read with a connection of its own.
inline QStringList stagedLines(const QString& path)
{
    QStringList lines;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT holytext FROM holytext ORDER BY rowid", -1, &select, nullptr) == SQLITE_OK)
            while (sqlite3_step(select) == SQLITE_ROW)
                lines.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                                  sqlite3_column_bytes(select, 0)));
        else
            lines.push_back(QStringLiteral("<no table holytext>"));
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return lines;
}

// The output line of the verse with `id`, built from the verse database's own columns.
inline QString expectedLine(const QString& databasePath, int id)
{
    QString line = QStringLiteral("<no row %1>").arg(id);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT Book, Chapter, Verse, Body FROM tblMain WHERE ID = ?", -1, &select, nullptr);
        sqlite3_bind_int(select, 1, id);
        if (sqlite3_step(select) == SQLITE_ROW)
            line = testSession().Books.BookNames[sqlite3_column_int(select, 0)] + QStringLiteral("  ") +
                   QString::number(sqlite3_column_int(select, 1)) + QLatin1Char(':') +
                   QString::number(sqlite3_column_int(select, 2)) + QLatin1Char(' ') +
                   QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 3)));
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return line;
}

// The IDs of the verses of `book` from chapter:verse c1:v1 to c2:v2, both included, in ID order,
// read with a connection of its own.
inline QList<int> verseIds(const QString& databasePath, int book, int c1, int v1, int c2, int v2)
{
    QList<int> ids;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT ID FROM tblMain WHERE Book = ? AND Chapter * 1000 + Verse BETWEEN ? AND ? "
                           "ORDER BY ID",
                           -1, &select, nullptr);
        sqlite3_bind_int(select, 1, book);
        sqlite3_bind_int(select, 2, c1 * 1000 + v1);
        sqlite3_bind_int(select, 3, c2 * 1000 + v2);
        while (sqlite3_step(select) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int(select, 0));
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return ids;
}

// A fingerprint of the verse database and its journal, to show that an output never writes it.
inline QByteArray fingerprint(const QString& databasePath)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& file : {databasePath, databasePath + QStringLiteral("-wal")}) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
    }
    return hash.result();
}

} // namespace output_test
