/*
 * Connects the main window's go-to-reference command to the reference dialog.
 */
#include "search/SearchCommands.h"

#include "reader/frmMain.h"
#include "search/frmGoToReference.h"

void registerGoToReference(frmMain& window)
{
    window.setCommand(MainCommand::GoToReference, [&window] { frmGoToReference::showDialog(window); });
}
