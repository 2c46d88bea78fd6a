/*
 * Builds the advanced find window and turns its controls into a search through the session's
 * current recordset. A find button leads to find(), where MakeSQL() makes the criterion, the
 * session searches with it, DoSearch() shows the page and DoColor() styles the texts in it. The
 * lists depend on each other in one direction: the scope fills the books and the book fills the
 * chapters. Choosing a scope also switches the main window's testament, which closeEvent() puts
 * back, so each way out has to go through close().
 */
#include "search/frmHolyTextFind.h"

#include "app/ReaderSession.h"
#include "app/Settings.h"
#include "platform/MessageText.h"
#include "platform/Platform.h"
#include "reader/PageView.h"
#include "reader/ReaderWindow.h"
#include "search/CountFound.h"
#include "search/FindCriteria.h"
#include "store/StoreError.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QtMath>

#include <algorithm>

namespace {

// Sizes are in twips. At 15 twips to the pixel the window is 376 by 209 pixels.
constexpr int WindowWidth = 5640;
constexpr int WindowHeight = 3135;
constexpr int BottomGap = 330;

// The width that the list box `box` needs to show `text` whole in `font`.
int widthToShow(const QComboBox* box, const QFont& font, const QString& text)
{
    // The style adds the frame and the arrow button to the text's width, so the text's own width
    // would be too small a measure.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const QFontMetrics metrics(font);
    const QSize content(metrics.boundingRect(text).width(), std::max(qCeil(QFontMetricsF(metrics).height()), 14) + 2);
    return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, box).width();
}

// Gives the list box `box` a font in which each of `texts` shows whole within its width: its
// own font where that fits, else a narrower face of the same family, then smaller sizes down
// to 6 points.
void fitTexts(QComboBox* box, const QStringList& texts)
{
    // Compares with the width the box has now, so the box must have its place and size before
    // fitTexts() is called.
    const auto fits = [&](const QFont& font) {
        for (const QString& text : texts)
            if (widthToShow(box, font, text) > box->width())
                return false;
        return true;
    };
    QFont font = box->font();
    if (fits(font))
        return;
    font.setStretch(QFont::SemiCondensed);
    // From 9 points, at most 12 steps of 0.25 lead to 6, where the loop stops even if a text is
    // still too wide. A font sized in pixels reports -1 points, so it only gets the narrower face.
    while (!fits(font) && font.pointSizeF() > 6.0)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    box->setFont(font);
}

} // namespace

frmHolyTextFind::frmHolyTextFind(ReaderWindow& main)
    : QDialog(&main.widget(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmHolyTextFind"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Advanced Find"));
    setFixedSize(twipsToPixelsX(WindowWidth), twipsToPixelsY(WindowHeight));
    buildControls();

    placeAtBottomRight();

    const int scope = scopeOfTestament(m_main.testament());
    // The list is set before chooseScope() runs, because chooseBook() reads the scope back from
    // it. Setting an index in code does not emit activated, hence the direct call.
    cboScope->setCurrentIndex(scope);
    chooseScope(scope);
    for (QComboBox* op : cboAndOr)
        op->setCurrentIndex(0);
    // Still the testament from before the window opened: testament 2 gives scope 1, which maps
    // back to 2, so selectTestament() changed nothing above.
    SavedTestament = qint16(m_main.testament());
    // The window opens with the keyboard in its first text, not on its first button.
    txtFind[0]->setFocus();
}

void frmHolyTextFind::placeAtBottomRight()
{
    const Platform& p = Platform::instance();
    // Stored before move(), because moveEvent() compares the frame with this size.
    m_placedFrame = frameGeometry().size();
    const double width = pixelsToTwipsX(m_placedFrame.width());
    const double height = pixelsToTwipsY(m_placedFrame.height());
    move(twipsToPixelsX(p.screenWidthTwips() - width), twipsToPixelsY(p.screenHeightTwips() - BottomGap - height));
}

// Corrects the first placement once. A stored size equal to size() means that the frame was still
// unknown when the window was placed. Placing it again stores the framed size, so the test then
// fails and the user can drag the window freely.
void frmHolyTextFind::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // The window manager has framed the window since it was placed.
    if (isVisible() && frameGeometry().size() != m_placedFrame && m_placedFrame == size())
        placeAtBottomRight();
}

