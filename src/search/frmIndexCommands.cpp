#include "search/SearchCommands.h"

#include "reader/frmMain.h"
#include "search/frmIndex.h"

void registerIndex(frmMain& window)
{
    window.setCommand(frmMain::CommandIndex, [&window] { frmIndex::showIndex(window); });
}
