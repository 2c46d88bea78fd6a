/*
 * Drives the print dialog through Qt Test and compares its widgets, the saved settings, the
 * recorded messages and the report preview with expected values. Before each test a fixture is
 * built and a main window loaded from it; a test then sets appState().Display or enters query mode
 * as needed, opens the dialog with open(), works its controls and reads the results back. The
 * settings and the query mode have to be in place before the dialog opens, because its controls
 * are filled from them at that moment. Print writes the choices to the same settings, while Cancel
 * must leave them alone. Most checks are table-driven, with a _data function that supplies rows to
 * the test of the same name.
 */
#include "../options/LayoutCheck.h"
#include "OutputTestSupport.h"

#include "app/Settings.h"
#include "output/ReportPreview.h"
#include "reader/MainCommands.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

using namespace output_test;

namespace {

// The layout faults of the dialog other than those of its design: the number sits on the gap of
// its sentence, which touches the scroll bar below it, and the e-mail caption wraps onto two lines.
QStringList faultsBeyondDesign(QWidget* dialog)
{
    // The helper reports each fault as a sentence built from widget names. Subtracting the known
    // ones, rather than testing for them, means that a known fault which goes away fails no test,
    // while a new one always stays in the list.
    QStringList faults = layoutFaults(dialog);
    // removeAll matches whole strings, so these must agree letter for letter with the wording
    // layoutFaults uses, including the order of the two names in an overlap. Renaming one of these
    // widgets also means changing its entry here.
    for (const char* designed : {"lblPrint overlaps scrNumPagesToPrint", "lblNumPagesToPrint overlaps lblPrint",
                                 "lblNumPagesToPrint overlaps scrNumPagesToPrint", "cmdEMail cuts its caption"})
        faults.removeAll(QString::fromLatin1(designed));
    return faults;
}

} // namespace

// The "Text Output" dialog on the real main window: its load from the output settings (and the
// saved values it refuses), the choices Print saves and the next opening shows, Cancel, the
// export and e-mail messages, the labels that follow the scroll bars, the tips, and the way it
// stays in front of the main window.
class TestPrintSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the private slots by name: init and cleanup run around each test function, and
    // around each row of a table-driven one, and a slot ending in _data fills the table for its
    // partner. A new test has to be declared here to be run.
    void init();
    void cleanup();

    void layout();
    void commandsOpenOneDialog();
    void load_data();
    void load();
    void save_data();
    void save();
    void cancel_data();
    void cancel();
    void buttonMessages_data();
    void buttonMessages();
    void labelsFollowTheScrollBars();
    void tips_data();
    void tips();
    void staysInFront();

private:
    frmPrintSetup* open() { return openDialog(*m_main); }
    // Returns a reference into the fixture's platform, so it shows messages recorded up to the
    // moment of the call and must not be kept beyond cleanup, which destroys the fixture.
    QList<ScriptedPlatform::Message>& messages() { return m_fixture->platform().messages; }

    // The fixture is owned here, while m_main is a plain pointer that this class never deletes. It
    // is set from the fixture in init and cleared before the fixture goes, so it must not be used
    // outside a running test.
    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* m_main = nullptr;
};

// Each row gets its own fixture and main window, so an open dialog or preview from one row is not
// carried into the next. A failed QVERIFY here makes Qt Test skip the test body, which is why the
// tests use m_main without checking it.
void TestPrintSetup::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_main = loadMainWindow(*m_fixture);
    QVERIFY(m_main);
}

void TestPrintSetup::cleanup()
{
    // The preview is reached through the main window, so it has to be deleted while m_main is
    // still valid. The guard covers a window that failed to load; when no preview was opened,
    // deleting the null pointer does nothing.
    if (m_main)
        delete ReportEngine::of(*m_main).previewWindow();
    m_main = nullptr;
    m_fixture.reset();
}

