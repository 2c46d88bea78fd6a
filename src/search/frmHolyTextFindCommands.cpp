#include "search/SearchCommands.h"

#include "reader/frmMain.h"
#include "search/frmHolyTextFind.h"

#include <QPointer>

namespace {

// Shows the one advanced find window, loading it first when it is not open.
void showAdvancedFind(frmMain& window, bool focus)
{
    static QPointer<frmHolyTextFind> open;
    // A window that has closed is hidden until it is deleted; the next command loads a new one.
    if (!open || !open->isVisible())
        open = new frmHolyTextFind(window);
    open->show();
    if (focus) {
        open->raise();
        open->activateWindow();
    }
}

} // namespace

void registerAdvancedFind(frmMain& window)
{
    window.setCommand(4, [&window] { showAdvancedFind(window, false); });
    window.setCommand(frmMain::CommandAdvancedFindFocused, [&window] { showAdvancedFind(window, true); });
}
