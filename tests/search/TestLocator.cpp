/*
 * Drives the locator dialog through a main window and checks what the user would see: its layout,
 * the limits of its boxes, the jump and the state left behind. A new MainWindowFixture with its
 * own copy of the database is built before a test runs and torn down after it. A typical test
 * places the cursor with goTo, opens the dialog with openLocator, fills it with choose and ends it
 * with Ok, Enter, Cancel or Escape. Results are read from the session's current recordset, the
 * window title and the messages the scripted platform collects. Tests that must see the dialog
 * disappear hold it in a QPointer and wait for that to become null.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "main/Wiring.h"
#include "platform/frmWorking.h"
#include "reader/Navigation.h"
#include "reader/StatusTips.h"
#include "reader/frmMain.h"
#include "search/frmChapterVerse.h"
#include "store/BookTable.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace {

// Types `text` into `widget` key by key, letters outside ASCII included.
void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        // ASCII goes through QTest's own key simulation. The rest needs hand-built events, so that
        // the widget gets the character as the event's text just as it would from a keyboard with
        // that layout.
        if (c.unicode() < 128) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        // Qt numbers letter keys by their upper-case code, so α (U+03B1) is sent with key code
        // U+0391 while the event's text stays the lower-case letter.
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

namespace {

// Records what the progress window shows each time pending events are let run.
class ProgressRecordingPlatform : public ScriptedPlatform
{
public:
    // The sample is taken before the base class runs, so it holds what the window showed when the
    // caller asked for events to be processed, not what those events changed.
    void processEvents() override
    {
        // When no progress window is open nothing is recorded, so the list holds only moments at
        // which the window existed.
        if (frmWorking* w = frmWorking::current())
            steps.append({w->lblWorking->text(), w->pbWorking->value()});
        ScriptedPlatform::processEvents();
    }
    // Pairs of label text and bar value in the order seen. Repeated equal pairs are kept here;
    // progressWindow folds them together.
    QList<QPair<QString, int>> steps;
};

} // namespace

// The book, chapter and verse locator on the whole King James text, opened by toolbar button 2:
// its book buttons, the key filter and spins of its two boxes, the jump and its messages.
class TestLocator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init and cleanup around each test function, and for a data-driven test around
    // each row, so no row sees the cursor position, messages or dialog of an earlier one.
    void init();
    void cleanup();

    void opening();
    void bookButtons();
    // QtTest pairs a slot named X_data with the test X: the first fills the table, and the second
    // runs once for each row and reads it with QFETCH.
    void chooseBook_data();
    void chooseBook();
    void arrowKeysChooseBooks();
    void keyFilter_data();
    void keyFilter();
    void typingFarPastTheLimit_data();
    void typingFarPastTheLimit();
    void spinsAndBoxes();
    void mousePressSelectsAll();
    void statusTips_data();
    void statusTips();
    void jump_data();
    void jump();
    void enterInBoxJumps();
    void progressWindow_data();
    void progressWindow();
    void badInput_data();
    void badInput();
    void queryMode_data();
    void queryMode();
    void cancel_data();
    void cancel();
    void showsItselfAgain();
    void criterion_data();
    void criterion();

private:
    frmChapterVerse* openLocator();
    // Column 0 is the verse ID, the same number that goTo searches for and idOf returns, so the
    // three can be compared directly.
    int currentId() const { return int(testSession().CurrentRecordset()->field(0).integer); }
    // The ID of a verse of the whole text.
    int idOf(int book, int chapter, int verse) const;
    // Puts the cursor on `id` and shows the page from it.
    void goTo(int id);
    // Chooses the book and fills the boxes, chapter first: typed key by key after selecting the
    // box's text, or pasted (set whole, past the key filter).
    void choose(frmChapterVerse* locator, int book, const QString& chapter, const QString& verse, bool typed);

    std::unique_ptr<MainWindowFixture> m_fixture;
    // Borrowed from m_fixture, which must outlive it; init sets it and cleanup clears it.
    frmMain* w = nullptr;
};

// The order matters: the database copy has to be in the fixture's folder before load() starts the
// window, and the messages are cleared last so that tests count only those they cause themselves.
// If the QVERIFY fails, QtTest skips the test body, so tests can use the window pointer unchecked.
void TestLocator::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    copyKjvDatabase(m_fixture->folder());
    w = m_fixture->load();
    QVERIFY(w);
    installCommands(*w);
    m_fixture->platform().messages.clear();
}

// The borrowed pointer is dropped before the fixture that stands behind it is destroyed.
void TestLocator::cleanup()
{
    w = nullptr;
    m_fixture.reset();
}

// The dialog is not modal, so click() returns while it is still open and it can be found as a
// child of the main window. The result is null if no dialog opened, which is why callers verify it
// first.
frmChapterVerse* TestLocator::openLocator()
{
    w->cmdMain[2]->click();
    return w->findChild<frmChapterVerse*>();
}

// Searches tblMain through a recordset opened for this call instead of the session's current one,
// so it also finds verses that an active query leaves out. Returns -1 when there is no such verse,
// so a comparison with a real ID then fails visibly.
int TestLocator::idOf(int book, int chapter, int verse) const
{
    auto rs = testSession().VerseDatabase()->openRecordset(QStringLiteral("tblMain"));
    rs->findFirst(QStringLiteral("Book=%1 and chapter=%2 and verse=%3").arg(book).arg(chapter).arg(verse));
    return rs->noMatch() ? -1 : int(rs->field(0).integer);
}

void TestLocator::goTo(int id)
{
    testSession().CurrentRecordset()->findFirst(QStringLiteral("ID=%1").arg(id));
    w->UpDateBibleText();
}

// The book has to come first, because choosing one sets the chapter back to 1 and changes the
// chapter limit; a chapter entered earlier would be lost. With `typed`, an empty text sends no
// keys and leaves the box's old content selected, which enterInBoxJumps relies on.
void TestLocator::choose(frmChapterVerse* locator, int book, const QString& chapter, const QString& verse, bool typed)
{
    // Books are numbered from 1 and buttons from 0, so John, book 43, is optBook[42].
    locator->optBook[book - 1]->click();
    for (const auto& [box, text] :
         {std::pair{locator->txtOldChapter, chapter}, std::pair{locator->txtOldVerse, verse}}) {
        if (typed) {
            box->setFocus();
            box->selectAll();
            typeText(box, text);
        } else {
            box->setText(text);
        }
    }
}

void TestLocator::opening()
{
    QToolButton* button = w->cmdMain[2];
    QCOMPARE(button->toolTip(), QStringLiteral("Locate book, chapter and verse"));
    frmChapterVerse* locator = openLocator();
    QVERIFY(locator);
    QVERIFY(locator->isVisible());
    QVERIFY(!locator->isModal());
    QCOMPARE(locator->windowTitle(), QStringLiteral("Find Book, Chapter and Verse"));
    QVERIFY(!(locator->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    // Fifteen twips make one pixel here: 7545 / 15 = 503 and 5205 / 15 = 347. The same divisor is
    // used for the positions in bookButtons.
    QCOMPARE(locator->size(), QSize(503, 347)); // 7545 by 5205 twips

    QVERIFY(locator->optBook[0]->isChecked());
    QCOMPARE(locator->SelectedBook, qint16(1));
    QCOMPARE(locator->txtOldChapter->text(), QStringLiteral("1"));
    QCOMPARE(locator->txtOldVerse->text(), QStringLiteral("1"));
    QCOMPARE(locator->scrVerse[0]->minimum(), 1);
    // The upper chapter limit is that of the selected book, 50 for Genesis, whereas the verse spin
    // stops at 100 without regard to how long the chapter is.
    QCOMPARE(locator->scrVerse[0]->maximum(), 50);
    QCOMPARE(locator->scrVerse[1]->minimum(), 1);
    QCOMPARE(locator->scrVerse[1]->maximum(), 100);

    QCOMPARE(locator->fraOld->title(), QStringLiteral("Select a Book"));
    QCOMPARE(locator->fraBible->title(), QStringLiteral("Select chapter and verse"));
    QCOMPARE(locator->Label3[0]->text(), QStringLiteral("Chapter"));
    QCOMPARE(locator->Label3[1]->text(), QStringLiteral("Verse"));
    QCOMPARE(locator->cmdChoice[frmChapterVerse::Ok]->text(), QStringLiteral("Ok"));
    QCOMPARE(locator->cmdChoice[frmChapterVerse::Cancel]->text(), QStringLiteral("Cancel"));
    QVERIFY(locator->cmdChoice[frmChapterVerse::Ok]->isDefault());
    QCOMPARE(
        locator->lblNote->text(),
        QStringLiteral("Note: It's faster not to specify Chapter and Verse. There's about a 15 second difference."));
    QCOMPARE(locator->help->objectName(), QStringLiteral("help"));
    QVERIFY(locator->help->currentMessage().isEmpty());
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so a
    // status bar flush with the lower edge ends at height() - 1.
    QCOMPARE(locator->help->geometry().bottom(), locator->height() - 1);

    // Pressing the button again brings the same dialog forward.
    w->cmdMain[2]->click();
    QCOMPARE(w->findChildren<frmChapterVerse*>().size(), 1);
}

// Recomputes the position of each button from its index and compares it with the dialog, so a
// button that is moved, renamed or given another parent is caught individually.
void TestLocator::bookButtons()
{
    frmChapterVerse* locator = openLocator();
    QVERIFY(locator);
    const BookTable& books = testSession().Books;
    const int columnLeft[] = {105, 1470, 2940, 4410, 5880};
    for (int i = 0; i < 66; ++i) {
        QRadioButton* b = locator->optBook[i];
        QCOMPARE(b->parentWidget(), locator->fraOld);
        // BookNames is indexed from 1, the buttons from 0. Button 21 is the one exception in
        // wording: it carries a shorter caption than BookNames[22], and that caption is also what
        // the "not found" message shows.
        QCOMPARE(b->text(), i == 21 ? QStringLiteral("Song-Solomon") : books.BookNames[i + 1]);
        // Columns hold 13 books, but the last takes 14. For i = 65, 65 / 13 is 5 and is cut to
        // column 4, which gives row 65 - 52 = 13 and y = (315 + 13 * 210) / 15 = 203. Without the
        // cut, columnLeft would be read past its end.
        const int column = std::min(i / 13, 4);
        const int row = i - column * 13;
        QCOMPARE(b->x(), columnLeft[column] / 15);
        QCOMPARE(b->y(), (315 + row * 210) / 15);
        QCOMPARE(b->height(), 15);
        QVERIFY(b->width() >= 85 && b->width() <= 99);
        QVERIFY(!b->font().bold());
    }
    QCOMPARE(locator->optBook[65]->y(), 3045 / 15);
    QCOMPARE(books.BookNames[22], QStringLiteral("Song of Solomon"));
    // Compares the middle of the line rather than its left edge, so the width of the widget that
    // draws it does not matter: 4095 / 15 = 273.
    QCOMPARE(locator->Line1->x() + locator->Line1->width() / 2, 4095 / 15);
}

// The rows take a book with many chapters, one with a single chapter and the last book, so both a
// wide and a one-value chapter range are covered.
void TestLocator::chooseBook_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("chapters");

    QTest::newRow("Psalms") << 19 << 150;
    QTest::newRow("Obadiah") << 31 << 1;
    QTest::newRow("Revelation") << 66 << 22;
}

// A new book resets the chapter but keeps the verse. Chapter 12 would be valid in Psalms with its
// 150 chapters, yet it still returns to 1, so the reset does not depend on the old number being
// out of range.
void TestLocator::chooseBook()
{
    QFETCH(int, book);
    QFETCH(int, chapters);

    frmChapterVerse* locator = openLocator();
    QVERIFY(locator);
    locator->txtOldChapter->setText(QStringLiteral("12"));
    locator->txtOldVerse->setText(QStringLiteral("7"));
    QTest::mouseClick(locator->optBook[book - 1], Qt::LeftButton);
    QCOMPARE(locator->SelectedBook, qint16(book));
    QCOMPARE(locator->txtOldChapter->text(), QStringLiteral("1"));
    QCOMPARE(locator->scrVerse[0]->maximum(), chapters);
    QCOMPARE(locator->scrVerse[0]->value(), 1);
    QCOMPARE(locator->txtOldVerse->text(), QStringLiteral("7"));
    QCOMPARE(locator->scrVerse[1]->value(), 7);
}

// Keyboard selection has to go through the same book change as a click: after one step down the
// second button is checked, SelectedBook is 2 and the chapter limit is the 40 of Exodus.
void TestLocator::arrowKeysChooseBooks()
{
    frmChapterVerse* locator = openLocator();
    QVERIFY(locator);
    // In an inactive window setFocus only takes effect once the window is activated, so the test
    // waits before it gives the button the focus.
    QVERIFY(QTest::qWaitForWindowActive(locator));
    locator->optBook[0]->setFocus();
    QTest::keyClick(locator->optBook[0], Qt::Key_Down);
    QVERIFY(locator->optBook[1]->isChecked());
    QCOMPARE(locator->SelectedBook, qint16(2));
    QCOMPARE(locator->scrVerse[0]->maximum(), 40);
}

// `before` is set whole and bypasses the filter, `keys` are then typed behind it, and `after` and
// `spin` are what the box and its spin must hold. The rows cover refused characters, accepted ones
// and the limits.
void TestLocator::keyFilter_data()
{
    QTest::addColumn<int>("box"); // 0 chapter, 1 verse
    QTest::addColumn<int>("book");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("spin");

    QTest::newRow("a letter changes nothing") << 1 << 1 << "10"
                                              << "a"
                                              << "10" << 10;
    // The colon stays in the box, and the spin goes by the number the text begins with, so "3:"
    // still means 3.
    QTest::newRow("colon is accepted") << 1 << 1 << "3"
                                       << ":"
                                       << "3:" << 3;
    QTest::newRow("semicolon is accepted") << 0 << 1 << "3"
                                           << ";"
                                           << "3;" << 3;
    QTest::newRow("digits are accepted") << 0 << 1 << "1"
                                         << "2"
                                         << "12" << 12;
    QTest::newRow("blank changes nothing") << 1 << 1 << "4"
                                           << " "
                                           << "4" << 4;
    QTest::newRow("quotes change nothing") << 1 << 1 << "4"
                                           << "'\""
                                           << "4" << 4;
    QTest::newRow("pattern characters change nothing") << 0 << 1 << "4"
                                                       << "[]*#?"
                                                       << "4" << 4;
    QTest::newRow("Greek changes nothing") << 1 << 1 << "4"
                                           << "αγάπη"
                                           << "4" << 4;
    QTest::newRow("Hebrew changes nothing") << 0 << 1 << "4"
                                            << "שלום"
                                            << "4" << 4;
    // The filter judges what the box holds before the key. "10" is within 100, so the 5 is let in
    // and gives "105"; the spin cannot follow beyond its maximum and stays at 10.
    QTest::newRow("verse: one key past 100") << 1 << 1 << "10"
                                             << "5"
                                             << "105" << 10;
    // Now the box already holds more than the limit, so the key is dropped, the text becomes the
    // limit itself and the spin moves to 100 with it.
    QTest::newRow("verse: the next key gives 100") << 1 << 1 << "105"
                                                   << "1"
                                                   << "100" << 100;
    // The limit is applied before the character is judged: even a letter, which is otherwise
    // ignored, turns "105" into "100".
    QTest::newRow("verse: a letter past 100 gives 100") << 1 << 1 << "105"
                                                        << "x"
                                                        << "100" << 100;
    // Only a value above the limit triggers the correction. Exactly 100 is still within it, so one
    // more digit is accepted and the box reads "1001".
    QTest::newRow("verse: exactly 100 takes a key") << 1 << 1 << "100"
                                                    << "1"
                                                    << "1001" << 100;
    QTest::newRow("Genesis chapter: one key past 50") << 0 << 1 << "49"
                                                      << "9"
                                                      << "499" << 49;
    QTest::newRow("Genesis chapter: the next key gives 50") << 0 << 1 << "499"
                                                            << "1"
                                                            << "50" << 50;
    QTest::newRow("Psalms chapter: 150 is the limit") << 0 << 19 << "151"
                                                      << "2"
                                                      << "150" << 150;
    // With one chapter, a 2 is already past the limit, so the next key puts back 1.
    QTest::newRow("Jude chapter: 1 is the limit") << 0 << 65 << "2"
                                                  << "2"
                                                  << "1" << 1;
}

// The book is chosen before the text is set, because it decides the chapter limit and resets the
// chapter box. Refused keys must also leave the message list empty: the filter works silently.
void TestLocator::keyFilter()
{
    QFETCH(int, box);
    QFETCH(int, book);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, after);
    QFETCH(int, spin);

    frmChapterVerse* locator = openLocator();
    QVERIFY(locator);
    locator->optBook[book - 1]->click();
    LocatorBox* target = box == 0 ? locator->txtOldChapter : locator->txtOldVerse;
    // Setting the text leaves the cursor at its end, so the keys that follow are appended to
    // `before`.
    target->setText(before);
    target->setFocus();
    typeText(target, keys);
    QCOMPARE(target->text(), after);
    QCOMPARE(locator->scrVerse[box]->value(), spin);
    QVERIFY(m_fixture->platform().messages.isEmpty());

    // Backspace always passes.
    target->setText(QStringLiteral("12"));
    QTest::keyClick(target, Qt::Key_Backspace);
    QCOMPARE(target->text(), QStringLiteral("1"));
}

void TestLocator::typingFarPastTheLimit_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("limit");
    QTest::newRow("chapter of John") << 0 << 21;
    QTest::newRow("verse") << 1 << 100;
}

void TestLocator::typingFarPastTheLimit()
{
    QFETCH(int, box);
    QFETCH(int, limit);

    frmChapterVerse* locator = openLocator();
    QVERIFY(locator);
    locator->optBook[42]->click();
    LocatorBox* target = box == 0 ? locator->txtOldChapter : locator->txtOldVerse;
    target->setFocus();
    // Once at the limit the box alternates between two states. For John, "21" takes a 9 and
    // becomes "219", and the next 9 brings back "21"; for the verse it is "100" and "1009". The
    // text is therefore never more than one digit longer than the limit.
    QTest::keyClicks(target, QString(2000, QLatin1Char('9')));
    // Each key past the limit is answered by the limit; the box never runs away.
    QVERIFY(target->text().size() <= QString::number(limit).size() + 1);
    // Accepts both states, the limit alone or with one digit behind it, as well as any number
    // still within the limit.
    QVERIFY(target->text().startsWith(QString::number(limit)) || target->text().toInt() <= limit);

    // Ok on whatever it holds names the verse or finds it; the program goes on.
    const int start = currentId();
    QTest::mouseClick(locator->cmdChoice[frmChapterVerse::Ok], Qt::LeftButton);
    // Both outcomes are allowed. A message means that the verse was not found, and then the cursor
    // must not have moved.
    if (!m_fixture->platform().messages.isEmpty())
        QCOMPARE(currentId(), start);
    QVERIFY(w->isVisible());
}

// Box and spin drive each other: a spin change rewrites the text, and a text moves the spin if the
// number it begins with is in range. Otherwise the spin keeps its last value, which the later
// checks use to tell a refused number from an accepted one.
void TestLocator::spinsAndBoxes()
{
    frmChapterVerse* locator = openLocator();
    QVERIFY(locator);
    locator->scrVerse[0]->setValue(3);
    QCOMPARE(locator->txtOldChapter->text(), QStringLiteral("3"));
    locator->scrVerse[1]->setValue(16);
    QCOMPARE(locator->txtOldVerse->text(), QStringLiteral("16"));
    // The point three pixels above the lower edge lies on the part of the control that raises the
    // value, so one click goes from 16 to 17.
    QTest::mouseClick(locator->scrVerse[1], Qt::LeftButton, {},
                      QPoint(locator->scrVerse[1]->width() / 2, locator->scrVerse[1]->height() - 3));
    QCOMPARE(locator->txtOldVerse->text(), QStringLiteral("17"));

    locator->txtOldChapter->setText(QStringLiteral("12"));
    QCOMPARE(locator->scrVerse[0]->value(), 12);
    locator->txtOldChapter->setText(QStringLiteral("60")); // beyond Genesis: the spin stays
    QCOMPARE(locator->scrVerse[0]->value(), 12);
    // Zero lies below the spin's minimum of 1 and is ignored just like a number that is too high.
    locator->txtOldChapter->setText(QStringLiteral("0"));
    QCOMPARE(locator->scrVerse[0]->value(), 12);
    locator->txtOldVerse->setText(QStringLiteral("3:16")); // the number a text begins with
    QCOMPARE(locator->scrVerse[1]->value(), 3);
    // One past the verse limit of 100, so the spin keeps the 3 from the step before.
    locator->txtOldVerse->setText(QStringLiteral("101"));
    QCOMPARE(locator->scrVerse[1]->value(), 3);
}

void TestLocator::mousePressSelectsAll()
{
    frmChapterVerse* locator = openLocator();
    QVERIFY(locator);
    for (LocatorBox* box : {locator->txtOldChapter, locator->txtOldVerse}) {
        box->setText(QStringLiteral("12"));
        // Clears the selection first, so that the one found after the click can only come from the
        // click itself.
        box->deselect();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
        QCOMPARE(box->selectedText(), QStringLiteral("12"));
        // Typing over the selection replaces it. Were the text not selected, the 7 would be added
        // to "12" instead of leaving "7" alone.
        QTest::keyClicks(box, QStringLiteral("7"));
        QCOMPARE(box->text(), QStringLiteral("7"));
    }
}

void TestLocator::statusTips_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tip");

    QTest::newRow("chapter box") << "txtOldChapter"
                                 << "Enter a Chapter number";
    QTest::newRow("verse box") << "txtOldVerse"
                               << "Enter a Verse number";
    QTest::newRow("Ok") << "cmdChoice0"
                        << "Uses settings";
    QTest::newRow("Cancel") << "cmdChoice1"
                            << "Cancels operation";
}

// The same tip must reach two places, the message of the dialog's status bar and the text of
// `tips`. The bar starts out empty, as `opening` checks, so the message comes from the mouse move.
void TestLocator::statusTips()
{
    QFETCH(QString, control);
    QFETCH(QString, tip);

    frmChapterVerse* locator = openLocator();
    QVERIFY(locator);
    auto* widget = locator->findChild<QWidget*>(control);
    QVERIFY(widget);
    // The event is sent straight to the control with no button pressed, so the test does not
    // depend on where the real pointer is.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QCOMPARE(locator->help->currentMessage(), tip);
    QCOMPARE(locator->tips->text(), tip);
}

// In each row exactly one of `reference` and `message` is filled; jump() takes an empty message to
// mean that the verse must be found.
void TestLocator::jump_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QString>("verse");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("reference"); // the caption's verse when found
    QTest::addColumn<QString>("message");   // the message when not found

    QTest::newRow("Genesis 1:1, the first row") << 1 << "1"
                                                << "1" << true << "Genesis 1:1"
                                                << "";
    QTest::newRow("Matthew 1:1 by the book's first ID") << 40 << "1"
                                                        << "1" << true << "Matthew 1:1"
                                                        << "";
    QTest::newRow("Matthew 1:5") << 40 << "1"
                                 << "5" << true << "Matthew 1:5"
                                 << "";
    QTest::newRow("John 3:16") << 43 << "3"
                               << "16" << true << "John 3:16"
                               << "";
    // Verse 176 lies past the spin's 100 but can still be typed: when the 6 arrives the box holds
    // 17, which is within the limit. The jump uses the text of the box, not the spin.
    QTest::newRow("Psalms 119:176") << 19 << "119"
                                    << "176" << true << "Psalms 119:176"
                                    << "";
    QTest::newRow("Revelation 22:21, the last row") << 66 << "22"
                                                    << "21" << true << "Revelation 22:21"
                                                    << "";
    QTest::newRow("leading zeros") << 43 << "03"
                                   << "016" << true << "John 3:16"
                                   << "";
    // Both texts have the value 1, so the search goes by the ID of the book's first verse and the
    // colon does no harm. Compare the semicolon row below, where "3;" enters the condition as it
    // stands and finds nothing.
    QTest::newRow("a value of 1 with a colon") << 43 << "1:"
                                               << "1" << true << "John 1:1"
                                               << "";
    // Choosing the book has already put the chapter spin at 1, so this text does not move it; the
    // blanks are removed only when the search condition is built.
    QTest::newRow("blanks around a pasted chapter") << 40 << "  1 "
                                                    << "5" << false << "Matthew 1:5"
                                                    << "";
    QTest::newRow("Jude 1:40 is not there") << 65 << "1"
                                            << "40" << true << ""
                                            << "Jude 1:40";
    QTest::newRow("John 3:99 is not there") << 43 << "3"
                                            << "99" << true << ""
                                            << "John 3:99";
    // The message takes the book's name from the button, not from BookNames, hence "Song-Solomon"
    // and not "Song of Solomon".
    QTest::newRow("the button's caption names book 22") << 22 << "1"
                                                        << "20" << true << ""
                                                        << "Song-Solomon 1:20";
    QTest::newRow("chapter 0") << 43 << "0"
                               << "1" << true << ""
                               << "John 0:1";
    QTest::newRow("chapter and verse in one box") << 43 << "3:16"
                                                  << "1" << true << ""
                                                  << "John 3:16:1";
    QTest::newRow("semicolon") << 43 << "3;"
                               << "16" << true << ""
                               << "John 3;:16";
}

// Starts from Proverbs 3:5, a verse that no row aims at, so a cursor that moved and one that
// stayed can be told apart. A failed jump must leave one message and the old page; a successful
// one must leave no message and the new reference in the title.
void TestLocator::jump()
{
    QFETCH(int, book);
    QFETCH(QString, chapter);
    QFETCH(QString, verse);
    QFETCH(bool, typed);
    QFETCH(QString, reference);
    QFETCH(QString, message);

    const int start = idOf(20, 3, 5);
    goTo(start);
    QPointer<frmChapterVerse> locator = openLocator();
    QVERIFY(locator);
    choose(locator, book, chapter, verse, typed);
    QTest::mouseClick(locator->cmdChoice[frmChapterVerse::Ok], Qt::LeftButton);

    // The QPointer becomes null when the dialog is destroyed. QTRY_VERIFY keeps the event loop
    // running while it waits, so a deletion that is put off until later can also take place.
    QTRY_VERIFY(!locator);
    QVERIFY(!frmWorking::current());
    QCOMPARE(m_fixture->platform().busyDepth, 0);
    // The scroll bar follows the page shown, and the next scroll change is judged from there.
    QCOMPARE(w->scrMain->value(), currentId());
    QCOMPARE(w->navigation().lastScrollValue(), currentId());
    if (message.isEmpty()) {
        QVERIFY(m_fixture->platform().messages.isEmpty());
        QCOMPARE(w->windowTitle(), QStringLiteral("Lectoria [") + reference + QStringLiteral("] "));
    } else {
        QCOMPARE(m_fixture->platform().messages.size(), 1);
        QCOMPARE(m_fixture->platform().messages[0].text, message);
        QCOMPARE(m_fixture->platform().messages[0].icon, Platform::Icon::None);
        QCOMPARE(m_fixture->platform().messages[0].title, QStringLiteral("Lectoria for Windows 95"));
        QCOMPARE(currentId(), start);
        QCOMPARE(w->windowTitle(), QStringLiteral("Lectoria [Proverbs 3:5] "));
    }
}

void TestLocator::enterInBoxJumps()
{
    QPointer<frmChapterVerse> locator = openLocator();
    QVERIFY(locator);
    // The empty verse sends no keys but leaves the old "1" selected, so the "16" typed below
    // replaces it. Without the selection the box would read "116" and the jump would miss John
    // 3:16.
    choose(locator, 43, QStringLiteral("3"), QString(), true);
    locator->txtOldVerse->setFocus();
    QTest::keyClicks(locator->txtOldVerse, QStringLiteral("16"));
    QTest::keyClick(locator->txtOldVerse, Qt::Key_Return);
    QTRY_VERIFY(!locator);
    QCOMPARE(currentId(), idOf(43, 3, 16));
}

// A search that fails stops after the first step: the "Done" stage at 90 is shown only when the
// verse was found.
void TestLocator::progressWindow_data()
{
    QTest::addColumn<QString>("verse");
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("found") << "16" << QStringList{"Working... 30", "Done 90"};
    QTest::newRow("not found") << "99" << QStringList{"Working... 30"};
}

// Swaps in a recording platform for the time of the jump and compares the distinct stages the
// progress window went through.
void TestLocator::progressWindow()
{
    QFETCH(QString, verse);
    QFETCH(QStringList, steps);

    QStringList shown;
    {
        ProgressRecordingPlatform recording;
        QPointer<frmChapterVerse> locator = openLocator();
        QVERIFY(locator);
        choose(locator, 43, QStringLiteral("3"), verse, false);
        // Drops whatever was recorded while the dialog was opened and filled, leaving only the
        // steps of the jump.
        recording.steps.clear();
        locator->cmdChoice[frmChapterVerse::Ok]->click();
        // Events may run several times during one stage, so equal neighbours are folded into one:
        // two samples of "Working..." at 30 give a single "Working... 30".
        for (const auto& [text, value] : recording.steps)
            if (shown.isEmpty() || shown.last() != text + QLatin1Char(' ') + QString::number(value))
                shown.append(text + QLatin1Char(' ') + QString::number(value));
        QCOMPARE(recording.busyDepth, 0);
    }
    // The recording platform ended with the block above, so the fixture's own is installed again
    // for the remaining checks and for cleanup.
    Platform::install(&m_fixture->platform());
    QCOMPARE(shown, steps);
    QVERIFY(!frmWorking::current());
}

void TestLocator::badInput_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");

    // None of these texts names a verse. The last one is chosen because, read as part of a
    // condition, "verse=1 or ID>0" would be true for any row with a positive ID; the table expects
    // it to be reported as not found like the others.
    const QList<QPair<const char*, QString>> texts{
        {"empty", QString()},
        {"single quote", QStringLiteral("'")},
        {"double quote", QStringLiteral("\"")},
        {"open bracket", QStringLiteral("[")},
        {"close bracket", QStringLiteral("]")},
        {"star", QStringLiteral("*")},
        {"hash", QStringLiteral("#")},
        {"10,000 letters", QString(10000, QLatin1Char('x'))},
        {"10,000 digits", QString(10000, QLatin1Char('7'))},
        {"Greek", QStringLiteral("ἀγάπη")},
        {"Hebrew", QStringLiteral("שלום")},
        {"an expression", QStringLiteral("1 or ID>0")},
    };
    // Each text is tried in both boxes, so the 12 texts give 24 rows; the two rows after the loop
    // are the only ones that must find the verse.
    for (int box = 0; box < 2; ++box)
        for (const auto& t : texts)
            QTest::addRow("%s: %s", box == 0 ? "chapter" : "verse", t.first) << box << t.second << false;
    // A pasted number moves its spin, and the spin writes the number back without the blanks.
    QTest::newRow("chapter: blanks around") << 0 << "  3  " << true;
    QTest::newRow("verse: blanks around") << 1 << " 16 " << true;
}

// Puts the text in one box and a valid value in the other, aiming at John 3:16 from Genesis 2:3.
// Whatever was pasted, the dialog and progress window must be gone and the busy state released.
void TestLocator::badInput()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(bool, found);

    const int start = idOf(1, 2, 3);
    goTo(start);
    QPointer<frmChapterVerse> locator = openLocator();
    QVERIFY(locator);
    // Text that the key filter would refuse can still be pasted into a box.
    choose(locator, 43, box == 0 ? text : QStringLiteral("3"), box == 1 ? text : QStringLiteral("16"), false);
    QTest::mouseClick(locator->cmdChoice[frmChapterVerse::Ok], Qt::LeftButton);
    QTRY_VERIFY(!locator);
    QVERIFY(w->isVisible());
    QCOMPARE(m_fixture->platform().busyDepth, 0);
    QVERIFY(!frmWorking::current());
    if (found) {
        QVERIFY(m_fixture->platform().messages.isEmpty());
        QCOMPARE(currentId(), idOf(43, 3, 16));
    } else {
        QCOMPARE(m_fixture->platform().messages.size(), 1);
        // The message shows the texts without surrounding blanks. An empty chapter therefore gives
        // "John :16" and an empty verse "John 3:".
        const QString c = box == 0 ? text.trimmed() : QStringLiteral("3");
        const QString v = box == 1 ? text.trimmed() : QStringLiteral("16");
        // A long text shows its first 200 and its last 100 characters.
        const auto shown = [](const QString& t) {
            // Each part is shortened separately, and only above 300 characters: 10,000 digits
            // become 200 + 3 + 100 = 303 characters, while a text of exactly 300 is shown whole.
            return t.size() > 300 ? t.left(200) + QStringLiteral("...") + t.right(100) : t;
        };
        QCOMPARE(m_fixture->platform().messages[0].text,
                 QStringLiteral("John ") + shown(c) + QLatin1Char(':') + shown(v));
        QCOMPARE(currentId(), start);
    }
}

void TestLocator::queryMode_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QString>("verse");
    QTest::addColumn<bool>("found");

    QTest::newRow("a verse of the query") << 43 << "3"
                                          << "16" << true;
    QTest::newRow("a verse outside it") << 43 << "3"
                                        << "17" << false;
    // The values 1 and 1 search by ID instead of by book, chapter and verse, and that search too
    // must be confined to the rows of the query.
    QTest::newRow("a book's first verse outside it") << 1 << "1"
                                                     << "1" << false;
}

// With a query shown, the jump searches only its rows. John 3:16 contains "loved" and is found;
// 3:17 is in the Bible but not in the result, so it brings a message and the cursor stays.
void TestLocator::queryMode()
{
    QFETCH(int, book);
    QFETCH(QString, chapter);
    QFETCH(QString, verse);
    QFETCH(bool, found);

    ReaderSession& s = testSession();
    s.showRows(QStringLiteral("SELECT * FROM tblMain WHERE Body like '*love*'"));
    // Set by hand next to showRows to put the session into query mode before the page is drawn;
    // the last check confirms that the jump does not end that mode.
    s.QueryActive = true;
    w->UpDateBibleText();
    const int start = currentId();
    QPointer<frmChapterVerse> locator = openLocator();
    QVERIFY(locator);
    choose(locator, book, chapter, verse, true);
    QTest::mouseClick(locator->cmdChoice[frmChapterVerse::Ok], Qt::LeftButton);
    QTRY_VERIFY(!locator);
    QCOMPARE(m_fixture->platform().messages.isEmpty(), found);
    // idOf looks in the whole table, so this also shows that a row of the query carries the same
    // ID as in tblMain.
    QCOMPARE(currentId(), found ? idOf(book, chapter.toInt(), verse.toInt()) : start);
    QVERIFY(s.QueryActive);
}

void TestLocator::cancel_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape") << true;
}

// The dialog is filled with a valid target other than the current verse, so if leaving it with
// Cancel or Escape still jumped, the cursor would end up on John 3:16 instead of Psalms 23:1.
void TestLocator::cancel()
{
    QFETCH(bool, escape);

    const int start = idOf(19, 23, 1);
    goTo(start);
    // A marker that no verse page contains: if cancelling redrew the page, even at the same verse,
    // this text would be gone.
    w->txtMain->setPlainText(QStringLiteral("the page as it stood"));
    QPointer<frmChapterVerse> locator = openLocator();
    QVERIFY(locator);
    choose(locator, 43, QStringLiteral("3"), QStringLiteral("16"), true);
    if (escape) {
        locator->txtOldVerse->setFocus();
        QTest::keyClick(locator->txtOldVerse, Qt::Key_Escape);
    } else {
        QTest::mouseClick(locator->cmdChoice[frmChapterVerse::Cancel], Qt::LeftButton);
    }
    QTRY_VERIFY(!locator);
    QCOMPARE(currentId(), start);
    QCOMPARE(w->txtMain->toPlainText(), QStringLiteral("the page as it stood"));
    QCOMPARE(m_fixture->platform().busyDepth, 0);
    QVERIFY(m_fixture->platform().messages.isEmpty());
}

// The locator must take the focus back when the main window is activated. Looking only at the
// final active window would prove nothing, since the locator is active from the start, so the
// focus changes are recorded as well.
void TestLocator::showsItselfAgain()
{
    frmChapterVerse* locator = openLocator();
    QVERIFY(locator);
    QVERIFY(QTest::qWaitForWindowActive(locator));
    QList<QWindow*> activated;
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [&activated](QWindow* window) { activated.append(window); });
    // Two steps are awaited in order: first the main window really gets the focus, then the
    // locator is active again and is the last window in the list.
    w->activateWindow();
    QTRY_VERIFY(activated.contains(w->windowHandle()));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(locator));
    QCOMPARE(activated.last(), locator->windowHandle());
    disconnect(qApp, &QGuiApplication::focusWindowChanged, this, nullptr);
}

void TestLocator::criterion_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QString>("verse");
    QTest::addColumn<QString>("criterion");

    QTest::newRow("Matthew 1:1") << 40 << "1"
                                 << "1"
                                 << "ID=23181";
    QTest::newRow("Genesis 1:1") << 1 << "1"
                                 << "1"
                                 << "ID=2";
    // Both texts count as 1 despite the blank and the semicolon, so the condition is the ID of the
    // book's first verse.
    QTest::newRow("Exodus, values of 1") << 2 << " 1"
                                         << "1;"
                                         << "ID=1537";
    QTest::newRow("Matthew 1:5") << 40 << "1"
                                 << "5"
                                 << "Book=40 and chapter=1 and verse=5";
    QTest::newRow("John 3:16") << 43 << "3"
                               << "16"
                               << "Book=43 and chapter=3 and verse=16";
    QTest::newRow("trimmed of blanks") << 43 << "  3 "
                                       << " 16  "
                                       << "Book=43 and chapter=3 and verse=16";
    // Since the values are not both 1, the texts go into the condition unchanged apart from outer
    // blanks: the colon and the leading zero are kept.
    QTest::newRow("texts as the user left them") << 43 << "3:"
                                                 << "016"
                                                 << "Book=43 and chapter=3: and verse=016";
}

// Calls locatorCriterion directly with a default BookTable, so the exact wording of the condition
// is checked without the dialog. Two values of 1 give a search by ID; anything else gives book,
// chapter and verse.
void TestLocator::criterion()
{
    QFETCH(int, book);
    QFETCH(QString, chapter);
    QFETCH(QString, verse);
    QFETCH(QString, criterion);

    const BookTable published;
    QCOMPARE(locatorCriterion(published, book, chapter, verse), criterion);
}

// Supplies main() with the application object that widgets need. The generated moc file has to be
// included after it because the Q_OBJECT class is declared in this source file and QtTest finds
// its slots through the meta-object.
QTEST_MAIN(TestLocator)
#include "TestLocator.moc"
