#pragma once

// Every command of the main window. The first ones are the toolbar's buttons in their order:
// button cmdMainN runs command N. The rest are run from the menus, the pop-up menu, other windows
// and the shutdown.
enum class MainCommand {
    Print,
    PrintPreview,
    LocateVerse,
    SearchNotes,
    AdvancedFind,
    Query,
    UnQuery,
    FindPrevious,
    FindNext,
    Options,
    QuickHelp,
    Index,
    OptionsMainText,
    OptionsQueryText,
    OptionsNoteText,
    OptionsGeneral,
    HelpContents,
    AdvancedFindFocused, // advanced find, with the focus in its first text
    NoteSearchFocused,   // note search, with the focus in its text box
    CloseHelpViewer,
    MyNotes,         // the list of every note
    ExportNotes,     // every note to a file
    ImportNotes,     // notes from a file of Lectoria's own format
    RestoreNotes,    // the notes of an automatic backup
    GoToReference,   // the page of a typed reference
    Back,            // the place before the last jump
    Forward,         // the place that Back left
    OpenBible,       // another translation of the data folder, at the same verse
    ImportBible,     // a translation from a SWORD module or an OSIS file into the data folder
    FoundVerses,     // the list of the verses that the last search found
    Study,           // the Study window: translations side by side
    ZoomIn,          // the page's and the note box's text a size larger
    ZoomOut,         // ... a size smaller
    ZoomNormal,      // ... back to its size before zooming
    ReadingPlan,     // the reading plan: today's chapters and the progress
    HighlightYellow, // the six highlight colours of the verse the note box names, in their order
    HighlightGreen,
    HighlightBlue,
    HighlightPink,
    HighlightOrange,
    HighlightPurple,
    RemoveHighlight,
};
// The last command, for tables over all of them.
constexpr MainCommand LastMainCommand = MainCommand::RemoveHighlight;
// The command of highlight colour `colour` (1 to 6).
constexpr MainCommand highlightCommand(int colour)
{
    return MainCommand(int(MainCommand::HighlightYellow) + colour - 1);
}
// The toolbar's buttons: commands 0 to ToolbarButtonCount - 1.
constexpr int ToolbarButtonCount = int(MainCommand::QuickHelp) + 1;
