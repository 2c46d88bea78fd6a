#pragma once

// Shared set-up of the benchmarks: a Qt application on the offscreen platform, the scripted host
// services, a private copy of the verse database, and a loaded main window.

#include <QString>
#include <memory>

class frmMain;
class ReaderSession;

namespace bench {

// Makes the QApplication (offscreen) and installs the scripted host services once.
void ensureApplication();

// A temporary folder holding a copy of the built KJV database; returns the folder (ends in '/').
QString kjvCopyFolder();

// The main window loaded on a fresh copy of the KJV, with commands installed.
frmMain& loadedMainWindow();
// The reader session of that window.
ReaderSession& session();

} // namespace bench
