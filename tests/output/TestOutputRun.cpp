/*
 * Prints from the real output dialog and checks what arrives in the staging table and in the
 * preview window. A test first puts the page on a verse, in or outside query mode, then chooses an
 * extent and presses Print, which finishes the output before click returns. The staged rows are
 * read with a separate SQLite connection and compared with lines built from the verse database, so
 * the program's own reading code does not vouch for itself. Snapshots of the cursor, the page text
 * and the database fingerprint, taken before an output, show that it left the reader as it was.
 */
#include "FaultyVfs.h"
#include "NamedPipe.h"
#include "OutputTestSupport.h"

#include "app/Settings.h"
#include "output/OutputRun.h"
#include "output/ReportPreview.h"
#include "output/StagingTable.h"
#include "platform/frmWorking.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace output_test;

namespace {

// The verse with ID 2, written out in full with the two spaces after the book's name, so that the
// line format is also checked against fixed text and not only against expectedLine.
const QString GenesisOneOne = QStringLiteral("Genesis  1:1 In the beginning God created the heaven and the earth.");

// How an output is made to fail.
enum class Fault {
    // The first two faults hit 12normal.rpt, the file that print's default size and margin lead
    // to.
    MissingReport,
    DamagedReport,
    // Here DataPath is changed as well, so a test that goes on afterwards has to restore it.
    FolderRefusesFiles,
    UnknownBook,
    StagingNameTaken
};

} // namespace

// Needed for Fault as a column type in addColumn and QFETCH; it has to stand outside any namespace
// and after the enum.
Q_DECLARE_METATYPE(Fault)

// An output on the real main window: the verses of each extent written into a new staging
// database in the data folder, exactly and in order, the cursor back on its row, the report file
// of the choice run into the preview window, and the failures that end an output.
class TestOutputRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each row of data too, so every row prints from a window and a folder of its own.
    void init();
    void cleanup();

    void outputLine();
    void extents_data();
    void extents();
    void passages_data();
    void passages();
    void passageWithoutVerses_data();
    void passageWithoutVerses();
    void reportFileOfTheChoice_data();
    void reportFileOfTheChoice();
    void stagingMadeAnew();
    void failures_data();
    void failures();
    void failedOutputLeavesNothingAtClose();

private:
    // The defaults, 12 point without the one-inch margin, choose 12normal.rpt.
    void print(int extent, int count, int size = 12, bool oneInch = false);
    // Built on the fixture's folder and not on the DataPath setting, so it stays the same when a
    // test changes that setting.
    QString stagingPath() const { return m_fixture->folder() + QStringLiteral("holytext.MDB"); }
    QList<ScriptedPlatform::Message>& messages() { return m_fixture->platform().messages; }

    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* m_main = nullptr;
};

void TestOutputRun::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_main = loadMainWindow(*m_fixture);
    QVERIFY(m_main);
}

void TestOutputRun::cleanup()
{
    // The engine is reached through the main window, so the preview has to be deleted while that
    // window still exists. m_main is null when init could not load it.
    if (m_main)
        if (ReportPreview* preview = ReportEngine::of(*m_main).previewWindow())
            delete preview;
    m_main = nullptr;
    m_fixture.reset();
}

// Chooses in the dialog and presses Print.
void TestOutputRun::print(int extent, int count, int size, bool oneInch)
{
    // These checks end only this helper when they fail; the test that called it goes on and
    // compares a staging table that was not made.
    frmPrintSetup* dialog = openDialog(*m_main);
    QVERIFY(dialog);
    dialog->size->setValue(size);
    // Button 1 is the one-inch margin and button 0 the minimum one.
    dialog->OptMargin[oneInch ? 1 : 0]->click();
    if (dialog->scrNumPagesToPrint->isVisible())
        dialog->scrNumPagesToPrint->setValue(count);
    // A disabled button cannot be clicked. The check that follows then demands that it is the
    // chosen one already, so a test cannot print another extent unnoticed.
    if (dialog->optNumPrintedPages[extent]->isEnabled())
        dialog->optNumPrintedPages[extent]->click();
    QCOMPARE(dialog->optNumPrintedPages[extent]->isChecked(), true);
    dialog->cmdPrint->click();
}

