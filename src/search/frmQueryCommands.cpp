#include "search/SearchCommands.h"

void registerQuery(frmMain&)
{
}
