#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "main/Wiring.h"
#include "reader/Controls.h"
#include "reader/Navigation.h"
#include "reader/frmMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Compared with the message character for character, so a change of wording in the program has to
// be made here too.
const QString QueryRefusal = QStringLiteral(
    "In a query you can't use this control. Instead use the big black arrows on top. To turn off the query, choose "
    "the button seventh from the left.");
// Gives one row per book, with IDs far apart. A step through the query therefore lands somewhere
// quite different from a step through the whole text: the row after ID 2 is the first verse of
// Exodus, not ID 3.
const QString FirstVersesOfBooks = QStringLiteral("Select * from tblMain where Chapter = 1 and Verse = 1");

} // namespace

// Moving through the verses in the real main window on the King James database (IDs 2 to 31103,
// New Testament from 23147): the scroll bar by ID, the spin button by row, the testament list,
// the drag tip and "UnQuery pages".
class TestNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void scrollChange_data();
    void scrollChange();
    void queryModeRefusesTheScrollBar();
    void spin_data();
    void spin();
    void testamentChoice_data();
    void testamentChoice();
    void dragTipNamesTheBook_data();
    void dragTipNamesTheBook();
    void dragTipInQueryMode_data();
    void dragTipInQueryMode();
    void unQuery_data();
    void unQuery();
    void spinHeldAtAnEnd_data();
    void spinHeldAtAnEnd();
    void scrollArrowInQueryModeRefusesOncePerClick();
    void testamentChosenAgain();
    void scrollBarByKeyboard_data();
    void scrollBarByKeyboard();
    void barFollowsThePage_data();
    void barFollowsThePage();
    void idsBeyondSixteenBits();

private:
    // Loads the window on the King James database, or on the published layout.
    void load(bool publishedLayout = false);
    // A verse ID written as a number, "max" (the highest ID), "nt" (the first of the New
    // Testament) or "book:N" (book N's first ID), optionally followed by +N or -N.
    static int resolve(const QString& text);
    // The lines of the page from `first` to `last` as the page shows them.
    static QStringList linesOf(int first, int last);
    // Query mode as the query window leaves it: its verses in the cursor, the scroll bar 2..max at 2.
    void enterQuery(const QString& sql);
    void setUp(const QString& setup);
    void chooseByKeyboard(int index);
    // Opens the testament list and picks the entry `index` in it with the Return key.
    void chooseInList(int index);
    QList<ScriptedPlatform::Message>& messages() { return m_fixture->platform().messages; }

    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* w = nullptr;
};

void TestNavigation::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
}

void TestNavigation::cleanup()
{
    w = nullptr;
    m_fixture.reset();
}

// Every test calls this, or does the same by hand, before anything else. The database is put in
// place first, since the window is loaded on it.
void TestNavigation::load(bool publishedLayout)
{
    if (publishedLayout)
        makePublishedLayoutDatabase(m_fixture->databasePath());
    else
        copyKjvDatabase(m_fixture->folder());
    w = m_fixture->load();
    QVERIFY(w);
    // The expected pages in this class rest on this value: a page shows the first verse and five
    // more, so the last full page starts at max-5.
    QCOMPARE(appState().VersesPerPage, qint16(5));
    // Drops whatever loading the window may have reported, so that the tests count only their own
    // messages.
    messages().clear();
}

