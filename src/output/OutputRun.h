#pragma once

#include <QString>

class frmMain;

// One output of verses: the chosen extent of the shared cursor written into a new staging
// database in the data folder, the cursor put back on its row, and the report engine of the main
// window run with the chosen report file over the staging table.

// The texts with which an output that fails ends.
QString outputStorageMessage();  // a failing fill of all found verses
QString outputSettingsMessage(); // a report file that cannot be used
QString outputErrorPrefix();     // any other failure, followed by its description

// Runs an output with the settings of DisplaySettings (ReportName, OptionNumPagesToPrint,
// NumPagesToPrint) for `destination` of the report engine (0: the preview window) and its output
// file `fileName`. Shows the progress window while it runs and closes it at the end. A failure
// shows its message, closes the progress window and shows the main window; nothing is thrown and
// the verse database is never written. A call while an output runs does nothing.
void runPrintReport(frmMain& main, int destination, const QString& fileName);

// True while an output runs.
bool outputRunning();