void TestOutputRun::outputLine()
{
    showPageAt(*m_main, 2);
    // The line is tested twice, first as the function builds it from the cursor's row and then as
    // it arrives in the table, so a failure shows which half broke.
    QCOMPARE(outputLineOf(*testSession().CurrentRecordset(), testSession().Books), GenesisOneOne);
    print(0, 1);
    // value(0) gives an empty string for an empty table, where an index would stop the whole
    // program.
    QCOMPARE(stagedLines(stagingPath()).value(0), GenesisOneOne);
}

// Extent 0 is the current page, 1 all found verses and 2 the first count of them. The count is
// used by extent 2 alone; the 50 in the other rows must make no difference.
void TestOutputRun::extents_data()
{
    QTest::addColumn<QString>("criterion"); // empty: the whole Bible, outside query mode
    QTest::addColumn<int>("start");         // 0: the last verse's page
    QTest::addColumn<int>("versesPerPage");
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstId");
    QTest::addColumn<int>("lines");

    const QString thirty = QStringLiteral("ID >= 100 and ID <= 129");
    // A page is output with one verse more than VersesPerPage: 4 gives the five IDs 2 to 6.
    QTest::newRow("current page, first verse") << "" << 2 << 4 << 0 << 50 << 2 << 5;
    QTest::newRow("current page, mid-text") << "" << 15000 << 5 << 0 << 50 << 15000 << 6;
    // The page starts at the third verse from the end, so three lines come out although six would
    // fit.
    QTest::newRow("current page, end of the text") << "" << -3 << 5 << 0 << 50 << -3 << 3;
    QTest::newRow("current page in a query") << thirty << 110 << 4 << 0 << 50 << 110 << 5;
    // All found verses start at the first row of the query, ID 100, wherever the page stands; here
    // it is at 110.
    QTest::newRow("all found verses") << thirty << 110 << 5 << 1 << 50 << 100 << 30;
    // A count above the number of rows found is no failure: 50 asked for, 30 written.
    QTest::newRow("first 50 of 30 found") << thirty << 110 << 5 << 2 << 50 << 100 << 30;
    QTest::newRow("first 10 of 30 found") << thirty << 120 << 5 << 2 << 10 << 100 << 10;
    QTest::newRow("first 1 found") << thirty << 129 << 5 << 2 << 1 << 100 << 1;
    // A query without rows still makes an output, with an empty table and no message.
    QTest::newRow("all found of none") << "ID < 0" << 0 << 5 << 1 << 50 << 0 << 0;
    QTest::newRow("first 10 of none") << "ID < 0" << 0 << 5 << 2 << 10 << 0 << 0;
}

void TestOutputRun::extents()
{
    QFETCH(QString, criterion);
    QFETCH(int, start);
    QFETCH(int, versesPerPage);
    QFETCH(int, extent);
    QFETCH(int, count);
    QFETCH(int, firstId);
    QFETCH(int, lines);

    ReaderSession& s = testSession();
    // Negative IDs count back from the last verse of the text.
    if (start < 0)
        start += s.Books.highestId() + 1;
    // With H as the highest ID, -3 becomes H - 2, which leaves H - 2, H - 1 and H as the three
    // expected lines.
    if (firstId < 0)
        firstId += s.Books.highestId() + 1;
    // Has to be set before the page is drawn below, or the page text kept for the comparison would
    // belong to another size.
    appState().VersesPerPage = qint16(versesPerPage);
    if (criterion.isEmpty())
        showPageAt(*m_main, start);
    else
        enterQuery(*m_main, criterion, start);
    const int before = currentId();
    QCOMPARE(before, start);
    const QString page = m_main->txtMain->toPlainText();
    // Taken before the output and compared after it: the hash covers the database and its -wal
    // file, so a write that has not left the journal shows too.
    const QByteArray verses = fingerprint(m_fixture->databasePath());

    print(extent, count);

    QStringList expected;
    for (int i = 0; i < lines; ++i)
        expected.push_back(expectedLine(m_fixture->databasePath(), firstId + i));
    // Where no lines are expected this still tells an empty table from a missing one, which
    // stagedLines reports as a line of its own.
    QCOMPARE(stagedLines(stagingPath()), expected);
    QVERIFY(messages().isEmpty());
    // Writing the rows moves through the recordset, so the cursor has to be put back afterwards.
    QCOMPARE(currentId(), before);
    QCOMPARE(m_main->txtMain->toPlainText(), page);
    QCOMPARE(fingerprint(m_fixture->databasePath()), verses);
    QVERIFY(!frmWorking::current());
    QVERIFY(!shownDialog(*m_main));
    QCOMPARE(m_fixture->platform().busyDepth, 0);

    ReportPreview* preview = ReportEngine::of(*m_main).previewWindow();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->lines(), expected);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Lectoria for Windows 95"));
    // 90 % of the scripted 1280 by 1024 screen, at the top left corner.
    QCOMPARE(preview->pos(), QPoint(0, 0));
    // 1280 * 0.9 is 1152, and 1024 * 0.9 is 921.6, rounded up to 922.
    QCOMPARE(preview->size(), QSize(1152, 922));
    // The pages may be laid out only after the output has returned, so this waits with the event
    // loop running.
    QTRY_VERIFY(preview->pageCount() >= 1);
}

