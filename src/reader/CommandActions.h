#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <vector>

class QAction;
class QIcon;
class QKeySequence;
class QWidget;
enum class MainCommand;

// What the enabled state of the main window's actions depends on: the reading's state.
struct CommandContext
{
    bool databaseOpen = false;
    bool queryActive = false;
    bool canGoBack = false;    // the history holds a place to go back to
    bool canGoForward = false; // ... and one to go forward to
};

// The main window's actions: one QAction for each command, with its text, shortcut key, picture,
// tip and enabled state. The menus, the pop-up menu and the toolbar's buttons show these same
// actions; whether each is enabled is decided by enabled() alone. An entry that the menus name
// with a text of its own (the pop-up's wording, the File menu's two other print entries) is an
// action of its own that runs the same command and is enabled with it.
class CommandActions : public QObject
{
    Q_OBJECT
public:
    // The actions that run no MainCommand of the window's table.
    enum class Extra {
        Copy,        // the Edit menu's copy: the page's selection, or else the note's
        PopupCopy,   // the pop-up's copy: the page's selection only
        Exit,        // close the main window
        About,       // the about box
        HistoryBack, // the toolbar's Back and Forward buttons
        HistoryForward,
    };

    // Makes every action, owned by `window`, in whose menus and toolbar they are shown.
    explicit CommandActions(QWidget& window);

    // The action of `command`, shared by every place that offers it.
    QAction* action(MainCommand command) const;
    QAction* action(Extra extra) const;
    // Another entry for `command` under `text`, with no shortcut key (the command's action has
    // it): triggering it triggers the command's action, and it is enabled with it.
    QAction* entry(MainCommand command, const QString& text);

    // Whether `command` (or `extra`) can be run in `context`. Every command of the menus, the
    // pop-up and the toolbar can be run in every state of the reading, query mode included (its
    // commands work on the query's verses, Show All ends it); the Search menu's Back and Forward
    // do nothing when there is nowhere to go. Only the toolbar's Back and Forward buttons follow
    // the history.
    static bool enabled(MainCommand command, const CommandContext& context);
    static bool enabled(Extra extra, const CommandContext& context);
    // Gives every action the state that enabled() decides for `context`.
    void updateEnabled(const CommandContext& context);

    // Every action that has a shortcut key.
    std::vector<QAction*> shortcutActions() const;

    // The command of toolbar button `button` (cmdMain(button)), if there is such a button, and the
    // button of `command` (-1 when the toolbar has none).
    static std::optional<MainCommand> toolbarCommand(int button);
    static int toolbarButton(MainCommand command);
    // The toolbar's tip for `button` and its picture (also shown by the quick help).
    static QString tag(int button);
    static QIcon toolbarIcon(int button);

private:
    QAction* make(const QString& text, const QKeySequence& shortcut);

    QWidget& m_window;
    std::map<MainCommand, QAction*> m_commands;
    std::map<Extra, QAction*> m_extras;
};