// Checks the dialog in both of its states, first with a query active and then without one, since
// different labels are visible in each and either could bring its own overlaps.
void TestPrintSetup::layout()
{
    enterQuery(*m_main, QStringLiteral("Body like '*faith*'"), 0);
    frmPrintSetup* w = open();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Text Output"));
    // The qualified call is needed because the dialog has a member named size, the font size
    // scroll bar, which hides QWidget::size(). The divisions by 15 give whole pixels: 4830 / 15 =
    // 322 wide and 6810 / 15 = 454 high.
    QCOMPARE(w->QWidget::size(), QSize(4830 / 15, 6810 / 15));
    QCOMPARE(w->cmdPrint->text(), QStringLiteral("&Print"));
    QVERIFY(w->cmdPrint->isDefault());
    QCOMPARE(w->cmdExport->text(), QStringLiteral("&Export to Text File"));
    QCOMPARE(w->cmdEMail->text(), QStringLiteral("E-Mail these verses to a friend."));
    QCOMPARE(w->cmdCancel->text(), QStringLiteral("&Cancel"));
    QCOMPARE(w->lblPrint->text(), QStringLiteral("The first            found verses."));
    // In pixels this is y = 431 and height 23, so the status line ends at 431 + 23 = 454, exactly
    // the bottom of the dialog, and spans its full width of 322.
    QCOMPARE(w->help->geometry(), QRect(0, 6465 / 15, 4830 / 15, 345 / 15));
    QCOMPARE(w->help->currentMessage(), QString());
    QCOMPARE(w->cmdEMail->geometry(), QRect(2880 / 15, 1440 / 15, 1815 / 15, 495 / 15));
    QCOMPARE(w->scrNumPagesToPrint->geometry(), QRect(240 / 15, 3120 / 15, 2055 / 15, 255 / 15));
    QCOMPARE(w->optNumPrintedPages[3]->text(), QStringLiteral("Chapter of This Page"));
    QCOMPARE(w->optNumPrintedPages[4]->text(), QStringLiteral("Book of This Page"));
    QCOMPARE(w->optNumPrintedPages[5]->text(), QStringLiteral("This Passage:"));
    // The extents from the top: the page, its chapter and book, the passage and its box, then
    // the found verses with their number.
    const QList<QWidget*> column{w->optNumPrintedPages[0],
                                 w->optNumPrintedPages[3],
                                 w->optNumPrintedPages[4],
                                 w->optNumPrintedPages[5],
                                 w->txtPassage,
                                 w->optNumPrintedPages[1],
                                 w->optNumPrintedPages[2],
                                 w->lblPrint};
    // QRect::bottom() is y + height - 1, so the strict comparison lets neighbours touch but not
    // overlap: a widget at y 10 with height 20 has bottom 29, and the next may start at 30.
    // Positions are relative to the parent, so the widgets in the list need to share one. The list
    // follows the order on screen, which is not the order of the option indexes.
    for (qsizetype i = 1; i < column.size(); ++i)
        QVERIFY2(column[i]->y() > column[i - 1]->geometry().bottom(), qPrintable(column[i]->objectName()));
    QVERIFY(w->Frame2->rect().contains(w->scrNumPagesToPrint->geometry()));
    QVERIFY2(faultsBeyondDesign(w).isEmpty(), qPrintable(faultsBeyondDesign(w).join(QStringLiteral("; "))));
    // labelsFollowTheScrollBars relies on this step when it pages from 64 to 69.
    QCOMPARE(w->scrNumPagesToPrint->pageStep(), 5);
    QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
    // The number sits on the gap of its sentence.
    QVERIFY(w->lblPrint->geometry().contains(w->lblNumPagesToPrint->geometry().center()));
    // The picture is for looking at and is not compared with anything. It goes to the temporary
    // folder under a fixed name, so each run replaces the last one; a second name is used below
    // for the state without a query.
    w->grab().save(QDir::temp().filePath(QStringLiteral("lectoria-print-setup-query.png")));
    // The dialog is closed before query mode ends, so that the next open() loads it anew in the
    // other state.
    w->close();

    m_main->UnQuery();
    w = open();
    QVERIFY(w->lblNoSearch->isVisible());
    QVERIFY2(faultsBeyondDesign(w).isEmpty(), qPrintable(faultsBeyondDesign(w).join(QStringLiteral("; "))));
    w->grab().save(QDir::temp().filePath(QStringLiteral("lectoria-print-setup.png")));
}

