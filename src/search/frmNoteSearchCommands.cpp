#include "search/SearchCommands.h"

#include "reader/frmMain.h"
#include "search/frmNoteSearch.h"

#include <QPointer>

namespace {

// Shows the one note search window, loading it first when it is not open.
void showNoteSearch(frmMain& window, bool focus)
{
    static QPointer<frmNoteSearch> open;
    // A window that has closed is hidden until it is deleted; the next command loads a new one.
    if (!open || !open->isVisible())
        open = new frmNoteSearch(window);
    open->show();
    if (focus) {
        open->raise();
        open->activateWindow();
    }
}

} // namespace

void registerNoteSearch(frmMain& window)
{
    window.setCommand(3, [&window] { showNoteSearch(window, false); });
    window.setCommand(frmMain::CommandNoteSearchFocused, [&window] { showNoteSearch(window, true); });
}
