/*
 * Fills the Text Output dialog from the saved display settings and, when an output button is
 * pressed, writes the choices back and runs the report. The constructor builds the controls, loads
 * the settings and only then connects the handlers. Print, Export and E-Mail all lead to output(),
 * which checks the passage, shows its message if it has one, saves the choices, runs the report
 * and closes the dialog. The choices reach the report through the display settings, so they must
 * be saved before PrintReport() runs. m_outputting is set throughout and turns a second press
 * away.
 */
#include "output/frmPrintSetup.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/Settings.h"
#include "output/OutputRun.h"
#include "output/StagingTable.h"
#include "platform/Platform.h"
#include "platform/SingleWindow.h"
#include "platform/frmWorking.h"
#include "reader/ReaderWindow.h"
#include "reader/StatusTips.h"
#include "reader/StayInFront.h"
#include "store/StoreError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

// Positions and sizes are kept in twips, 1440 to the inch, and become pixels only where a widget
// is placed.
constexpr int DialogWidth = 4830;
// The extents of a chapter, a book and a typed passage take four rows of 360 twips more than the
// three extents of the current page and the found verses did.
constexpr int ExtraHeight = 1440;
// 5370 + 1440 = 6810 twips. The frame of the extents grows by ExtraHeight, and Cancel and the help
// line move down by it, so a new row of extents means changing ExtraHeight alone besides the rows
// themselves.
constexpr int DialogHeight = 5370 + ExtraHeight;
constexpr int FontSizeFrameWidth = 2655;
constexpr int SampleTop = 720;

// A push button whose caption wraps onto more lines when it is wider than the button.
class WrappingButton : public QPushButton
{
public:
    WrappingButton(const QString& text, QWidget* parent)
        : QPushButton(text, parent)
    {
    }

protected:
    // Draws in two steps: the style paints an empty button, then the caption goes on top with word
    // wrap.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The caption is kept before the option's text is cleared. Left in the option, it would be
        // painted a second time, on one line, by the style.
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        // Two pixels are taken off the left and right of the contents area so that wrapped lines
        // keep clear of the frame.
        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 0, -2, 0);
        style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, option.palette,
                              isEnabled(), caption, QPalette::ButtonText);
        // The focus frame follows the narrowed caption area and is drawn last, so the caption
        // cannot cover it.
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = area;
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

// A whole number of a setting within [low, high], or nothing.
std::optional<int> settingInRange(const QString& value, int low, int high)
{
    // Both ends of the range count: for 8 to 20, a saved "20" gives 20 and "21" gives nothing.
    // Text that is not a whole number gives nothing too, and the caller then leaves its control
    // alone.
    const std::optional<qint32> n = valueAsInt32(value);
    if (!n || *n < low || *n > high)
        return std::nullopt;
    return *n;
}

// Shared by all calls of showDialog(), so that a second command finds the dialog that is already
// open.
SingleWindow<frmPrintSetup> g_printSetup;

} // namespace

// The main window is the parent and so owns the dialog until it closes. The window flags ask for a
// title bar without a close button, which leaves Cancel and Escape as the dialog's own ways out.
frmPrintSetup::frmPrintSetup(ReaderWindow& main)
    : QDialog(&main.widget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmPrintSetup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Text Output"));
    setModal(false);
    setFixedSize(twipsToPixelsX(DialogWidth), twipsToPixelsY(DialogHeight));
    // Set before the controls are made, because buildControls() measures the text of lblSample and
    // lblNoSearch to size them.
    setFont(dialogFont(8.25, true));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    grey.setColor(QPalette::WindowText, Qt::black); // also on a dark desktop, whose text is light
    // Setting WindowText without naming a group made it black for disabled controls as well, so
    // the disabled colours have to be set after it. Otherwise the captions of switched-off extents
    // would look available.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        grey.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    setPalette(grey);
    setAutoFillBackground(true);

    // The order matters. loadSettings() needs the controls, and the handlers come last so that
    // putting saved values into the scroll bars does not show their help texts as if the user had
    // moved them.
    buildControls();
    CentreWindow(this);
    loadSettings();
    connectHandlers();
}

// Defined here because the header only declares StayInFront, and destroying the unique_ptr needs
// the complete type.
frmPrintSetup::~frmPrintSetup() = default;