// Runs five ways of asking for the dialog, two buttons and three menu items, and gives each
// command twice to show that the second finds the dialog already there.
void TestPrintSetup::commandsOpenOneDialog()
{
    QMenu* file = m_main->menuBar()->findChild<QMenu*>(QStringLiteral("mnuMain0"));
    QVERIFY(file);
    QList<QAction*> items;
    for (QAction* a : file->actions())
        if (a->text() == QStringLiteral("&Print") || a->text() == QStringLiteral("P&rint Setup") ||
            a->text() == QStringLiteral("&Export to Text File"))
            items.push_back(a);
    // Without this count a renamed or missing menu item would just shorten the list, and the loop
    // below would pass without having tried it.
    QCOMPARE(items.size(), 3);

    std::vector<std::function<void()>> commands{[this] { m_main->cmdMain[0]->click(); },
                                                [this] { m_main->cmdMain[1]->click(); }};
    // The action pointer is captured by value, since the loop variable is gone by the time the
    // command runs.
    for (QAction* a : items)
        commands.push_back([a] { a->trigger(); });
    for (const auto& command : commands) {
        command();
        frmPrintSetup* w = shownDialog(*m_main);
        QVERIFY(w);
        // A second command brings the open dialog forward instead of loading another.
        command();
        QCOMPARE(shownDialog(*m_main), w);
        // Closing through Cancel also sets up the next round, which must start with no dialog
        // shown for its first command to prove anything.
        w->cmdCancel->click();
        QVERIFY(!shownDialog(*m_main));
    }
}

