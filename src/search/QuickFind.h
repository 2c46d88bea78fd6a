#pragma once

class ReaderWindow;

// The main window's one-line search: moves the shared cursor to the next or previous row whose
// verse text contains the text of the find box, shows the page from there and selects the text
// in it. It searches whatever the shared cursor holds: the whole text, a testament or a query.

// Toolbar button 8, "Find &Next", Enter in the find box.
void FindNextButton(ReaderWindow& window);
// Toolbar button 7, "Find P&revious".
void FindPreviousButton(ReaderWindow& window);
