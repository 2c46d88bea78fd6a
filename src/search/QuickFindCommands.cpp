/*
 * Ties the two find commands to their functions; the handlers hold the window by reference, so it
 * must outlive them.
 */
#include "search/QuickFind.h"
#include "search/SearchCommands.h"

#include "reader/ReaderWindow.h"

void registerQuickFind(ReaderWindow& window)
{
    window.setCommand(MainCommand::FindPrevious, [&window] { FindPreviousButton(window); });
    window.setCommand(MainCommand::FindNext, [&window] { FindNextButton(window); });
}