// The first five columns are what is put in place before opening: the query mode and four
// settings, kept as strings just as they are stored. The last four are the numbers the controls
// must then show.
void TestPrintSetup::load_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("fontSize");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("extent");
    QTest::addColumn<int>("shownSize");
    QTest::addColumn<int>("shownMargin");
    QTest::addColumn<int>("shownNumber");
    QTest::addColumn<int>("shownExtent");

    // The saved margin and the option index run opposite ways: a saved "1" checks OptMargin[0],
    // the smallest margin, and a saved "0" checks OptMargin[1], the one-inch margin.
    QTest::newRow("defaults outside query") << false << "12"
                                            << "1"
                                            << "50"
                                            << "0" << 12 << 0 << 50 << 0;
    // Extents 1 and 2 concern found verses, so without a query both fall back to 0, the current
    // page.
    QTest::newRow("outside query, all found saved") << false << "12"
                                                    << "1"
                                                    << "50"
                                                    << "1" << 12 << 0 << 50 << 0;
    QTest::newRow("outside query, first N saved") << false << "9"
                                                  << "0"
                                                  << "7"
                                                  << "2" << 9 << 1 << 7 << 0;
    QTest::newRow("query, one inch, all found") << true << "15"
                                                << "0"
                                                << "30"
                                                << "1" << 15 << 1 << 30 << 1;
    QTest::newRow("query, first N") << true << "20"
                                    << "1"
                                    << "100"
                                    << "2" << 20 << 0 << 100 << 2;
    QTest::newRow("size 8") << true << "8"
                            << "1"
                            << "1"
                            << "0" << 8 << 0 << 1 << 0;
    // A size outside 8 to 20 is not moved to the nearer end: 21 gives 8, just as 7 and text that
    // is no number do.
    QTest::newRow("size above 20 refused") << true << "21"
                                           << "1"
                                           << "50"
                                           << "0" << 8 << 0 << 50 << 0;
    QTest::newRow("size below 8 refused") << true << "7"
                                          << "1"
                                          << "50"
                                          << "0" << 8 << 0 << 50 << 0;
    QTest::newRow("size not a number") << true << "large"
                                       << "1"
                                       << "50"
                                       << "0" << 8 << 0 << 50 << 0;
    // A fraction is dropped rather than refused, so 12.5 shows as 12 and not as 8.
    QTest::newRow("size with a fraction") << true << "12.5"
                                          << "1"
                                          << "50"
                                          << "0" << 12 << 0 << 50 << 0;
    // The number of verses is treated like the size: anything outside 1 to 100 becomes 1, so 101
    // also shows as 1 and not as 100. The saved extent of 2 is kept all the same.
    QTest::newRow("number 0 refused") << true << "12"
                                      << "1"
                                      << "0"
                                      << "2" << 12 << 0 << 1 << 2;
    QTest::newRow("number above 100 refused") << true << "12"
                                              << "1"
                                              << "101"
                                              << "2" << 12 << 0 << 1 << 2;
    // Only "1" means the smallest margin; another value such as "7" is read as one inch.
    QTest::newRow("margin other than 1") << true << "12"
                                         << "7"
                                         << "50"
                                         << "0" << 12 << 1 << 50 << 0;
    // Valid extents are 0 to 5, so 6, and -1 in the next row, fall back to the current page.
    QTest::newRow("extent out of range") << true << "12"
                                         << "1"
                                         << "50"
                                         << "6" << 12 << 0 << 50 << 0;
    QTest::newRow("negative extent") << false << "12"
                                     << "1"
                                     << "50"
                                     << "-1" << 12 << 0 << 50 << 0;
    // Extents 3, 4 and 5 do not depend on found verses, so unlike 1 and 2 they survive without a
    // query.
    QTest::newRow("outside query, chapter of the page") << false << "12"
                                                        << "1"
                                                        << "50"
                                                        << "3" << 12 << 0 << 50 << 3;
    QTest::newRow("outside query, book of the page") << false << "12"
                                                     << "1"
                                                     << "50"
                                                     << "4" << 12 << 0 << 50 << 4;
    QTest::newRow("outside query, passage") << false << "12"
                                            << "1"
                                            << "50"
                                            << "5" << 12 << 0 << 50 << 5;
    QTest::newRow("query, passage") << true << "12"
                                    << "1"
                                    << "50"
                                    << "5" << 12 << 0 << 50 << 5;
}