// Examples on the King James database: "max-5" is 31103 - 5 = 31098, "nt-1" is 23146, and
// "book:2-1" is the last verse of Genesis. The values come from the loaded session, so the same
// expression gives other IDs on another database.
int TestNavigation::resolve(const QString& text)
{
    // Group 1 is the whole base, group 2 the book number, group 3 a plain ID and group 4 the
    // signed offset. Groups that took no part in the match come back empty, which is how the
    // branches below tell the forms apart.
    static const QRegularExpression form(QStringLiteral("^(max|nt|book:(\\d+)|(\\d+))([+-]\\d+)?$"));
    const QRegularExpressionMatch m = form.match(text);
    // A mistyped expression in a data table ends the whole run. The QVERIFY macros cannot be used
    // here, because they return without a value and this function has to return an int.
    if (!m.hasMatch())
        qFatal("bad verse expression %s", qPrintable(text));
    const BookTable& b = testSession().Books;
    int id = 0;
    if (m.captured(1) == QLatin1String("max"))
        id = b.highestId();
    else if (m.captured(1) == QLatin1String("nt"))
        id = b.newTestamentFirstId();
    else if (!m.captured(2).isEmpty())
        id = b.BookFirstId[m.captured(2).toInt()];
    else
        id = m.captured(3).toInt();
    return id + (m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
}

// Both ends are included, so a full page is linesOf(first, first + 5). This relies on the IDs
// running without gaps.
QStringList TestNavigation::linesOf(int first, int last)
{
    QStringList lines;
    for (int id = first; id <= last; ++id)
        lines << pageLineOfId(id);
    return lines;
}

void TestNavigation::enterQuery(const QString& sql)
{
    ReaderSession& s = testSession();
    // Moves the bar without the scroll handling: LastScrollValue keeps its earlier value and no
    // refusal appears. It comes before the query runs, because a plain setValue() in query mode
    // would bring up the refusal message.
    w->navigation().setScrollGuarded(2, s.Books.highestId(), 2);
    QVERIFY(s.runQuery(sql)); // the page follows the new cursor
}

// Ends with a real key press on the wanted entry, because a combo box reports a choice as the
// user's only when it comes from the keyboard or the mouse, not from setCurrentIndex().
void TestNavigation::chooseByKeyboard(int index)
{
    // Starts from a different entry so that at least one key press is needed. Entry 0 is reached
    // from 1 with one Up, entry 1 from 0 with one Down, and entry 2 from 0 with two Downs, passing
    // the Old Testament on the way.
    w->cmbTestament->setCurrentIndex(index == 0 ? 1 : 0);
    while (w->cmbTestament->currentIndex() != index)
        QTest::keyClick(w->cmbTestament, index > w->cmbTestament->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
}

// Unlike chooseByKeyboard(), this can pick the entry that is already shown, which
// testamentChosenAgain() depends on.
void TestNavigation::chooseInList(int index)
{
    QComboBox* list = w->cmbTestament;
    list->showPopup();
    QAbstractItemView* view = list->view();
    // The list may open and close with a delay, so both changes are waited for; a key sent too
    // early would not reach it.
    QTRY_VERIFY(view->isVisible());
    view->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
}

// Any other word, such as "whole", leaves the window as load() left it. What follows "query:" is
// passed on as the select statement.
void TestNavigation::setUp(const QString& setup)
{
    if (setup == QLatin1String("old"))
        chooseByKeyboard(1);
    else if (setup == QLatin1String("new"))
        chooseByKeyboard(2);
    else if (setup.startsWith(QLatin1String("query:")))
        enterQuery(setup.mid(6));
}

void TestNavigation::scrollChange_data()
{
    // Actions: "set V" (a value given to the bar), "add"/"sub" (an arrow), "pageadd" (the trough).
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("first"); // the page's first ID; it shows six verses
    QTest::addColumn<QString>("bar");   // the bar's value afterwards, and the value judged against next

    QTest::newRow("last page ends at the highest ID") << QStringList{"set max-5"} << "max-5"
                                                      << "max-5";
    QTest::newRow("down arrow past the last page is pulled back") << QStringList{"set max-5", "add"} << "max-5"
                                                                  << "max-5";
    QTest::newRow("a value near the end is pulled back") << QStringList{"set max-1"} << "max-5"
                                                         << "max-5";
    QTest::newRow("down arrow shows the page from the value") << QStringList{"set 100", "add"} << "101"
                                                              << "101";
    QTest::newRow("up arrow shows the page eleven rows back") << QStringList{"set 100", "add", "sub"} << "89"
                                                              << "89";
    QTest::newRow("up arrow past the first row stops at it") << QStringList{"set 8", "sub"} << "2"
                                                             << "2";
    QTest::newRow("trough below the thumb") << QStringList{"set 100", "pageadd"} << "105"
                                            << "105";
    QTest::newRow("first verse again from further on") << QStringList{"set 500", "set 2"} << "2"
                                                       << "2";
}

void TestNavigation::scrollChange()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, first);
    QFETCH(QString, bar);
    load();
    for (const QString& action : actions) {
        if (action.startsWith(QLatin1String("set ")))
            w->scrMain->setValue(resolve(action.mid(4)));
        else if (action == QLatin1String("add"))
            w->scrMain->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (action == QLatin1String("sub"))
            w->scrMain->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (action == QLatin1String("pageadd"))
            w->scrMain->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
    const int firstId = resolve(first);
    QCOMPARE(pageLines(*w), linesOf(firstId, firstId + 5));
    QCOMPARE(currentId(), firstId);
    QCOMPARE(w->scrMain->value(), resolve(bar));
    QCOMPARE(w->navigation().lastScrollValue(), resolve(bar));
    QCOMPARE(w->windowTitle(), QStringLiteral("Lectoria [%1] ").arg(referenceOfId(firstId)));
    QVERIFY(messages().isEmpty());
    QVERIFY(!w->cmdFlyOut->isVisible());
    QVERIFY(!w->navigation().repositioning());
}

void TestNavigation::queryModeRefusesTheScrollBar()
{
    load();
    w->scrMain->setValue(100);
    enterQuery(FirstVersesOfBooks);
    const QStringList page = pageLines(*w);
    QCOMPARE(page.first(), pageLineOfId(2));
    QCOMPARE(page.at(1), pageLineOfId(resolve(QStringLiteral("book:2"))));
    const QString caption = w->windowTitle();

    w->scrMain->setValue(resolve(QStringLiteral("book:40")));
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages().first().text, QueryRefusal);
    QCOMPARE(messages().first().icon, Platform::Icon::None);
    QCOMPARE(w->scrMain->value(), resolve(QStringLiteral("book:40")));
    w->scrMain->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(messages().size(), 2);
    QCOMPARE(messages().last().text, QueryRefusal);

    QCOMPARE(pageLines(*w), page);
    QCOMPARE(currentId(), 2);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->navigation().lastScrollValue(), 100);
    QVERIFY(testSession().QueryActive);
}

