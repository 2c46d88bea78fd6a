#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTextEdit;
class QToolButton;
class MainCommands;
class MainLayout;
class Navigation;
class ReaderSession;
class NoteBox;
class NoteWriter;
class PageView;
class PlaceKeeper;
class SpinButton;
class SplitterBar;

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

// The main window: the page of verses, the note box under it, the toolbar panel, the scroll bar
// and spin button beside the page. Its concerns (page view, navigation, notes, layout and
// commands) live in classes of their own; this class owns the widgets and the load and close.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    // Shows the reading that `session` holds; the session outlives the window.
    explicit frmMain(ReaderSession& session, QWidget* parent = nullptr);
    ~frmMain() override;

    // The window's load: progress window, saved place, databases, first page, layout, styles.
    // May end the program (no database, a database that cannot be opened).
    void Load();

    // Page view.
    void UpDateBibleText();
    void ColorText();
    void HighlightFindButton();
    void FormatText();
    // "Genesis 1:1" for the current row; with no current row, goes to the first row and shows it.
    QString VerseReference();

    void PlaceMainWindow();
    void LoadDatabases();
    void ScreenSetup();
    void AssignFontSettings();
    void MainFormResize();
    void ChooseTestament(int index);
    void UnQuery();
    void hideFlyOut();
    bool WriteNote();

    // Each window registers the main window's commands it serves.
    void setCommand(MainCommand command, std::function<void()> handler);
    // Runs a registered command; an unregistered one does nothing.
    void runCommand(MainCommand command);

    ReaderSession& session() const { return m_session; }
    Navigation& navigation() { return *m_navigation; }
    MainLayout& layout() { return *m_layout; }
    MainCommands& commands() { return *m_commands; }
    NoteWriter& notes() { return *m_notes; }
    PlaceKeeper& places() { return *m_places; }
    // The place keeper once it is made (it is made after the commands); null before.
    PlaceKeeper* placesIfMade() const { return m_places; }

    QWidget* pnlMain;
    std::array<QToolButton*, ToolbarButtonCount> cmdMain{};
    QLineEdit* txtFind;
    QComboBox* cmbTestament;
    QTextEdit* txtMain;
    SpinButton* SpinQuery;
    QScrollBar* scrMain;
    QPushButton* cmdFlyOut;
    SplitterBar* cmdSplitterBar;
    QLabel* lblCurrentNote;
    QLabel* lblTranslation = nullptr; // the translation read, at the right of the menu bar
    NoteBox* txtNote;

Q_SIGNALS:
    // The window is closing: an unsaved note has been rescued and the window goes once the
    // receivers return. The composition root runs the program's close sequence on it.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    // The display settings were committed: the layout, the page and the note box follow them.
    void displayStylesChanged();
    // Another translation is read: its name shown, the lists and the scroll bar follow it.
    void translationSwitched();
    // Names the translation read at the right of the menu bar, elided where the menus leave too
    // little room, with its whole name as the tip.
    void showTranslationTitle();

    ReaderSession& m_session;
    std::unique_ptr<PageView> m_page;
    std::unique_ptr<Navigation> m_navigation;
    std::unique_ptr<NoteWriter> m_notes;
    std::unique_ptr<MainLayout> m_layout;
    MainCommands* m_commands = nullptr;
    PlaceKeeper* m_places = nullptr;
    std::map<MainCommand, std::function<void()>> m_handlers;
};
