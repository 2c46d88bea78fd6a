#include "search/SearchCommands.h"
#include "search/frmQuery.h"

#include "reader/frmMain.h"

void registerQuery(frmMain& window)
{
    window.setCommand(5, [&window] { frmQuery::open(window); });
}