// Extents 3 and 4 take the chapter and the book that the page stands in; extent 5 takes the typed
// passage. The line counts are given by hand, as a check on verseIds as well as on the output.
void TestOutputRun::passages_data()
{
    QTest::addColumn<QString>("criterion"); // empty: the whole Bible, outside query mode
    QTest::addColumn<QList<int>>("page");   // book, chapter and verse the page starts with
    QTest::addColumn<int>("extent");
    QTest::addColumn<QString>("passage");
    QTest::addColumn<QList<int>>("verses"); // book, first chapter and verse, last chapter and verse
    QTest::addColumn<int>("lines");

    const QString faith = QStringLiteral("Body like '*faith*'");
    const QList<int> genesis{1, 1, 1};
    const QList<int> romans8{45, 8, 28};
    const QList<int> hebrews11{58, 11, 1};
    QTest::newRow("Ps 23") << "" << genesis << 5 << "Ps 23" << QList<int>{19, 23, 1, 23, 6} << 6;
    // Runs over chapter ends: chapters 5 to 8 have 21, 23, 25 and 39 verses, together 108.
    QTest::newRow("Romans 5:1-8:39") << "" << genesis << 5 << "Romans 5:1-8:39" << QList<int>{45, 5, 1, 8, 39} << 108;
    QTest::newRow("John 14") << "" << romans8 << 5 << "John 14" << QList<int>{43, 14, 1, 14, 31} << 31;
    // Ends inside a chapter: the 31 verses of chapter 1 and three of chapter 2 make 34.
    QTest::newRow("Genesis 1:1-2:3") << "" << romans8 << 5 << "Genesis 1:1-2:3" << QList<int>{1, 1, 1, 2, 3} << 34;
    QTest::newRow("a book alone") << "" << genesis << 5 << "3 John" << QList<int>{64, 1, 1, 1, 14} << 14;
    // A typed passage is taken from the whole text: all six verses come out although the query
    // selects by another word.
    QTest::newRow("Ps 23 in a query") << faith << hebrews11 << 5 << "Ps 23" << QList<int>{19, 23, 1, 23, 6} << 6;
    QTest::newRow("chapter of the page") << "" << romans8 << 3 << "" << QList<int>{45, 8, 1, 8, 39} << 39;
    // The text left in the passage box must not count when the extent is the book of the page.
    QTest::newRow("book of the page") << "" << romans8 << 4 << "Ps 23" << QList<int>{45, 1, 1, 16, 27} << 433;
    QTest::newRow("chapter of the page in a query")
        << faith << hebrews11 << 3 << "" << QList<int>{58, 11, 1, 11, 40} << 40;
    QTest::newRow("book of the page in a query")
        << faith << hebrews11 << 4 << "" << QList<int>{58, 1, 1, 13, 25} << 303;
    // The page starts at the last verse of the text, so the chapter has to be collected from
    // before the page, back to 22:1.
    QTest::newRow("chapter of the last page")
        << "" << QList<int>{66, 22, 21} << 3 << "" << QList<int>{66, 22, 1, 22, 21} << 21;
}

