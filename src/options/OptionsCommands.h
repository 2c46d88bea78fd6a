#pragma once

class frmMain;

// The options dialog registers the toolbar's Options and the Options menu's items.
void registerOptions(frmMain& window);