void TestPrintSetup::load()
{
    QFETCH(bool, query);
    QFETCH(int, shownSize);
    QFETCH(int, shownMargin);
    QFETCH(int, shownNumber);
    QFETCH(int, shownExtent);

    // This is a reference to the live settings, so the assignments below are what the dialog will
    // read when it opens.
    DisplaySettings& d = appState().Display;
    QFETCH(QString, fontSize);
    QFETCH(QString, margin);
    QFETCH(QString, number);
    QFETCH(QString, extent);
    d.PrintFontSize = fontSize;
    d.PrintPaperMarginSize = margin;
    d.NumPagesToPrint = number;
    d.OptionNumPagesToPrint = extent;
    d.PrintPassage = QStringLiteral("Romans 5:1-8:39");
    if (query)
        enterQuery(*m_main, QStringLiteral("Body like '*faith*'"), 0);
    // A copy, taken after the query is entered, so that the comparison at the end covers only what
    // opening the dialog does. A reference would compare the settings with themselves.
    const DisplaySettings before = d;

    frmPrintSetup* w = open();
    QVERIFY(w);
    QCOMPARE(w->size->value(), shownSize);
    QCOMPARE(w->lblSample->text(), QStringLiteral(" %1 Point Font").arg(shownSize));
    QCOMPARE(w->lblSample->font().pointSizeF(), double(shownSize));
    // Both margin options are checked, the expected one and its opposite at 1 - shownMargin,
    // because a single test would miss a state where both or neither are set.
    QVERIFY(w->OptMargin[shownMargin]->isChecked());
    QVERIFY(!w->OptMargin[1 - shownMargin]->isChecked());
    QCOMPARE(w->scrNumPagesToPrint->value(), shownNumber);
    QCOMPARE(w->lblNumPagesToPrint->text(), QStringLiteral(" %1").arg(shownNumber));
    // Goes through all six options, so exactly one, the expected extent, may be checked.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(w->optNumPrintedPages[i]->isChecked(), i == shownExtent);
    // Outside query mode only the extents of found verses are not offered.
    for (int i : {0, 3, 4, 5})
        QCOMPARE(w->optNumPrintedPages[i]->isEnabled(), true);
    QCOMPARE(w->optNumPrintedPages[1]->isEnabled(), query);
    QCOMPARE(w->optNumPrintedPages[2]->isEnabled(), query);
    QCOMPARE(w->txtPassage->text(), QStringLiteral("Romans 5:1-8:39"));
    QVERIFY(w->txtPassage->isEnabled());
    QCOMPARE(w->scrNumPagesToPrint->isVisible(), query);
    QCOMPARE(w->lblPrint->isVisible(), query);
    QCOMPARE(w->lblNumPagesToPrint->isVisible(), query);
    QCOMPARE(w->lblNoSearch->isVisible(), !query);
    // Loading changes no setting.
    QCOMPARE(appState().Display, before);
    QVERIFY(messages().isEmpty());
}

// The expected report name joins the point size to a margin word: "normal" goes with the smallest
// margin and "min" with one inch. So 15 points with one inch gives 15min.rpt, and 8 points with
// the smallest margin gives 8normal.rpt.
void TestPrintSetup::save_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("oneInch");
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("savedExtent");
    QTest::addColumn<QString>("passage");

    QTest::newRow("outside query saves the current page") << false << 12 << false << 0 << 50 << "12normal.rpt"
                                                          << "0"
                                                          << "";
    QTest::newRow("15 point, one inch") << true << 15 << true << 0 << 50 << "15min.rpt"
                                        << "0"
                                        << "";
    QTest::newRow("8 point, minimum, all found") << true << 8 << false << 1 << 20 << "8normal.rpt"
                                                 << "1"
                                                 << "";
    QTest::newRow("20 point, one inch, first 30") << true << 20 << true << 2 << 30 << "20min.rpt"
                                                  << "2"
                                                  << "";
    QTest::newRow("outside query, chapter of the page") << false << 12 << false << 3 << 50 << "12normal.rpt"
                                                        << "3"
                                                        << "";
    QTest::newRow("outside query, book of the page") << false << 9 << true << 4 << 50 << "9min.rpt"
                                                     << "4"
                                                     << "";
    QTest::newRow("outside query, passage") << false << 12 << false << 5 << 50 << "12normal.rpt"
                                            << "5"
                                            << "Ps 23";
    QTest::newRow("query, passage") << true << 12 << false << 5 << 30 << "12normal.rpt"
                                    << "5"
                                    << "John 14";
}

