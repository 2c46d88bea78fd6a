/*
 * Ties the main window's Index command to opening the index window.
 */
#include "search/SearchCommands.h"

#include "reader/frmMain.h"
#include "search/frmIndex.h"

void registerIndex(frmMain& window)
{
    window.setCommand(MainCommand::Index, [&window] { frmIndex::showIndex(window); });
}