void TestNavigation::spin_data()
{
    QTest::addColumn<QString>("setup");   // "whole", "old", "new" or "query:<select>"
    QTest::addColumn<QString>("start");   // a value given to the scroll bar first, or empty
    QTest::addColumn<int>("steps");       // forward steps, or back steps when negative
    QTest::addColumn<QString>("first");   // the page's first ID afterwards
    QTest::addColumn<QString>("message"); // the one message shown, or empty

    QTest::newRow("ten steps forward from the first page") << "whole"
                                                           << "" << 10 << "12"
                                                           << "";
    QTest::newRow("one step back") << "whole"
                                   << "100" << -1 << "99"
                                   << "";
    // The spin button goes on to the very last verse, so the page may start at max. The scroll
    // bar, by contrast, stops at max-5.
    QTest::newRow("forward to the last verse") << "whole"
                                               << "max-5" << 5 << "max"
                                               << "";
    // Five steps reach the last verse; the sixth moves nothing and brings the message.
    QTest::newRow("forward at the last verse") << "whole"
                                               << "max-5" << 6 << "max"
                                               << "There are no more verses";
    QTest::newRow("back on the first page") << "whole"
                                            << "" << -1 << "2"
                                            << "You are at the beginning";
    QTest::newRow("back on the first page of the New Testament") << "new"
                                                                 << "" << -1 << "nt"
                                                                 << "You are at the beginning";
    // Without a testament chosen the boundary is an ordinary step: three steps from nt-3 end on
    // the first verse of Matthew.
    QTest::newRow("forward across the Old Testament's end") << "whole"
                                                            << "nt-3" << 3 << "nt"
                                                            << "";
    // With the Old Testament chosen the cursor ends at nt-1. The first five steps from nt-6 reach
    // it and the sixth is refused, although more verses follow in the database.
    QTest::newRow("forward at the Old Testament's end") << "old"
                                                        << "nt-6" << 6 << "nt-1"
                                                        << "There are no more verses";
    // Steps go by row and not by ID: two steps from the first row reach the third book.
    QTest::newRow("forward through a query's verses")
        << QStringLiteral("query:") + FirstVersesOfBooks << "" << 2 << "book:3"
        << "";
    QTest::newRow("back through a query's verses") << QStringLiteral("query:") + FirstVersesOfBooks << "" << -1 << "2"
                                                   << "You are at the beginning";
    QTest::newRow("forward on a query of one verse") << "query:Select * from tblMain where ID = 100"
                                                     << "" << 1 << "100"
                                                     << "There are no more verses";
    QTest::newRow("back on a query of one verse") << "query:Select * from tblMain where ID = 100"
                                                  << "" << -1 << "100"
                                                  << "You are at the beginning";
}

