#include "search/SearchCommands.h"

void registerQuickFind(frmMain&)
{
}
