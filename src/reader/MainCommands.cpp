/*
 * Joins the main window's shared actions to the widgets that show them and to the code that runs
 * them. A menu entry, shortcut key or toolbar click ends in the triggered() signal of one QAction,
 * which connectActions() leads to the window or to a handler here. The enabled state takes the
 * other way: a signal from the session makes a fresh context, and CommandActions applies it. An
 * event filter on the window's widgets adds what actions can't do: shortcut priority over the text
 * boxes, the pop-up menu, the caption tips and hiding the fly-out.
 */
#include "reader/MainCommands.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/VerseHighlights.h"
#include "platform/Platform.h"
#include "reader/CommandActions.h"
#include "reader/Controls.h"
#include "reader/PlaceKeeper.h"
#include "reader/StayInFront.h"
#include "reader/frmAbout.h"
#include "reader/frmMain.h"
#include "store/StoreError.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <iterator>

// The pictures are compiled into the user-interface library, where nothing refers to them; this
// registers them when the program starts, before any window asks for one.
static bool registerPictures()
{
    // Q_INIT_RESOURCE can't be used inside a namespace, so this function must stay outside the
    // unnamed one below.
    Q_INIT_RESOURCE(lectoria);
    return true;
}
[[maybe_unused]] static const bool g_picturesRegistered = registerPictures();

namespace {

// Where each toolbar button stands along the toolbar panel, in twips, by its index.
struct ButtonPlace
{
    int button;
    int left;
};
// The entries run from left to right, not by index: button 9 stands between 6 and 7. The index
// picks both the widget in cmdMain and the command.
constexpr ButtonPlace kToolbar[] = {
    {0, 0}, {1, 390}, {2, 840}, {3, 1230}, {4, 1620}, {5, 2070}, {6, 2460}, {9, 2940}, {7, 6090}, {8, 6480}, {10, 8715},
};
// Only the number of entries is compared, so a new entry must still carry an index of its own.
static_assert(std::size(kToolbar) == size_t(ToolbarButtonCount), "every button has its place");

} // namespace

// The window's widgets and session must exist before this runs, since every step reaches into
// them. The actions are made first, because the toolbar and menus only look them up. The closing
// updateEnabled() comes after the menus, so that the entries they create with entry() get their
// state too.
MainCommands::MainCommands(frmMain& window)
    : QObject(&window)
    , m_window(window)
    , m_actions(new CommandActions(window))
{
    connectActions();
    buildToolbar();
    buildMenus();
    buildPopup();
    // Kept because eventFilter() goes through this list for key after key. It holds the actions,
    // not their keys, so the keys are read afresh each time.
    m_shortcutActions = m_actions->shortcutActions();
    for (QWidget* w : {static_cast<QWidget*>(m_window.txtNote), static_cast<QWidget*>(m_window.txtFind),
                       static_cast<QWidget*>(m_window.txtMain), static_cast<QWidget*>(m_window.cmbTestament)})
        w->installEventFilter(this);
    // A text edit gets its mouse events on its viewport and its key events on itself, so the page
    // needs the filter on both.
    m_window.txtMain->viewport()->installEventFilter(this);
    // Without tracking, a widget reports moves only while a button is held, and the caption tips
    // and the hiding of the fly-out would not follow a plain move.
    m_window.txtMain->viewport()->setMouseTracking(true);
    // Turns off the text edit's built-in context menu; eventFilter() opens mnuPopText instead.
    m_window.txtMain->setContextMenuPolicy(Qt::NoContextMenu);
    m_window.centralWidget()->installEventFilter(this);
    m_window.centralWidget()->setMouseTracking(true);
    m_window.txtFind->setMouseTracking(true);
    // The enabled state follows the reading: its cursor, its query mode and its database.
    ReaderSession& s = m_window.session();
    connect(&s, &ReaderSession::cursorChanged, this, &MainCommands::updateEnabled);
    connect(&s, &ReaderSession::databaseSwitched, this, &MainCommands::updateEnabled);
    updateEnabled();
}

QIcon MainCommands::toolbarIcon(int index)
{
    return CommandActions::toolbarIcon(index);
}

QString MainCommands::tag(int index)
{
    return CommandActions::tag(index);
}