void TestNavigation::spin()
{
    QFETCH(QString, setup);
    QFETCH(QString, start);
    QFETCH(int, steps);
    QFETCH(QString, first);
    QFETCH(QString, message);
    load();
    setUp(setup);
    if (!start.isEmpty())
        w->scrMain->setValue(resolve(start));
    const int barBefore = w->scrMain->value();
    const int lastBefore = w->navigation().lastScrollValue();

    for (int i = 0; i < std::abs(steps); ++i)
        (steps > 0 ? w->SpinQuery->downArrow : w->SpinQuery->upArrow)->click();

    const int firstId = resolve(first);
    QCOMPARE(currentId(), firstId);
    QCOMPARE(pageLines(*w).first(), pageLineOfId(firstId));
    if (message.isEmpty()) {
        QVERIFY(messages().isEmpty());
    } else {
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages().first().text, message);
    }
    // Outside query mode the bar follows the page, and the next scroll change is judged from there.
    const bool query = setup.startsWith(QLatin1String("query:"));
    QCOMPARE(w->scrMain->value(), query ? barBefore : firstId);
    QCOMPARE(w->navigation().lastScrollValue(), query ? lastBefore : firstId);
    QCOMPARE(m_fixture->platform().busyDepth, 0);
}

void TestNavigation::testamentChoice_data()
{
    QTest::addColumn<bool>("published"); // the published layout instead of the King James database
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");

    // Plain numbers instead of resolve(), so that the book table read from each database is
    // checked against something that does not come from it.
    QTest::newRow("published: entire Bible") << true << 0 << 2 << 31155;
    QTest::newRow("published: Old Testament") << true << 1 << 2 << 23180;
    QTest::newRow("published: New Testament") << true << 2 << 23181 << 31155;
    QTest::newRow("King James: entire Bible") << false << 0 << 2 << 31103;
    QTest::newRow("King James: Old Testament") << false << 1 << 2 << 23146;
    QTest::newRow("King James: New Testament") << false << 2 << 23147 << 31103;
}

void TestNavigation::testamentChoice()
{
    QFETCH(bool, published);
    QFETCH(int, index);
    QFETCH(int, min);
    QFETCH(int, max);
    load(published);
    w->scrMain->setValue(300);
    w->txtFind->setText(QStringLiteral("the"));

    chooseByKeyboard(index);

    QCOMPARE(w->scrMain->minimum(), min);
    QCOMPARE(w->scrMain->maximum(), max);
    QCOMPARE(w->scrMain->value(), min);
    QCOMPARE(pageLines(*w), linesOf(min, min + 5));
    QCOMPARE(currentId(), min);
    QCOMPARE(testSession().CurrentRecordset()->recordCount(), max - min + 1);
    QCOMPARE(w->navigation().lastScrollValue(), min); // the bar followed the page
    QVERIFY(!testSession().QueryActive);
    QVERIFY(!w->navigation().repositioning());
    QVERIFY(!w->txtMain->textCursor().hasSelection());
    QVERIFY(messages().isEmpty());
}

void TestNavigation::dragTipNamesTheBook_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("book");

    // Starts at 3 because the thumb already stands at 2, and a slider reports a move only when its
    // position changes. The other rows sit on both sides of a book boundary, where a comparison
    // that is off by one would name the wrong book.
    QTest::newRow("second verse") << "3"
                                  << "Genesis";
    QTest::newRow("just before Exodus") << "book:2-1"
                                        << "Genesis";
    QTest::newRow("Exodus's first verse") << "book:2"
                                          << "Exodus";
    QTest::newRow("Malachi's last verse") << "nt-1"
                                          << "Malachi";
    QTest::newRow("Matthew's first verse") << "nt"
                                           << "Matthew";
    QTest::newRow("Jude's last verse") << "book:66-1"
                                       << "Jude";
    QTest::newRow("Revelation's first verse") << "book:66"
                                              << "Revelation";
    QTest::newRow("highest ID") << "max"
                                << "Revelation";
}

