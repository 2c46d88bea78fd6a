#include "reader/frmMain.h"

#include "app/AppState.h"
#include "app/Startup.h"
#include "app/frmWorking.h"
#include "platform/Platform.h"
#include "reader/Controls.h"
#include "reader/PageView.h"
#include "store/StoreError.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>

namespace {

template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

void placeTwips(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height));
}

} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
    , m_page(std::make_unique<PageView>(*this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Platform::applicationTitle());
    buildControls();
    resize(twipsToPixelsX(9630), twipsToPixelsY(3465));
}

frmMain::~frmMain() = default;

void frmMain::buildControls()
{
    auto* surface = named(new QWidget(this), "surface");
    setCentralWidget(surface);

    pnlMain = named(new QWidget(surface), "pnlMain");
    placeTwips(pnlMain, 0, 0, 10935, 435);
    for (int i = 0; i < 11; ++i) {
        cmdMain[i] = new QToolButton(pnlMain);
        cmdMain[i]->setObjectName(QStringLiteral("cmdMain%1").arg(i));
        cmdMain[i]->setFocusPolicy(Qt::NoFocus);
    }
    txtFind = named(new QLineEdit(pnlMain), "txtFind");
    placeTwips(txtFind, 3450, 25, 2640, 360);
    cmbTestament = named(new QComboBox(pnlMain), "cmbTestament");
    cmbTestament->addItems({QStringLiteral("Entire Bible"), QStringLiteral("Only Old Test."), QStringLiteral("Only New Test.")});
    placeTwips(cmbTestament, 6930, 25, 1695, 315);

    txtMain = named(new QTextEdit(surface), "txtMain");
    txtMain->setReadOnly(true);
    txtMain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtMain->setAcceptRichText(false);
    placeTwips(txtMain, 0, 525, 4110, 1170);

    SpinQuery = named(new SpinButton(surface), "SpinQuery");
    placeTwips(SpinQuery, 5985, 525, 330, 750);
    scrMain = named(new QScrollBar(Qt::Vertical, surface), "scrMain");
    scrMain->setSingleStep(1);
    scrMain->setPageStep(5);
    scrMain->setRange(2, 31155);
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
    labelPalette.setColor(QPalette::WindowText, colorFromValue(0xFF0000));
    lblCurrentNote->setPalette(labelPalette);
    lblCurrentNote->move(twipsToPixelsX(105), twipsToPixelsY(1890));
    lblCurrentNote->adjustSize();

    txtNote = named(new NoteBox(surface), "txtNote");
    txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette notePalette = txtNote->palette();
    notePalette.setColor(QPalette::Base, colorFromValue(0xFF0000));
    notePalette.setColor(QPalette::Text, Qt::white);
    txtNote->setPalette(notePalette);
    placeTwips(txtNote, 0, 2205, 4530, 540);

    connect(cmbTestament, &QComboBox::activated, this, &frmMain::ChooseTestament);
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
    UpDateBibleText();
    ScreenSetup();
    FormatText();
    frmWorking::closeWindow();
}

void frmMain::UpDateBibleText()
{
    m_page->UpDateBibleText();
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
    const AppSettings& a = appState().Settings;
    move(x(), twipsToPixelsY(a.WindowTop));
    move(twipsToPixelsX(a.WindowLeft), y());
    resize(std::max(1, twipsToPixelsX(a.WindowWidth)), height());
    resize(width(), std::max(1, twipsToPixelsY(a.WindowHeight)));
}

void frmMain::LoadDatabases()
{
    AppState& s = appState();
    const CandidateFolders folders = Platform::instance().candidateFolders();
    const QString candidates[] = {QString(), s.Settings.DataPath, folders.userData, folders.secondLectoria};
    QString file;
    for (const QString& folder : candidates) {
        if (FileExists(folder + s.DatabaseFileName)) {
            file = folder + s.DatabaseFileName;
            break;
        }
    }
    if (file.isEmpty()) {
        Platform::instance().message(
            QStringLiteral("You MUST have BIBLE.MDB on this system. Make sure it is in ") + s.Settings.DataPath,
            Platform::Icon::Exclamation);
        Platform::instance().exitNow(1);
    }
    try {
        s.CurrentRecordset.reset();
        s.VerseDatabase = Database::open(file);
        s.Books.readFrom(*s.VerseDatabase);
        s.VerseCountText = QString::number(s.Books.highestId());
        s.CurrentRecordset = s.VerseDatabase->openRecordset(QStringLiteral("tblMain"));
        s.CurrentRecordset->moveFirst();
    } catch (const StoreError& e) {
        frmWorking::closeWindow();
        Platform::instance().message(QStringLiteral("The verse database %1 cannot be opened.\n\n%2").arg(file, e.description()),
                                     Platform::Icon::Critical);
        Platform::instance().exitNow(2);
    }
}

void frmMain::ScreenSetup()
{
    MainFormResize();
    cmbTestament->setCurrentIndex(0);
    ChooseTestament(0);
    AssignFontSettings();
}

void frmMain::AssignFontSettings()
{
    Platform::instance().processEvents();
}

void frmMain::ChooseTestament(int index)
{
    AppState& s = appState();
    if (!s.VerseDatabase)
        return;
    const int boundary = s.Books.newTestamentFirstId();
    QString source = QStringLiteral("tblMain");
    int min = 2;
    int max = s.Books.highestId();
    if (index == 1) {
        source = QStringLiteral("Select * from tblMain where ID < %1").arg(boundary);
        max = boundary - 1;
    } else if (index == 2) {
        source = QStringLiteral("Select * from tblMain where ID > %1").arg(boundary - 1);
        min = boundary;
    }
    s.Repositioning = true;
    s.CurrentRecordset = s.VerseDatabase->openRecordset(source);
    scrMain->setRange(min, max);
    scrMain->setValue(min);
    s.Repositioning = false;
    s.CurrentRecordset->moveFirst();
    UpDateBibleText();
}

double frmMain::outerWidthTwips() const
{
    return pixelsToTwipsX(centralWidget()->width() + 8);
}

double frmMain::outerHeightTwips() const
{
    return pixelsToTwipsY(centralWidget()->height() + 48);
}

void frmMain::MainFormResize()
{
    // Provisional layout until the full twips arithmetic lands with the toolbar.
    const int w = centralWidget()->width();
    const int h = centralWidget()->height();
    pnlMain->setGeometry(0, 0, w, twipsToPixelsY(435));
    const int top = twipsToPixelsY(495);
    const int scrollWidth = twipsToPixelsX(330);
    const int pageWidth = std::max(10, w - scrollWidth - 4);
    const int splitter = std::max(top + 10, int(h * 0.73));
    txtMain->setGeometry(0, top, pageWidth, splitter - top);
    SpinQuery->setGeometry(pageWidth, top, scrollWidth, twipsToPixelsY(750));
    scrMain->setGeometry(pageWidth, top + SpinQuery->height(), scrollWidth, std::max(10, h - top - SpinQuery->height()));
    cmdSplitterBar->setGeometry(0, splitter, pageWidth, twipsToPixelsY(135));
    lblCurrentNote->move(0, splitter + cmdSplitterBar->height());
    txtNote->setGeometry(0, lblCurrentNote->y() + lblCurrentNote->height(), pageWidth,
                         std::max(10, h - lblCurrentNote->y() - lblCurrentNote->height()));
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    MainFormResize();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    runShutdown(*this);
    event->accept();
}
