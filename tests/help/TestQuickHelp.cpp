/*
 * Opens the quick help by clicking the main window's own help button and compares it with the
 * toolbar it copies. init() loads a fresh main window for each test and data row, and openHelp()
 * returns the form found among that window's children. The tests then click the copies, read
 * lblHelp, or close the form and see what became of the main window. "More Help" goes one step
 * further, into the help viewer, whose file is looked up through appState().Settings.DataPath.
 */
#include "../options/LayoutCheck.h"
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "help/HelpCommands.h"
#include "help/HelpViewer.h"
#include "help/frmHelp.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

// The quick help over a loaded main window: the copies of the toolbar's buttons and their texts,
// the ways of closing it, "More Help", and its layout.
class TestQuickHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void emptyAtLoad();
    void buttonTexts_data();
    void buttonTexts();
    void otherClicksLeaveTheText();
    void picturesOfTheToolbar_data();
    void picturesOfTheToolbar();
    void buttonsInToolbarOrder();
    void closing_data();
    void closing();
    void moreHelp_data();
    void moreHelp();
    void layout();

private:
    frmHelp* openHelp();

    // Owns the main window's surroundings for one test; w below is only borrowed from it.
    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* w = nullptr;
};

// Unlike a test that counts messages needs, nothing is cleared here: moreHelp() empties the list
// itself before it counts.
void TestQuickHelp::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    copyKjvDatabase(m_fixture->folder());
    w = m_fixture->load();
    QVERIFY(w);
    registerHelp(*w);
}

void TestQuickHelp::cleanup()
{
    w = nullptr;
    m_fixture.reset();
}

// Works only because the form is not modal: click() returns while the form is still open. The form
// is found as a child of the main window, and the result is null if the click opened none.
frmHelp* TestQuickHelp::openHelp()
{
    w->cmdMain[10]->click();
    return w->findChild<frmHelp*>();
}

void TestQuickHelp::emptyAtLoad()
{
    frmHelp* help = openHelp();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QVERIFY(!help->isModal());
    QCOMPARE(help->windowTitle(), QStringLiteral("Quick Help"));
    QCOMPARE(help->Frame1->title(), QStringLiteral("Choose the command you want help with"));
    // No text may show until a button has been chosen.
    QCOMPARE(help->lblHelp->text(), QString());
    QCOMPARE(help->cmdOK->text(), QStringLiteral("&Ok"));
    QCOMPARE(help->cmdHelp->text(), QStringLiteral("More &Help"));
}

// The control column holds Qt object names, by which buttonTexts() finds the copy. The texts are
// compared character by character, so any change of wording in the form has to be made here too.
void TestQuickHelp::buttonTexts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");

    QTest::newRow("Print") << "cmdMain0"
                           << "Allows you to print, export or send any number of verses as an e-mail. You can choose "
                              "from printing only the current page of verses, or any number. To limit the choice of "
                              "verse, try clicking on the query button. This will allow you to tell Lectoria which "
                              "verses to show.";
    QTest::newRow("Print preview")
        << "cmdMain1"
        << "Allows you to have a view of what you wish to print. Also know as print preview.";
    QTest::newRow("Locate") << "cmdMain2"
                            << "Book, chapter and verse finder. If you want to jump to a particular Book, chapter or "
                               "verse, click here. It is often faster to use this option than scroll down to the verse "
                               "of choice.";
    QTest::newRow("Search study notes") << "cmdMain3"
                                        << "Seach Notes. If you are looking for a particular set of notes you wrote "
                                           "and forgot to which verse they are attached, click on this button.";
    QTest::newRow("Advanced search") << "cmdMain4"
                                     << "Advanced Search. Gives you greater control over which verse to find. Supports "
                                        "three levels of searching with and/or operators.";
    QTest::newRow("Query pages")
        << "cmdMain5"
        << "Query. To look at only those verse which match a number of conditions, click here. "
           "Once you tell Lectoria what to look for, only those verses will be displayed.";
    QTest::newRow("UnQuery pages") << "cmdMain6"
                                   << "UnQuery. To return all your verses after a query.";
    QTest::newRow("Find previous") << "cmdMain7"
                                   << "Find Previous. Finds the previous verse with the text you entered into the text "
                                      "box on the main command bar of the main screen.";
    QTest::newRow("Find next") << "cmdMain8"
                               << "Find Next. Finds the next verse with the text you entered into the text box on the "
                                  "main command bar of the main screen.";
    QTest::newRow("Options") << "cmdMain9"
                             << "Options. Allows you to change many of the colors, size, speed and display properties "
                                "of Lectoria. Good if you need the text to be brighter or larger.";
    // Both halves of the spin button explain the same thing and share one text.
    const QString spin = QStringLiteral("Single Verse Scroll. Move through the Bible one verse at a time.");
    QTest::newRow("spin button up") << "SpinQueryBack" << spin;
    QTest::newRow("spin button down") << "SpinQueryForward" << spin;
}