void TestPrintSetup::save()
{
    QFETCH(bool, query);
    QFETCH(int, size);
    QFETCH(bool, oneInch);
    QFETCH(int, extent);
    QFETCH(int, number);
    QFETCH(QString, report);
    QFETCH(QString, savedExtent);
    QFETCH(QString, passage);

    DisplaySettings& d = appState().Display;
    // Starts from "all found", so a row expecting another extent passes only if Print really
    // overwrites the setting. Without a query the dialog shows this value as the current page,
    // which the first row then expects to be saved as "0".
    d.OptionNumPagesToPrint = QStringLiteral("1");
    if (query)
        enterQuery(*m_main, QStringLiteral("ID >= 100 and ID <= 129"), 0);
    frmPrintSetup* w = open();
    w->size->setValue(size);
    w->OptMargin[oneInch ? 1 : 0]->click();
    if (query)
        w->scrNumPagesToPrint->setValue(number);
    // Typing a passage chooses its extent; the others are clicked where they are offered.
    if (!passage.isEmpty())
        QTest::keyClicks(w->txtPassage, passage);
    else if (w->optNumPrintedPages[extent]->isEnabled())
        w->optNumPrintedPages[extent]->click();
    // The click is handled before it returns, so the settings, the closed dialog and the preview
    // can be checked at once.
    w->cmdPrint->click();

    QCOMPARE(d.ReportName, report);
    QCOMPARE(d.PrintFontSize, QString::number(size));
    // The stored value is the reverse of the option index: OptMargin[1], one inch, is saved as
    // "0".
    QCOMPARE(d.PrintPaperMarginSize, oneInch ? QStringLiteral("0") : QStringLiteral("1"));
    // Without a query the scroll bar is left untouched above, so the number must come back as 50
    // whatever the row says.
    QCOMPARE(d.NumPagesToPrint, QString::number(query ? number : 50));
    QCOMPARE(d.OptionNumPagesToPrint, savedExtent);
    QCOMPARE(d.PrintPassage, passage);
    QVERIFY(!shownDialog(*m_main));
    QVERIFY(ReportEngine::of(*m_main).previewWindow());

    // The next opening shows the choices.
    w = open();
    QCOMPARE(w->size->value(), size);
    QVERIFY(w->OptMargin[oneInch ? 1 : 0]->isChecked());
    QVERIFY(w->optNumPrintedPages[savedExtent.toInt()]->isChecked());
    QCOMPARE(w->lblNumPagesToPrint->text(), QStringLiteral(" %1").arg(query ? number : 50));
    QCOMPARE(w->txtPassage->text(), passage);
}

void TestPrintSetup::cancel_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape key") << true;
}

// Changes the size, margin, number and extent, leaves by the button or the Escape key, and checks
// that nothing was kept or produced.
void TestPrintSetup::cancel()
{
    QFETCH(bool, escape);
    enterQuery(*m_main, QStringLiteral("ID >= 100 and ID <= 129"), 0);
    // Copied after entering the query and before opening, so any difference found later comes from
    // the dialog.
    const DisplaySettings before = appState().Display;
    frmPrintSetup* w = open();
    w->size->setValue(17);
    w->OptMargin[1]->click();
    w->scrNumPagesToPrint->setValue(77);
    w->optNumPrintedPages[2]->click();
    if (escape)
        QTest::keyClick(w, Qt::Key_Escape);
    else
        w->cmdCancel->click();

    QVERIFY(!shownDialog(*m_main));
    QCOMPARE(appState().Display, before);
    // The same path is read for staged verses in buttonMessages, so its absence shows that
    // cancelling staged nothing.
    QVERIFY(!QFile::exists(m_fixture->folder() + QStringLiteral("holytext.MDB")));
    QVERIFY(!ReportEngine::of(*m_main).previewWindow());
    QVERIFY(messages().isEmpty());

    // Opening again must show 12 and 50, not the abandoned 17 and 77, which also rules out choices
    // remembered by the dialog itself rather than by the settings.
    w = open();
    QCOMPARE(w->size->value(), 12);
    QCOMPARE(w->scrNumPagesToPrint->value(), 50);
}

// The button column holds object names, which the test looks up with findChild. An empty message
// means that the button must show none.
void TestPrintSetup::buttonMessages_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");

    QTest::newRow("Print") << "cmdPrint"
                           << "";
    QTest::newRow("Export")
        << "cmdExport"
        << "To export to a text file do this: \n\n1. Click on this OK button...yes, this OK button. "
           "Then,\n2. Click on the small brown suitcase on the bottom of the next screen.";
    QTest::newRow("E-Mail") << "cmdEMail"
                            << "To e-mail this to a friend do this: \n\n1. Click on this OK button...yes, this OK "
                               "button. Then,\n2. Click on the small envelope on the bottom of the next screen.";
}