// placed() takes left, top, width and height in twips, relative to the parent widget. The radio
// buttons of each frame share a parent, so Qt keeps one choice in each frame without disturbing
// the other.
void frmPrintSetup::buildControls()
{
    fraPrintFontSize = placed(new QGroupBox(QStringLiteral("Font Size"), this), QStringLiteral("fraPrintFontSize"), 120,
                              120, FontSizeFrameWidth, 1215);
    size = placed(new QScrollBar(Qt::Horizontal, fraPrintFontSize), QStringLiteral("size"), 240, 360, 2175, 255);
    // The same limits as loadSettings() accepts for PrintFontSize; change both together.
    size->setRange(8, 20);
    size->setSingleStep(1);
    size->setPageStep(1);
    size->setValue(8);
    lblSample = new QLabel(fraPrintFontSize);
    lblSample->setObjectName(QStringLiteral("lblSample"));
    lblSample->setAlignment(Qt::AlignCenter);
    lblSample->setAutoFillBackground(false);
    // No handler is connected yet, so the sample is drawn by hand for the starting value.
    showSample(size->value());

    Frame1 =
        placed(new QGroupBox(QStringLiteral("Page Margins"), this), QStringLiteral("Frame1"), 120, 1560, 2655, 1095);
    OptMargin[0] = placed(new QRadioButton(QStringLiteral("Minimum Margin Size"), Frame1), QStringLiteral("OptMargin0"),
                          240, 360, 2175, 255);
    OptMargin[1] = placed(new QRadioButton(QStringLiteral("1 Inch Standard"), Frame1), QStringLiteral("OptMargin1"),
                          240, 720, 2175, 255);

    Frame2 = placed(new QGroupBox(QStringLiteral("Number of Pages to Print"), this), QStringLiteral("Frame2"), 120,
                    2880, 2655, 2055 + ExtraHeight);
    // From the top: the extents read from the page and the verse table, the passage's box, then
    // the extents of the found verses with their number.
    struct Extent
    {
        // Both the place in optNumPrintedPages and the number saved in the settings, which is not
        // the order on screen: "All Found Verses" is 1 but stands fifth. Rows may be moved, but an
        // index must not change or saved choices would select another extent.
        int index;
        const char* caption;
        // In twips from the top of Frame2. The step from 1440 to 2160 is twice the usual 360 to
        // leave room for txtPassage, which reaches from 1740 to 2055.
        int top;
    };
    const Extent extents[] = {{ExtentCurrentPage, "Current Page of Verses", 360},
                              {ExtentChapter, "Chapter of This Page", 720},
                              {ExtentBook, "Book of This Page", 1080},
                              {ExtentPassage, "This Passage:", 1440},
                              {ExtentAllFound, "All Found Verses", 2160},
                              {ExtentFirstFound, "Just These Verses...", 2520}};
    for (const Extent& e : extents)
        optNumPrintedPages[e.index] =
            placed(new QRadioButton(QString::fromLatin1(e.caption), Frame2),
                   QStringLiteral("optNumPrintedPages%1").arg(e.index), 240, e.top, 2175, 255);
    // The choice that remains when the saved extent is out of range.
    optNumPrintedPages[0]->setChecked(true);
    txtPassage = placed(new QLineEdit(Frame2), QStringLiteral("txtPassage"), 480, 1740, 2055, 315);
    txtPassage->setFont(dialogFont(8.25, false));
    txtPassage->setMaxLength(200);
    txtPassage->setPlaceholderText(QStringLiteral("Romans 5:1-8:39"));
    // The box is created after all the radio buttons, so without this the Tab key would reach it
    // only after the extents below it.
    QWidget::setTabOrder(optNumPrintedPages[ExtentPassage], txtPassage);
    // The run of blanks in the text is a gap for lblNumPagesToPrint, which lies over this label
    // and is raised to stay in front. Moving or rewording one means adjusting the other.
    lblPrint = placed(new QLabel(QStringLiteral("The first            found verses."), Frame2),
                      QStringLiteral("lblPrint"), 240, 2880, 2295, 255);
    lblPrint->setFont(dialogFont(8.25, false));
    lblNumPagesToPrint = placed(new QLabel(Frame2), QStringLiteral("lblNumPagesToPrint"), 840, 2880, 495, 255);
    lblNumPagesToPrint->setAlignment(Qt::AlignCenter);
    QPalette blue = lblNumPagesToPrint->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblNumPagesToPrint->setPalette(blue);
    lblNumPagesToPrint->raise();
    scrNumPagesToPrint =
        placed(new QScrollBar(Qt::Horizontal, Frame2), QStringLiteral("scrNumPagesToPrint"), 240, 3120, 2055, 255);
    // The same limits as loadSettings() accepts for NumPagesToPrint.
    scrNumPagesToPrint->setRange(1, 100);
    scrNumPagesToPrint->setSingleStep(1);
    scrNumPagesToPrint->setPageStep(5);
    scrNumPagesToPrint->setValue(1);
    // The value changes when the thumb is let go; while it is dragged only the number follows it.
    scrNumPagesToPrint->setTracking(false);
    showNumber(scrNumPagesToPrint->value());

    cmdPrint =
        placed(new QPushButton(QStringLiteral("&Print"), this), QStringLiteral("cmdPrint"), 2880, 240, 1815, 495);
    // Enter prints from anywhere in the dialog. The other three buttons have autoDefault switched
    // off further down, so they do not take over Enter when they get the focus.
    cmdPrint->setDefault(true);
    cmdPrint->setAutoDefault(true);
    cmdExport = placed(new QPushButton(QStringLiteral("&Export to Text File"), this), QStringLiteral("cmdExport"), 2880,
                       840, 1815, 495);
    cmdEMail = placed(new WrappingButton(QStringLiteral("E-Mail these verses to a friend."), this),
                      QStringLiteral("cmdEMail"), 2880, 1440, 1815, 495);
    lblNoSearch =
        placed(new QLabel(QStringLiteral("The Bible has not been queried yet, so there are no found verses "
                                         "to print. Press the QUERY button on the main screen to do a query."),
                          this),
               QStringLiteral("lblNoSearch"), 2880, 2520, 1860, 1380);
    lblNoSearch->setWordWrap(true);
    lblNoSearch->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette darkBlue = lblNoSearch->palette();
    darkBlue.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblNoSearch->setPalette(darkBlue);
    // Hidden until loadSettings() finds that there is no active query.
    lblNoSearch->hide();
    cmdCancel = placed(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdCancel"), 2880,
                       4440 + ExtraHeight, 1815, 495);
    // Where the stand-in face needs more lines than the original, the note grows downwards
    // into the free space above Cancel.
    const int needed = lblNoSearch->heightForWidth(lblNoSearch->width());
    // At 15 twips to the pixel the note is 92 pixels high and Cancel starts 224 below its top. A
    // text needing 110 pixels gets 110, while one needing 250 is held to 220, which keeps 4 pixels
    // free above Cancel.
    if (needed > lblNoSearch->height())
        lblNoSearch->resize(lblNoSearch->width(), std::min(needed, cmdCancel->y() - lblNoSearch->y() - 4));
    for (QPushButton* b : {cmdExport, cmdEMail, cmdCancel})
        b->setAutoDefault(false);

    // The help line belongs to tips, so tips has to exist before the line is placed and before any
    // control is watched.
    tips = new StatusTips(this, QString());
    // The callback reads m_outputting each time it is called, so it follows the state of the
    // output and not the value at this moment.
    m_stayInFront = std::make_unique<StayInFront>(this, [this] { return m_outputting; });
    help = tips->line();
    const int helpTop = twipsToPixelsY(5025 + ExtraHeight);
    // The line takes the full width and all that is left below 6465 twips, which relies on the
    // fixed size set in the constructor.
    help->setGeometry(0, helpTop, twipsToPixelsX(DialogWidth), height() - helpTop);
    tips->watch(OptMargin[0], QStringLiteral("The printout has the smallest margin"));
    tips->watch(OptMargin[1], QStringLiteral("The printout has a 1'' margin"));
    tips->watch(optNumPrintedPages[0], QStringLiteral("Output only the current page"));
    tips->watch(optNumPrintedPages[1], QStringLiteral("Output all found pages"));
    tips->watch(optNumPrintedPages[2], QStringLiteral("Output just the number of pages in blue"));
    tips->watch(optNumPrintedPages[3], QStringLiteral("Output the chapter the page starts in"));
    tips->watch(optNumPrintedPages[4], QStringLiteral("Output the book the page starts in"));
    tips->watch(optNumPrintedPages[5], QStringLiteral("Output the passage typed below"));
    tips->watch(txtPassage, QStringLiteral("A passage, as in Ps 23 or Romans 5:1-8:39"));
    tips->watch(cmdExport, QStringLiteral("Exports to a text file selected texts"));
    tips->watch(cmdEMail, QStringLiteral("E-Mails to a friend selected texts"));
    tips->watch(cmdCancel, QStringLiteral("Closes this screen"));
    // The Print button gets its help text through eventFilter() on a mouse press instead of
    // through watch().
    cmdPrint->installEventFilter(this);
}

