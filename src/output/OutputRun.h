#pragma once

#include <QString>
#include <QtGlobal>

class ReaderSession;
class ReaderWindow;

// One output of verses: the chosen extent of the shared cursor written into a new staging
// database in the data folder, the cursor put back on its row, and the report engine of the main
// window run with the chosen report file over the staging table.

// The texts with which an output that fails ends.
QString outputStorageMessage();  // a failing fill of all found verses
QString outputSettingsMessage(); // a report file that cannot be used
QString outputErrorPrefix();     // any other failure, followed by its description

// The verses of a passage extent, by ID from the first to the last (IDs run in Bible order), or
// why it has none: `error` is a sentence for the user, empty when the range holds the answer.
struct OutputRange
{
    qint64 firstId = 0;
    qint64 lastId = 0;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The range of `extent` (ExtentChapter, ExtentBook or ExtentPassage) in the verse database of
// `session`: the whole chapter or book of the verse the page starts with, whatever the shared
// cursor holds, or the reference `passage` read as a typed reference is read ("Ps 23",
// "Romans 5:1-8:39"). Throws StoreError when the verse table cannot be read.
OutputRange passageRange(ReaderSession& session, int extent, const QString& passage);

// Runs an output with the settings of DisplaySettings (ReportName, OptionNumPagesToPrint,
// NumPagesToPrint, PrintPassage) for `destination` of the report engine (0: the preview window) and its output
// file `fileName`. Shows the progress window while it runs and closes it at the end. A failure
// shows its message, closes the progress window and shows the main window; nothing is thrown and
// the verse database is never written. A passage extent without verses shows the sentence of
// passageRange and outputs nothing. A call while an output runs does nothing.
void runPrintReport(ReaderWindow& main, int destination, const QString& fileName);

// True while an output runs.
bool outputRunning();