void TestPrintSetup::buttonMessages()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    showPageAt(*m_main, 2);
    frmPrintSetup* w = open();
    w->size->setValue(14);
    // The message, if there is one, is recorded by the scripted platform, so the click runs
    // through to the preview without anyone pressing OK.
    w->findChild<QPushButton*>(button)->click();

    if (message.isEmpty()) {
        QVERIFY(messages().isEmpty());
    } else {
        // Checking the count first also keeps messages()[0] from reading an empty list, since a
        // failed QCOMPARE leaves the function.
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages()[0].text, message);
        QCOMPARE(messages()[0].icon, Platform::Icon::Information);
        QCOMPARE(messages()[0].title, QStringLiteral("Lectoria for Windows 95"));
    }
    // Then as Print: the choices saved, the verses staged, the preview shown.
    QCOMPARE(appState().Display.ReportName, QStringLiteral("14normal.rpt"));
    // The staged file must hold one line more than the number of verses on a page.
    QCOMPARE(stagedLines(m_fixture->folder() + QStringLiteral("holytext.MDB")).size(), appState().VersesPerPage + 1);
    ReportPreview* preview = ReportEngine::of(*m_main).previewWindow();
    QVERIFY(preview);
    QVERIFY(preview->cmdExport->isVisible());
    QVERIFY(preview->cmdMail->isVisible());
    QVERIFY(!shownDialog(*m_main));
}

void TestPrintSetup::labelsFollowTheScrollBars()
{
    enterQuery(*m_main, QStringLiteral("ID >= 100 and ID <= 129"), 0);
    frmPrintSetup* w = open();
    // Tries each of the 13 sizes from 8 to 20, since the sample label changes its own font and the
    // largest sizes are the likeliest to outgrow the frame.
    for (int points = 8; points <= 20; ++points) {
        w->size->setValue(points);
        QCOMPARE(w->lblSample->text(), QStringLiteral(" %1 Point Font").arg(points));
        QCOMPARE(w->lblSample->font().pointSizeF(), double(points));
        // The sample stays within its frame.
        QVERIFY(w->fraPrintFontSize->rect().contains(w->lblSample->geometry()));
        QVERIFY(w->lblSample->y() >= w->size->geometry().bottom());
    }
    QCOMPARE(w->help->currentMessage(), QStringLiteral("Changes the size of the printed font"));

    // Disabled on purpose, so that finding it enabled further down proves that moving the scroll
    // bar turns it on again.
    w->optNumPrintedPages[2]->setEnabled(false);
    // Holding the slider down imitates a drag, which lets the label be checked before the thumb is
    // let go.
    w->scrNumPagesToPrint->setSliderDown(true);
    w->scrNumPagesToPrint->setSliderPosition(64);
    // While the thumb is dragged the number follows it.
    QCOMPARE(w->lblNumPagesToPrint->text(), QStringLiteral(" 64"));
    w->scrNumPagesToPrint->setSliderDown(false);
    QCOMPARE(w->scrNumPagesToPrint->value(), 64);
    QCOMPARE(w->lblNumPagesToPrint->text(), QStringLiteral(" 64"));
    QVERIFY(w->optNumPrintedPages[2]->isEnabled());
    QCOMPARE(w->help->currentMessage(), QStringLiteral("Indicates the number of pages to output"));

    // One page step is 5, so 64 becomes 69.
    w->scrNumPagesToPrint->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(w->lblNumPagesToPrint->text(), QStringLiteral(" 69"));
    // 100 is the upper end, so a further single step must leave both the value and the label where
    // they are.
    w->scrNumPagesToPrint->setValue(100);
    w->scrNumPagesToPrint->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(w->lblNumPagesToPrint->text(), QStringLiteral(" 100"));
}

