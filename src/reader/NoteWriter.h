#pragma once

class frmMain;

// Keeps the study note of the current verse: every key release in the note box writes the box's
// text (and one blank) to that verse's row. A write that fails leaves the box as it is, tells the
// user once, and is tried again at the next key release.
class NoteWriter
{
public:
    explicit NoteWriter(frmMain& window);

    // Writes the note box to the current row; returns whether the row was written.
    bool WriteNote();
    // A new page was shown: a failure reported for the last one is forgotten.
    void pageShown() { m_failing = false; }

private:
    frmMain& m_window;
    bool m_failing = false;
};
