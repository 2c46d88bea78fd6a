/*
 * Builds the shared QAction objects behind a window's menus, toolbar and keys from two constant
 * tables. The constructor makes one action per command, lays the toolbar's pictures and tips over
 * some of them, then adds extras that have no command of their own. Callers fetch these actions by
 * key, so text, shortcut and enabled state live in one place. updateEnabled() carries the window's
 * present state into both maps, and copies made by entry() follow through signals. The toolbar
 * lookups read the table alone and need no action.
 */
#include "reader/CommandActions.h"

#include "platform/Pictures.h"
#include "reader/frmMain.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QWidget>
#include <iterator>
#include <optional>

namespace {

struct CommandText
{
    MainCommand command;
    const char* text;
    // Parsed by QKeySequence; when the result is empty, make() sets no shortcut.
    const char* shortcut;
};

// The text and shortcut key of each command, as the menus show them; a command that only the
// toolbar offers is named by its tip.
constexpr CommandText kCommands[] = {
    {MainCommand::Print, "&Print", "Ctrl+P"},
    {MainCommand::PrintPreview, "Print preview", ""},
    {MainCommand::LocateVerse, "Locate book, chapter and verse", ""},
    {MainCommand::SearchNotes, "Find text in your &notes", "Ctrl+Y"},
    {MainCommand::AdvancedFind, "Advanced search", ""},
    {MainCommand::Query, "&Search (Query) for many pages", "Ctrl+S"},
    {MainCommand::UnQuery, "Show &All Adjacent Pages", "Ctrl+A"},
    {MainCommand::FindPrevious, "Find P&revious", "Ctrl+R"},
    {MainCommand::FindNext, "Find &Next", "Ctrl+N"},
    {MainCommand::Options, "Options", ""},
    {MainCommand::QuickHelp, "Help", ""},
    {MainCommand::Index, "Make &Index", "Ctrl+I"},
    {MainCommand::OptionsMainText, "&Main Text Font/Color", ""},
    {MainCommand::OptionsQueryText, "&Query Text Font Colors", ""},
    {MainCommand::OptionsNoteText, "&Note Text Font/Color", ""},
    {MainCommand::OptionsGeneral, "&General Output Settings", "Ctrl+O"},
    {MainCommand::HelpContents, "&Contents", ""},
    {MainCommand::AdvancedFindFocused, "&Find text (Advanced)", ""},
    {MainCommand::NoteSearchFocused, "Find text in your &notes", ""},
    {MainCommand::CloseHelpViewer, "Close the help viewer", ""},
    {MainCommand::MyNotes, "&My Notes", "Ctrl+M"},
    {MainCommand::ExportNotes, "Export N&otes...", ""},
    {MainCommand::ImportNotes, "&Import Notes...", ""},
    {MainCommand::RestoreNotes, "Res&tore Notes...", ""},
    {MainCommand::GoToReference, "&Go to Reference...", "Ctrl+G"},
    {MainCommand::Back, "&Back", "Alt+Left"},
    {MainCommand::Forward, "For&ward", "Alt+Right"},
    {MainCommand::OpenBible, "Open &Bible...", ""},
    {MainCommand::ImportBible, "Import Bib&le...", ""},
    {MainCommand::FoundVerses, "F&ound Verses", "Ctrl+Shift+F"},
    {MainCommand::Study, "S&tudy", "Ctrl+T"},
    {MainCommand::ZoomIn, "Zoom &In", "Ctrl++"},
    {MainCommand::ZoomOut, "Zoom &Out", "Ctrl+-"},
    {MainCommand::ZoomNormal, "Normal Text &Size", "Ctrl+0"},
    {MainCommand::ReadingPlan, "&Reading Plan", "Ctrl+Shift+D"},
    {MainCommand::HighlightYellow, "&Yellow", "Ctrl+1"},
    {MainCommand::HighlightGreen, "&Green", "Ctrl+2"},
    {MainCommand::HighlightBlue, "&Blue", "Ctrl+3"},
    {MainCommand::HighlightPink, "&Pink", "Ctrl+4"},
    {MainCommand::HighlightOrange, "&Orange", "Ctrl+5"},
    {MainCommand::HighlightPurple, "Pu&rple", "Ctrl+6"},
    {MainCommand::RemoveHighlight, "Remove &Highlight", "Ctrl+H"},
};
// Compares counts only, so it relies on the enumerators running from 0 without gaps up to
// LastMainCommand: the 42 rows above fit a last value of 41. A command left out while another is
// listed twice would pass here, and action() would then throw for the missing one.
static_assert(std::size(kCommands) == size_t(LastMainCommand) + 1, "every command has its text");

struct ToolbarPicture
{
    int button; // cmdMain(button)
    MainCommand command;
    const char* tag;
    const char* themeIcon;
    // The name handed to ownPicture() for the fallback image, used when the desktop theme lacks
    // `themeIcon`.
    const char* ownIcon;
};

// The toolbar's buttons by their index: command, tip and picture.
constexpr ToolbarPicture kToolbar[] = {
    {0, MainCommand::Print, "Print", "document-print", "print"},
    {1, MainCommand::PrintPreview, "Print preview", "document-print-preview", "print-preview"},
    {2, MainCommand::LocateVerse, "Locate book, chapter and verse", "go-jump", "locate"},
    {3, MainCommand::SearchNotes, "Search study notes", "edit-find", "note-search"},
    {4, MainCommand::AdvancedFind, "Advanced search", "system-search", "advanced-search"},
    {5, MainCommand::Query, "Query pages", "edit-find-replace", "query"},
    {6, MainCommand::UnQuery, "UnQuery pages", "edit-clear", "unquery"},
    {7, MainCommand::FindPrevious, "Find previous", "go-previous", "find-previous"},
    {8, MainCommand::FindNext, "Find next", "go-next", "find-next"},
    {9, MainCommand::Options, "Options", "preferences-desktop-font", "options"},
    {10, MainCommand::QuickHelp, "Help", "help-contents", "help"},
};
static_assert(std::size(kToolbar) == size_t(ToolbarButtonCount), "every button has its command");

// Matches the `button` field, not the position in the table, so the rows may stand in any order.
// The pointer leads into the constant table and stays valid; an index without a row, such as -1 or
// 11, gives null.
const ToolbarPicture* buttonOf(int index)
{
    for (const ToolbarPicture& b : kToolbar)
        if (b.button == index)
            return &b;
    return nullptr;
}

// The desktop theme's picture where the theme has one, else the project's own.
QIcon picture(const char* themeIcon, const char* ownIcon)
{
    return QIcon::fromTheme(QLatin1String(themeIcon), ownPicture(QLatin1String(ownIcon)));
}

// Gives `action` the toolbar's picture and tip; the menus go on showing it without a picture.
void toolbarLook(QAction* action, const QString& tag, const QIcon& icon)
{
    action->setIcon(icon);
    action->setIconVisibleInMenu(false);
    action->setIconText(tag); // the button's text (its name for assistive technology), no mnemonic
    // Without a tip of its own the action would show its menu text, so SearchNotes would read
    // "Find text in your notes" instead of "Search study notes".
    action->setToolTip(tag);
}

} // namespace

