/*
 * Runs the main window through zoom commands and key presses, then compares the settings in
 * appState(), the fonts on the widgets and the window title, which one zoom has to change
 * together. Each test, and each data row, starts with a new fixture from init(). A test that needs
 * other starting sizes writes them to the settings file first and only then calls load(), because
 * the window takes its sizes from that file. The step functions are also checked directly, without
 * loading a window.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/SettingsChanges.h"
#include "app/TextZoom.h"
#include "options/OptionsCommands.h"
#include "options/frmOptions.h"
#include "reader/Controls.h"
#include "reader/MainCommands.h"
#include "reader/frmMain.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <memory>

// Zooming the page and the note box: the steps and their limits, the keys, the settings that keep
// the sizes, and the verse at the top of the page.
class TestPageZoom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around every data row, not just around every test, so a
    // row never sees the sizes that an earlier row saved.
    void init();
    void cleanup();

    void steps_data();
    void steps();
    void keysZoomAndTheNextStartKeepsTheSize_data();
    void keysZoomAndTheNextStartKeepsTheSize();
    void limits_data();
    void limits();
    void normalSize();
    void topVerseStays();
    void queryWordsKeepTheirStyleAndGrow();
    void optionsShowTheZoomedSize();

private:
    void load();
    // Reads the font from the widget and not from the settings, so a size that is stored but not
    // applied to the page makes the test fail.
    double pagePoints() const { return w->txtMain->font().pointSizeF(); }

    std::unique_ptr<MainWindowFixture> m_fixture;
    // Comes from the fixture and is never deleted here. It is null until load() runs, and a second
    // load() in the same test replaces it.
    frmMain* w = nullptr;
};

void TestPageZoom::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    // Eight verses, long enough that a page of them does not fit in the box.
    QStringList verses;
    // Verse 3, for example, becomes "1|1|3|" followed by the sentence 16 times. The length matters
    // to topVerseStays(), which can bring a verse to the top only if enough text follows it to
    // scroll. Each verse also contains "light", the word the query test looks for.
    for (int verse = 1; verse <= 8; ++verse)
        verses << QStringLiteral("1|1|%1|").arg(verse) +
                      QStringLiteral("And God said, Let there be light: and there was light. ").repeated(16);
    makeSmallDatabase(m_fixture->databasePath(), verses);
}

void TestPageZoom::cleanup()
{
    w = nullptr;
    m_fixture.reset();
}

// Call this after the settings file is written; sizes written later would miss the start. A test
// may call it again on the same fixture to act as the next start of the program, which then reads
// what the last one saved.
void TestPageZoom::load()
{
    w = m_fixture->load();
    QVERIFY(w);
    registerOptions(*w);
    w->activateWindow();
    // Qt gives keyboard focus and shortcuts to the active window only, so the key presses in the
    // tests have to wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

void TestPageZoom::steps_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("in"); // 0: none
    QTest::addColumn<double>("out");

    QTest::newRow("default") << 12.0 << 14.0 << 11.0;
    // A size that is not a step moves to the nearest step in the direction asked, without being
    // rounded first: 13 goes in to 14 and out to 12.
    QTest::newRow("between steps") << 13.0 << 14.0 << 12.0;
    QTest::newRow("a fraction") << 8.25 << 9.0 << 8.0;
    QTest::newRow("smallest") << 8.0 << 9.0 << 0.0;
    // Outside the range, the way back leads to the end step: 6 goes in to 8, and 72 goes out to
    // 48. The other direction has no step.
    QTest::newRow("below the smallest") << 6.0 << 8.0 << 0.0;
    QTest::newRow("largest") << 48.0 << 0.0 << 36.0;
    QTest::newRow("above the largest") << 72.0 << 0.0 << 48.0;
}

void TestPageZoom::steps()
{
    QFETCH(double, size);
    QFETCH(double, in);
    QFETCH(double, out);
    // The functions return an optional. An empty one becomes 0 here, which is no real size, so it
    // can stand for "none" in the table.
    QCOMPARE(zoomedIn(size).value_or(0), in);
    QCOMPARE(zoomedOut(size).value_or(0), out);
}

void TestPageZoom::keysZoomAndTheNextStartKeepsTheSize_data()
{
    QTest::addColumn<int>("key");
    // Keys and modifiers travel through the table as plain int and are cast back to the Qt types
    // at the key click. The names and types of the columns must match the QFETCH lines.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("page"); // MainFontSize after two presses
    QTest::addColumn<QString>("note");

    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Ctrl+plus") << int(Qt::Key_Plus) << ctrl << "16"
                               << "16";
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << "16"
                            << "16";
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << (ctrl | int(Qt::KeypadModifier)) << "16"
                                 << "16";
    QTest::newRow("Ctrl+minus") << int(Qt::Key_Minus) << ctrl << "10"
                                << "10";
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << (ctrl | int(Qt::KeypadModifier)) << "10"
                                  << "10";
}

void TestPageZoom::keysZoomAndTheNextStartKeepsTheSize()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, page);
    QFETCH(QString, note);
    load();
    QCOMPARE(pagePoints(), 12.0);
    // From the note box too, where the text box's own keys do not take them.
    QTest::keyClick(w->txtMain, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Each press zooms both boxes, whichever has the key. The two presses together give two steps
    // for each size: 12, 14, 16 going in, or 12, 11, 10 going out.
    QTest::keyClick(w->txtNote, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(appState().Display.MainFontSize, page);
    QCOMPARE(appState().Display.NoteFontSize, note);
    QCOMPARE(pagePoints(), page.toDouble());
    QCOMPARE(w->txtNote->font().pointSizeF(), note.toDouble());
    QVERIFY2(w->windowTitle().endsWith(QStringLiteral(":Text size %1 pt, notes %2 pt").arg(page, note)),
             qPrintable(w->windowTitle()));

    // Closing saves the sizes as the keys of the page's and the note box's font; the next start
    // shows them.
    w->close();
    {
        const QSettings file(m_fixture->settingsPath(), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("Lectoria/MainFontSize")).toString(), page);
        QCOMPARE(file.value(QStringLiteral("Lectoria/NoteFontSize")).toString(), note);
    }
    load();
    QCOMPARE(pagePoints(), page.toDouble());
    QCOMPARE(w->txtNote->font().pointSizeF(), note.toDouble());
}

void TestPageZoom::limits_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("in");
    QTest::addColumn<QString>("pageAfter");
    QTest::addColumn<QString>("noteAfter");
    QTest::addColumn<QString>("caption"); // its end

    QTest::newRow("largest") << "48"
                             << "48" << true << "48"
                             << "48"
                             << ":The text is at its largest size, 48 pt";
    QTest::newRow("smallest") << "8"
                              << "8" << false << "8"
                              << "8"
                              << ":The text is at its smallest size, 8 pt";
    // The two sizes step on their own: the page stays at 48 while the notes go from 20 to 24. As
    // one of them changed, the title gives the sizes and not the notice about the limit.
    QTest::newRow("the note box still grows") << "48"
                                              << "20" << true << "48"
                                              << "24"
                                              << ":Text size 48 pt, notes 24 pt";
    // Neither "none" nor "0" is a usable size. Both count as the default 12, so one step in gives
    // 14.
    QTest::newRow("no size") << "none"
                             << "0" << true << "14"
                             << "14"
                             << ":Text size 14 pt, notes 14 pt";
}

void TestPageZoom::limits()
{
    QFETCH(QString, page);
    QFETCH(QString, note);
    QFETCH(bool, in);
    QFETCH(QString, pageAfter);
    QFETCH(QString, noteAfter);
    QFETCH(QString, caption);
    {
        // The inner block matters: QSettings writes its changes out at the latest when it is
        // destroyed, so the file is complete before load() reads it.
        QSettings file(m_fixture->settingsPath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("Lectoria/MainFontSize"), page);
        file.setValue(QStringLiteral("Lectoria/NoteFontSize"), note);
    }
    load();
    w->runCommand(in ? MainCommand::ZoomIn : MainCommand::ZoomOut);
    QCOMPARE(appState().Display.MainFontSize, pageAfter);
    QCOMPARE(appState().Display.NoteFontSize, noteAfter);
    QVERIFY2(w->windowTitle().endsWith(caption), qPrintable(w->windowTitle()));
    // Reaching a limit is reported in the title only; no message may have been raised through the
    // platform.
    QVERIFY(m_fixture->platform().messages.isEmpty());
}

void TestPageZoom::normalSize()
{
    {
        QSettings file(m_fixture->settingsPath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("Lectoria/MainFontSize"), QStringLiteral("10"));
        file.setValue(QStringLiteral("Lectoria/NoteFontSize"), QStringLiteral("9"));
    }
    load();
    // Three steps take the page through 11 and 12 to 14, the notes through 10 and 11 to 12, and
    // the query size through 14 and 16 to 18.
    for (int i = 0; i < 3; ++i)
        w->runCommand(MainCommand::ZoomIn);
    QCOMPARE(appState().Display.MainFontSize, QStringLiteral("14"));
    QCOMPARE(appState().Display.NoteFontSize, QStringLiteral("12"));
    QCOMPARE(appState().Display.QueryFontSize[6], QStringLiteral("18"));
    // Back to the sizes that zooming started from; with nothing zoomed since, to the defaults.
    QTest::keyClick(w->txtMain, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(appState().Display.MainFontSize, QStringLiteral("10"));
    QCOMPARE(appState().Display.NoteFontSize, QStringLiteral("9"));
    QCOMPARE(appState().Display.QueryFontSize[6], QStringLiteral("13"));
    QCOMPARE(pagePoints(), 10.0);
    // The first return used up the remembered sizes, so this one goes to the default 12 for both.
    // The third call below finds nothing to change and only says so in the title.
    w->runCommand(MainCommand::ZoomNormal);
    QCOMPARE(appState().Display.MainFontSize, QStringLiteral("12"));
    QCOMPARE(appState().Display.NoteFontSize, QStringLiteral("12"));
    w->runCommand(MainCommand::ZoomNormal);
    QVERIFY2(w->windowTitle().endsWith(QStringLiteral(":The text is at its normal size, 12 pt")),
             qPrintable(w->windowTitle()));
}

void TestPageZoom::topVerseStays()
{
    {
        QSettings file(m_fixture->settingsPath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("Lectoria/VersesPerPage"), QStringLiteral("7"));
    }
    load();
    QTextEdit* page = w->txtMain;
    QCOMPARE(page->document()->blockCount(), 9); // eight verses and the empty line after them
    const auto topLine = [page] { return page->cursorForPosition(QPoint(2, 2)).blockNumber(); };
    // Scrolls by the block's top in the document, cut to a whole pixel. A top of 300.6 gives 300,
    // and the probe two pixels down still lands inside the block.
    const auto scrollTo = [page](int line) {
        const QTextBlock block = page->document()->findBlockByNumber(line);
        page->verticalScrollBar()->setValue(int(page->document()->documentLayout()->blockBoundingRect(block).top()));
    };
    scrollTo(3);
    // Retries while events are processed, so the layout and the scroll bar can settle before
    // zooming starts from this position.
    QTRY_COMPARE(topLine(), 3);
    w->runCommand(MainCommand::ZoomIn);
    w->runCommand(MainCommand::ZoomIn);
    QCOMPARE(pagePoints(), 16.0);
    QCOMPARE(topLine(), 3);
    w->runCommand(MainCommand::ZoomOut);
    QCOMPARE(topLine(), 3);
    // A page read from its first line stays there.
    scrollTo(0);
    w->runCommand(MainCommand::ZoomIn);
    QCOMPARE(topLine(), 0);
}

void TestPageZoom::queryWordsKeepTheirStyleAndGrow()
{
    load();
    ReaderSession& s = testSession();
    s.showRows(QStringLiteral("SELECT * FROM tblMain WHERE body like \"*light*\""));
    s.QueryActive = true;
    s.HighlightWords[0] = QStringLiteral("light");
    w->UpDateBibleText();
    const auto wordFormat = [this] {
        QTextCursor cursor(w->txtMain->document());
        // charFormat() describes the character before the cursor, so the position is one past the
        // start of the word, after its "l".
        cursor.setPosition(int(w->txtMain->toPlainText().indexOf(QStringLiteral("light"))) + 1);
        return cursor.charFormat();
    };
    QCOMPARE(wordFormat().foreground().color(), QColor(Qt::red));
    QCOMPARE(wordFormat().fontPointSize(), 13.0);

    // The query size follows the same steps as the page: 13 lies between two of them and goes to
    // 14. The redraw has to keep the red colour and leave query mode on.
    w->runCommand(MainCommand::ZoomIn);
    QCOMPARE(appState().Display.QueryFontSize[0], QStringLiteral("14"));
    QCOMPARE(wordFormat().foreground().color(), QColor(Qt::red));
    QCOMPARE(wordFormat().fontPointSize(), 14.0);
    QVERIFY(s.QueryActive);
}

void TestPageZoom::optionsShowTheZoomedSize()
{
    load();
    w->runCommand(MainCommand::ZoomIn);
    w->runCommand(MainCommand::OptionsMainText);
    frmOptions* dialog = frmOptions::current();
    QVERIFY(dialog);
    // The dialog works on a draft of its own, which must start from the zoomed 14 and not from the
    // 12 that was loaded. Otherwise OK would write the old size back.
    QCOMPARE(dialog->DraftSettings.MainFontSize, QStringLiteral("14"));
    QCOMPARE(dialog->txtNote->font().pointSizeF(), 14.0);
    // While the dialog is open a zoom would be undone by its OK: it is refused, with a word.
    w->runCommand(MainCommand::ZoomIn);
    QCOMPARE(appState().Display.MainFontSize, QStringLiteral("14"));
    QVERIFY2(w->windowTitle().endsWith(QStringLiteral(":Close the Options dialog to zoom")),
             qPrintable(w->windowTitle()));
    dialog->cdmOption[frmOptions::Ok]->click();
    QCOMPARE(appState().Display.MainFontSize, QStringLiteral("14"));
}

// The class is declared in this source file, so its generated moc code has to be included here,
// after the class, for the test to link.
QTEST_MAIN(TestPageZoom)
#include "TestPageZoom.moc"
