#include "options/OptionsCommands.h"

#include "options/PageZoom.h"
#include "options/frmOptions.h"
#include "reader/ReaderWindow.h"

void registerOptions(ReaderWindow& window)
{
    auto opens = [&window](int tab) { return [&window, tab] { frmOptions::open(window, tab); }; };
    // The toolbar button and the first item of the Options menu leave the dialog on its tab.
    window.setCommand(MainCommand::Options, opens(-1));
    window.setCommand(MainCommand::OptionsMainText, opens(-1));
    window.setCommand(MainCommand::OptionsQueryText, opens(frmOptions::QueryTextTab));
    window.setCommand(MainCommand::OptionsNoteText, opens(frmOptions::StudyNotesTab));
    window.setCommand(MainCommand::OptionsGeneral, opens(frmOptions::GeneralTab));
    registerZoom(window);
}
