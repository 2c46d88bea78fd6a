#pragma once

class ReaderWindow;

// The main window's command that the Study window serves: Tools, "Study".
void registerStudy(ReaderWindow& window); // Study
