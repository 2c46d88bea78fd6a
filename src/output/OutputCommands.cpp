#include "output/OutputCommands.h"

void registerOutput(frmMain&)
{
}
