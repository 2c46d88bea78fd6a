/*
 * Ties both quick find directions to their commands; the handlers hold the window by reference.
 */
#include "search/QuickFind.h"
#include "search/SearchCommands.h"

#include "reader/frmMain.h"

void registerQuickFind(frmMain& window)
{
    window.setCommand(MainCommand::FindPrevious, [&window] { FindPreviousButton(window); });
    window.setCommand(MainCommand::FindNext, [&window] { FindNextButton(window); });
}