// The font and text are set first, then the label is fitted to them, and only then is it placed,
// since both coordinates depend on its new size.
void frmPrintSetup::showSample(int points)
{
    QFont arial;
    arial.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")});
    arial.setPointSizeF(points);
    arial.setBold(false);
    lblSample->setFont(arial);
    lblSample->setText(QLatin1Char(' ') + QString::number(points) + QStringLiteral(" Point Font"));
    lblSample->adjustSize();
    // Sized to its text and centred in the frame; the largest samples rise a little so that
    // they stay within it.
    const int centre = twipsToPixelsX(FontSizeFrameWidth) / 2;
    // With 15 twips to the pixel the frame is 81 pixels high and the usual top is 48. A label 20
    // high stays at 48, because 81 - 20 - 2 = 59 is larger; one 35 high moves up to 44.
    const int top = std::min(twipsToPixelsY(SampleTop), fraPrintFontSize->height() - lblSample->height() - 2);
    lblSample->move(centre - lblSample->width() / 2, top);
}

void frmPrintSetup::showNumber(int number)
{
    lblNumPagesToPrint->setText(QLatin1Char(' ') + QString::number(number));
}

// Runs before the handlers are connected, so the sample and the number are refreshed by hand next
// to each setValue().
void frmPrintSetup::loadSettings()
{
    const DisplaySettings& d = appState().Display;
    // Each step on its own: a saved value out of range leaves its control as it was.
    if (const auto points = settingInRange(d.PrintFontSize, 8, 20)) {
        size->setValue(*points);
        showSample(*points);
    }
    // Any value other than 1 selects the one-inch margin. One of the two buttons is therefore
    // always checked after loading.
    if (valueAsNumber(d.PrintPaperMarginSize) == 1)
        OptMargin[0]->setChecked(true);
    else
        OptMargin[1]->setChecked(true);
    if (const auto number = settingInRange(d.NumPagesToPrint, 1, 100)) {
        scrNumPagesToPrint->setValue(*number);
        showNumber(*number);
    }
    txtPassage->setText(d.PrintPassage);
    if (const auto extent = settingInRange(d.OptionNumPagesToPrint, 0, OutputExtentCount - 1))
        optNumPrintedPages[*extent]->setChecked(true);
    if (!m_main.session().QueryActive) {
        // Without a query there are no found verses; the other extents stay.
        scrNumPagesToPrint->hide();
        lblPrint->hide();
        lblNumPagesToPrint->hide();
        lblNoSearch->show();
        // A saved choice of found verses falls back to the current page. This has to follow the
        // loading of the extent above, and disabling alone would not do, because a disabled radio
        // button stays checked and would still be read by output().
        if (optNumPrintedPages[ExtentAllFound]->isChecked() || optNumPrintedPages[ExtentFirstFound]->isChecked())
            optNumPrintedPages[0]->setChecked(true);
        optNumPrintedPages[ExtentAllFound]->setEnabled(false);
        optNumPrintedPages[ExtentFirstFound]->setEnabled(false);
    }
}