void TestNavigation::dragTipNamesTheBook()
{
    QFETCH(QString, value);
    QFETCH(QString, book);
    load();
    const int v = resolve(value);
    QScrollBar* bar = w->scrMain;
    // Pressing the slider and moving its position imitates a drag: the position changes while the
    // value waits for the release.
    bar->setSliderDown(true);
    bar->setSliderPosition(v);

    QVERIFY(w->cmdFlyOut->isVisible());
    QCOMPARE(w->cmdFlyOut->text(), book);
    // QRect::right() is the last column inside the rectangle, so one is added. The tip's right
    // edge touches the bar.
    QCOMPARE(w->cmdFlyOut->geometry().right() + 1, bar->x());
    // The tip follows the thumb's share of the range, scaled by 0.94 and raised by 100 twips. For
    // Matthew's first verse the share is 23145 / 31101 = 0.744, so the tip sits about 0.70 of the
    // bar's height below its top, less those 100 twips.
    const double topTwips =
        bar->y() * 15.0 - 100 +
        bar->height() * 15.0 * (double(v - bar->minimum()) / (bar->maximum() - bar->minimum())) * 0.94;
    QVERIFY2(std::abs(w->cmdFlyOut->y() - topTwips / 15.0) <= 1.0,
             qPrintable(QStringLiteral("tip at %1 px, expected %2").arg(w->cmdFlyOut->y()).arg(topTwips / 15.0)));
    QCOMPARE(bar->value(), 2); // nothing moves until the thumb is released

    bar->setSliderDown(false);
    QVERIFY(!w->cmdFlyOut->isVisible());
    // The tip names the book of the thumb's place, but the page cannot start after max-5. For
    // "max" the release therefore shows the page from 31098.
    const int firstId = std::min(v, resolve(QStringLiteral("max-5")));
    QCOMPARE(currentId(), firstId);
    QCOMPARE(pageLines(*w).first(), pageLineOfId(firstId));
    QVERIFY(messages().isEmpty());
}

void TestNavigation::dragTipInQueryMode_data()
{
    QTest::addColumn<bool>("pressInPage"); // else the pointer moves over the bare window

    QTest::newRow("button pressed in the page") << true;
    QTest::newRow("pointer over the bare window") << false;
}

