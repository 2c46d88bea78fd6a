#include "search/SearchCommands.h"

#include "reader/frmMain.h"
#include "search/frmChapterVerse.h"

void registerLocator(frmMain& window)
{
    window.setCommand(2, [&window] { frmChapterVerse::showLocator(window); });
}
