#include "search/SearchCommands.h"

void registerIndex(frmMain&)
{
}
