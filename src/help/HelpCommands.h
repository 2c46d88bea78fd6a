#pragma once

class frmMain;

// The quick help and the help viewer register button 10, Help Contents and the viewer's closing.
void registerHelp(frmMain& window);