void TestQuickHelp::buttonTexts()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    frmHelp* help = openHelp();
    // Remembered before the click, because the buttons look like those that move through the
    // verses, and the copy must leave the current one alone.
    const int first = currentId();
    auto* button = help->findChild<QToolButton*>(control);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(help->lblHelp->text(), text);
    QCOMPARE(currentId(), first); // the copies run no command
}

void TestQuickHelp::otherClicksLeaveTheText()
{
    frmHelp* help = openHelp();
    // Puts a text in place first; with an empty label the test could not tell "kept" from "never
    // set".
    help->cmdMain[8]->click();
    const QString text = help->lblHelp->text();
    QTest::mouseClick(help->lblHelp, Qt::LeftButton);
    // The point lies 2 pixels from the left and lower edges of the frame, away from the buttons,
    // so the frame itself gets the click.
    QTest::mouseClick(help->Frame1, Qt::LeftButton, {}, QPoint(2, help->Frame1->height() - 2));
    QCOMPARE(help->lblHelp->text(), text);
}

void TestQuickHelp::picturesOfTheToolbar_data()
{
    QTest::addColumn<int>("index");
    // Ten rows, for the buttons 0 to 9. Button 10, which opens the form, is not compared.
    for (int i = 0; i < 10; ++i)
        QTest::addRow("button %d", i) << i;
}

// Both icons are drawn at the same 24 by 24 size and compared pixel by pixel, as two QIcon objects
// cannot be compared directly.
void TestQuickHelp::picturesOfTheToolbar()
{
    QFETCH(int, index);
    frmHelp* help = openHelp();
    const QSize side(24, 24);
    const QImage copy = help->cmdMain[index]->icon().pixmap(side).toImage();
    QVERIFY(!copy.isNull());
    QCOMPARE(copy, w->cmdMain[index]->icon().pixmap(side).toImage());
    // The next button, with 9 wrapping round to 0. Its picture must differ, otherwise the
    // comparison would also pass if the buttons all showed the same image.
    const int neighbour = (index + 1) % 10;
    QVERIFY(copy != w->cmdMain[neighbour]->icon().pixmap(side).toImage());
}

void TestQuickHelp::buttonsInToolbarOrder()
{
    frmHelp* help = openHelp();
    // From left to right by index: button 9 stands between 6 and 7, so the position does not
    // follow from the number.
    const int order[] = {0, 1, 2, 3, 4, 5, 6, 9, 7, 8};
    // Starts at -1 so that the first button may begin at x = 0. QRect::right() is the last pixel
    // inside, so "greater than" allows buttons that touch but none that overlap.
    int right = -1;
    for (const int index : order) {
        const QRect place = help->cmdMain[index]->geometry();
        QVERIFY2(place.left() > right, qPrintable(QStringLiteral("button %1").arg(index)));
        QCOMPARE(place.top(), help->cmdMain[0]->geometry().top());
        // At 96 dots per inch a pixel is 15 twips, and 405 / 15 = 27.
        QCOMPARE(place.size(), QSize(27, 27)); // 405 twips
        right = place.right();
    }
    QVERIFY(help->SpinQuery->geometry().left() > right);
}

