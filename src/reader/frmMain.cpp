#include "reader/frmMain.h"

#include "app/AppState.h"
#include "app/ColourPresets.h"
#include "app/ReaderSession.h"
#include "app/SettingsChanges.h"
#include "app/VerseDatabaseFile.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "platform/ScreenPlace.h"
#include "platform/frmWorking.h"
#include "reader/Controls.h"
#include "reader/MainCommands.h"
#include "reader/MainLayout.h"
#include "reader/Navigation.h"
#include "reader/NoteWriter.h"
#include "reader/PageView.h"
#include "reader/PlaceKeeper.h"
#include "reader/VerseLinks.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <cmath>
#include <optional>

namespace {

// Gives the widget its object name and returns it with its own type, so that creating, naming and
// storing fit in one expression.
template<typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

frmMain::frmMain(ReaderSession& session, QWidget* parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_page(std::make_unique<PageView>(*this))
    , m_navigation(std::make_unique<Navigation>(*this))
    , m_notes(std::make_unique<NoteWriter>(*this))
    , m_layout(std::make_unique<MainLayout>(*this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Platform::applicationTitle());
    setWindowIcon(ownPicture(QStringLiteral("lectoria")));
    buildControls();
    m_commands = new MainCommands(*this);
    m_places = new PlaceKeeper(*this);
    setCommand(MainCommand::Back, [this] { m_places->goBack(); });
    setCommand(MainCommand::Forward, [this] { m_places->goForward(); });
    // Every commit of the settings shows the page anew: its styles, and the query words back in
    // the page style.
    connect(&settingsChanges(), &SettingsChanges::changed, this, &frmMain::displayStylesChanged);
    resize(twipsToPixelsX(9630), twipsToPixelsY(3465));
}

// Defined here, where the classes held by the unique pointers are complete and can be destroyed.
frmMain::~frmMain() = default;

void frmMain::buildControls()
{
    auto* surface = named(new QWidget(this), "surface");
    setCentralWidget(surface);

    pnlMain = named(new QWidget(surface), "pnlMain");
    placeTwips(pnlMain, 0, 0, 10935, 435);
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        cmdMain[i] = new QToolButton(pnlMain);
        cmdMain[i]->setObjectName(QStringLiteral("cmdMain%1").arg(i));
        cmdMain[i]->setFocusPolicy(Qt::NoFocus);
    }
    txtFind = named(new QLineEdit(pnlMain), "txtFind");
    placeTwips(txtFind, 3450, 25, 2640, 360);
    cmbTestament = named(new QComboBox(pnlMain), "cmbTestament");
    cmbTestament->addItems(
        {QStringLiteral("Entire Bible"), QStringLiteral("Only Old Test."), QStringLiteral("Only New Test.")});
    placeTwips(cmbTestament, 6930, 25, 1695, 315);

    txtMain = named(new PageBox(surface), "txtMain");
    txtMain->setReadOnly(true);
    txtMain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtMain->setAcceptRichText(false);
    txtMain->setLineWrapMode(QTextEdit::FixedPixelWidth);
    placeTwips(txtMain, 0, 525, 4110, 1170);

    SpinQuery = named(new SpinButton(surface), "SpinQuery");
    placeTwips(SpinQuery, 5985, 525, 330, 750);
    scrMain = named(new QScrollBar(Qt::Vertical, surface), "scrMain");
    scrMain->setSingleStep(1);
    scrMain->setPageStep(5);
    scrMain->setRange(2, 31155);
    scrMain->setFocusPolicy(Qt::TabFocus); // the arrow keys step it, PgUp and PgDn page it
    placeTwips(scrMain, 5985, 1260, 330, 1695);
    cmdFlyOut = named(new QPushButton(surface), "cmdFlyOut");
    placeTwips(cmdFlyOut, 4305, 840, 1590, 435);
    cmdFlyOut->hide();
    cmdSplitterBar = named(new SplitterBar(surface), "cmdSplitterBar");
    placeTwips(cmdSplitterBar, 0, 1680, 4530, 135);

    lblCurrentNote = named(new QLabel(QStringLiteral("Note for "), surface), "lblCurrentNote");
    QFont labelFont(QStringLiteral("MS Sans Serif"));
    labelFont.setPointSizeF(8.25);
    labelFont.setBold(true);
    lblCurrentNote->setFont(labelFont);
    QPalette labelPalette = lblCurrentNote->palette();
    // Blue, a light blue on a dark desktop.
    labelPalette.setColor(QPalette::WindowText,
                          isDarkPalette(labelPalette) ? QColor(0x79C0FF) : colorFromValue(0xFF0000));
    lblCurrentNote->setPalette(labelPalette);
    lblCurrentNote->move(twipsToPixelsX(105), twipsToPixelsY(1890));
    lblCurrentNote->adjustSize();

    // The translation read stands at the right end of the menu bar, clear of the page's controls.
    lblTranslation = named(new QLabel(this), "lblTranslation");
    lblTranslation->setContentsMargins(0, 0, twipsToPixelsX(120), 0);
    menuBar()->setCornerWidget(lblTranslation, Qt::TopRightCorner);

    // The status line says how many verses the last search found.
    auto* lblFound = named(new QLabel(this), "lblFound");
    statusBar()->addWidget(lblFound, 1);
    connect(&m_session.Found, &FoundVerses::changed, lblFound,
            [this, lblFound] { lblFound->setText(m_session.Found.countText()); });

    txtNote = named(new NoteBox(surface), "txtNote");
    txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette notePalette = txtNote->palette();
    notePalette.setColor(QPalette::Base, colorFromValue(0xFF0000));
    notePalette.setColor(QPalette::Text, Qt::white);
    txtNote->setPalette(notePalette);
    placeTwips(txtNote, 0, 2205, 4530, 540);

    // Names for assistive technology where no caption, label or tip gives one; the note's verse
    // is in the label above the box, which changes with every page.
    txtMain->setAccessibleName(QStringLiteral("Page of verses"));
    txtNote->setAccessibleName(QStringLiteral("Your note"));
    scrMain->setAccessibleName(QStringLiteral("Place in the text"));
    cmdSplitterBar->setAccessibleName(QStringLiteral("Divider between the page and the note"));

    scrMain->setTracking(false);
    connect(scrMain, &QScrollBar::valueChanged, this, [this](int v) { m_navigation->scrollChanged(v); });
    connect(scrMain, &QScrollBar::sliderMoved, this, [this](int v) { m_navigation->scrollDragged(v); });
    connect(SpinQuery, &SpinButton::stepForward, this, [this] { m_navigation->stepForward(); });
    connect(SpinQuery, &SpinButton::stepBack, this, [this] { m_navigation->stepBack(); });
    connect(cmbTestament, &QComboBox::currentIndexChanged, this, [this] { m_navigation->testamentShownChanged(); });
    connect(cmbTestament, &QComboBox::activated, this, [this](int i) { m_navigation->testamentChosen(i); });
    txtNote->setReadOnly(true); // until the first page binds it to a verse
    connect(txtNote, &NoteBox::edited, this, &frmMain::WriteNote);
    new NoteBoxLinks(*this, *txtNote); // Ctrl+click on a reference in the note goes there
    connect(cmdSplitterBar, &SplitterBar::dragged, this,
            [this](int y, Qt::MouseButtons b) { m_layout->splitterDragged(y, b); });
    connect(cmdSplitterBar, &SplitterBar::released, this, [this] { m_layout->splitterReleased(); });
}

void frmMain::Load()
{
    frmWorking::showWindow();
    Platform::instance().processEvents();
    ShowProgress(QStringLiteral("Assigning Settings"), 30);
    PlaceMainWindow();
    ShowProgress(QStringLiteral("Loading Databases"), 65);
    LoadDatabases();
    ShowProgress(QStringLiteral("Assigning Values"), 70);
    ShowProgress(QStringLiteral("Creating Screen"), 80);
    // The page is laid out once, when the steps that show it before the window is shown are done.
    struct HeldPage
    {
        PageView& page;
        explicit HeldPage(PageView& p)
            : page(p)
        {
            page.holdPage();
        }
        ~HeldPage() { page.releasePage(); }
        void release() { page.releasePage(); }
    } held(*m_page);
    UpDateBibleText();
    // From here on the page follows the reader session's cursor.
    connect(&m_session, &ReaderSession::cursorChanged, this, &frmMain::UpDateBibleText, Qt::UniqueConnection);
    m_places->start();
    connect(&m_session, &ReaderSession::databaseSwitched, this, &frmMain::translationSwitched, Qt::UniqueConnection);
    showTranslationTitle();
    ScreenSetup();
    FormatText();
    held.release();
    frmWorking::closeWindow();
}

void frmMain::displayStylesChanged()
{
    // Each step on its own: one that fails on the verse store or on a setting that is no number
    // is skipped, and the next one runs.
    const auto step = [](auto&& f) {
        try {
            f();
        } catch (const StoreError&) {
        } catch (const std::bad_optional_access&) {
        }
    };
    step([this] { MainFormResize(); });
    step([this] { UpDateBibleText(); });
    step([this] { FormatText(); });
}

void frmMain::translationSwitched()
{
    showTranslationTitle();
    m_navigation->databaseSwitched();
}

// Fits the translation's name into the room that the menus leave and shortens it with an ellipsis
// when it is too long; the tool tip holds the full name. It is run again after each resize and
// each switch of translation, because either changes the fit.
void frmMain::showTranslationTitle()
{
    const QString title = m_session.translationTitle();
    QMenuBar* bar = menuBar();
    // The menus are laid out with no name beside them, to measure the room they leave. Setting
    // the corner widget again lays the bar out anew: it does not follow its corner's text.
    lblTranslation->clear();
    bar->setCornerWidget(lblTranslation, Qt::TopRightCorner);
    // The right edge of the rightmost visible menu; hidden ones take no room.
    int menusRight = 0;
    for (QAction* menu : bar->actions())
        if (menu->isVisible())
            menusRight = std::max(menusRight, bar->actionGeometry(menu).right());
    const QMargins margins = lblTranslation->contentsMargins();
    // At 15 twips to the pixel, a bar 800 wide with menus up to 499 leaves 800 - 499 - 16 - 8 =
    // 277 pixels, where 16 is the gap and 8 the label's right margin. In a narrow window the
    // result can be negative, so it is raised to 0 below.
    const int room = bar->width() - menusRight - twipsToPixelsX(240) - margins.left() - margins.right();
    lblTranslation->setText(lblTranslation->fontMetrics().elidedText(title, Qt::ElideRight, std::max(0, room)));
    lblTranslation->setToolTip(title);
    bar->setCornerWidget(lblTranslation, Qt::TopRightCorner);
}

// The navigation is told after the page is rebuilt, so that it works from what is now shown. Code
// that wants a fresh page should call this method and not the one of PageView, which leaves the
// navigation out.
void frmMain::UpDateBibleText()
{
    m_page->UpDateBibleText();
    m_navigation->pageShown();
}

bool frmMain::WriteNote()
{
    return m_notes->WriteNote();
}

void frmMain::UnQuery()
{
    m_navigation->UnQuery();
}

void frmMain::hideFlyOut()
{
    m_navigation->hideFlyOut();
}

// Each command has one handler; setting it again replaces the earlier one.
void frmMain::setCommand(MainCommand command, std::function<void()> handler)
{
    m_handlers[command] = std::move(handler);
}

void frmMain::whenClosing(QObject* context, std::function<void()> handler)
{
    connect(this, &frmMain::closing, context, std::move(handler));
}

void frmMain::runCommand(MainCommand command)
{
    const auto found = m_handlers.find(command);
    // A command with no handler does nothing. The second test matters because calling an empty
    // std::function throws.
    if (found != m_handlers.end() && found->second)
        found->second();
}

void frmMain::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

QString frmMain::findText() const
{
    return txtFind->text();
}

void frmMain::focusFindBox()
{
    txtFind->setFocus();
}

QPlainTextEdit& frmMain::noteBox()
{
    return *txtNote;
}

int frmMain::testament() const
{
    return cmbTestament->currentIndex();
}

QString frmMain::testamentText() const
{
    return cmbTestament->currentText();
}

void frmMain::showTestament(int index)
{
    cmbTestament->setCurrentIndex(index);
}

ReaderWindow::ScrollBar frmMain::scrollBar() const
{
    return {scrMain->minimum(), scrMain->maximum(), scrMain->value()};
}

void frmMain::setScrollBar(int minimum, int maximum, int value)
{
    m_navigation->setScrollGuarded(minimum, maximum, value);
}

QIcon frmMain::commandIcon(MainCommand command) const
{
    const int index = int(command);
    return index >= 0 && index < ToolbarButtonCount && cmdMain[size_t(index)] ? cmdMain[size_t(index)]->icon()
                                                                              : QIcon();
}

void frmMain::ColorText()
{
    m_page->ColorText();
}

void frmMain::HighlightFindButton()
{
    m_page->HighlightFindButton();
}

void frmMain::FormatText()
{
    m_page->FormatText();
}

QString frmMain::VerseReference()
{
    return m_page->VerseReference();
}

void frmMain::PlaceMainWindow()
{
    // A saved place or size that no screen can show (a damaged settings file, a screen that has
    // gone) is brought back within reach: at most twice the size of the whole desktop, and at
    // least a corner of the window on one of its screens. A place on any screen of the desktop,
    // not only the primary one, is kept.
    const AppSettings& a = appState().Settings;
    // The settings hold twips and the screens are measured in pixels: at 15 twips to the pixel, a
    // WindowLeft of 1500 becomes 100.
    const QRect saved(twipsToPixelsX(a.WindowLeft), twipsToPixelsY(a.WindowTop), twipsToPixelsX(a.WindowWidth),
                      twipsToPixelsY(a.WindowHeight));
    const QRect place = placeOnScreens(saved, Platform::instance().desktopScreens());
    move(x(), place.y());
    move(place.x(), y());
    resize(place.width(), height());
    resize(width(), place.height());
}

// Finds the default database file, then opens either the translation chosen last or that file. A
// default file must be found even when another translation is going to be read. The two failures
// that end the program have their own exit codes: 1 when no file is found, 2 when the file cannot
// be opened.
void frmMain::LoadDatabases()
{
    ReaderSession& s = session();
    const CandidateFolders folders = Platform::instance().candidateFolders();
    // Tried in this order, and the first hit wins. Folder and file name are joined without a
    // separator, so each folder has to end in one.
    const QString candidates[] = {QString(), appState().Settings.DataPath, folders.userData, folders.secondLectoria};
    // A file given as override skips the search altogether; if it is missing, that shows only when
    // it is opened below.
    QString file = appState().DatabaseOverride;
    for (const QString& folder : candidates) {
        if (!file.isEmpty())
            break;
        if (FileExists(folder + appState().DatabaseFileName)) {
            file = folder + appState().DatabaseFileName;
            break;
        }
    }
    if (file.isEmpty()) {
        Platform::instance().message(QStringLiteral("You MUST have BIBLE.MDB on this system. Make sure it is in ") +
                                         appState().Settings.DataPath,
                                     Platform::Icon::Exclamation);
        Platform::instance().exitNow(1);
    }
    // The translation chosen last, when it is still there; else the King James Version. A file
    // named on the command line is read in its place, for that run only.
    const QString bible = appState().Settings.Bible;
    // The chosen translation is looked up under DataPath, so a name that starts with a slash is
    // passed over and the default file is read.
    if (appState().DatabaseOverride.isEmpty() && !bible.isEmpty() && !bible.startsWith(QLatin1Char('/')) &&
        FileExists(appState().Settings.DataPath + bible)) {
        try {
            s.openDatabase(openVerseDatabase(appState().Settings.DataPath + bible));
            return;
        } catch (const StoreError&) {
            // The choice is forgotten, so the setting does not name a translation that is not
            // being read, and control falls through to the default file.
            appState().Settings.Bible.clear();
        }
    }
    try {
        s.openDatabase(openVerseDatabase(file));
    } catch (const StoreError& e) {
        // The progress window is closed first, so that it does not stand beside the error message.
        frmWorking::closeWindow();
        Platform::instance().message(
            QStringLiteral("The verse database %1 cannot be opened.\n\n%2").arg(file, e.description()),
            Platform::Icon::Critical);
        Platform::instance().exitNow(2);
    }
}

void frmMain::ScreenSetup()
{
    MainFormResize();
    // Setting the index from code does not send activated, and sends nothing at all when the index
    // is already 0. The testament is therefore chosen explicitly on the next line.
    cmbTestament->setCurrentIndex(0);
    ChooseTestament(0);
    AssignFontSettings();
}

void frmMain::AssignFontSettings()
{
    // Lets events queued by the layout and the testament choice run before Load() goes on to
    // FormatText().
    Platform::instance().processEvents();
}

void frmMain::ChooseTestament(int index)
{
    m_navigation->chooseTestament(index);
}

void frmMain::MainFormResize()
{
    m_layout->MainFormResize();
}

void frmMain::showEvent(QShowEvent* event)
{
    // The smallest outer size, 5000 by 5000 twips; the window system keeps the window from
    // being made smaller and a size set from code is raised to it.
    const Platform& p = Platform::instance();
    const int smallestWidth = int(std::ceil(MainLayout::SmallestTwips / p.twipsPerPixelX()));
    const int smallestHeight = int(std::ceil(MainLayout::SmallestTwips / p.twipsPerPixelY()));
    setMinimumSize(smallestWidth - 8,
                   smallestHeight - 48 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    QMainWindow::showEvent(event);
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Pending events run before the layout, so another resize may be handled inside this call.
    // Code added here has to allow for being entered again.
    Platform::instance().processEvents();
    MainFormResize();
    showTranslationTitle();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Unsaved note text is dealt with before closing() is sent, while whatever listens to that
    // signal has not yet acted. The close is then accepted in every case.
    m_notes->rescueUnsaved();
    Q_EMIT closing();
    event->accept();
}
