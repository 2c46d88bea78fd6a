#pragma once

class frmMain;

// The options dialog registers the toolbar's Options and the Options menu's items, the zoom
// commands among them.
void registerOptions(frmMain& window);
