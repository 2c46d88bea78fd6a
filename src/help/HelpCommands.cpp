/*
 * Connects the main window's three help commands to the quick help dialog and the help viewer.
 */
#include "help/HelpCommands.h"

#include "app/AppState.h"
#include "help/HelpViewer.h"
#include "help/frmHelp.h"
#include "reader/ReaderWindow.h"

void ShowHelpContents(ReaderWindow& window)
{
    const QString& found = appState().HelpFile;
    HelpViewer::showContents(window.widget(), found.isEmpty() ? helpFileName() : found);
}

void CloseHelpViewer(ReaderWindow& window)
{
    HelpViewer::closeViewer(window.widget());
}

void registerHelp(ReaderWindow& window)
{
    // The handlers hold the window by reference, so none of them may run after it is gone.
    window.setCommand(MainCommand::QuickHelp, [&window] { frmHelp::showQuickHelp(window); });
    window.setCommand(MainCommand::HelpContents, [&window] { ShowHelpContents(window); });
    window.setCommand(MainCommand::CloseHelpViewer, [&window] { CloseHelpViewer(window); });
}
