#include "search/SearchCommands.h"

#include "platform/SingleWindow.h"
#include "reader/ReaderWindow.h"
#include "reader/StayInFront.h"
#include "search/frmNoteSearch.h"

#include <QLineEdit>

namespace {

SingleWindow<frmNoteSearch> g_noteSearch;

// Shows the one note search window, loading it first when it is not open, and gives it the
// keyboard focus in its text box, so that what the user types next goes there and not into the
// verse's note.
void showNoteSearch(ReaderWindow& window)
{
    // A window that has closed is hidden until it is deleted; the next command loads a new one.
    frmNoteSearch* search = g_noteSearch.get([&window] { return new frmNoteSearch(window); });
    bringForward(search);
    search->txtNoteSearch->setFocus();
}

} // namespace

void registerNoteSearch(ReaderWindow& window)
{
    window.setCommand(MainCommand::SearchNotes, [&window] { showNoteSearch(window); });
    window.setCommand(MainCommand::NoteSearchFocused, [&window] { showNoteSearch(window); });
}
