// Reading a Bible from an OSIS XML document (such as SWORD's mod2osis writes) with
// QXmlStreamReader. Verses are <verse osisID="Gen.1.1">...</verse> elements or pairs of
// milestones <verse sID=... osisID=.../> ... <verse eID=.../>; the markup inside a verse follows
// the same rules as a module's entries (OsisEntry.h): notes and editors' headings are left out,
// canonical titles kept, and every word of the text stays. Text outside verses (introductions,
// headings) is left out; a canonical title there begins the next verse.
#pragma once

#include "ImportedBible.h"

class QIODevice;

// A verse ends at its eID or end tag, and also at the end of its chapter or book or where back
// matter begins (OsisEntry.h, endsVerse()): a glossary after the last verse is no verse text. The
// document is read as a stream: what is held is the verses read so far.
//
// Throws std::runtime_error with a description when the document is not an OSIS document, is not
// well-formed XML (a truncated file), names a place that is no verse reference or whose chapter
// or verse lies beyond MaxChapter or MaxVerse (the osisID is named), or holds no verse of the 66
// books. `name` names the document in the messages.
ImportedBible readOsis(QIODevice& device, const QString& name, const ImportProgress& progress = {});

// readOsis() of a file. Throws std::runtime_error also when the file cannot be read or is not a
// regular file (a pipe, which could keep the reader waiting for ever, a device or a folder).
ImportedBible readOsisFile(const QString& path, const ImportProgress& progress = {});
