// Reading a Bible from an OSIS XML document (such as SWORD's mod2osis writes) with
// QXmlStreamReader. Verses are <verse osisID="Gen.1.1">...</verse> elements or pairs of
// milestones <verse sID=... osisID=.../> ... <verse eID=.../>; the markup inside a verse follows
// the same rules as a module's entries (OsisEntry.h): notes and editors' headings are left out,
// canonical titles kept, and every word of the text stays. Text outside verses (introductions,
// headings) is left out; a canonical title there begins the next verse.
#pragma once

#include "ImportedBible.h"

// Throws std::runtime_error with a description when the file cannot be read, is not an OSIS
// document, is not well-formed XML (a truncated file), or holds no verse of the 66 books.
ImportedBible readOsisFile(const QString& path, const ImportProgress& progress = {});