void frmHolyTextFind::buildControls()
{
    struct ButtonPlace
    {
        int index;
        const char* caption;
        int left;
        int width;
    };
    // Listed in screen order, while the index picks the slot in cmdHolyTextFind. Neighbours are 60
    // twips apart: the first ends at 90 + 1050 = 1140 and the second starts at 1200. The last ends
    // at 5550, in line with the group box below.
    const ButtonPlace buttons[] = {
        {FindFirst, "&Find First", 90, 1050},
        {FindNext, "Find &Next", 1200, 1050},
        {FindPrevious, "Find &Previous", 2310, 1260},
        {Advanced, "&Advanced", 3630, 1020},
        {Close, "&Close", 4710, 840},
    };
    for (const ButtonPlace& b : buttons) {
        auto* button = placed(new QPushButton(QString::fromLatin1(b.caption), this),
                              QStringLiteral("cmdHolyTextFind%1").arg(b.index), b.left, 90, b.width, 375);
        // Otherwise a button with the focus would take over as default, and Enter would no longer
        // mean Find First.
        button->setAutoDefault(false);
        cmdHolyTextFind[b.index] = button;
    }
    cmdHolyTextFind[FindFirst]->setDefault(true);

    fraFind = placed(new QGroupBox(QStringLiteral("Enter text to look for"), this), QStringLiteral("fraFind"), 90, 540,
                     5460, 1590);
    for (int i = 0; i < 3; ++i) {
        // The rows start at 300, 720 and 1140 twips. Operator i - 1 stands beside text i and joins
        // it to the text above, so the first row has none.
        const int top = 300 + i * 420;
        txtFind[i] = placed(new QLineEdit(fraFind), QStringLiteral("txtFind%1").arg(i), 1140, top, 4200, 345);
        if (i > 0) {
            QComboBox* op = placed(new QComboBox(fraFind), QStringLiteral("cboAndOr%1").arg(i - 1), 120, top, 930, 345);
            op->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
            cboAndOr[i - 1] = op;
        }
    }

    // The scope list is the widest, so that "Only New Testament" shows whole; the chapter list
    // needs room for three digits only.
    const char* labels[] = {"Scope:", "Book", "Chapter"};
    const int lefts[] = {90, 2550, 4650};
    const int widths[] = {2400, 2040, 900};
    std::array<QComboBox*, 3> lists{};
    const char* listNames[] = {"cboScope", "cboBook", "cboChapter"};
    for (int i = 0; i < 3; ++i) {
        lblFindWhat[i + 1] = placed(new QLabel(QString::fromLatin1(labels[i]), this),
                                    QStringLiteral("lblFindWhat%1").arg(i + 1), lefts[i], 2205, widths[i], 240);
        lists[i] = placed(new QComboBox(this), QLatin1String(listNames[i]), lefts[i], 2460, widths[i], 345);
    }
    cboScope = lists[0];
    cboBook = lists[1];
    cboChapter = lists[2];
    cboScope->addItems(
        {QStringLiteral("Entire Bible"), QStringLiteral("Only New Testament"), QStringLiteral("Only Old Testament")});
    cboBook->setMaxVisibleItems(20);
    cboChapter->setMaxVisibleItems(20);
    fitTexts(cboScope, {cboScope->itemText(0), cboScope->itemText(1), cboScope->itemText(2)});
    // Measures the books of both testaments, because chooseScope() refills the list later without
    // choosing a font again.
    const BookTable& books = m_main.session().Books;
    QStringList bookTexts{QStringLiteral("All Books (Both)"), QStringLiteral("All Books (New)"),
                          QStringLiteral("All Books (Old)")};
    int mostChapters = 1;
    for (int book = 1; book <= BookTable::BookCount; ++book) {
        bookTexts << books.BookNames[book];
        mostChapters = std::max<int>(mostChapters, books.BookChapterCount[book]);
    }
    fitTexts(cboBook, bookTexts);
    QStringList chapterTexts{QStringLiteral("Any")};
    for (int chapter = 1; chapter <= mostChapters; ++chapter)
        chapterTexts << QLatin1Char(' ') + QString::number(chapter);
    fitTexts(cboChapter, chapterTexts);

    // The button number is captured by value, since the loop variable is gone by the time of a
    // click.
    for (int button : {FindFirst, FindNext, FindPrevious})
        connect(cmdHolyTextFind[button], &QPushButton::clicked, this, [this, button] { find(button); });
    connect(cmdHolyTextFind[Close], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdHolyTextFind[Advanced], &QPushButton::clicked, this, &frmHolyTextFind::advanced);
    connect(cboScope, &QComboBox::activated, this, &frmHolyTextFind::chooseScope);
    connect(cboBook, &QComboBox::activated, this, &frmHolyTextFind::chooseBook);
    // Another translation may have other chapters: the chapter list follows its book table.
    connect(&m_main.session(), &ReaderSession::databaseSwitched, this, [this] { chooseBook(cboBook->currentIndex()); });
}

