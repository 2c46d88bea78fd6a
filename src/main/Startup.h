#pragma once

#include <QString>

class frmMain;
class ReaderSession;

// Settles the data folder: the saved one, the candidate folders, the current directory, or the
// folder that the user picks; ends the program when the user cancels the search.
void LocateDataPath();

// Reads every setting, then settles the data folder.
void LoadAllSettings();

// Finds the help file in the data folder or the current directory.
void FindHelpFile();

// The launch sequence up to the visible main window; returns the window (owned by the caller).
// A `databaseFile` given is opened instead of the data folder's verse database, for this run only.
frmMain* runStartup(ReaderSession& session, const QString& databaseFile = QString());

// The close sequence of the main window: help viewer, staging database, settings.
void runShutdown(frmMain& window);

// Makes the close of `window` run the close sequence.
void connectShutdown(frmMain& window);
