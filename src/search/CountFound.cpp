/*
 * Refreshes the session's found verses after a search, either from its active query or from its
 * cursor and a criterion.
 */
#include "search/CountFound.h"

#include "app/ReaderSession.h"
#include "store/StoreError.h"

void countFound(ReaderSession& session)
{
    try {
        session.Found.recordQuery();
    } catch (const StoreError&) {
        // the former count stays
    }
}

void countFound(ReaderSession& session, const QString& criterion, const FoundVerses::Words& words,
                const QString& description)
{
    Recordset* cursor = session.CurrentRecordset();
    // With no cursor open there is nothing to count, so the former count stays.
    if (!cursor)
        return;
    try {
        session.Found.recordMatches(*cursor, criterion, words, description);
    } catch (const StoreError&) {
        // the former count stays
    }
}
