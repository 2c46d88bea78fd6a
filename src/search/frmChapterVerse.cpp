#include "search/frmChapterVerse.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/Settings.h"
#include "platform/MessageText.h"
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
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int DialogWidth = 7545;
constexpr int DialogHeight = 5205;
constexpr int BooksPerColumn = 13;

// Left edge and width of the five columns of book buttons, in twips.
constexpr int ColumnLeft[] = {105, 1470, 2940, 4410, 5880};
constexpr int ColumnWidth[] = {1275, 1395, 1275, 1455, 1485};

// Gives `w` a font small enough for `text` to fit in `space`: first a narrower face of the
// same family, then smaller sizes down to 6 points. `reserved` is the width the control takes
// beside its text; `wrap` lets the text run over several lines.
void fitText(QWidget* w, const QString& text, QSize space, int reserved, bool wrap)
{
    // Wrapped text is measured in a box of the given width and ample height, so the full height it
    // needs is compared with the space. A single line may be up to two pixels taller than the
    // space.
    const auto fits = [&](const QFont& f) {
        const QFontMetrics m(f);
        if (wrap)
            return m.boundingRect(QRect(0, 0, space.width(), 100000), Qt::TextWordWrap, text).height() <=
                   space.height();
        return reserved + m.horizontalAdvance(text) <= space.width() && m.height() <= space.height() + 2;
    };
    QFont font = w->font();
    if (fits(font))
        return;
    font.setStretch(QFont::SemiCondensed);
    // Stops at the first size that fits or at the floor; at the floor the text may still be too
    // large, and the caller is not told.
    while (!fits(font) && font.pointSizeF() > 6.0)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    w->setFont(font);
}

// The text without the blanks at either end.
QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only the blank character is stripped. A tab stays in the text and makes isWholeNumber refuse
    // it.
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// Accepts the digits 0 to 9 alone, so signs, decimal points and empty text are refused before a
// criterion is built from them.
bool isWholeNumber(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool bothOne(const QString& chapter, const QString& verse)
{
    return valueAsNumber(chapter) == 1 && valueAsNumber(verse) == 1;
}

SingleWindow<frmChapterVerse> g_locator;

} // namespace

QString locatorCriterion(const BookTable& books, int book, const QString& chapter, const QString& verse)
{
    // Verse 1:1 is found by the ID of the book's first verse, without comparing three fields. For
    // book 1, chapter 3 and verse 16 the other form gives "Book=1 and chapter=3 and verse=16".
    if (bothOne(chapter, verse))
        return QStringLiteral("ID=") + QString::number(books.BookFirstId[book]);
    return QStringLiteral("Book=") + QString::number(book) + QStringLiteral(" and chapter=") + trimBlanks(chapter) +
           QStringLiteral(" and verse=") + trimBlanks(verse);
}

LocatorBox::LocatorBox(QWidget* parent)
    : QLineEdit(parent)
{
    // Every character arrives as a key press, so that the filter sees it: no input method
    // composing text past it, no text dropped in.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
}

void LocatorBox::keyPressEvent(QKeyEvent* event)
{
    // Sorts the keys into those the filter judges and those the line edit handles directly. Arrow
    // keys carry no text and go straight through; Return, Escape, Tab and Delete may carry a
    // control character, so they are named below.
    bool typesCharacter = !event->text().isEmpty();
    switch (event->key()) {
    case Qt::Key_Backspace: typesCharacter = true; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: typesCharacter = false; break;
    default: break;
    }
    if (!typesCharacter) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString before = text();
    // Backspace gets its code by hand because its text may be empty. For the other keys that reach
    // this line the text is not empty, so front() is valid.
    const int code = event->key() == Qt::Key_Backspace ? 8 : int(event->text().front().unicode());
    const bool passes = (code >= '0' && code <= ';') || code == 8;
    if (!passes)
        QApplication::beep();
    // A refused key counts as handled too, so it does not travel on to the dialog.
    event->accept();
    // The limit is tested on the text before the key, so one key can still carry the box past
    // it; the next key then puts the limit back and is itself dropped.
    if (valueAsNumber(before) > m_limit) {
        // With a limit of 50, "50" passes the test and a typed 1 makes "501"; the next key arrives
        // here and only restores "50".
        setText(QString::number(m_limit));
        return;
    }
    if (passes)
        QLineEdit::keyPressEvent(event);
}

void LocatorBox::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // Done after the base class, whose handling of the press places the cursor and would clear the
    // selection. The next digit typed then replaces the old number.
    selectAll();
}

