#pragma once

class frmMain;

// The main window's command that the Study window serves: Tools, "Study".
void registerStudy(frmMain& window); // Study
