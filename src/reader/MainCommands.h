#pragma once

#include "platform/SingleWindow.h"

#include <QObject>
#include <QString>
#include <array>
#include <vector>

class CommandActions;
struct CommandContext;
class QAction;
class QIcon;
class QMenu;
class QWidget;
class frmAbout;
class frmMain;
enum class MainCommand;

// The main window's commands: the toolbar's picture buttons, the six menus and the page's pop-up
// menu, which show the same actions (CommandActions); copying to the clipboard, the caption tips,
// and the routing of shortcut keys to the menus wherever the focus is in the window.
class MainCommands : public QObject
{
    Q_OBJECT
public:
    explicit MainCommands(frmMain& window);

    // The tip text of toolbar button `index`.
    static QString tag(int index);
    // The picture of toolbar button `index`, also shown by the quick help.
    static QIcon toolbarIcon(int index);

    // Copy from the Edit menu: the page's selection, or failing that the note box's.
    void copyFromMenu();
    // Copy from the pop-up menu: the page's selection only.
    void copyFromPopup();
    // "Lectoria [reference] :tag" in the caption, unless the caption already reads so.
    void showCaptionTip(const QString& tag);
    // Presses the toolbar button of `command` from code, exactly as a click; nothing for a
    // command that has no button.
    void runToolbarButton(MainCommand command);

    // The actions that the menus, the pop-up menu and the toolbar show.
    CommandActions& actions() { return *m_actions; }
    // The state of the reading that decides which actions are enabled.
    CommandContext context() const;
    // Enables each action as CommandActions::enabled() decides for the reading's state now; runs
    // whenever that state changes (the cursor, query mode, the database, the history).
    void updateEnabled();

    std::array<QMenu*, 6> mnuMain{};
    std::vector<QAction*> mnuFile, mnuEdit, mnuSearch, mnuTool, mnuOptions, mnuHelp;
    QMenu* mnuPopText = nullptr;
    std::vector<QAction*> mnuText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildMenus();
    void buildPopup();
    // The Highlight submenu: the six colours and Remove Highlight (shown in the Edit and pop-up menus).
    QMenu* highlightMenu(QWidget* parent);
    void connectActions();
    static void add(QMenu* menu, std::vector<QAction*>& items, QAction* action);
    static void separator(QMenu* menu, std::vector<QAction*>& items);

    frmMain& m_window;
    CommandActions* m_actions;
    std::vector<QAction*> m_shortcutActions;
    SingleWindow<frmAbout> m_about;
};
