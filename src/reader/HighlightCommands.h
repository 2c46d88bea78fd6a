#pragma once

class frmMain;

// The commands that highlight the verse the note box names in one of the six colours, or take
// its highlight away. A colour given again to a verse that has it takes it away.
void registerHighlights(frmMain& window);

// Gives the verse that the note box names `colour` (1 to 6; the same colour again, or 0, takes
// the highlight away). Tells the user when the verse database refuses the write; nothing changes
// then. Returns the verse's colour afterwards.
int highlightNamedVerse(frmMain& window, int colour);