void TestNavigation::dragTipInQueryMode()
{
    QFETCH(bool, pressInPage);
    load();
    enterQuery(FirstVersesOfBooks);
    const QStringList page = pageLines(*w);
    QScrollBar* bar = w->scrMain;
    bar->setSliderDown(true);
    bar->setSliderPosition(resolve(QStringLiteral("book:40")));
    QVERIFY(w->cmdFlyOut->isVisible());
    QCOMPARE(w->cmdFlyOut->text(), QStringLiteral("Matthew"));
    // A second move within the same drag has to rename the tip that is already showing.
    bar->setSliderPosition(resolve(QStringLiteral("book:45")));
    QCOMPARE(w->cmdFlyOut->text(), QStringLiteral("Romans"));
    bar->setSliderDown(false);

    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages().first().text, QueryRefusal);
    QCOMPARE(pageLines(*w), page);
    // The release is refused because of the query, and the tip stays. Moving over the page or
    // clicking in the notes does not hide it either; it takes one of the two actions below.
    QVERIFY(w->cmdFlyOut->isVisible());
    sendMouse(w->txtMain->viewport(), QEvent::MouseMove, QPoint(5, 5));
    sendMouse(w->txtNote->viewport(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(w->txtNote->viewport(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton);
    QVERIFY(w->cmdFlyOut->isVisible());

    // The bare window is reached two pixels to the right of the scroll bar, where no other control
    // lies under the pointer.
    if (pressInPage)
        sendMouse(w->txtMain->viewport(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    else
        sendMouse(w->centralWidget(), QEvent::MouseMove,
                  QPoint(w->scrMain->x() + w->scrMain->width() + 2, w->height() / 2));
    QVERIFY(!w->cmdFlyOut->isVisible());
    QCOMPARE(messages().size(), 1);
}

void TestNavigation::unQuery_data()
{
    QTest::addColumn<QString>("setup");  // as for the spin button
    QTest::addColumn<QString>("start");  // a value given to the scroll bar before the setup
    QTest::addColumn<int>("steps");      // spin steps forward before "UnQuery pages"
    QTest::addColumn<QString>("verse");  // the page's first ID before and after
    QTest::addColumn<QString>("barMax"); // the scroll bar's maximum, which stays
    QTest::addColumn<int>("stepsAfter"); // spin steps forward after it
    QTest::addColumn<QString>("after");  // the page's first ID after those

    // Two steps through the query reach book 3. After the query has ended, one more step goes to
    // the next verse, book:3+1, and not to book 4.
    QTest::newRow("query of the books' first verses")
        << QStringLiteral("query:") + FirstVersesOfBooks << "100" << 2 << "book:3"
        << "max" << 1 << "book:3+1";
    QTest::newRow("Old Testament without a query") << "old"
                                                   << "" << 0 << "2"
                                                   << "nt-1" << 0 << "2";
    // The page may pass nt-1 once the cursor holds the whole Bible again, while the bar's range
    // still ends there: six steps from nt-6 reach nt.
    QTest::newRow("Old Testament's last page, then past its end") << "old"
                                                                  << "nt-6" << 0 << "nt-6"
                                                                  << "nt-1" << 6 << "nt";
}

void TestNavigation::unQuery()
{
    QFETCH(QString, setup);
    QFETCH(QString, start);
    QFETCH(int, steps);
    QFETCH(QString, verse);
    QFETCH(QString, barMax);
    QFETCH(int, stepsAfter);
    QFETCH(QString, after);
    load();
    const bool query = setup.startsWith(QLatin1String("query:"));
    if (query && !start.isEmpty())
        w->scrMain->setValue(resolve(start));
    setUp(setup);
    if (!query && !start.isEmpty())
        w->scrMain->setValue(resolve(start));
    for (int i = 0; i < steps; ++i)
        w->SpinQuery->downArrow->click();
    QCOMPARE(currentId(), resolve(verse));
    const int index = w->cmbTestament->currentIndex();

    w->cmdMain[6]->click();

    QVERIFY(!testSession().QueryActive);
    QCOMPARE(currentId(), resolve(verse));
    QCOMPARE(pageLines(*w), linesOf(resolve(verse), resolve(verse) + 5));
    QCOMPARE(testSession().CurrentRecordset()->recordCount(), resolve(QStringLiteral("max")) - 1);
    QCOMPARE(w->scrMain->minimum(), setup == QLatin1String("new") ? resolve(QStringLiteral("nt")) : 2);
    QCOMPARE(w->scrMain->maximum(), resolve(barMax));
    // The bar follows the page once query mode has ended, as far as its range reaches.
    QCOMPARE(w->scrMain->value(), std::min(resolve(verse), resolve(barMax)));
    QCOMPARE(w->navigation().lastScrollValue(), w->scrMain->value());
    QCOMPARE(w->cmbTestament->currentIndex(), index);

    for (int i = 0; i < stepsAfter; ++i)
        w->SpinQuery->downArrow->click();
    QCOMPARE(currentId(), resolve(after));
    QCOMPARE(w->scrMain->value(), std::min(resolve(after), resolve(barMax)));
    QVERIFY(messages().isEmpty());
}

void TestNavigation::spinHeldAtAnEnd_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("message");

    QTest::newRow("back arrow on the first verse") << false << "2"
                                                   << "You are at the beginning";
    QTest::newRow("forward arrow on the last verse") << true << "max"
                                                     << "There are no more verses";
}

void TestNavigation::spinHeldAtAnEnd()
{
    QFETCH(bool, forward);
    QFETCH(QString, first);
    QFETCH(QString, message);
    load();
    // The bar alone cannot put the last verse at the top, as it stops at max-5, so five steps of
    // the spin button do the rest.
    if (forward) {
        w->scrMain->setValue(resolve(QStringLiteral("max-5")));
        for (int i = 0; i < 5; ++i)
            w->SpinQuery->downArrow->click();
    }
    QCOMPARE(currentId(), resolve(first));
    messages().clear();
    // Each message stays on the screen a while, as a user reads it.
    ScriptedPlatform& p = m_fixture->platform();
    int presses = 0;
    p.messageBoxMilliseconds = 200;
    // Closes a message early as soon as one more has been reported than there were presses, so a
    // repeat fails the count below instead of piling up. The lambda refers to the loop's counter,
    // so the limit rises with each press.
    p.closeMessageBoxWhen = [&p, &presses] { return p.messages.size() > presses; };
    QToolButton* arrow = forward ? w->SpinQuery->downArrow : w->SpinQuery->upArrow;

    for (presses = 1; presses <= 2; ++presses) {
        // The button goes down and stays down while the message is open, which is when a held
        // arrow could start to repeat.
        QTest::mousePress(arrow, Qt::LeftButton);
        QTest::qWait(400); // held longer than a repeating button waits before it repeats
        QTest::mouseRelease(arrow, Qt::LeftButton);
        // Leaves time for a late repeat to show up before the messages are counted.
        QTest::qWait(150);
        QCOMPARE(messages().size(), presses);
        QCOMPARE(messages().last().text, message);
        QVERIFY(!arrow->isDown());
    }
    // No message was opened on top of another one.
    QCOMPARE(p.deepestMessageBoxes, 1);
    QCOMPARE(currentId(), resolve(first));
    QCOMPARE(pageLines(*w).first(), pageLineOfId(resolve(first)));
    QCOMPARE(p.busyDepth, 0);
}

void TestNavigation::scrollArrowInQueryModeRefusesOncePerClick()
{
    load();
    enterQuery(FirstVersesOfBooks);
    const QStringList page = pageLines(*w);
    ScriptedPlatform& p = m_fixture->platform();
    int clicks = 0;
    p.messageBoxMilliseconds = 700; // longer than the bar waits before it repeats a held arrow
    p.closeMessageBoxWhen = [&p, &clicks] { return p.messages.size() > clicks; };
    QScrollBar* bar = w->scrMain;
    // Three pixels above the bar's lower end, which is inside its down arrow. The coordinates are
    // relative to the bar.
    const QPoint downArrow(bar->width() / 2, bar->height() - 3);

    for (clicks = 1; clicks <= 2; ++clicks) {
        // The user lets go at once: while the message is on the screen.
        QTimer::singleShot(50, bar, [bar, downArrow] { QTest::mouseRelease(bar, Qt::LeftButton, {}, downArrow); });
        // Returns only after the message has closed, because the refusal is shown while the press
        // is being handled. The release therefore has to come from the timer set just before, 50
        // ms into the message.
        QTest::mousePress(bar, Qt::LeftButton, {}, downArrow);
        QTest::qWait(200);
        QCOMPARE(messages().size(), clicks);
        QCOMPARE(messages().last().text, QueryRefusal);
        QCOMPARE(bar->value(), 2 + clicks); // each click moved the bar by one
    }
    // Both releases arrived while a message was open and did not reach the bar. Without its own
    // handling of that, the bar would take the arrow for still held and go on repeating.
    QCOMPARE(p.swallowedReleases, 2);
    QCOMPARE(p.deepestMessageBoxes, 1);
    QCOMPARE(pageLines(*w), page);
    QCOMPARE(currentId(), 2);
}

void TestNavigation::testamentChosenAgain()
{
    load();
    // Three steps from ID 2 lead to 5, a place that a fresh choice of the whole Bible would leave.
    for (int i = 0; i < 3; ++i)
        w->SpinQuery->downArrow->click();
    QCOMPARE(currentId(), 5);

    // Picking the entry that is already shown must neither move the page nor change the caption.
    chooseInList(0); // "Entire Bible", the entry shown
    QCOMPARE(currentId(), 5);
    QCOMPARE(pageLines(*w).first(), pageLineOfId(5));
    QCOMPARE(w->windowTitle(), QStringLiteral("Lectoria [%1] ").arg(referenceOfId(5)));

    chooseInList(2); // a new entry
    const int nt = resolve(QStringLiteral("nt"));
    QCOMPARE(currentId(), nt);
    QCOMPARE(w->scrMain->minimum(), nt);
    // One step away from the start, so that picking the New Testament again would show if it went
    // back to its first verse.
    w->SpinQuery->downArrow->click();
    chooseInList(2);
    QCOMPARE(currentId(), nt + 1);
    QCOMPARE(testSession().CurrentRecordset()->recordCount(), resolve(QStringLiteral("max")) - nt + 1);

    chooseInList(0);
    QCOMPARE(currentId(), 2);
    QCOMPARE(w->scrMain->minimum(), 2);
    // Away from the start once more: the call below names the entry already shown and still has to
    // return to ID 2.
    w->SpinQuery->downArrow->click();
    w->ChooseTestament(0); // a choice made by code always runs
    QCOMPARE(currentId(), 2);
    QVERIFY(messages().isEmpty());
}

void TestNavigation::scrollBarByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("first"); // the page's first ID, and the bar's value, afterwards

    QTest::newRow("down arrow") << int(Qt::Key_Down) << 101;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 105;
    // The key takes the bar from 100 to 99 first, and the page then starts eleven rows before
    // that, at 88. Page up does the same from 95 and ends at 84.
    QTest::newRow("up arrow: eleven rows before 99") << int(Qt::Key_Up) << 88;
    QTest::newRow("page up: eleven rows before 95") << int(Qt::Key_PageUp) << 84;
}

void TestNavigation::scrollBarByKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, first);
    load();
    w->scrMain->setValue(100);
    // Keyboard focus is given only within the active window, so that is waited for before the find
    // box takes it.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->txtFind->setFocus();
    // Gets to the bar with the Tab key, as a user without a mouse would. Ten presses are the
    // limit, so a bar that cannot take the focus fails the check below instead of looping for
    // ever.
    for (int i = 0; i < 10 && QApplication::focusWidget() != w->scrMain; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->scrMain);

    QTest::keyClick(w->scrMain, Qt::Key(key));
    QCOMPARE(currentId(), first);
    QCOMPARE(pageLines(*w), linesOf(first, first + 5));
    QCOMPARE(w->scrMain->value(), first);
    QVERIFY(messages().isEmpty());
}