void TestQuickHelp::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("mainShown");

    QTest::newRow("Ok") << "ok" << true;
    QTest::newRow("Escape") << "escape" << true;
    // Closing by the window's own box does not bring the main window back, unlike the other two
    // ways.
    QTest::newRow("close box") << "close" << false;
}

void TestQuickHelp::closing()
{
    QFETCH(QString, how);
    QFETCH(bool, mainShown);
    // Hidden first, so that a visible main window at the end can only have been shown by the way
    // the form was closed. The click in openHelp() still works, as click() does not need a visible
    // button.
    w->hide();
    // The form may be deleted as it closes. QPointer then becomes null, and the check below
    // accepts either a deleted or a hidden form.
    QPointer<frmHelp> help = openHelp();
    QVERIFY(help);
    if (how == QLatin1String("ok"))
        QTest::mouseClick(help->cmdOK, Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(help, Qt::Key_Escape);
    else
        help->close();
    QVERIFY(!help || !help->isVisible());
    QCOMPARE(w->isVisible(), mainShown);
    // Activation reaches the application as an event from the window system, so it is waited for
    // rather than read at once.
    if (mainShown)
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w));
    QVERIFY(m_fixture->platform().messages.isEmpty());
}

void TestQuickHelp::moreHelp_data()
{
    QTest::addColumn<bool>("inDataFolder");
    QTest::addColumn<bool>("opens");

    QTest::newRow("help file in the data folder") << true << true;
    // Here the current folder does not help: this path looks in the data folder alone.
    QTest::newRow("help file only in the current folder") << false << false;
}

// The data folder is moved to a subfolder so that it differs from the fixture's folder. This
// happens after loading and without a new search by start-up, so the file that opens must come
// from the DataPath in force at the click.
void TestQuickHelp::moreHelp()
{
    QFETCH(bool, inDataFolder);
    QFETCH(bool, opens);
    const QString dataFolder = m_fixture->folder() + QStringLiteral("data/");
    QVERIFY(QDir().mkpath(dataFolder));
    appState().Settings.DataPath = dataFolder;
    const QString source = QStringLiteral(LECTORIA_SOURCE_DIR "/data/lectoria.hlp");
    const QString file = (inDataFolder ? dataFolder : m_fixture->folder()) + QStringLiteral("lectoria.hlp");
    QVERIFY(QFile::copy(source, file));
    // Messages left from loading would spoil the count of exactly one below.
    m_fixture->platform().messages.clear();

    QPointer<frmHelp> help = openHelp();
    help->cmdHelp->click();
    // The quick help closes in both cases, even when no viewer can be opened.
    QVERIFY(!help || !help->isVisible());
    HelpViewer* viewer = HelpViewer::of(*w);
    QCOMPARE(viewer != nullptr, opens);
    if (opens) {
        QCOMPARE(viewer->file(), QUrl::fromLocalFile(dataFolder + QStringLiteral("lectoria.hlp")));
        QVERIFY(m_fixture->platform().messages.isEmpty());
    } else {
        QCOMPARE(m_fixture->platform().messages.size(), 1);
        // The message must name the place that was searched, not the folder where the file really
        // lies.
        QVERIFY(m_fixture->platform().messages[0].text.contains(dataFolder + QStringLiteral("lectoria.hlp")));
    }
}

void TestQuickHelp::layout()
{
    frmHelp* help = openHelp();
    QVERIFY(QTest::qWaitForWindowExposed(help));
    // If the longest text fits into the label, the shorter ones do too. It has to be showing
    // before the layout is examined.
    help->cmdMain[0]->click(); // the longest text
    const QStringList faults = layoutFaults(help);
    // Joins the faults line by line, so a single failed run reports them together.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    saveScreenshot(help, QStringLiteral("quick-help"));
}

QTEST_MAIN(TestQuickHelp)
#include "TestQuickHelp.moc"
