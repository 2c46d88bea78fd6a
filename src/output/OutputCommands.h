#pragma once

class frmMain;

// The output dialog registers buttons 0 and 1 and the File menu's output items.
void registerOutput(frmMain& window);