// Any other index, such as the -1 of a list without a selection, counts as the whole Bible.
int frmHolyTextFind::testamentOfScope(int scope)
{
    // Scopes: whole, New, Old. Testament list: whole, Old, New.
    return scope == 1 ? 2 : scope == 2 ? 1 : 0;
}

int frmHolyTextFind::scopeOfTestament(int testament)
{
    // The two lists hold the testaments in swapped order, so the mapping is its own inverse.
    return testamentOfScope(testament);
}

void frmHolyTextFind::chooseScope(int index)
{
    // The testament is switched before the books are listed, so a later find runs on the recordset
    // that the main window then has open.
    selectTestament(testamentOfScope(index));

    const BookTable& books = m_main.session().Books;
    cboBook->clear();
    int first = 1;
    int last = BookTable::BookCount;
    QString all = QStringLiteral("All Books (Both)");
    if (index == 1) {
        first = BookTable::OldTestamentBooks + 1;
        all = QStringLiteral("All Books (New)");
    } else if (index == 2) {
        last = BookTable::OldTestamentBooks;
        all = QStringLiteral("All Books (Old)");
    }
    // Entry 0 stands for all books, so real books start at entry 1 and the entry number can be
    // turned back into a book number.
    cboBook->addItem(all);
    for (int book = first; book <= last; ++book)
        cboBook->addItem(books.BookNames[book]);
    cboBook->setCurrentIndex(0);
    chooseBook(0);
}

void frmHolyTextFind::chooseBook(int index)
{
    cboChapter->clear();
    cboChapter->addItem(QStringLiteral("Any"));
    if (index >= 1) {
        // Under the New scope the list starts after the Old Testament. With 39 books there, entry
        // 1 is book 40, while under the other scopes entry 1 is book 1.
        const int book = cboScope->currentIndex() == 1 ? index + BookTable::OldTestamentBooks : index;
        const int chapters = m_main.session().Books.BookChapterCount[book];
        for (int chapter = 1; chapter <= chapters; ++chapter)
            cboChapter->addItem(QLatin1Char(' ') + QString::number(chapter));
        cboChapter->setEnabled(true);
        cboChapter->setCurrentIndex(0);
    } else {
        cboChapter->setEnabled(false);
        // With no single book chosen the list shows nothing, and MakeSQL() reads the -1 as any
        // chapter.
        cboChapter->setCurrentIndex(-1);
    }
}

void frmHolyTextFind::MakeSQL()
{
    FindCriteriaInput input;
    for (int i = 0; i < 3; ++i)
        input.texts[i] = txtFind[i]->text();
    for (int i = 0; i < 2; ++i)
        input.operators[i] = cboAndOr[i]->currentText();
    input.scope = cboScope->currentIndex();
    const int bookEntry = cboBook->currentIndex();
    // Entry 0 leaves the book at the default of FindCriteriaInput. The offset is the same as in
    // chooseBook(), and the two must stay in step.
    if (bookEntry >= 1)
        input.book = input.scope == 1 ? bookEntry + BookTable::OldTestamentBooks : bookEntry;
    // "Any" is entry 0 and chapter n is entry n, so the index serves as the chapter number. The -1
    // of the disabled list becomes 0 too.
    input.chapter = std::max(0, cboChapter->currentIndex());
    const FindCriteriaText made = makeFindCriteria(input, m_main.session().Books.oldTestamentLastId());
    FindCriteria = made.FindCriteria;
    ScopeRestricted = made.ScopeRestricted;
}

