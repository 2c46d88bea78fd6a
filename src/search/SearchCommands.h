#pragma once

class frmMain;

// Each search window registers the main window's commands that it serves.
void registerQuickFind(frmMain& window);     // FindPrevious, FindNext (also Enter in the find box)
void registerQuery(frmMain& window);         // Query
void registerAdvancedFind(frmMain& window);  // AdvancedFind, AdvancedFindFocused
void registerNoteSearch(frmMain& window);    // SearchNotes, NoteSearchFocused
void registerIndex(frmMain& window);         // Index
void registerLocator(frmMain& window);       // LocateVerse
void registerMyNotes(frmMain& window);       // MyNotes
void registerGoToReference(frmMain& window); // GoToReference
void registerFoundVerses(frmMain& window);   // FoundVerses
