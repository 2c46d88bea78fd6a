/*
 * Connects the main window's GoToReference command to the dialog opened for that window.
 */
#include "search/SearchCommands.h"

#include "reader/ReaderWindow.h"
#include "search/frmGoToReference.h"

void registerGoToReference(ReaderWindow& window)
{
    window.setCommand(MainCommand::GoToReference, [&window] { frmGoToReference::showDialog(window); });
}