void TestOutputRun::passages()
{
    QFETCH(QString, criterion);
    QFETCH(QList<int>, page);
    QFETCH(int, extent);
    QFETCH(QString, passage);
    QFETCH(QList<int>, verses);
    QFETCH(int, lines);

    const QString database = m_fixture->databasePath();
    // The same chapter and verse as both ends give a single ID. A verse that does not exist gives
    // 0, which the next check catches before the page is moved.
    const int start = verseIds(database, page[0], page[1], page[2], page[1], page[2]).value(0);
    QVERIFY(start > 0);
    if (criterion.isEmpty())
        showPageAt(*m_main, start);
    else
        enterQuery(*m_main, criterion, start);
    QCOMPARE(currentId(), start);
    const QString shown = m_main->txtMain->toPlainText();
    const QByteArray before = fingerprint(database);

    // print() has no way to type a passage, so the dialog is worked by hand here.
    frmPrintSetup* dialog = openDialog(*m_main);
    QVERIFY(dialog);
    dialog->txtPassage->setText(passage);
    dialog->optNumPrintedPages[extent]->click();
    dialog->cmdPrint->click();

    const QList<int> ids = verseIds(database, verses[0], verses[1], verses[2], verses[3], verses[4]);
    // Without this check an empty list from verseIds would match an empty output, and the row
    // would pass with nothing printed.
    QCOMPARE(ids.size(), lines);
    QStringList expected;
    for (int id : ids)
        expected.push_back(expectedLine(database, id));
    QCOMPARE(stagedLines(stagingPath()), expected);
    QVERIFY(messages().isEmpty());
    QCOMPARE(currentId(), start);
    // A passage is read from outside the query's rows, yet the query has to be active again, or
    // still, when the output ends.
    QCOMPARE(testSession().QueryActive, !criterion.isEmpty());
    QCOMPARE(m_main->txtMain->toPlainText(), shown);
    QCOMPARE(fingerprint(database), before);
    QVERIFY(!frmWorking::current());
    QVERIFY(!shownDialog(*m_main));
    QCOMPARE(m_fixture->platform().busyDepth, 0);
    // Printing stores the choice, the extent as text and the passage even where the extent did not
    // use it.
    QCOMPARE(appState().Display.OptionNumPagesToPrint, QString::number(extent));
    QCOMPARE(appState().Display.PrintPassage, passage);
    ReportPreview* preview = ReportEngine::of(*m_main).previewWindow();
    QVERIFY(preview);
    QCOMPARE(preview->lines(), expected);
    QTRY_VERIFY(preview->pageCount() >= 1);
}

// The rows alternate between query mode and the whole text, because the reference has to be
// checked in the same way in both.
void TestOutputRun::passageWithoutVerses_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("passage");
    QTest::addColumn<QString>("message");

    QTest::newRow("chapter the book lacks") << false << "John 22"
                                            << "John has 21 chapters.";
    QTest::newRow("verse the chapter lacks") << true << "Ps 23:7"
                                             << "Psalms 23 has 6 verses.";
    QTest::newRow("ends before it starts") << false << "Romans 8:39-5:1"
                                           << "\"Romans 8:39-5:1\" ends before it starts.";
    QTest::newRow("no such book") << true << "Hezekiah 1"
                                  << "\"Hezekiah\" names no book of the Bible.";
    QTest::newRow("nothing typed") << false << ""
                                   << "Type a reference, such as John 3:16.";
}