void TestNavigation::barFollowsThePage_data()
{
    QTest::addColumn<QString>("move");

    QTest::newRow("spin back") << "spin";
    QTest::newRow("a search window's jump back to Genesis 1:15") << "jump:16";
    QTest::newRow("a search window's jump ahead to Romans 1:1") << "jump:book:45";
    QTest::newRow("quick find of the previous verse") << "find";
    QTest::newRow("UnQuery after stepping through a query") << "unquery";
}

void TestNavigation::barFollowsThePage()
{
    QFETCH(QString, move);
    load();
    w->scrMain->setValue(20000);
    if (move == QLatin1String("spin")) {
        for (int i = 0; i < 3; ++i)
            w->SpinQuery->upArrow->click();
    } else if (move.startsWith(QLatin1String("jump:"))) {
        // What the locator, the index, the note search and the advanced find do.
        testSession().CurrentRecordset()->findFirst(QStringLiteral("ID=%1").arg(resolve(move.mid(5))));
        w->UpDateBibleText();
    } else if (move == QLatin1String("find")) {
        installCommands(*w);
        w->txtFind->setText(QStringLiteral("the"));
        w->cmdMain[7]->click();
    } else if (move == QLatin1String("unquery")) {
        enterQuery(FirstVersesOfBooks);
        w->SpinQuery->downArrow->click();
        w->SpinQuery->downArrow->click();
        w->cmdMain[6]->click();
    }
    const int page = currentId();
    QVERIFY(page != 20000);
    QCOMPARE(w->scrMain->value(), page);
    QCOMPARE(w->navigation().lastScrollValue(), page);

    // From the page shown: the down arrow goes one verse on, the up arrow back.
    w->scrMain->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(currentId(), page + 1);
    QCOMPARE(w->scrMain->value(), page + 1);
    w->scrMain->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(currentId(), page - 11);
    QCOMPARE(w->scrMain->value(), page - 11);
    QVERIFY(!w->navigation().repositioning());
}