CommandActions::CommandActions(QWidget& window)
    : QObject(&window)
    , m_window(window)
{
    for (const CommandText& c : kCommands)
        m_commands[c.command] = make(QString::fromLatin1(c.text), QKeySequence(QString::fromLatin1(c.shortcut)));
    // Has to follow the loop above: operator[] adds a null pointer for a command that has no
    // action yet, and toolbarLook() dereferences what it gets.
    for (const ToolbarPicture& b : kToolbar)
        toolbarLook(m_commands[b.command], QString::fromLatin1(b.tag), picture(b.themeIcon, b.ownIcon));
    // Zoom In also on Ctrl+= (the plus key without Shift) and on the keypad's plus, Zoom Out on
    // the keypad's minus; the menu shows the first key of each.
    m_commands[MainCommand::ZoomIn]->setShortcuts(
        QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                            QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)});
    // setShortcuts() replaces the whole list, so the Ctrl+- that make() took from the table is
    // repeated here, first, as the key that shortcut() returns.
    m_commands[MainCommand::ZoomOut]->setShortcuts(
        QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Minus),
                            QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)});

    m_extras[Extra::Copy] = make(QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C")));
    // Carries no key because Copy already has Ctrl+C: Qt treats one sequence on two active actions
    // as ambiguous and triggers neither.
    m_extras[Extra::PopupCopy] = make(QStringLiteral("Copy"), {});
    m_extras[Extra::Exit] = make(QStringLiteral("E&xit"), QKeySequence(QStringLiteral("Ctrl+X")));
    m_extras[Extra::About] = make(QStringLiteral("&About"), {});
    // The history buttons name their keys in their tips; the keys belong to the Search menu.
    QAction* back = make(QStringLiteral("Back"), {});
    toolbarLook(back, QStringLiteral("Back to the page before (Alt+Left)"), picture("go-previous-view", "back"));
    m_extras[Extra::HistoryBack] = back;
    QAction* forward = make(QStringLiteral("Forward"), {});
    toolbarLook(forward, QStringLiteral("Forward again (Alt+Right)"), picture("go-next-view", "forward"));
    m_extras[Extra::HistoryForward] = forward;

    // Comes last so that both maps are full when the starting state is applied.
    updateEnabled(CommandContext{});
}

