#include "help/HelpCommands.h"

void registerHelp(frmMain&)
{
}
