/*
 * Binds the main window's help commands to the quick help dialog and the help viewer.
 */
#include "help/HelpCommands.h"

#include "app/AppState.h"
#include "help/HelpViewer.h"
#include "help/frmHelp.h"
#include "reader/frmMain.h"

void ShowHelpContents(frmMain& window)
{
    const QString& found = appState().HelpFile;
    HelpViewer::showContents(window, found.isEmpty() ? helpFileName() : found);
}

void CloseHelpViewer(frmMain& window)
{
    HelpViewer::closeViewer(window);
}

void registerHelp(frmMain& window)
{
    // The handlers hold the window by reference, so none of them may run after it is gone.
    window.setCommand(MainCommand::QuickHelp, [&window] { frmHelp::showQuickHelp(window); });
    window.setCommand(MainCommand::HelpContents, [&window] { ShowHelpContents(window); });
    window.setCommand(MainCommand::CloseHelpViewer, [&window] { CloseHelpViewer(window); });
}
