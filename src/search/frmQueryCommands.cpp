/*
 * Binds the main window's Query command to opening a new query dialog.
 */
#include "search/SearchCommands.h"
#include "search/frmQuery.h"

#include "reader/ReaderWindow.h"

void registerQuery(ReaderWindow& window)
{
    window.setCommand(MainCommand::Query, [&window] { frmQuery::open(window); });
}