// Built anew for each update, so no copy of the state can grow stale. While the window has made no
// PlaceKeeper, both history flags keep their default of false; asking for the state does not
// create one.
CommandContext MainCommands::context() const
{
    const ReaderSession& s = m_window.session();
    CommandContext c;
    c.databaseOpen = s.VerseDatabase() != nullptr;
    c.queryActive = s.QueryActive;
    if (PlaceKeeper* places = m_window.placesIfMade()) {
        c.canGoBack = places->history().canGoBack();
        c.canGoForward = places->history().canGoForward();
    }
    return c;
}

void MainCommands::updateEnabled()
{
    m_actions->updateEnabled(context());
}

// The loop turns each number from 0 to LastMainCommand into a command, so the enumeration must
// stay without gaps and LastMainCommand must name its end. Entries made later by entry() need no
// connection here, as they trigger the command's own action.
void MainCommands::connectActions()
{
    for (int i = 0; i <= int(LastMainCommand); ++i) {
        const auto command = MainCommand(i);
        connect(m_actions->action(command), &QAction::triggered, this, [this, command] {
            // UnQuery calls the window's method directly; the other commands go through
            // runCommand().
            if (command == MainCommand::UnQuery)
                m_window.UnQuery();
            else
                m_window.runCommand(command);
        });
    }
    using Extra = CommandActions::Extra;
    connect(m_actions->action(Extra::Copy), &QAction::triggered, this, &MainCommands::copyFromMenu);
    connect(m_actions->action(Extra::PopupCopy), &QAction::triggered, this, &MainCommands::copyFromPopup);
    connect(m_actions->action(Extra::Exit), &QAction::triggered, &m_window, &QWidget::close);
    connect(m_actions->action(Extra::About), &QAction::triggered, this, [this] {
        // One about box at a time: the command brings the open one forward. A box that has
        // closed is hidden until it is deleted.
        frmAbout* about = m_about.get([this] {
            auto* box = new frmAbout(&m_window);
            box->setAttribute(Qt::WA_DeleteOnClose);
            return box;
        });
        bringForward(about);
    });
}

void MainCommands::buildToolbar()
{
    for (const ButtonPlace& b : kToolbar) {
        QToolButton* button = m_window.cmdMain[size_t(b.button)];
        const int side = b.button == 0 ? 400 : 405;
        placeTwips(button, b.left, 0, side, side);
        // The default action gives the button its picture, tip and enabled state, and a click
        // triggers it, so no click handler is needed here. The dereference relies on
        // toolbarCommand() having a command for every index in kToolbar.
        button->setDefaultAction(m_actions->action(*CommandActions::toolbarCommand(b.button)));
        // Must follow placeTwips(), since the picture is sized from the button: one 27 pixels wide
        // gets a picture of 21.
        button->setIconSize(button->size() - QSize(6, 6));
        button->setAutoRaise(true);
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }
    m_window.txtFind->setToolTip(QStringLiteral("Simple verse finder"));
    connect(m_window.txtFind, &QLineEdit::returnPressed, this, [this] { runToolbarButton(MainCommand::FindNext); });
}

// Clicks the button instead of triggering the action, so a disabled button does nothing. A command
// without a button gives -1 and is ignored.
void MainCommands::runToolbarButton(MainCommand command)
{
    const int index = CommandActions::toolbarButton(command);
    if (index >= 0)
        m_window.cmdMain[size_t(index)]->click();
}

// Menu and list grow together, separators included, so an index in the list is the position in the
// menu: mnuFile[3] is the text export, after Print, Print Setup and a separator. The menu does not
// take ownership of the action.
void MainCommands::add(QMenu* menu, std::vector<QAction*>& items, QAction* action)
{
    menu->addAction(action);
    items.push_back(action);
}

void MainCommands::separator(QMenu* menu, std::vector<QAction*>& items)
{
    items.push_back(menu->addSeparator());
}

