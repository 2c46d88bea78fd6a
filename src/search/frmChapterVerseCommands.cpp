/*
 * Connects the main window's locate-verse command to the chapter and verse locator.
 */
#include "search/SearchCommands.h"

#include "reader/frmMain.h"
#include "search/frmChapterVerse.h"

void registerLocator(frmMain& window)
{
    window.setCommand(MainCommand::LocateVerse, [&window] { frmChapterVerse::showLocator(window); });
}