frmChapterVerse::frmChapterVerse(ReaderWindow& main)
    : QDialog(&main.widget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmChapterVerse"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Find Book, Chapter and Verse"));
    setModal(false);
    setFixedSize(twipsToPixelsX(DialogWidth), twipsToPixelsY(DialogHeight));
    setFont(dialogFont(8.25, true));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    grey.setColor(QPalette::WindowText, Qt::black); // also on a dark desktop, whose text is light
    setPalette(grey);
    setAutoFillBackground(true);

    buildBooks();
    buildChapterAndVerse();

    lblNote = placed(new QLabel(QStringLiteral("Note: It's faster not to specify Chapter and Verse. There's about a 15 "
                                               "second difference."),
                                this),
                     QStringLiteral("lblNote"), 105, 3780, 1380, 1065);
    lblNote->setFont(dialogFont(8.25, false));
    lblNote->setWordWrap(true);
    lblNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fitText(lblNote, lblNote->text(), lblNote->size(), 0, true);

    tips = new StatusTips(this, QString());
    m_stayInFront = std::make_unique<StayInFront>(this, [this] { return m_jumping; });
    help = tips->line();
    help->setGeometry(0, twipsToPixelsY(4860), twipsToPixelsX(DialogWidth), height() - twipsToPixelsY(4860));
    tips->watch(txtOldChapter, QStringLiteral("Enter a Chapter number"));
    tips->watch(txtOldVerse, QStringLiteral("Enter a Verse number"));
    tips->watch(cmdChoice[Ok], QStringLiteral("Uses settings"));
    tips->watch(cmdChoice[Cancel], QStringLiteral("Cancels operation"));

    CentreWindow(this);
    const BookTable& books = m_main.session().Books;
    for (int i = 1; i <= BookTable::BookCount; ++i)
        optBook[i - 1]->setText(books.BookNames[i]);
    optBook[21]->setText(QStringLiteral("Song-Solomon"));
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, optBook[0]) +
                          style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, optBook[0]) + 2;
    for (QRadioButton* b : optBook)
        fitText(b, b->text(), b->size(), indicator, false);
    optBook[0]->setChecked(true);
}

frmChapterVerse::~frmChapterVerse() = default;

void frmChapterVerse::buildBooks()
{
    fraOld = placed(new QGroupBox(QStringLiteral("Select a Book"), this), QStringLiteral("fraOld"), 0, 105, 7470, 3375);
    // Made before the buttons so that it lies beneath them.
    Line1 = new QFrame(fraOld);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::VLine);
    Line1->setFrameShadow(QFrame::Sunken);
    Line1->setGeometry(twipsToPixelsX(4095) - 1, twipsToPixelsY(105), 2, twipsToPixelsY(3360 - 105));

    const QFont buttonFont = dialogFont(8.25, false);
    for (int i = 0; i < BookTable::BookCount; ++i) {
        // Five columns of 13 hold 65 of the 66 books. For i = 65 the division gives 5, the cap
        // makes it column 4, and the row becomes 65 - 52 = 13, one below the other columns.
        const int column = std::min(i / BooksPerColumn, 4);
        const int row = i - column * BooksPerColumn;
        optBook[i] = placed(new QRadioButton(fraOld), QStringLiteral("optBook%1").arg(i), ColumnLeft[column],
                            315 + row * 210, ColumnWidth[column], 225);
        optBook[i]->setFont(buttonFont);
        // The signal also comes from the button being switched off, which must not choose its
        // book.
        connect(optBook[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                bookChosen(i);
        });
    }
}

void frmChapterVerse::buildChapterAndVerse()
{
    fraBible = placed(new QGroupBox(QStringLiteral("Select chapter and verse"), this), QStringLiteral("fraBible"), 1575,
                      3570, 5895, 1275);
    Label3[0] = placed(new QLabel(QStringLiteral("Chapter"), fraBible), QStringLiteral("Label3_0"), 495, 285, 855, 255);
    Label3[1] = placed(new QLabel(QStringLiteral("Verse"), fraBible), QStringLiteral("Label3_1"), 1935, 285, 855, 255);
    scrVerse[0] = placed(new QScrollBar(Qt::Vertical, fraBible), QStringLiteral("scrVerse0"), 135, 525, 255, 495);
    scrVerse[1] = placed(new QScrollBar(Qt::Vertical, fraBible), QStringLiteral("scrVerse1"), 1575, 525, 255, 495);
    txtOldChapter = placed(new LocatorBox(fraBible), QStringLiteral("txtOldChapter"), 495, 540, 945, 480);
    txtOldVerse = placed(new LocatorBox(fraBible), QStringLiteral("txtOldVerse"), 1935, 540, 945, 480);
    cmdChoice[Ok] =
        placed(new QPushButton(QStringLiteral("Ok"), fraBible), QStringLiteral("cmdChoice0"), 3045, 525, 1260, 435);
    cmdChoice[Cancel] =
        placed(new QPushButton(QStringLiteral("Cancel"), fraBible), QStringLiteral("cmdChoice1"), 4410, 525, 1260, 435);
    cmdChoice[Ok]->setDefault(true);

    const std::array<LocatorBox*, 2> boxes{txtOldChapter, txtOldVerse};
    // Index 0 is the chapter and 1 the verse, as boxChanged expects. Values and texts are set
    // before the connections are made, so filling them in triggers no handler.
    for (int i = 0; i < 2; ++i) {
        scrVerse[i]->setRange(1, 100);
        scrVerse[i]->setSingleStep(1);
        scrVerse[i]->setPageStep(1);
        scrVerse[i]->setValue(1);
        boxes[i]->setFont(dialogFont(13.5, true));
        boxes[i]->setText(QStringLiteral("1"));
        LocatorBox* box = boxes[i];
        // The two connections do not chase each other: moving the bar to 5 writes "5", boxChanged
        // sets the bar to 5 again, and an unchanged value emits no signal.
        connect(scrVerse[i], &QScrollBar::valueChanged, this, [box](int value) {
            const QString digits = QString::number(value);
            if (box->text() != digits)
                box->setText(digits);
        });
        connect(box, &QLineEdit::textChanged, this, [this, i] { boxChanged(i); });
        connect(box, &QLineEdit::editingFinished, this, [this, i] { boxChanged(i); });
    }
    txtOldVerse->setLimit(100);

    connect(cmdChoice[Ok], &QPushButton::clicked, this, &frmChapterVerse::LocatorJump);
    connect(cmdChoice[Cancel], &QPushButton::clicked, this, &QWidget::close);
}

