/*
 * Ties the reader window's LocateVerse command to opening the chapter and verse locator.
 */
#include "search/SearchCommands.h"

#include "reader/ReaderWindow.h"
#include "search/frmChapterVerse.h"

void registerLocator(ReaderWindow& window)
{
    window.setCommand(MainCommand::LocateVerse, [&window] { frmChapterVerse::showLocator(window); });
}