// The order of the titles fixes the indexes of mnuMain used below, so a menu put in between means
// renumbering the calls that follow.
void MainCommands::buildMenus()
{
    QMenuBar* bar = m_window.menuBar();
    const char* titles[] = {"&File", "&Edit", "&Search", "&Tools", "&Options", "&Help"};
    for (int i = 0; i < 6; ++i) {
        mnuMain[i] = bar->addMenu(QString::fromLatin1(titles[i]));
        mnuMain[i]->setObjectName(QStringLiteral("mnuMain%1").arg(i));
    }
    CommandActions& a = *m_actions;
    using Extra = CommandActions::Extra;

    add(mnuMain[0], mnuFile, a.action(MainCommand::Print));
    add(mnuMain[0], mnuFile, a.entry(MainCommand::Print, QStringLiteral("P&rint Setup")));
    separator(mnuMain[0], mnuFile);
    add(mnuMain[0], mnuFile, a.entry(MainCommand::Print, QStringLiteral("&Export to Text File")));
    separator(mnuMain[0], mnuFile);
    for (MainCommand c : {MainCommand::ExportNotes, MainCommand::ImportNotes, MainCommand::RestoreNotes,
                          MainCommand::OpenBible, MainCommand::ImportBible})
        add(mnuMain[0], mnuFile, a.action(c));
    separator(mnuMain[0], mnuFile);
    add(mnuMain[0], mnuFile, a.action(Extra::Exit));

    add(mnuMain[1], mnuEdit, a.action(Extra::Copy));
    separator(mnuMain[1], mnuEdit);
    // A submenu is listed through its menuAction(). Giving it the Edit menu as parent ties its
    // lifetime to that menu.
    add(mnuMain[1], mnuEdit, highlightMenu(mnuMain[1])->menuAction());

    for (MainCommand c : {MainCommand::Query, MainCommand::FindPrevious, MainCommand::FindNext, MainCommand::UnQuery,
                          MainCommand::FoundVerses})
        add(mnuMain[2], mnuSearch, a.action(c));
    separator(mnuMain[2], mnuSearch);
    add(mnuMain[2], mnuSearch, a.action(MainCommand::SearchNotes));
    separator(mnuMain[2], mnuSearch);
    for (MainCommand c : {MainCommand::GoToReference, MainCommand::Back, MainCommand::Forward})
        add(mnuMain[2], mnuSearch, a.action(c));

    add(mnuMain[3], mnuTool, a.action(MainCommand::Index));
    add(mnuMain[3], mnuTool, a.action(MainCommand::MyNotes));
    add(mnuMain[3], mnuTool, a.action(MainCommand::Study));
    add(mnuMain[3], mnuTool, a.action(MainCommand::ReadingPlan));

    for (MainCommand c : {MainCommand::OptionsMainText, MainCommand::OptionsNoteText, MainCommand::OptionsQueryText,
                          MainCommand::OptionsGeneral})
        add(mnuMain[4], mnuOptions, a.action(c));
    separator(mnuMain[4], mnuOptions);
    for (MainCommand c : {MainCommand::ZoomIn, MainCommand::ZoomOut, MainCommand::ZoomNormal})
        add(mnuMain[4], mnuOptions, a.action(c));

    add(mnuMain[5], mnuHelp, a.action(MainCommand::HelpContents));
    separator(mnuMain[5], mnuHelp);
    add(mnuMain[5], mnuHelp, a.action(Extra::About));
}

// Belongs to no menu bar; eventFilter() pops it up over the page. Wordings that differ from the
// main menus use entry(), because a new text on a shared action would change it everywhere.
void MainCommands::buildPopup()
{
    mnuPopText = new QMenu(QStringLiteral("PopText"), &m_window);
    mnuPopText->setObjectName(QStringLiteral("mnuPopText"));
    CommandActions& a = *m_actions;
    add(mnuPopText, mnuText, a.action(CommandActions::Extra::PopupCopy));
    add(mnuPopText, mnuText, a.entry(MainCommand::OptionsMainText, QStringLiteral("Change How All Texts Look")));
    separator(mnuPopText, mnuText);
    add(mnuPopText, mnuText, a.entry(MainCommand::Query, QStringLiteral("&Search (Query) for many verses")));
    separator(mnuPopText, mnuText);
    add(mnuPopText, mnuText, a.action(MainCommand::AdvancedFindFocused));
    add(mnuPopText, mnuText, a.action(MainCommand::NoteSearchFocused));
    separator(mnuPopText, mnuText);
    add(mnuPopText, mnuText, highlightMenu(mnuPopText)->menuAction());
}

