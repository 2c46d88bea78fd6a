#pragma once

#include "app/LastReading.h"

class frmMain;

// What the window reads now, as the next start should find it.
LastReading lastReadingOf(frmMain& window);
// Opens the window where `last` says the reader was: the testament, query mode with its words (the
// statement made again from the words, as the query dialog makes it), the page's first verse when
// the database holds it at the same book, chapter and verse (else the first verse shown), the
// quick find's text and the history. Nothing of it is recorded as a jump.
void restoreLastReading(frmMain& window, const LastReading& last);