// The window owns the new action and deletes it with itself. Ownership alone does not make a
// shortcut work: Qt listens for it only once the action has been added to a widget, which is left
// to the caller.
QAction* CommandActions::make(const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, &m_window);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    return action;
}

QAction* CommandActions::action(MainCommand command) const
{
    // at() throws std::out_of_range for a key without an action, where operator[] would not
    // compile in a const method.
    return m_commands.at(command);
}

QAction* CommandActions::action(Extra extra) const
{
    return m_extras.at(extra);
}

// A second action for the same command under another text, for example in another menu. Triggering
// it triggers the main action, so handlers are connected to the main one only. It has no shortcut
// and is not kept in the maps; each call makes a further action that lives as long as the window.
QAction* CommandActions::entry(MainCommand command, const QString& text)
{
    QAction* main = action(command);
    QAction* other = make(text, {});
    // The signal connected next reports only later changes, so the present state is copied first.
    other->setEnabled(main->isEnabled());
    connect(main, &QAction::enabledChanged, other, &QAction::setEnabled);
    connect(other, &QAction::triggered, main, &QAction::trigger);
    return other;
}

// Main commands stay enabled in every context. Back can therefore be triggered by Alt+Left while
// canGoBack is false, although the HistoryBack button is disabled then.
bool CommandActions::enabled(MainCommand /*command*/, const CommandContext& /*context*/)
{
    return true;
}

bool CommandActions::enabled(Extra extra, const CommandContext& context)
{
    // There is no default label, so a compiler can warn when a new Extra is not handled here.
    switch (extra) {
    case Extra::HistoryBack: return context.canGoBack;
    case Extra::HistoryForward: return context.canGoForward;
    case Extra::Copy:
    case Extra::PopupCopy:
    case Extra::Exit:
    case Extra::About: break;
    }
    return true;
}

// Call again whenever the context changes, as nothing here watches it. Setting an unchanged state
// emits no signal, so repeated calls are cheap.
void CommandActions::updateEnabled(const CommandContext& context)
{
    for (const auto& [command, action] : m_commands)
        action->setEnabled(enabled(command, context));
    for (const auto& [extra, action] : m_extras)
        action->setEnabled(enabled(extra, context));
}

// Lists each action once, even Zoom In with its three keys, main commands before extras. Actions
// from entry() are not among them.
std::vector<QAction*> CommandActions::shortcutActions() const
{
    std::vector<QAction*> found;
    auto take = [&found](QAction* a) {
        if (!a->shortcut().isEmpty())
            found.push_back(a);
    };
    for (const auto& [command, action] : m_commands)
        take(action);
    for (const auto& [extra, action] : m_extras)
        take(action);
    return found;
}

std::optional<MainCommand> CommandActions::toolbarCommand(int button)
{
    const ToolbarPicture* b = buttonOf(button);
    return b ? std::optional(b->command) : std::nullopt;
}

// The reverse of toolbarCommand(): FindNext gives 8, and a command that has no button, such as
// ZoomIn, gives -1.
int CommandActions::toolbarButton(MainCommand command)
{
    for (const ToolbarPicture& b : kToolbar)
        if (b.command == command)
            return b.button;
    return -1;
}

QString CommandActions::tag(int button)
{
    const ToolbarPicture* b = buttonOf(button);
    return b ? QString::fromLatin1(b->tag) : QString();
}

// Chooses the image through the same picture() call as the constructor, so a button and its action
// match. An unknown index gives a null icon.
QIcon CommandActions::toolbarIcon(int button)
{
    const ToolbarPicture* b = buttonOf(button);
    return b ? picture(b->themeIcon, b->ownIcon) : QIcon();
}
