#pragma once

#include "app/Settings.h"
#include "store/BookTable.h"
#include "store/Database.h"
#include "store/Recordset.h"

#include <QFont>
#include <QString>
#include <array>
#include <memory>

// The one module of state that lives for the whole run and that every window reads: the verse
// database and the shared cursor, query mode, the settings records, the book table.
struct AppState
{
    bool QueryActive = false;
    QString VerseCountText;
    qint32 LastScrollValue = 2;
    std::array<QString, 7> QueryTexts;
    std::array<QString, 6> QueryOperators;
    QString DatabaseFileName;
    BookTable Books;

    QString QuerySql;
    std::array<QString, 7> HighlightWords;
    bool QueryDialogBusy = false;
    bool Repositioning = false;
    bool OptionsOpen = false;

    AppSettings Settings;
    DisplaySettings Display;
    qint16 VersesPerPage = 5;

    QString HelpFile; // the application's help file; empty until start-up finds one

    std::unique_ptr<Database> VerseDatabase;
    std::unique_ptr<Recordset> CurrentRecordset;
};

AppState& appState();

// Gives the shared state its values for a new run (also used by tests between cases), and
// installs the font stand-ins.
void InitGlobals();

// Maps the font names of the settings ("MS Sans Serif", "Arial", "Times New Roman") to
// fonts of the same widths that this system has.
void installFontSubstitutes();

// The dialogs' face, "MS Sans Serif" (its stand-in where it is missing), at `points`.
QFont dialogFont(double points, bool bold);

// Name of the help file and of the staging database in the data folder.
inline QString helpFileName() { return QStringLiteral("lectoria.hlp"); }
inline QString stagingFileName() { return QStringLiteral("holytext.MDB"); }

// True when the path names a regular file (or a link to one) that may be read; false for folders,
// named pipes, devices and empty paths. The file is not opened.
bool FileExists(const QString& path);