void TestOutputRun::passageWithoutVerses()
{
    QFETCH(bool, query);
    QFETCH(QString, passage);
    QFETCH(QString, message);

    if (query)
        enterQuery(*m_main, QStringLiteral("ID >= 100 and ID <= 129"), 118);
    else
        showPageAt(*m_main, 118);
    // A copy, not a reference, so that a setting saved by a refused output shows up in the
    // comparison below.
    const DisplaySettings settings = appState().Display;
    const QString shown = m_main->txtMain->toPlainText();

    // Each of the three output buttons.
    for (const char* button : {"cmdPrint", "cmdExport", "cmdEMail"}) {
        frmPrintSetup* dialog = openDialog(*m_main);
        QVERIFY(dialog);
        dialog->txtPassage->setText(passage);
        dialog->optNumPrintedPages[ExtentPassage]->click();
        // The buttons are found by object name, so one loop covers the three of them; a renamed
        // button would give null here.
        dialog->findChild<QPushButton*>(QLatin1String(button))->click();

        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages()[0].text, message);
        QCOMPARE(messages()[0].icon, Platform::Icon::Exclamation);
        messages().clear();
        // Nothing is output; the dialog stays open with the text, and nothing is saved.
        QCOMPARE(shownDialog(*m_main), dialog);
        QCOMPARE(dialog->txtPassage->text(), passage);
        QVERIFY(dialog->optNumPrintedPages[ExtentPassage]->isChecked());
        QVERIFY(!QFile::exists(stagingPath()));
        QVERIFY(!ReportEngine::of(*m_main).previewWindow());
        QVERIFY(!frmWorking::current());
        QCOMPARE(appState().Display, settings);
        QCOMPARE(currentId(), 118);
        QCOMPARE(m_main->txtMain->toPlainText(), shown);
        QCOMPARE(m_fixture->platform().busyDepth, 0);
        // Closes the refused dialog, so that the next round starts from the toolbar with a new
        // choice and not with the text left in this one.
        dialog->cmdCancel->click();
    }

    // The same passage kept in the settings, output without the dialog: one message, no output.
    appState().Display.OptionNumPagesToPrint = QStringLiteral("5");
    appState().Display.PrintPassage = passage;
    // This path takes the extent and the passage from the settings, so the reference has to be
    // checked in the output itself and not only in the dialog.
    runPrintReport(*m_main, 0, QString());
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages()[0].text, message);
    QVERIFY(!QFile::exists(stagingPath()));
    QVERIFY(!ReportEngine::of(*m_main).previewWindow());
    QVERIFY(!frmWorking::current());
    QCOMPARE(currentId(), 118);
    QCOMPARE(m_fixture->platform().busyDepth, 0);
}

// The report's name is the point size and a word for the margin: the one-inch margin goes with
// "min" and the 0.25 inch one with "normal", the reverse of what the words suggest.
void TestOutputRun::reportFileOfTheChoice_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("oneInch");
    QTest::addColumn<QString>("report");
    QTest::addColumn<double>("margin");

    QTest::newRow("15 point, one inch") << 15 << true << "15min.rpt" << 1.0;
    QTest::newRow("8 point, minimum") << 8 << false << "8normal.rpt" << 0.25;
    QTest::newRow("20 point, minimum") << 20 << false << "20normal.rpt" << 0.25;
    QTest::newRow("12 point, one inch") << 12 << true << "12min.rpt" << 1.0;
}

void TestOutputRun::reportFileOfTheChoice()
{
    QFETCH(int, size);
    QFETCH(bool, oneInch);
    QFETCH(QString, report);
    QFETCH(double, margin);

    print(0, 1, size, oneInch);
    const ReportEngine& engine = ReportEngine::of(*m_main);
    QCOMPARE(engine.ReportFileName, m_fixture->folder() + report);
    QCOMPARE(engine.DataFiles, stagingPath());
    // Print sends the report to the preview window, so the destination stays 0 and no output file
    // is named.
    QCOMPARE(engine.Destination, 0);
    QCOMPARE(engine.PrintFileName, QString());
    QCOMPARE(appState().Display.ReportName, report);
    ReportPreview* preview = engine.previewWindow();
    QVERIFY(preview);
    // Read from the preview's printer, so the margin in effect is tested and not just the name of
    // the file chosen.
    QCOMPARE(preview->printer().pageLayout().margins(QPageLayout::Inch).left(), margin);
    QVERIFY(messages().isEmpty());
}

