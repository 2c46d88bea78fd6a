/*
 * Builds a small dialog that copies the main window's toolbar, where a click on a button puts an
 * explanation in a label instead of running the command. showQuickHelp is the way in; the
 * constructor lays out the controls and connects them. One index ties together a button's picture,
 * tooltip, text and slot in cmdMain. Ok and Escape lead back to the main window, while More Help
 * opens the help viewer there and closes the dialog.
 */
#include "help/frmHelp.h"

#include "app/AppState.h"
#include "help/HelpViewer.h"
#include "platform/Platform.h"
#include "platform/SingleWindow.h"
#include "platform/frmWorking.h"
#include "reader/Controls.h"
#include "reader/MainCommands.h"
#include "reader/ReaderWindow.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

SingleWindow<frmHelp> g_quickHelp;

// These sizes are in twips, 1/1440 of an inch; the constructor converts the window's to pixels.
constexpr int WindowWidth = 6225;
constexpr int WindowHeight = 4830;
constexpr int ButtonSide = 405;

// The buttons left to right, in the order of the main window's toolbar.
constexpr int ToolbarOrder[] = {0, 1, 2, 3, 4, 5, 6, 9, 7, 8};

} // namespace

// Takes the button's command index, not its place from the left; an index outside 0 to 9 gives an
// empty text.
QString frmHelp::buttonText(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral(
            "Allows you to print, export or send any number of verses as an e-mail. You can choose from printing only "
            "the current page of verses, or any number. To limit the choice of verse, try clicking on the query "
            "button. This will allow you to tell Lectoria which verses to show.");
    case 1: return QStringLiteral("Allows you to have a view of what you wish to print. Also know as print preview.");
    case 2:
        return QStringLiteral(
            "Book, chapter and verse finder. If you want to jump to a particular Book, chapter or verse, click here. "
            "It is often faster to use this option than scroll down to the verse of choice.");
    case 3:
        return QStringLiteral(
            "Seach Notes. If you are looking for a particular set of notes you wrote and forgot to which verse they "
            "are attached, click on this button.");
    case 4:
        return QStringLiteral(
            "Advanced Search. Gives you greater control over which verse to find. Supports three levels of searching "
            "with and/or operators.");
    case 5:
        return QStringLiteral(
            "Query. To look at only those verse which match a number of conditions, click here. Once you tell "
            "Lectoria what to look for, only those verses will be displayed.");
    case 6: return QStringLiteral("UnQuery. To return all your verses after a query.");
    case 7:
        return QStringLiteral(
            "Find Previous. Finds the previous verse with the text you entered into the text box on the main command "
            "bar of the main screen.");
    case 8:
        return QStringLiteral(
            "Find Next. Finds the next verse with the text you entered into the text box on the main command bar of "
            "the main screen.");
    case 9:
        return QStringLiteral(
            "Options. Allows you to change many of the colors, size, speed and display properties of Lectoria. Good "
            "if you need the text to be brighter or larger.");
    default: return {};
    }
}

QString frmHelp::spinText()
{
    return QStringLiteral("Single Verse Scroll. Move through the Bible one verse at a time.");
}

frmHelp* frmHelp::showQuickHelp(ReaderWindow& main)
{
    // A window that has closed is hidden until it is deleted; the next command loads a new one.
    frmHelp* help = g_quickHelp.get([&main] { return new frmHelp(main); });
    // For a window that is already open, raising and activating it brings it to the front.
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

// The dialog is a child of the main window's widget, so Qt deletes it with that widget at the
// latest. Frame1 is made first because the other controls are its children, with positions counted
// from its corner.
frmHelp::frmHelp(ReaderWindow& main)
    : QDialog(&main.widget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmHelp"));
    // Closing the window by whatever way deletes it, so a pointer got from showQuickHelp must not
    // be kept.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Quick Help"));
    setFixedSize(twipsToPixelsX(WindowWidth), twipsToPixelsY(WindowHeight));

    Frame1 = placed(new QGroupBox(QStringLiteral("Choose the command you want help with"), this),
                    QStringLiteral("Frame1"), 105, 105, 6015, 4620);
    int left = 120;
    // The place follows the loop and the identity follows the index: index 9 comes eighth, at 120
    // + 7 * 450 = 3270, and index 8 last, at 4170.
    for (const int index : ToolbarOrder) {
        QToolButton* button =
            placed(new QToolButton(Frame1), QStringLiteral("cmdMain%1").arg(index), left, 300, ButtonSide, ButtonSide);
        // The same picture as the main window's button of this index.
        button->setIcon(main.commandIcon(MainCommand(index)));
        // Taken from the button's size, so this has to come after the button is placed.
        button->setIconSize(button->size() - QSize(6, 6));
        button->setToolTip(MainCommands::tag(index));
        // The index is captured by value, since the loop variable is gone when the click comes.
        connect(button, &QToolButton::clicked, this, [this, index] { lblHelp->setText(buttonText(index)); });
        cmdMain[index] = button;
        // A step of 450 leaves a gap of 45 between buttons 405 wide.
        left += 450;
    }
    SpinQuery = placed(new SpinButton(Frame1), QStringLiteral("SpinQuery"), 5535, 300, 300, ButtonSide);
    // Both directions show the same text, as one explanation covers the whole spin button.
    connect(SpinQuery, &SpinButton::stepBack, this, [this] { lblHelp->setText(spinText()); });
    connect(SpinQuery, &SpinButton::stepForward, this, [this] { lblHelp->setText(spinText()); });

    lblHelp = placed(new QLabel(Frame1), QStringLiteral("lblHelp"), 120, 840, 5775, 2940);
    lblHelp->setFrameShape(QFrame::Box);
    lblHelp->setFrameShadow(QFrame::Plain);
    lblHelp->setWordWrap(true);
    lblHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHelp->setMargin(4);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(12);
    lblHelp->setFont(font);
    QPalette black = lblHelp->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    lblHelp->setPalette(black);

    cmdOK = placed(new QPushButton(QStringLiteral("&Ok"), Frame1), QStringLiteral("cmdOK"), 3255, 3975, 1215, 435);
    cmdHelp =
        placed(new QPushButton(QStringLiteral("More &Help"), Frame1), QStringLiteral("cmdHelp"), 4680, 3975, 1215, 435);
    connect(cmdOK, &QPushButton::clicked, this, &frmHelp::okClicked);
    connect(cmdHelp, &QPushButton::clicked, this, &frmHelp::moreHelpClicked);

    // Comes after the fixed size is set, since centring depends on the window's size.
    CentreWindow(this);
}

// Catches a plain Escape before QDialog does, whose own handling would reject the dialog without
// going through okClicked. Escape with a modifier and other keys go to the base class.
void frmHelp::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmHelp::okClicked()
{
    // With WA_DeleteOnClose, close() only schedules the deletion, so m_main can still be used in
    // the lines below.
    close();
    m_main.widget().show();
    m_main.widget().raise();
    m_main.widget().activateWindow();
}

// The viewer belongs to the main window and not to this dialog, so it stays open when the dialog
// goes. The result is not looked at: the dialog also closes when the file could not be shown and a
// message said why.
void frmHelp::moreHelpClicked()
{
    // The data folder's help file, whether or not the help file found at start-up lies there.
    HelpViewer::showContents(m_main.widget(), appState().Settings.DataPath + helpFileName());
    close();
}
