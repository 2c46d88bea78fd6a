#include "output/OutputCommands.h"

#include "output/frmPrintSetup.h"
#include "reader/frmMain.h"

void registerOutput(frmMain& window)
{
    // Toolbar buttons 0 ("Print") and 1 ("Print preview") and the File menu's output items all
    // open the one output dialog.
    for (int command : {0, 1})
        window.setCommand(command, [&window] { frmPrintSetup::showDialog(window); });
}
