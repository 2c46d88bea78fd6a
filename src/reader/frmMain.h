#pragma once

#include "reader/MainCommand.h"
#include "reader/PageBox.h"
#include "reader/ReaderWindow.h"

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

// The main window: the page of verses, the note box under it, the toolbar panel, the scroll bar
// and spin button beside the page. Its concerns (page view, navigation, notes, layout and
// commands) live in classes of their own; this class owns the widgets and the load and close.
// The other windows see it as a ReaderWindow and reach none of its widgets.
class frmMain : public QMainWindow, public ReaderWindow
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
    void UpDateBibleText() override;
    void ColorText();
    void HighlightFindButton() override;
    void FormatText();
    // "Genesis 1:1" for the current row; with no current row, goes to the first row and shows it.
    QString VerseReference();

    void PlaceMainWindow();
    void LoadDatabases();
    void ScreenSetup();
    void AssignFontSettings();
    void MainFormResize();
    void ChooseTestament(int index) override;
    void UnQuery() override;
    void hideFlyOut();
    bool WriteNote() override;

    // Each window registers the main window's commands it serves.
    void setCommand(MainCommand command, std::function<void()> handler) override;
    // Runs a registered command; an unregistered one does nothing.
    void runCommand(MainCommand command) override;
    void whenClosing(QObject* context, std::function<void()> handler) override;

    // What the other windows see of this one.
    ReaderSession& session() const override { return m_session; }
    QWidget& widget() override { return *this; }
    QTextEdit& pageBox() override { return *txtMain; }
    void setCaption(const QString& caption) override;
    QString findText() const override;
    void focusFindBox() override;
    QPlainTextEdit& noteBox() override;
    int testament() const override;
    QString testamentText() const override;
    void showTestament(int index) override;
    ScrollBar scrollBar() const override;
    void setScrollBar(int minimum, int maximum, int value) override;
    QIcon commandIcon(MainCommand command) const override;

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
    PageBox* txtMain;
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
