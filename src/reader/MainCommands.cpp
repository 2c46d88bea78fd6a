#include "reader/MainCommands.h"

#include "app/AppState.h"
#include "platform/Platform.h"
#include "reader/Controls.h"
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
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>

// The pictures are compiled into the user-interface library, where nothing refers to them; this
// registers them when the program starts, before any window asks for one.
static bool registerPictures()
{
    Q_INIT_RESOURCE(lectoria);
    return true;
}
[[maybe_unused]] static const bool g_picturesRegistered = registerPictures();

namespace {

struct ToolbarButton
{
    MainCommand command;
    int left;
    const char* tag;
    const char* themeIcon;
    const char* ownIcon;
};

// Left to right along the toolbar panel, in twips.
constexpr ToolbarButton kToolbar[] = {
    {MainCommand::Print, 0, "Print", "document-print", "print"},
    {MainCommand::PrintPreview, 390, "Print preview", "document-print-preview", "print-preview"},
    {MainCommand::LocateVerse, 840, "Locate book, chapter and verse", "go-jump", "locate"},
    {MainCommand::SearchNotes, 1230, "Search study notes", "edit-find", "note-search"},
    {MainCommand::AdvancedFind, 1620, "Advanced search", "system-search", "advanced-search"},
    {MainCommand::Query, 2070, "Query pages", "edit-find-replace", "query"},
    {MainCommand::UnQuery, 2460, "UnQuery pages", "edit-clear", "unquery"},
    {MainCommand::Options, 2940, "Options", "preferences-desktop-font", "options"},
    {MainCommand::FindPrevious, 6090, "Find previous", "go-previous", "find-previous"},
    {MainCommand::FindNext, 6480, "Find next", "go-next", "find-next"},
    {MainCommand::QuickHelp, 8715, "Help", "help-contents", "help"},
};

// The desktop theme's picture where the theme has one, else the project's own.
QIcon themedIcon(const ToolbarButton& b)
{
    return QIcon::fromTheme(QLatin1String(b.themeIcon),
                            QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(b.ownIcon))));
}

} // namespace

MainCommands::MainCommands(frmMain& window)
    : QObject(&window)
    , m_window(window)
{
    buildToolbar();
    buildMenus();
    buildPopup();
    for (QWidget* w : {static_cast<QWidget*>(m_window.txtNote), static_cast<QWidget*>(m_window.txtFind),
                       static_cast<QWidget*>(m_window.txtMain), static_cast<QWidget*>(m_window.cmbTestament)})
        w->installEventFilter(this);
    m_window.txtMain->viewport()->installEventFilter(this);
    m_window.txtMain->viewport()->setMouseTracking(true);
    m_window.txtMain->setContextMenuPolicy(Qt::NoContextMenu);
    m_window.centralWidget()->installEventFilter(this);
    m_window.centralWidget()->setMouseTracking(true);
    m_window.txtFind->setMouseTracking(true);
}

QIcon MainCommands::toolbarIcon(int index)
{
    for (const ToolbarButton& b : kToolbar)
        if (int(b.command) == index)
            return themedIcon(b);
    return {};
}

QString MainCommands::tag(int index)
{
    for (const ToolbarButton& b : kToolbar)
        if (int(b.command) == index)
            return QString::fromLatin1(b.tag);
    return {};
}

void MainCommands::buildToolbar()
{
    for (const ToolbarButton& b : kToolbar) {
        QToolButton* button = m_window.cmdMain[int(b.command)];
        const int side = b.command == MainCommand::Print ? 400 : 405;
        placeTwips(button, b.left, 0, side, side);
        button->setIcon(themedIcon(b));
        button->setIconSize(button->size() - QSize(6, 6));
        button->setAutoRaise(true);
        button->setToolTip(QString::fromLatin1(b.tag));
        button->setMouseTracking(true);
        button->installEventFilter(this);
        const MainCommand command = b.command;
        connect(button, &QToolButton::clicked, this, [this, command] { toolbarClicked(command); });
    }
    m_window.txtFind->setToolTip(QStringLiteral("Simple verse finder"));
    connect(m_window.txtFind, &QLineEdit::returnPressed, this, [this] { runToolbarButton(MainCommand::FindNext); });
}

void MainCommands::runToolbarButton(MainCommand button)
{
    m_window.cmdMain[int(button)]->click();
}

void MainCommands::toolbarClicked(MainCommand command)
{
    switch (command) {
    case MainCommand::UnQuery: m_window.UnQuery(); break;
    default: m_window.runCommand(command); break;
    }
}

QAction* MainCommands::item(QMenu* menu, std::vector<QAction*>& items, const QString& text, const QString& shortcut)
{
    QAction* action = menu->addAction(text);
    if (!shortcut.isEmpty()) {
        action->setShortcut(QKeySequence(shortcut));
        action->setShortcutContext(Qt::WindowShortcut);
        m_shortcutActions.push_back(action);
    }
    items.push_back(action);
    return action;
}

