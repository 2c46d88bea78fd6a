#include "search/SearchCommands.h"

void registerNoteSearch(frmMain&)
{
}
