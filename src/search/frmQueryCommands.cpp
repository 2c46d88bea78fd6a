/*
 * Connects the main window's Query command to the query dialog.
 */
#include "search/SearchCommands.h"
#include "search/frmQuery.h"

#include "reader/frmMain.h"

void registerQuery(frmMain& window)
{
    window.setCommand(MainCommand::Query, [&window] { frmQuery::open(window); });
}