frmChapterVerse* frmChapterVerse::showLocator(ReaderWindow& main)
{
    // A dialog that has closed is hidden until it is deleted; the next command loads a new one.
    frmChapterVerse* dialog = g_locator.get([&main] { return new frmChapterVerse(main); });
    bringForward(dialog);
    return dialog;
}

void frmChapterVerse::bookChosen(int index)
{
    SelectedBook = qint16(index + 1);
    // At least 1, so that the bar's range from 1 stays valid even for a book with a chapter count
    // of zero.
    const int chapters = std::max<int>(1, m_main.session().Books.BookChapterCount[SelectedBook]);
    // Lowering the maximum can move the bar and with it the box: from chapter 40, a book of 4
    // chapters first shows 4. The text set last brings both to 1. The verse keeps its value.
    scrVerse[0]->setMaximum(chapters);
    txtOldChapter->setLimit(chapters);
    txtOldChapter->setText(QStringLiteral("1"));
}

void frmChapterVerse::boxChanged(int spin)
{
    const LocatorBox* box = spin == 0 ? txtOldChapter : txtOldVerse;
    const double value = valueAsNumber(box->text());
    // A number out of range leaves the bar alone while the box keeps its text: with a limit of 50,
    // "501" does not move the bar.
    if (value > 0 && value < box->limit() + 1)
        scrVerse[spin]->setValue(int(value));
}

void frmChapterVerse::LocatorJump()
{
    m_jumping = true;
    BusyPointer busy;
    // Out of the way while the jump runs. The dialog belongs to the main window, and the window
    // manager minimises a window together with the one it belongs to; so it is hidden rather
    // than minimised, and the main window stays shown.
    hide();
    Platform::instance().processEvents();
    ShowProgress(QStringLiteral("Working..."), 30);

    const QString chapter = txtOldChapter->text();
    const QString verse = txtOldVerse->text();
    ReaderSession& s = m_main.session();
    bool found = false;
    // Only whole numbers go into the three-field criterion; any other text names no verse.
    const bool findable =
        bothOne(chapter, verse) || (isWholeNumber(trimBlanks(chapter)) && isWholeNumber(trimBlanks(verse)));
    if (s.CurrentRecordset() && findable) {
        try {
            found = s.find(ReaderSession::Find::First, locatorCriterion(s.Books, SelectedBook, chapter, verse));
        } catch (const StoreError&) {
            // a criterion the database refuses finds nothing
        }
    }
    if (found) {
        ShowProgress(QStringLiteral("Done"), 90);
        Platform::instance().processEvents();
    } else {
        Platform::instance().message(optBook[SelectedBook - 1]->text() + QLatin1Char(' ') +
                                     userTextForMessage(trimBlanks(chapter)) + QLatin1Char(':') +
                                     userTextForMessage(trimBlanks(verse)));
    }
    if (!found)
        s.showAgain(); // the page as it was, after the box
    frmWorking::closeWindow();
    close();
    bringForward(&m_main.widget());
}

void frmChapterVerse::reject()
{
    // Escape arrives here and takes the same path as the Cancel button, ending in a real close and
    // not merely a hidden dialog.
    cmdChoice[Cancel]->click();
}

// QDialog's own closeEvent calls reject(), which here clicks Cancel and would close again, so the
// base class is not called. Ok, Cancel and Escape all pass through here, which ends the busy state
// for each of them.
void frmChapterVerse::closeEvent(QCloseEvent* event)
{
    Platform::instance().setBusy(false);
    event->accept();
}
