#include "search/SearchCommands.h"

void registerLocator(frmMain&)
{
}
