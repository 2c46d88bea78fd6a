#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

class QTextCharFormat;
class QTextCursor;

class frmMain;
class Recordset;
class BookTable;

// One line of the page: the verse's reference, the length of its "Book chapter:verse" at the
// line's start, and whether it holds a note (isNote()).
struct PageVerse
{
    qint64 id = 0;
    int book = 0;
    int chapter = 0;
    int verse = 0;
    int referenceLength = 0;
    bool note = false;
};

// The page of verses: builds it from the shared cursor, styles query words and the quick-find
// text in it, and gives the page and the note box the fonts and colours of the display settings.
class PageView
{
public:
    explicit PageView(frmMain& window);

    void UpDateBibleText();
    void ColorText();
    void HighlightFindButton();
    void FormatText();
    QString VerseReference();
    // Shows on the page which of its verses hold a note and which are highlighted, as marks that
    // the page's box draws (PageBox): the text, its lines and what a copy gives stay as they are.
    void MarkVerses();

    // While the page is held, UpDateBibleText() keeps the page's text instead of laying it out,
    // and FormatText() keeps the return of its characters to the main style for it; releasing
    // it shows the last text kept, in that style when FormatText() came since. The load shows
    // the page several times before the window is shown, and only the last of them can be seen:
    // each one laid out in full took about a millisecond. The caption, the note label, the note
    // box, the verses' list and the fonts and colours of the page and of the note box follow each
    // call at once.
    void holdPage();
    void releasePage();

private:
    void fillPage(const QString& text, bool mainStyle);

    frmMain& m_window;
    std::vector<PageVerse> m_verses; // the lines of the page shown
    bool m_held = false;
    std::optional<QString> m_heldText; // the page to show when released
    bool m_heldMainStyle = false;      // in the main style
};

// The text of a page: up to `verses` lines from the current row of `rs`, each line ending in a
// line feed; the cursor goes back to the page's first row. A row whose book names no book gives
// an empty line. `lines` receives the number of lines, `shown` (when given) one entry per line.
QString buildPageText(Recordset& rs, const BookTable& books, int verses, int* lines = nullptr,
                      std::vector<PageVerse>* shown = nullptr);

// What the note box shows for a Note field: nothing for Null, else the note less the one blank
// that every write puts after the box's text (a note without it, as another program may store
// it, is shown as it is).
QString noteBoxText(const QString& note, bool isNull);

// Query style i (0 to 6) of the display settings: font, size, colour, bold, italic, underline
// and strike-through.
QTextCharFormat queryStyle(int i);

// Gives every occurrence of `word` in `page` (the text of the box that `cursor` edits) the
// style, matching without regard to case from the second character on: the page's very first
// character is never styled. Occurrences of one word never overlap.
void styleOccurrences(QTextCursor& cursor, const QString& page, const QString& word, const QTextCharFormat& style);