void frmHolyTextFind::find(int button)
{
    BusyPointer busy;
    if (txtFind[0]->text().isEmpty()) {
        // The pointer is restored before the message, which would otherwise wait for the user
        // under a busy pointer.
        busy.restore();
        Platform::instance().message(QStringLiteral("Please enter some text to search for."),
                                     Platform::Icon::Information);
        txtFind[0]->setFocus();
        return;
    }
    ReaderSession& s = m_main.session();
    if (!s.CurrentRecordset())
        return;
    try {
        MakeSQL();
        const ReaderSession::Find from = button == FindFirst  ? ReaderSession::Find::First
                                         : button == FindNext ? ReaderSession::Find::Next
                                                              : ReaderSession::Find::Previous;
        // The result is not checked here, since DoSearch() asks the recordset whether there was a
        // match.
        s.find(from, FindCriteria);
        FoundVerses::Words words;
        QStringList texts;
        // The words keep their slots, while the joined text skips empty boxes: "light", "" and
        // "day" give "light, day".
        for (int i = 0; i < 3; ++i) {
            words[i] = txtFind[i]->text();
            if (!words[i].isEmpty())
                texts << words[i];
        }
        DoSearch();
        countFound(m_main.session(), FindCriteria, words, texts.join(QStringLiteral(", ")));
    } catch (const StoreError& e) {
        busy.restore();
        Platform::instance().message(QStringLiteral("Error in Text Search: \n\n") +
                                     userTextForMessage(e.description()));
        // Comes last, because the window deletes itself after closing.
        close();
    }
}

void frmHolyTextFind::DoSearch()
{
    ReaderSession& s = m_main.session();
    // The BusyPointer in find() is still in force here, and a message may follow.
    Platform::instance().setBusy(false);
    if (s.CurrentRecordset()->noMatch())
        Platform::instance().message(QStringLiteral("There were no verses containing your search criteria."));
    for (int i = 0; i < 3; ++i)
        if (!txtFind[i]->text().isEmpty())
            s.HighlightWords[i] = txtFind[i]->text();
    // DoColor() styles whatever text the page box holds, so the page has to be shown first. This
    // also happens when there was no match.
    s.showAgain();
    DoColor();
}

void frmHolyTextFind::DoColor()
{
    BusyPointer busy;
    QTextEdit* box = &m_main.pageBox();
    // Painting is held back until all texts are styled, and must be switched on again below or the
    // page stays frozen.
    box->setUpdatesEnabled(false);
    // One copy serves all three passes, which holds as long as styling changes formats and not
    // characters.
    const QString page = box->toPlainText();
    QTextCursor cursor(box->document());
    cursor.beginEditBlock();
    for (int i = 0; i < 3; ++i)
        if (!txtFind[i]->text().isEmpty())
            styleOccurrences(cursor, page, txtFind[i]->text(), queryStyle(i));
    cursor.endEditBlock();
    box->setUpdatesEnabled(true);
}

void frmHolyTextFind::advanced()
{
    Platform::instance().setBusy(false);
    ReaderWindow& main = m_main;
    // Closing puts the testament back before the query command runs. The main window's reference
    // is copied first, so nothing after this line reads a member of the closing window.
    close();
    main.runCommand(MainCommand::Query);
}

void frmHolyTextFind::reject()
{
    // Goes through close() so that closeEvent() runs and puts the testament back.
    close();
}

void frmHolyTextFind::selectTestament(int testament)
{
    if (m_main.testament() == testament)
        return;
    m_main.showTestament(testament);
    // Caught here because this also runs inside Qt event handlers and slots, which an exception
    // must not leave.
    try {
        m_main.ChooseTestament(testament);
    } catch (const StoreError&) {
        // the testament's view could not be opened: the main window keeps its cursor
    }
}

// Does not call QDialog's handler, which would call reject() on a visible dialog and so come back
// to close().
void frmHolyTextFind::closeEvent(QCloseEvent* event)
{
    selectTestament(SavedTestament);
    event->accept();
}
