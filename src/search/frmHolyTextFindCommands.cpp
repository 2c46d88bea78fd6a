#include "search/SearchCommands.h"

void registerAdvancedFind(frmMain&)
{
}
