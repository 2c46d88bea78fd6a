/*
 * Passes the one main window to each feature's register function, from the searches to the
 * highlights, and each puts its own commands on it; registerOptions(), for one, does so with
 * setCommand(). Nothing that these calls might return is kept or checked here.
 */
#include "main/Wiring.h"

#include "help/HelpCommands.h"
#include "main/BibleCommands.h"
#include "options/OptionsCommands.h"
#include "output/NotesCommands.h"
#include "output/OutputCommands.h"
#include "output/frmRestoreNotes.h"
#include "reader/HighlightCommands.h"
#include "reader/frmMain.h"
#include "search/SearchCommands.h"
#include "study/StudyCommands.h"

void installCommands(frmMain& window)
{
    registerQuickFind(window);
    registerQuery(window);
    registerAdvancedFind(window);
    registerNoteSearch(window);
    registerIndex(window);
    registerLocator(window);
    registerMyNotes(window);
    registerGoToReference(window);
    registerFoundVerses(window);
    registerOutput(window);
    registerRestoreNotes(window);
    registerNotesExchange(window);
    registerOptions(window);
    registerHelp(window);
    registerBibles(window);
    registerStudy(window);
    registerReadingPlan(window);
    registerHighlights(window);
}
