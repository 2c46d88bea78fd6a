#include "reader/ReaderWindow.h"

#include "app/ReaderSession.h"

void showVerse(ReaderWindow& main, qint64 id)
{
    ReaderSession& s = main.session();
    // The unsaved note of the page goes first, so that nothing typed waits behind the jump.
    main.WriteNote();
    // The verse is shown within what the main window shows (a query's verses, a testament) when
    // it is there; otherwise the main window goes back to the whole Bible to show it.
    if (s.goToId(id))
        return;
    if (s.QueryActive)
        main.UnQuery();
    if (s.goToId(id))
        return;
    if (main.testament() != 0) {
        main.showTestament(0);
        main.ChooseTestament(0);
    }
    s.goToId(id);
}
