#include "output/OutputCommands.h"

#include "output/frmPrintSetup.h"
#include "reader/ReaderWindow.h"

void registerOutput(ReaderWindow& window)
{
    // The toolbar's "Print" and "Print preview" and the File menu's output items all open the one
    // output dialog.
    for (MainCommand command : {MainCommand::Print, MainCommand::PrintPreview})
        window.setCommand(command, [&window] { frmPrintSetup::showDialog(window); });
}
