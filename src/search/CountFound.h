#pragma once

#include "app/FoundVerses.h"

#include <QString>

class ReaderSession;

// Counts what a search found into the session's found verses, which the status line and the
// Found Verses window show. A count that fails (a row that cannot be read) keeps the former one:
// the search itself has run and shows its page.

// What the query of the session found (after ReaderSession::runQuery).
void countFound(ReaderSession& session);
// The verses of the session's cursor that meet `criterion` (after a find with it).
void countFound(ReaderSession& session, const QString& criterion, const FoundVerses::Words& words,
                const QString& description);
