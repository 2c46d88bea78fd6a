#pragma once

class frmMain;

// Each search window registers the main window's commands that it serves.
void registerQuickFind(frmMain& window);    // buttons 7 and 8, Enter in the find box
void registerQuery(frmMain& window);        // button 5
void registerAdvancedFind(frmMain& window); // button 4, CommandAdvancedFindFocused
void registerNoteSearch(frmMain& window);   // button 3, CommandNoteSearchFocused
void registerIndex(frmMain& window);        // CommandIndex
void registerLocator(frmMain& window);      // button 2
