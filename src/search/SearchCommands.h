#pragma once

class ReaderWindow;

// Each search window registers the main window's commands that it serves.
void registerQuickFind(ReaderWindow& window);     // FindPrevious, FindNext (also Enter in the find box)
void registerQuery(ReaderWindow& window);         // Query
void registerAdvancedFind(ReaderWindow& window);  // AdvancedFind, AdvancedFindFocused
void registerNoteSearch(ReaderWindow& window);    // SearchNotes, NoteSearchFocused
void registerIndex(ReaderWindow& window);         // Index
void registerLocator(ReaderWindow& window);       // LocateVerse
void registerMyNotes(ReaderWindow& window);       // MyNotes
void registerGoToReference(ReaderWindow& window); // GoToReference
void registerFoundVerses(ReaderWindow& window);   // FoundVerses
void registerReadingPlan(ReaderWindow& window);   // ReadingPlan (and the progress that follows the page)
