#pragma once

#include "app/Settings.h"

#include <QFont>
#include <QString>
#include <array>
#include <memory>

// The settings of this run, read at start and saved at close, and where the program's files are.
// What the windows share about the verses being read is the reader session's (ReaderSession).
struct AppState
{
    QString DatabaseFileName;
    QString DatabaseOverride; // a verse database named on the command line: opened this run, never saved

    AppSettings Settings;
    DisplaySettings Display;
    qint16 VersesPerPage = 5;
    // This run shows the dark preset's colours because the desktop is dark and the settings named
    // no colours of their own (adoptDesktopColours); the file keeps the light ones while they stay.
    bool DesktopColours = false;

    QString HelpFile; // the application's help file; empty until start-up finds one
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
inline QString helpFileName()
{
    return QStringLiteral("lectoria.hlp");
}
inline QString stagingFileName()
{
    return QStringLiteral("holytext.MDB");
}

// True when the path names a regular file (or a link to one) that may be read; false for folders,
// named pipes, devices and empty paths. The file is not opened.
bool FileExists(const QString& path);