// Each call makes a new menu around the same shared actions, once for the Edit menu and once for
// the pop-up. The first call draws the swatches, and the second finds the icons already set.
QMenu* MainCommands::highlightMenu(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("&Highlight"), parent);
    for (int c = 1; c <= HighlightColourCount; ++c) {
        QAction* colour = m_actions->action(highlightCommand(c));
        if (colour->icon().isNull()) {
            QPixmap swatch(16, 16);
            QColor tint = highlightBackground(c);
            // Made opaque, so that the swatch shows the full tint whatever the menu's background.
            tint.setAlpha(255);
            swatch.fill(tint);
            colour->setIcon(QIcon(swatch));
        }
        menu->addAction(colour);
    }
    menu->addSeparator();
    menu->addAction(m_actions->action(MainCommand::RemoveHighlight));
    return menu;
}

// The page's selection wins when both boxes have one. Copying also drops the selection it took, so
// with text selected in both, a first Copy takes the page's, a second the note's, and a third
// shows the message.
void MainCommands::copyFromMenu()
{
    QTextCursor page = m_window.txtMain->textCursor();
    QTextCursor note = m_window.txtNote->textCursor();
    if (!page.hasSelection() && !note.hasSelection()) {
        Platform::instance().message(QStringLiteral("Please highlight some text first."), Platform::Icon::Information);
        return;
    }
    if (page.hasSelection()) {
        // selectedText() marks paragraph breaks with U+2029, which other programs may not show as
        // a new line; they become line feeds.
        QApplication::clipboard()->setText(
            page.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(QChar::LineFeed)));
        // Moving the position without keeping the anchor clears the selection. textCursor()
        // returned a copy, so the box changes only once it is set back.
        page.setPosition(0);
        m_window.txtMain->setTextCursor(page);
    } else {
        QApplication::clipboard()->setText(
            note.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(QChar::LineFeed)));
        note.setPosition(0);
        m_window.txtNote->setTextCursor(note);
    }
}

// Looks at the page alone and, unlike copyFromMenu(), leaves the selection as it is.
void MainCommands::copyFromPopup()
{
    const QTextCursor page = m_window.txtMain->textCursor();
    if (!page.hasSelection()) {
        Platform::instance().message(QStringLiteral("Please highlight some text first."), Platform::Icon::Information);
        return;
    }
    QApplication::clipboard()->setText(
        page.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(QChar::LineFeed)));
}

// Shows the tip in the window's title, together with the current verse. When the store can't
// supply the reference, the title stays as it was.
void MainCommands::showCaptionTip(const QString& tag)
{
    QString reference;
    try {
        reference = m_window.VerseReference();
    } catch (const StoreError&) {
        return; // no verse to name
    }
    const QString tip = QStringLiteral("Lectoria [") + reference + QStringLiteral("] :") + tag;
    // Moves arrive in quick succession over one widget, so the title is set only when it would
    // change.
    if (m_window.windowTitle() != tip)
        m_window.setWindowTitle(tip);
}

// Only a matching shortcut key is swallowed. Every other event is passed on, so the watched
// widgets still work as usual.
bool MainCommands::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The menus' shortcut keys win over the text boxes' own (Ctrl+C, Ctrl+X, Ctrl+A...).
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt sends ShortcutOverride to the focused widget before it tries the shortcuts, and a
        // widget that accepts it gets the key as ordinary input. Returning true keeps the text box
        // from seeing the event.
        const QKeySequence pressed(key->keyCombination());
        for (QAction* a : m_shortcutActions)
            if (a->shortcuts().contains(pressed))
                return true; // left unaccepted, so the shortcut reaches the menu
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == m_window.txtMain->viewport()) {
            // The menu opens on a move with the right button held, not on the press itself.
            // popup() returns at once, and the choice arrives later through the action's signal.
            if (mouse->buttons() & Qt::RightButton)
                mnuPopText->popup(mouse->globalPosition().toPoint());
        } else if (watched == m_window.txtFind) {
            showCaptionTip(QStringLiteral("Simple verse finder"));
        } else if (watched == m_window.centralWidget()) {
            m_window.hideFlyOut();
        } else {
            // The note box and cmbTestament are watched as well, but match no button, so their
            // moves change nothing.
            for (int i = 0; i < ToolbarButtonCount; ++i)
                if (watched == m_window.cmdMain[i])
                    showCaptionTip(tag(i));
        }
        break;
    }
    // The press still reaches the page afterwards, so a selection can start with the same click
    // that hides the fly-out.
    case QEvent::MouseButtonPress:
        if (watched == m_window.txtMain->viewport())
            m_window.hideFlyOut();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