void TestNavigation::idsBeyondSixteenBits()
{
    // IDs from 2 to 40001; book b starts at 2 + 606 (b - 1).
    makeEvenLayoutDatabase(m_fixture->databasePath(), 40001);
    w = m_fixture->load();
    QVERIFY(w);
    messages().clear();
    QScrollBar* bar = w->scrMain;
    QCOMPARE(bar->maximum(), 40001);

    bar->setValue(40001); // pulled back to the last page
    QCOMPARE(currentId(), 39996);
    QCOMPARE(pageLines(*w), linesOf(39996, 40001));
    QCOMPARE(w->navigation().lastScrollValue(), 39996);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(currentId(), 39984);

    bar->setSliderDown(true);
    bar->setSliderPosition(39000);
    QCOMPARE(w->cmdFlyOut->text(), QStringLiteral("Jude"));
    bar->setSliderDown(false); // towards the beginning: eleven rows before the value
    QCOMPARE(currentId(), 38989);

    enterQuery(QStringLiteral("Select * from tblMain where ID > 35000 and Verse = 1"));
    w->SpinQuery->downArrow->click();
    QCOMPARE(currentId(), 2 + 606 * 59);
    w->cmdMain[6]->click(); // UnQuery pages
    QCOMPARE(currentId(), 2 + 606 * 59);
    QCOMPARE(pageLines(*w).first(), pageLineOfId(2 + 606 * 59));
    QCOMPARE(bar->value(), 2 + 606 * 59);
    QVERIFY(messages().isEmpty());
}

QTEST_MAIN(TestNavigation)
#include "TestNavigation.moc"