// textEdited fires only for the user's own typing, not for setText(), so filling in the saved
// passage can never select the passage extent. For the number of verses, sliderMoved covers
// dragging and valueChanged covers the final value and the arrow keys.
void frmPrintSetup::connectHandlers()
{
    connect(size, &QScrollBar::valueChanged, this, [this](int value) {
        showSample(value);
        tips->show(QStringLiteral("Changes the size of the printed font"));
    });
    connect(scrNumPagesToPrint, &QScrollBar::sliderMoved, this, [this](int value) { showNumber(value); });
    connect(scrNumPagesToPrint, &QScrollBar::valueChanged, this, [this](int value) {
        showNumber(value);
        optNumPrintedPages[2]->setEnabled(true);
        tips->show(QStringLiteral("Indicates the number of pages to output"));
    });
    // Typing a passage chooses it.
    connect(txtPassage, &QLineEdit::textEdited, this, [this] { optNumPrintedPages[ExtentPassage]->setChecked(true); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { output({}); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { output(exportMessage()); });
    connect(cmdEMail, &QPushButton::clicked, this, [this] { output(eMailMessage()); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

// Returns null while an output is running, so a caller must check the result before using it.
// Otherwise it returns the one open dialog, made now if need be.
frmPrintSetup* frmPrintSetup::showDialog(ReaderWindow& main)
{
    if (outputRunning())
        return nullptr;
    // A dialog that has closed is hidden until it is deleted; the next command loads a new one.
    frmPrintSetup* dialog = g_printSetup.get([&main] { return new frmPrintSetup(main); });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

// Only the text of a message: the export itself is started by the user in the preview window, as
// the mail is for eMailMessage().
QString frmPrintSetup::exportMessage()
{
    return QStringLiteral("To export to a text file do this: ") + QStringLiteral("\n\n") +
           QStringLiteral("1. Click on this OK button...yes, this OK button. Then,") + QLatin1Char('\n') +
           QStringLiteral("2. Click on the small brown suitcase on the bottom of the next screen.");
}

QString frmPrintSetup::eMailMessage()
{
    return QStringLiteral("To e-mail this to a friend do this: ") + QStringLiteral("\n\n") +
           QStringLiteral("1. Click on this OK button...yes, this OK button. Then,") + QLatin1Char('\n') +
           QStringLiteral("2. Click on the small envelope on the bottom of the next screen.");
}

// An empty message, as sent by Print, goes straight to the report without a message box.
void frmPrintSetup::output(const QString& message)
{
    if (m_outputting)
        return;
    // Set before anything that may show a message box, since events can arrive while one is open.
    // It is cleared only when the passage is refused; after a successful check the dialog is on
    // its way to closing and stays locked.
    m_outputting = true;
    if (!passageHasVerses()) {
        m_outputting = false;
        return;
    }
    if (!message.isEmpty())
        Platform::instance().message(message, Platform::Icon::Information);
    // runPrintReport() is handed none of the dialog's choices, so this has to come before
    // PrintReport().
    SavePrintSettings();
    PrintReport(0, QString());
    close();
}

// Chapter, book and typed passage are looked up before anything is saved or hidden. The other
// extents, and the case that no button is checked (extent -1), pass without a lookup.
bool frmPrintSetup::passageHasVerses()
{
    int extent = -1;
    for (int i = 0; i < OutputExtentCount; ++i)
        if (optNumPrintedPages[i]->isChecked())
            extent = i;
    if (!isPassageExtent(extent))
        return true;
    QString problem;
    try {
        // A failing database is reported in the same way as a passage without verses: both leave
        // text in problem, and the dialog stays open.
        problem = passageRange(m_main.session(), extent, txtPassage->text()).error;
    } catch (const StoreError& e) {
        problem = outputErrorPrefix() + QStringLiteral("\n\n") + e.description();
    }
    if (problem.isEmpty())
        return true;
    Platform::instance().message(problem, Platform::Icon::Exclamation);
    // Only the typed passage can be corrected in the box; for a chapter or book the focus stays
    // where it was.
    if (extent == ExtentPassage)
        txtPassage->setFocus();
    return false;
}

void frmPrintSetup::SavePrintSettings()
{
    DisplaySettings& d = appState().Display;
    // The names run against expectation: "min.rpt" goes with the one-inch margin and "normal.rpt"
    // with the minimum one. Size 12 with one inch gives "12min.rpt". It must agree with
    // reportNameFor().
    d.ReportName = QString::number(size->value()) +
                   (OptMargin[1]->isChecked() ? QStringLiteral("min.rpt") : QStringLiteral("normal.rpt"));
    d.PrintFontSize = valueFromNumber(size->value());
    // "1" stands for the minimum margin and "0" for one inch, as loadSettings() reads them.
    d.PrintPaperMarginSize = OptMargin[0]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    d.NumPagesToPrint = valueFromNumber(scrNumPagesToPrint->value());
    for (int i = 0; i < OutputExtentCount; ++i)
        if (optNumPrintedPages[i]->isChecked())
            d.OptionNumPagesToPrint = valueFromNumber(i);
    d.PrintPassage = txtPassage->text();
}

// Sets m_outputting itself because it is public and can be called without going through output().
// It does not close the dialog; output() does that afterwards.
void frmPrintSetup::PrintReport(int destination, const QString& fileName)
{
    m_outputting = true;
    hide();
    runPrintReport(m_main, destination, fileName);
}

// Escape takes the same path as a click on Cancel, so the dialog is really closed and deleted, not
// just hidden.
void frmPrintSetup::reject()
{
    cmdCancel->click();
}

// QDialog's own closeEvent() would call reject(), which clicks Cancel and so leads back to
// close(). Accepting the event here keeps the two apart.
void frmPrintSetup::closeEvent(QCloseEvent* event)
{
    // Closing needs no answer from the dialog: it simply goes (and is deleted).
    event->accept();
}

// The press is only observed. It is passed on to the base class, as returning true would swallow
// it and the button would never be clicked.
bool frmPrintSetup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmdPrint && event->type() == QEvent::MouseButtonPress)
        tips->show(QStringLiteral("Prints to paper selected texts"));
    return QDialog::eventFilter(watched, event);
}
