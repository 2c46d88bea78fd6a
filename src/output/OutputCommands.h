#pragma once

class frmMain;

// The output dialog registers Print and PrintPreview, which the File menu's output items run too.
void registerOutput(frmMain& window);
