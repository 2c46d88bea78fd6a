#pragma once

class ReaderWindow;

// The quick help and the help viewer register QuickHelp, HelpContents and CloseHelpViewer.
void registerHelp(ReaderWindow& window);

// Opens the help viewer on the contents of the application's help file found at start-up (the
// name alone, in the current folder, when none was found); a missing file is named in a message.
void ShowHelpContents(ReaderWindow& window);
// Closes the main window's help viewer, if it is open.
void CloseHelpViewer(ReaderWindow& window);