// The event is stored as an int so that one column can tell a move from a press. The Print button
// is the only control whose tip appears on a press.
void TestPrintSetup::tips_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("tip");

    const int move = int(QEvent::MouseMove);
    QTest::newRow("minimum margin") << "OptMargin0" << move << "The printout has the smallest margin";
    QTest::newRow("one inch") << "OptMargin1" << move << "The printout has a 1'' margin";
    QTest::newRow("current page") << "optNumPrintedPages0" << move << "Output only the current page";
    QTest::newRow("all found") << "optNumPrintedPages1" << move << "Output all found pages";
    QTest::newRow("first N") << "optNumPrintedPages2" << move << "Output just the number of pages in blue";
    QTest::newRow("chapter") << "optNumPrintedPages3" << move << "Output the chapter the page starts in";
    QTest::newRow("book") << "optNumPrintedPages4" << move << "Output the book the page starts in";
    QTest::newRow("passage") << "optNumPrintedPages5" << move << "Output the passage typed below";
    QTest::newRow("passage box") << "txtPassage" << move << "A passage, as in Ps 23 or Romans 5:1-8:39";
    QTest::newRow("print pressed") << "cmdPrint" << int(QEvent::MouseButtonPress) << "Prints to paper selected texts";
    QTest::newRow("export") << "cmdExport" << move << "Exports to a text file selected texts";
    QTest::newRow("e-mail") << "cmdEMail" << move << "E-Mails to a friend selected texts";
    QTest::newRow("cancel") << "cmdCancel" << move << "Closes this screen";
}

void TestPrintSetup::tips()
{
    QFETCH(QString, control);
    QFETCH(int, event);
    QFETCH(QString, tip);
    enterQuery(*m_main, QStringLiteral("ID >= 100 and ID <= 129"), 0);
    frmPrintSetup* w = open();
    QWidget* target = w->findChild<QWidget*>(control);
    QVERIFY(target);
    // Moving over the print button says nothing; pressing it does.
    sendMouse(w->cmdPrint, QEvent::MouseMove, QPoint(3, 3));
    QCOMPARE(w->help->currentMessage(), QString());
    // Only the press is sent, without a release. A push button acts on release, so the tip appears
    // but nothing is printed.
    if (event == int(QEvent::MouseButtonPress))
        sendMouse(target, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
    else
        sendMouse(target, QEvent::MouseMove, QPoint(3, 3));
    QCOMPARE(w->help->currentMessage(), tip);
    // The whole tip fits the status line.
    QVERIFY(w->help->fontMetrics().horizontalAdvance(tip) + 8 <= w->help->width());
    QVERIFY(messages().isEmpty());
}

void TestPrintSetup::staysInFront()
{
    frmPrintSetup* w = open();
    QVERIFY(w);
    QApplication::setActiveWindow(w);
    // Activation may reach the windows only through the event loop, so the check is retried for a
    // while instead of made once.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w));
    // Activating the main window while the dialog is open must hand the activation back to the
    // dialog, which the next line waits for.
    QApplication::setActiveWindow(m_main);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w));
    QVERIFY(w->isVisible());

    // After Cancel it no longer comes back.
    w->cmdCancel->click();
    QApplication::setActiveWindow(m_main);
    // That nothing happens cannot be polled for, so the test waits 50 milliseconds to give a late
    // return of the dialog time to show before checking.
    QTest::qWait(50);
    QVERIFY(!shownDialog(*m_main));
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_main));
}

// Supplies a main function that creates the QApplication the widgets need and runs the slots. The
// moc output is included below because the Q_OBJECT class is declared in a source file and not in
// a header.
QTEST_MAIN(TestPrintSetup)
#include "TestPrintSetup.moc"