void TestOutputRun::stagingMadeAnew()
{
    // An old staging file, and the journal an interrupted run may have left beside it.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        QFile old(stagingPath() + suffix);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Text that is no SQLite database: an output that opened the old file instead of replacing
        // it would fail on it.
        old.write("left from an earlier run");
    }
    showPageAt(*m_main, 2);
    print(0, 1);
    // The current page again, with its one extra verse, and nothing from the old file.
    QCOMPARE(stagedLines(stagingPath()).size(), appState().VersesPerPage + 1);
    QCOMPARE(stagedLines(stagingPath()).first(), GenesisOneOne);

    // The next output replaces the table instead of adding to it.
    showPageAt(*m_main, 100);
    print(0, 1);
    QCOMPARE(stagedLines(stagingPath()).first(), expectedLine(m_fixture->databasePath(), 100));
    QCOMPARE(stagedLines(stagingPath()).size(), appState().VersesPerPage + 1);
    QVERIFY(messages().isEmpty());
}

// The same fault can end in different messages: a failed fill gives the storage message for all
// found verses, but the general error text for the current page and the first N.
void TestOutputRun::failures_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("extent");
    QTest::addColumn<QString>("message"); // the whole text, or its beginning when it ends in "\n\n"
    QTest::addColumn<int>("icon");

    const QString settings = outputSettingsMessage();
    const QString storage = outputStorageMessage();
    const QString error = QStringLiteral("Error in Output Attempt: \n\n");
    const int info = int(Platform::Icon::Information);
    const int none = int(Platform::Icon::None);
    QTest::newRow("report file missing, current page") << Fault::MissingReport << 0 << settings << info;
    QTest::newRow("report file missing, all found") << Fault::MissingReport << 1 << settings << info;
    QTest::newRow("report file damaged, first N") << Fault::DamagedReport << 2 << settings << info;
    QTest::newRow("data folder refuses files, current page") << Fault::FolderRefusesFiles << 0 << error << none;
    QTest::newRow("data folder refuses files, all found") << Fault::FolderRefusesFiles << 1 << error << none;
    QTest::newRow("fill fails, all found") << Fault::UnknownBook << 1 << storage << info;
    QTest::newRow("fill fails, first N") << Fault::UnknownBook << 2 << error << none;
    QTest::newRow("fill fails, current page") << Fault::UnknownBook << 0 << error << none;
    QTest::newRow("staging name taken by a named pipe") << Fault::StagingNameTaken << 0 << error << none;
}

