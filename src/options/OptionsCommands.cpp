#include "options/OptionsCommands.h"

void registerOptions(frmMain&)
{
}
