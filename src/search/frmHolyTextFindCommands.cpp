#include "search/SearchCommands.h"

#include "reader/StayInFront.h"
#include "reader/frmMain.h"
#include "search/frmHolyTextFind.h"

#include <QLineEdit>
#include <QPointer>

namespace {

// Shows the one advanced find window, loading it first when it is not open, and gives it the
// keyboard focus in its first text, so that what the user types next goes there.
void showAdvancedFind(frmMain& window)
{
    static QPointer<frmHolyTextFind> open;
    // A window that has closed is hidden until it is deleted; the next command loads a new one.
    const bool load = !open || !open->isVisible();
    if (load)
        open = new frmHolyTextFind(window);
    open->show();
    if (load)
        open->placeAtBottomRight(); // again, now that the window's frame may be known
    bringForward(open);
    open->txtFind[0]->setFocus();
}

} // namespace

void registerAdvancedFind(frmMain& window)
{
    window.setCommand(4, [&window] { showAdvancedFind(window); });
    window.setCommand(frmMain::CommandAdvancedFindFocused, [&window] { showAdvancedFind(window); });
}
