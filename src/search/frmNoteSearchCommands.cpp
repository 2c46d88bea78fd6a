#include "search/SearchCommands.h"

#include "reader/StayInFront.h"
#include "reader/frmMain.h"
#include "search/frmNoteSearch.h"

#include <QLineEdit>
#include <QPointer>

namespace {

// Shows the one note search window, loading it first when it is not open, and gives it the
// keyboard focus in its text box, so that what the user types next goes there and not into the
// verse's note.
void showNoteSearch(frmMain& window)
{
    static QPointer<frmNoteSearch> open;
    // A window that has closed is hidden until it is deleted; the next command loads a new one.
    if (!open || !open->isVisible())
        open = new frmNoteSearch(window);
    bringForward(open);
    open->txtNoteSearch->setFocus();
}

} // namespace

void registerNoteSearch(frmMain& window)
{
    window.setCommand(3, [&window] { showNoteSearch(window); });
    window.setCommand(frmMain::CommandNoteSearchFocused, [&window] { showNoteSearch(window); });
}
