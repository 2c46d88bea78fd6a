#pragma once

class frmMain;

// Connects the main window's commands to the windows that serve them: the searches, the output,
// the options and the help.
void installCommands(frmMain& window);