void TestOutputRun::failures()
{
    QFETCH(Fault, fault);
    QFETCH(int, extent);
    QFETCH(QString, message);
    QFETCH(int, icon);

    ReaderSession& s = testSession();
    // Thirty rows with the cursor on 118, so that the extents for found verses can be chosen and a
    // cursor left elsewhere is noticed.
    enterQuery(*m_main, QStringLiteral("ID >= 100 and ID <= 129"), 118);
    // Declared outside the switch because the pipe has to exist through the output and the checks
    // after it.
    std::unique_ptr<NamedPipe> pipe;
    switch (fault) {
    case Fault::MissingReport: QVERIFY(QFile::remove(m_fixture->folder() + QStringLiteral("12normal.rpt"))); break;
    case Fault::DamagedReport: {
        QFile damaged(m_fixture->folder() + QStringLiteral("12normal.rpt"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The string is split because a hex escape takes every hex digit that follows: in one
        // piece the E would become part of \x7f.
        damaged.write("\x7f"
                      "ELF not a report");
        break;
    }
    case Fault::FolderRefusesFiles: {
        // A file where the data folder should be: nothing can be made in it.
        QFile blocker(m_fixture->folder() + QStringLiteral("blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // The path runs through a plain file, so creating anything below it fails whatever rights
        // the user has.
        appState().Settings.DataPath = blocker.fileName() + QLatin1Char('/');
        break;
    }
    case Fault::UnknownBook: {
        // A row of the page that names no book.
        s.CurrentRecordset()->findFirst(QStringLiteral("ID = 120"));
        s.CurrentRecordset()->edit();
        // Field 1 is the book, and 99 is beyond the 66 books there are names for, so the row
        // cannot be turned into an output line.
        s.CurrentRecordset()->setField(1, jet::Value::fromInteger(99));
        s.CurrentRecordset()->update();
        // The edit moved the cursor to 120; it goes back to 118, where the check after the output
        // expects it.
        s.CurrentRecordset()->findFirst(QStringLiteral("ID = 118"));
        break;
    }
    case Fault::StagingNameTaken:
        pipe = std::make_unique<NamedPipe>(stagingPath());
        QVERIFY(pipe->made());
        break;
    }
    // Taken after the fault is set up, because the unknown book is itself a write to the verse
    // database.
    const QByteArray verses = fingerprint(m_fixture->databasePath());

    print(extent, 50);

    QCOMPARE(messages().size(), 1);
    if (message.endsWith(QStringLiteral("\n\n"))) {
        QVERIFY2(messages()[0].text.startsWith(message), qPrintable(messages()[0].text));
        // The beginning alone is not enough: the cause has to follow it.
        QVERIFY(messages()[0].text.size() > message.size());
    } else {
        QCOMPARE(messages()[0].text, message);
    }
    QCOMPARE(int(messages()[0].icon), icon);
    QCOMPARE(messages()[0].title, QStringLiteral("Lectoria for Windows 95"));
    QVERIFY(!frmWorking::current());
    QVERIFY(m_main->isVisible());
    QVERIFY(!ReportEngine::of(*m_main).previewWindow());
    QCOMPARE(currentId(), 118);
    QCOMPARE(fingerprint(m_fixture->databasePath()), verses);
    QCOMPARE(m_fixture->platform().busyDepth, 0);
    if (pipe) {
        // Neither opened (it would wait for a writer) nor deleted: it is not the program's file.
        QVERIFY(messages()[0].text.contains(QStringLiteral("not a regular file")));
        QVERIFY(!pipe->opened());
        QVERIFY(pipe->stillThere());
        // The name is freed here, since the next output needs it for its own staging file.
        QVERIFY(QFile::remove(stagingPath()));
    }

    // The program carries on: the next output with sound settings works.
    messages().clear();
    // The folder has to be usable again before the next output.
    if (fault == Fault::FolderRefusesFiles)
        appState().Settings.DataPath = m_fixture->folder();
    // The new query ends at 110 and so leaves out row 120, which still names book 99.
    if (fault == Fault::UnknownBook)
        enterQuery(*m_main, QStringLiteral("ID >= 100 and ID <= 110"), 100);
    // 15 point with the one-inch margin uses 15min.rpt, so the removed or damaged 12normal.rpt
    // does not matter.
    print(0, 1, 15, true);
    QVERIFY(messages().isEmpty());
    QVERIFY(ReportEngine::of(*m_main).previewWindow());
}

void TestOutputRun::failedOutputLeavesNothingAtClose()
{
    // The disk fills up as the verses are added: SQLite keeps the staging database's journal for
    // a rollback that could not finish.
    faults::install();
    // Nearly the whole text is selected, so that the rows need more than the room given below.
    enterQuery(*m_main, QStringLiteral("ID >= 2"), 118);
    QTimer fill;
    // The output runs inside print(), so the disk can only be filled from a timer that fires while
    // the output lets events through.
    connect(&fill, &QTimer::timeout, &fill, [&fill] {
        frmWorking* working = frmWorking::current();
        // The label tells that the rows are being added; limiting the room earlier would make
        // another step fail.
        if (working && working->lblWorking->text() == QStringLiteral("Adding your pages")) {
            // 3 << 20 is 3145728 bytes, or 3 MiB, enough for the fill to begin but not to finish.
            faults::roomLeft(3 << 20);
            fill.stop();
        }
    });
    fill.start(0);
    print(1, 50);
    // The limit is lifted before the window closes, so that the clean-up is tested on a working
    // disk.
    faults::reset();
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages()[0].text, outputStorageMessage());

    // Closing the program removes the staging database and everything beside it.
    QVERIFY(m_main->close());
    // The trailing star also catches a journal, whose name is that of the database with a suffix.
    const QStringList left = QDir(m_fixture->folder()).entryList({QStringLiteral("holytext.MDB*")}, QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

// The test class is declared in this source and not in a header, so its moc output has to be
// included after it.
QTEST_MAIN(TestOutputRun)
#include "TestOutputRun.moc"
