#include "options/OptionsCommands.h"

#include "options/frmOptions.h"
#include "reader/frmMain.h"

void registerOptions(frmMain& window)
{
    auto opens = [&window](int tab) { return [&window, tab] { frmOptions::open(window, tab); }; };
    // The toolbar button and the first item of the Options menu leave the dialog on its tab.
    window.setCommand(9, opens(-1));
    window.setCommand(frmMain::CommandOptionsMain, opens(-1));
    window.setCommand(frmMain::CommandOptionsQuery, opens(frmOptions::QueryTextTab));
    window.setCommand(frmMain::CommandOptionsNotes, opens(frmOptions::StudyNotesTab));
    window.setCommand(frmMain::CommandOptionsGeneral, opens(frmOptions::GeneralTab));
}
