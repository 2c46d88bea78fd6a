#pragma once

class frmMain;

// The options dialog registers button 9 and the Options menu's items.
void registerOptions(frmMain& window);
