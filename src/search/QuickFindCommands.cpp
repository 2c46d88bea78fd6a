#include "search/QuickFind.h"
#include "search/SearchCommands.h"

#include "reader/frmMain.h"

void registerQuickFind(frmMain& window)
{
    window.setCommand(7, [&window] { FindPreviousButton(window); });
    window.setCommand(8, [&window] { FindNextButton(window); });
}
