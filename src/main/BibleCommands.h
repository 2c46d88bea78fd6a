#pragma once

#include <QStringList>

class frmMain;

// File, "Open Bible..." and "Import Bible...": the translations of the data folder (bible.mdb and
// bibles/*.mdb), switching between them at the verse being read, and importing another from a
// SWORD module or an OSIS file into bibles/. The same import brings in the works of study of the
// installed modules: commentaries into commentaries/, Strong's lexicons and topical dictionaries
// into lexicons/ (StudyRegistry.h).
//
// The import runs the importer lectoria-import as a child process and reads its progress from
// its output: the SWORD library, its global state and any fault in reading a damaged module stay
// out of the reader, which keeps its page, its unsaved note and its window responsive, and the
// program and the command line import by one and the same code.
void registerBibles(frmMain& window);

// The verse databases of the data folder: bible.mdb, then bibles/*.mdb by name (those that exist).
QStringList verseDatabaseFiles();
