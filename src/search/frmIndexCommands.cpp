/*
 * Binds the window's Index command to showing the index window.
 */
#include "search/SearchCommands.h"

#include "reader/ReaderWindow.h"
#include "search/frmIndex.h"

void registerIndex(ReaderWindow& window)
{
    window.setCommand(MainCommand::Index, [&window] { frmIndex::showIndex(window); });
}