void MainCommands::separator(QMenu* menu, std::vector<QAction*>& items)
{
    items.push_back(menu->addSeparator());
}

void MainCommands::buildMenus()
{
    QMenuBar* bar = m_window.menuBar();
    const char* titles[] = {"&File", "&Edit", "&Search", "&Tools", "&Options", "&Help"};
    for (int i = 0; i < 6; ++i) {
        mnuMain[i] = bar->addMenu(QString::fromLatin1(titles[i]));
        mnuMain[i]->setObjectName(QStringLiteral("mnuMain%1").arg(i));
    }
    auto open = [this](MainCommand command) { return [this, command] { m_window.runCommand(command); }; };

    connect(item(mnuMain[0], mnuFile, QStringLiteral("&Print"), QStringLiteral("Ctrl+P")), &QAction::triggered, this,
            open(MainCommand::Print));
    connect(item(mnuMain[0], mnuFile, QStringLiteral("P&rint Setup")), &QAction::triggered, this,
            open(MainCommand::Print));
    separator(mnuMain[0], mnuFile);
    connect(item(mnuMain[0], mnuFile, QStringLiteral("&Export to Text File")), &QAction::triggered, this,
            open(MainCommand::Print));
    separator(mnuMain[0], mnuFile);
    connect(item(mnuMain[0], mnuFile, QStringLiteral("Export N&otes...")), &QAction::triggered, this,
            open(MainCommand::ExportNotes));
    connect(item(mnuMain[0], mnuFile, QStringLiteral("&Import Notes...")), &QAction::triggered, this,
            open(MainCommand::ImportNotes));
    connect(item(mnuMain[0], mnuFile, QStringLiteral("Res&tore Notes...")), &QAction::triggered, this,
            open(MainCommand::RestoreNotes));
    connect(item(mnuMain[0], mnuFile, QStringLiteral("Open &Bible...")), &QAction::triggered, this,
            open(MainCommand::OpenBible));
    connect(item(mnuMain[0], mnuFile, QStringLiteral("Import Bib&le...")), &QAction::triggered, this,
            open(MainCommand::ImportBible));
    separator(mnuMain[0], mnuFile);
    connect(item(mnuMain[0], mnuFile, QStringLiteral("E&xit"), QStringLiteral("Ctrl+X")), &QAction::triggered,
            &m_window, &QWidget::close);

    connect(item(mnuMain[1], mnuEdit, QStringLiteral("&Copy"), QStringLiteral("Ctrl+C")), &QAction::triggered, this,
            &MainCommands::copyFromMenu);

    auto press = [this](MainCommand button) { return [this, button] { runToolbarButton(button); }; };
    connect(item(mnuMain[2], mnuSearch, QStringLiteral("&Search (Query) for many pages"), QStringLiteral("Ctrl+S")),
            &QAction::triggered, this, press(MainCommand::Query));
    connect(item(mnuMain[2], mnuSearch, QStringLiteral("Find P&revious"), QStringLiteral("Ctrl+R")),
            &QAction::triggered, this, press(MainCommand::FindPrevious));
    connect(item(mnuMain[2], mnuSearch, QStringLiteral("Find &Next"), QStringLiteral("Ctrl+N")), &QAction::triggered,
            this, press(MainCommand::FindNext));
    connect(item(mnuMain[2], mnuSearch, QStringLiteral("Show &All Adjacent Pages"), QStringLiteral("Ctrl+A")),
            &QAction::triggered, this, press(MainCommand::UnQuery));
    separator(mnuMain[2], mnuSearch);
    connect(item(mnuMain[2], mnuSearch, QStringLiteral("Find text in your &notes"), QStringLiteral("Ctrl+Y")),
            &QAction::triggered, this, press(MainCommand::SearchNotes));
    separator(mnuMain[2], mnuSearch);
    connect(item(mnuMain[2], mnuSearch, QStringLiteral("&Go to Reference..."), QStringLiteral("Ctrl+G")),
            &QAction::triggered, this, open(MainCommand::GoToReference));
    connect(item(mnuMain[2], mnuSearch, QStringLiteral("&Back"), QStringLiteral("Alt+Left")), &QAction::triggered, this,
            open(MainCommand::Back));
    connect(item(mnuMain[2], mnuSearch, QStringLiteral("For&ward"), QStringLiteral("Alt+Right")), &QAction::triggered,
            this, open(MainCommand::Forward));

    connect(item(mnuMain[3], mnuTool, QStringLiteral("Make &Index"), QStringLiteral("Ctrl+I")), &QAction::triggered,
            this, open(MainCommand::Index));
    connect(item(mnuMain[3], mnuTool, QStringLiteral("&My Notes"), QStringLiteral("Ctrl+M")), &QAction::triggered, this,
            open(MainCommand::MyNotes));
    connect(item(mnuMain[3], mnuTool, QStringLiteral("S&tudy"), QStringLiteral("Ctrl+T")), &QAction::triggered, this,
            open(MainCommand::Study));

    connect(item(mnuMain[4], mnuOptions, QStringLiteral("&Main Text Font/Color")), &QAction::triggered, this,
            open(MainCommand::OptionsMainText));
    connect(item(mnuMain[4], mnuOptions, QStringLiteral("&Note Text Font/Color")), &QAction::triggered, this,
            open(MainCommand::OptionsNoteText));
    connect(item(mnuMain[4], mnuOptions, QStringLiteral("&Query Text Font Colors")), &QAction::triggered, this,
            open(MainCommand::OptionsQueryText));
    connect(item(mnuMain[4], mnuOptions, QStringLiteral("&General Output Settings"), QStringLiteral("Ctrl+O")),
            &QAction::triggered, this, open(MainCommand::OptionsGeneral));

    connect(item(mnuMain[5], mnuHelp, QStringLiteral("&Contents")), &QAction::triggered, this,
            open(MainCommand::HelpContents));
    separator(mnuMain[5], mnuHelp);
    connect(item(mnuMain[5], mnuHelp, QStringLiteral("&About")), &QAction::triggered, this, [this] {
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

void MainCommands::buildPopup()
{
    mnuPopText = new QMenu(QStringLiteral("PopText"), &m_window);
    mnuPopText->setObjectName(QStringLiteral("mnuPopText"));
    auto add = [this](const QString& text) {
        QAction* a = mnuPopText->addAction(text);
        mnuText.push_back(a);
        return a;
    };
    connect(add(QStringLiteral("Copy")), &QAction::triggered, this, &MainCommands::copyFromPopup);
    connect(add(QStringLiteral("Change How All Texts Look")), &QAction::triggered, this,
            [this] { m_window.runCommand(MainCommand::OptionsMainText); });
    mnuText.push_back(mnuPopText->addSeparator());
    connect(add(QStringLiteral("&Search (Query) for many verses")), &QAction::triggered, this,
            [this] { m_window.runCommand(MainCommand::Query); });
    mnuText.push_back(mnuPopText->addSeparator());
    connect(add(QStringLiteral("&Find text (Advanced)")), &QAction::triggered, this,
            [this] { m_window.runCommand(MainCommand::AdvancedFindFocused); });
    connect(add(QStringLiteral("Find text in your &notes")), &QAction::triggered, this,
            [this] { m_window.runCommand(MainCommand::NoteSearchFocused); });
}

void MainCommands::copyFromMenu()
{
    QTextCursor page = m_window.txtMain->textCursor();
    QTextCursor note = m_window.txtNote->textCursor();
    if (!page.hasSelection() && !note.hasSelection()) {
        Platform::instance().message(QStringLiteral("Please highlight some text first."), Platform::Icon::Information);
        return;
    }
    if (page.hasSelection()) {
        QApplication::clipboard()->setText(
            page.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(QChar::LineFeed)));
        page.setPosition(0);
        m_window.txtMain->setTextCursor(page);
    } else {
        QApplication::clipboard()->setText(
            note.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(QChar::LineFeed)));
        note.setPosition(0);
        m_window.txtNote->setTextCursor(note);
    }
}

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

void MainCommands::showCaptionTip(const QString& tag)
{
    QString reference;
    try {
        reference = m_window.VerseReference();
    } catch (const StoreError&) {
        return; // no verse to name
    }
    const QString tip = QStringLiteral("Lectoria [") + reference + QStringLiteral("] :") + tag;
    if (m_window.windowTitle() != tip)
        m_window.setWindowTitle(tip);
}

bool MainCommands::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The menus' shortcut keys win over the text boxes' own (Ctrl+C, Ctrl+X, Ctrl+A...).
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (QAction* a : m_shortcutActions)
            if (a->shortcut() == pressed)
                return true; // left unaccepted, so the shortcut reaches the menu
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == m_window.txtMain->viewport()) {
            if (mouse->buttons() & Qt::RightButton)
                mnuPopText->popup(mouse->globalPosition().toPoint());
        } else if (watched == m_window.txtFind) {
            showCaptionTip(QStringLiteral("Simple verse finder"));
        } else if (watched == m_window.centralWidget()) {
            m_window.hideFlyOut();
        } else {
            for (int i = 0; i < ToolbarButtonCount; ++i)
                if (watched == m_window.cmdMain[i])
                    showCaptionTip(tag(i));
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == m_window.txtMain->viewport())
            m_window.hideFlyOut();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
