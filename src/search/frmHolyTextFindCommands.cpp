#include "search/SearchCommands.h"

#include "platform/SingleWindow.h"
#include "reader/ReaderWindow.h"
#include "reader/StayInFront.h"
#include "search/frmHolyTextFind.h"

#include <QLineEdit>

namespace {

SingleWindow<frmHolyTextFind> g_advancedFind;

// Shows the one advanced find window, loading it first when it is not open, and gives it the
// keyboard focus in its first text, so that what the user types next goes there.
void showAdvancedFind(ReaderWindow& window)
{
    // A window that has closed is hidden until it is deleted; the next command loads a new one.
    const bool load = !g_advancedFind.isOpen();
    frmHolyTextFind* find = g_advancedFind.get([&window] { return new frmHolyTextFind(window); });
    find->show();
    if (load)
        find->placeAtBottomRight(); // again, now that the window's frame may be known
    bringForward(find);
    find->txtFind[0]->setFocus();
}

} // namespace

void registerAdvancedFind(ReaderWindow& window)
{
    window.setCommand(MainCommand::AdvancedFind, [&window] { showAdvancedFind(window); });
    window.setCommand(MainCommand::AdvancedFindFocused, [&window] { showAdvancedFind(window); });
}
