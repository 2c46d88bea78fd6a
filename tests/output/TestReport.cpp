/*
 * Runs report definitions and lists of verse lines through parsing, layout, printing and the
 * preview, and checks what comes out at the far end: pages, a PDF, a text file or a mail. A test
 * with a `_data` partner runs once for each row. Expected page counts are mostly not written as
 * numbers: the test builds its own ReportLayout with the same margins and paper and compares the
 * two. Each run starts with a new ScriptedPlatform, which answers dialogs and records messages and
 * mails, and a new temporary folder. PDF text is read back with an external tool, and the checks
 * that need it are skipped when it is not installed.
 */
#include "output/ReportDefinition.h"
#include "output/ReportEngine.h"
#include "output/ReportLayout.h"
#include "output/ReportPageView.h"
#include "output/ReportPreview.h"
#include "platform/ScriptedPlatform.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

const QString ReportHead = QStringLiteral("report=lectoria 1\n");

// Reads from the source tree, so the tests see the report files as they are kept there.
// LECTORIA_SOURCE_DIR must expand to a string literal, because it is joined to the next one at
// compile time.
QString sourceData(const QString& name)
{
    return QStringLiteral(LECTORIA_SOURCE_DIR "/data/") + name;
}

// A verse line as output writes it, `words` long.
QString verse(int number, int words)
{
    // Two blanks follow the book name: verse(1, 2) gives "Genesis  1:1 word0 word1". Checks
    // against PDF text must therefore simplify the blanks first.
    QString line = QStringLiteral("Genesis  1:%1").arg(number);
    for (int i = 0; i < words; ++i)
        line += QStringLiteral(" word%1").arg(i);
    return line;
}

QStringList verses(int count, int words)
{
    QStringList lines;
    // Numbers start at 1, so the first line is "Genesis  1:1 ..."; printsToPdf looks for exactly
    // that start. A count of 0 gives an empty list.
    for (int i = 1; i <= count; ++i)
        lines.push_back(verse(i, words));
    return lines;
}

// The text pdftotext reads from `pdf`, or a null text when the tool is missing.
QString pdfText(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    // The last argument, "-", sends the text to standard output instead of a file. pdftotext
    // closes each page with a form feed, which the callers use to count and split pages.
    p.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The report engine: its report files, the layout of lines on pages, printing to PDF, and the
// preview window with its navigation, print, export and mail buttons.
class TestReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around each data row, not just around each function, so no
    // row sees files or messages left by another.
    void init();
    void cleanup();

    void parse_data();
    void parse();
    void parseErrors_data();
    void parseErrors();
    void shippedReports();
    void missingFile();

    void wrapsAndIndents_data();
    void wrapsAndIndents();
    void paginates();
    void emptyReport();
    void printsToPdf_data();
    void printsToPdf();

    void engineReadsTheTable();
    void engineTakesStagedLines();
    void previewWindow();
    void navigation();
    void pageCountBeforeShown();
    void previewPagesArePrinted_data();
    void previewPagesArePrinted();
    void exportButton_data();
    void exportButton();
    void mailButton_data();
    void mailButton();
    void printButton_data();
    void printButton();

private:
    ReportDefinition twelvePoint() const;
    // Tests set its answers before a click and read its records afterwards. No test passes it to
    // the window or engine it checks.
    std::unique_ptr<ScriptedPlatform> m_platform;
    // Holds the files a run writes; the folder is deleted with its contents when the object goes.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestReport::init()
{
    // The new object starts the message and mail lists afresh; the button tests compare their
    // exact sizes, so a shared one would carry counts from row to row.
    m_platform = std::make_unique<ScriptedPlatform>();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestReport::cleanup()
{
    m_dir.reset();
    m_platform.reset();
}

// The common definition for tests that do not depend on a particular size. It is read from disk at
// each call, so a broken 12normal.rpt fails many tests at once.
ReportDefinition TestReport::twelvePoint() const
{
    return ReportDefinition::read(sourceData(QStringLiteral("12normal.rpt")));
}

void TestReport::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("minimum");
    QTest::addColumn<double>("margin");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("footer");

    // The last line has no line feed and must still be read. Keys left out take their defaults:
    // this row expects Times New Roman and an empty footer, and "minimum" stands for 0.25 inch.
    QTest::newRow("least") << ReportHead + "size=9\nmargin=minimum" << 9.0 << true << 0.25 << "Times New Roman"
                           << "";
    // A comment and an empty line may come before the heading, and blanks around keys and values
    // are dropped, while the blank inside "Nimbus Roman" stays.
    QTest::newRow("inch, comments, blanks")
        << "# a report\n\n  report = lectoria 1 \nsize= 14\n margin =1\nfont=Nimbus Roman\nfooter=Page {page}\n"
        << 14.0 << false << 1.0 << "Nimbus Roman"
        << "Page {page}";
    // A carriage return left on the value would spoil "1.5" as a number, so both characters of the
    // line end must go.
    QTest::newRow("windows line ends") << "report=lectoria 1\r\nsize=20\r\nmargin=1.5\r\n"
                                       << 20.0 << false << 1.5 << "Times New Roman"
                                       << "";
}

void TestReport::parse()
{
    QFETCH(QString, text);
    const ReportDefinition r = ReportDefinition::parse(text);
    QTEST(r.pointSize, "size");
    QTEST(r.minimumMargin, "minimum");
    QTEST(r.marginInches, "margin");
    QTEST(r.fontFamily, "font");
    QTEST(r.footer, "footer");
    // No row sets a table, so each one must come out with this default.
    QCOMPARE(r.table, QStringLiteral("holytext"));
}

// The second column is a fragment of the error text, not the whole of it, so the wording around it
// may change without breaking a row.
void TestReport::parseErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fault");

    QTest::newRow("empty") << ""
                           << "not a report file";
    QTest::newRow("not ours") << "size=12\nmargin=1\n"
                              << "not a report file";
    // The heading's version number is checked: 2 is refused even though the keys below it are well
    // formed.
    QTest::newRow("other version") << "report=lectoria 2\nsize=12\nmargin=1"
                                   << "another version";
    QTest::newRow("no size") << ReportHead + "margin=1"
                             << "\"size\" is missing";
    QTest::newRow("no margin") << ReportHead + "size=12"
                               << "\"margin\" is missing";
    QTest::newRow("size not a number") << ReportHead + "size=twelve\nmargin=1"
                                       << "\"size\"";
    QTest::newRow("size too large") << ReportHead + "size=500\nmargin=1"
                                    << "\"size\"";
    QTest::newRow("margin too small") << ReportHead + "size=12\nmargin=0"
                                      << "\"margin\"";
    // "minimum" is the one word the other rows show being accepted as a margin; "normal" occurs
    // only in file names and is refused here.
    QTest::newRow("margin word") << ReportHead + "size=12\nmargin=normal"
                                 << "\"margin\"";
    // An unknown key is an error and is not skipped, so a new key must be taught to the parser
    // before a report file may use it.
    QTest::newRow("unknown key") << ReportHead + "size=12\nmargin=1\ncolour=red"
                                 << "\"colour\" is unknown";
    QTest::newRow("key twice") << ReportHead + "size=12\nsize=13\nmargin=1"
                               << "given twice";
    QTest::newRow("no equals") << ReportHead + "size 12\nmargin=1"
                               << "Line 2";
    QTest::newRow("empty table") << ReportHead + "size=12\nmargin=1\ntable="
                                 << "\"table\" is empty";
    QTest::newRow("binary") << QString::fromLatin1("\x01\x02\x03\xff") << "Line 1";
}

void TestReport::parseErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, fault);
    try {
        ReportDefinition::parse(text);
        // QFAIL leaves the function, so a text that parses ends the row as failed. An exception of
        // a type other than ReportFileError is not caught below and fails the test too.
        QFAIL("the text was taken as a report");
    } catch (const ReportFileError& e) {
        QVERIFY2(e.description().contains(fault), qPrintable(e.description()));
    }
}

void TestReport::shippedReports()
{
    // Every size the dialog offers in both margins: "normal" is the smallest margin, "min" the
    // one-inch margin.
    for (int size = 8; size <= 20; ++size) {
        const ReportDefinition normal = ReportDefinition::read(sourceData(QStringLiteral("%1normal.rpt").arg(size)));
        QCOMPARE(normal.pointSize, double(size));
        QVERIFY(normal.minimumMargin);
        QCOMPARE(normal.footer, QStringLiteral("Page {page} of {pages}"));
        const ReportDefinition inch = ReportDefinition::read(sourceData(QStringLiteral("%1min.rpt").arg(size)));
        QCOMPARE(inch.pointSize, double(size));
        QVERIFY(!inch.minimumMargin);
        QCOMPARE(inch.marginInches, 1.0);
    }
    // Sizes 8 to 20 are 13 sizes, and two margins each make 26 files. An extra or missing .rpt
    // file in the folder breaks this count, so change it together with the loop above.
    QCOMPARE(QDir(QStringLiteral(LECTORIA_SOURCE_DIR "/data")).entryList({QStringLiteral("*.rpt")}).size(), 26);
}

void TestReport::missingFile()
{
    // The second path is an existing folder, which cannot be read as a report file. Both cases
    // must raise ReportFileError with the path in its text.
    for (const QString& path : {m_dir->filePath(QStringLiteral("none.rpt")), m_dir->path()}) {
        try {
            ReportDefinition::read(path);
            QFAIL("a missing report file was read");
        } catch (const ReportFileError& e) {
            QVERIFY(e.description().contains(path));
        }
    }
}

void TestReport::wrapsAndIndents_data()
{
    QTest::addColumn<QString>("line");

    QTest::newRow("many words") << verse(1, 120);
    QTest::newRow("double blank kept") << QStringLiteral("Genesis  1:1 In the beginning");
    // 3000 letters without a blank give the layout nowhere to break between words, so it has to
    // cut inside the word.
    QTest::newRow("one long word") << QStringLiteral("Genesis  1:1 ") + QString(3000, QLatin1Char('m'));
    // Mixes accented Greek with pointed, right-to-left Hebrew, so the width check and the
    // comparison of characters also cover combining marks and changes of direction.
    QTest::newRow("greek and hebrew") << QStringLiteral("John  1:1 ") + QStringLiteral("λόγος שָׁלוֹם ").repeated(60);
    // The tab and the line feed are inside a single line. They are expected to print as blanks and
    // not to start a new line by themselves.
    QTest::newRow("control characters") << QStringLiteral("Acts  2:1 one\ttwo\nthree four");
}

void TestReport::wrapsAndIndents()
{
    QFETCH(QString, line);
    QPrinter printer(QPrinter::HighResolution);
    const qreal width = 3000;
    const ReportDefinition report = twelvePoint();
    // The height of 1e9 puts every wrapped piece on page 0, so the test can look at wrapping
    // without page breaks getting in the way.
    const ReportLayout layout(report, {line}, printer, QSizeF(width, 1e9));
    // The metrics need the printer as their device: measured for the screen, the widths would be
    // in another resolution than the 3000 units allowed.
    const QFontMetricsF metrics(layout.textFont(), &printer);
    const QStringList printed = layout.pageText(0);
    const auto placed = layout.pageLines(0);
    QVERIFY(!printed.isEmpty());

    QString rebuilt;
    for (int i = 0; i < printed.size(); ++i) {
        // The indent counts towards the width, so a continuation piece has less room for text than
        // the first. One unit is allowed for rounding.
        QVERIFY2(metrics.horizontalAdvance(printed[i]) + placed[i].x <= width + 1, qPrintable(printed[i]));
        // Only the first piece starts at the left edge. The indent is kept in inches and becomes
        // device units here: half an inch at 1200 dots per inch would be 600.
        QCOMPARE(placed[i].x, i == 0 ? 0.0 : report.indentInches * printer.logicalDpiX());
        QVERIFY(!printed[i].isEmpty());
        if (i > 0)
            QVERIFY(!printed[i].startsWith(QLatin1Char(' ')));
        rebuilt += printed[i];
    }
    // Nothing is lost but the blanks at the breaks.
    QString expected = line;
    // Applies to the expected text the same change the layout makes, where characters below the
    // blank become blanks; the tab in "one\ttwo" is one of them.
    for (QChar& c : expected)
        if (c < QLatin1Char(' '))
            c = QLatin1Char(' ');
    QString squeezed = rebuilt;
    // Blanks are removed from both sides, so this proves that the other characters all came
    // through in order, but says nothing about blanks. The check after it covers those for one
    // row.
    QCOMPARE(squeezed.remove(QLatin1Char(' ')), expected.remove(QLatin1Char(' ')));
    // True only for the "double blank kept" row, whose line fits the width whole and must keep
    // both blanks after "Genesis".
    if (line.contains(QStringLiteral("  1:1 In")))
        QCOMPARE(printed.first(), line);
}

void TestReport::paginates()
{
    QPrinter printer(QPrinter::HighResolution);
    const ReportDefinition report = twelvePoint();
    // Eight by ten inches in the printer's own units, the same units in which the layout gives its
    // positions.
    const QSizeF area(8 * printer.logicalDpiX(), 10 * printer.logicalDpiY());
    const QStringList lines = verses(500, 30);
    const ReportLayout layout(report, lines, printer, area);

    QVERIFY(layout.pageCount() > 1);
    int printedLines = 0;
    QStringList firstOfPages;
    for (int page = 0; page < layout.pageCount(); ++page) {
        const auto placed = layout.pageLines(page);
        QVERIFY(!placed.empty());
        QCOMPARE(placed.front().y, layout.bodyTop());
        // The bottom of the last line, not just its top, must lie within the body; half a unit is
        // left for rounding.
        QVERIFY(placed.back().y + layout.lineHeight() <= layout.bodyTop() + layout.bodyHeight() + 0.5);
        printedLines += int(placed.size());
        firstOfPages.push_back(layout.pageText(page).first());
    }
    // A verse may wrap, so the first printed piece is compared with only as much of the first
    // verse as it is long.
    QCOMPARE(firstOfPages.first(), lines.first().left(firstOfPages.first().size()));
    // The pages hold the lines in order: the last printed piece ends the last verse.
    QVERIFY(lines.last().endsWith(layout.pageText(layout.pageCount() - 1).last()));
    // There are 500 verses, so a larger number of printed lines shows that some of them wrapped.
    QVERIFY(printedLines > 500);
    // Pages are counted from 0 in the layout, so pageCount() is one past the end; asking for it
    // must give an empty list.
    QCOMPARE(layout.pageText(layout.pageCount()), QStringList());
}

void TestReport::emptyReport()
{
    QPrinter printer(QPrinter::HighResolution);
    const ReportLayout layout(twelvePoint(), {}, printer, QSizeF(3000, 3000));
    // A report without lines still has one page, with nothing in its body.
    QCOMPARE(layout.pageCount(), 1);
    QVERIFY(layout.pageLines(0).empty());
}

void TestReport::printsToPdf_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("words");

    QTest::newRow("12 point, least margin") << "12normal.rpt" << 300 << 25;
    QTest::newRow("20 point, one inch") << "20min.rpt" << 60 << 40;
    QTest::newRow("8 point, one line") << "8normal.rpt" << 1 << 3;
}

void TestReport::printsToPdf()
{
    QFETCH(QString, report);
    QFETCH(int, count);
    QFETCH(int, words);
    const ReportDefinition definition = ReportDefinition::read(sourceData(report));
    const QStringList lines = verses(count, words);
    const QString pdf = m_dir->filePath(QStringLiteral("report.pdf"));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Returns the number of pages printed, which is compared below with a layout made separately.
    const int pages = printReport(printer, definition, lines);

    // The margins must be set before the paint rectangle is read, since that rectangle is the area
    // inside them. Another order would lay out the comparison for the wrong width and height.
    applyReportMargins(printer, definition);
    const ReportLayout layout(definition, lines, printer,
                              QSizeF(printer.pageLayout().paintRectPixels(printer.resolution()).size()));
    QCOMPARE(pages, layout.pageCount());
    const QPageLayout page = printer.pageLayout();
    QCOMPARE(page.margins(QPageLayout::Inch).left(), definition.minimumMargin ? 0.25 : 1.0);
    QVERIFY(QFileInfo(pdf).size() > 1000);

    const QString text = pdfText(pdf);
    if (text.isNull())
        QSKIP("pdftotext is not installed");
    // One form feed closes each page, the last one included, so the count is the number of pages
    // with nothing to add.
    QCOMPARE(text.count(QLatin1Char('\f')), pages);
    // Dropping the empty lines leaves the page heading at index 0 and the first verse at index 1.
    QStringList shown = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(shown.size() > 3);
    QVERIFY2(shown[0].contains(QStringLiteral("Lectoria")), qPrintable(shown[0]));
    QVERIFY2(shown[1].simplified().startsWith(QStringLiteral("Genesis 1:1 word0")), qPrintable(shown[1]));
    QVERIFY(text.contains(QStringLiteral("Page 1 of %1").arg(pages)));
    // arg replaces every %1 at once, so 7 pages give "Page 7 of 7": the last page must carry its
    // own number and the total.
    QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
}

// Takes lines from a database table to a text file and to a PDF, then checks the failures. One
// engine is used throughout, so each step changes only the properties it names and inherits the
// others.
void TestReport::engineReadsTheTable()
{
    const QString path = m_dir->filePath(QStringLiteral("holytext.MDB"));
    {
        // The braces around this part release the recordset and the database before readLines
        // opens the same file.
        auto db = Database::create(path);
        db->execute(QStringLiteral("CREATE TABLE holytext (holytext MEMO)"));
        auto rs = db->openRecordset(QStringLiteral("holytext"));
        // "second" goes in before "first", so a reader that sorted the lines would be caught: they
        // must come back in the order they were added.
        for (const QString& line : {QStringLiteral("second"), QStringLiteral("first"), QStringLiteral("λόγος")}) {
            rs->addNew();
            rs->setField(0, jet::Value::fromText(line));
            rs->update();
        }
    }
    QCOMPARE(ReportEngine::readLines(path, twelvePoint()),
             (QStringList{QStringLiteral("second"), QStringLiteral("first"), QStringLiteral("λόγος")}));

    QWidget owner;
    ReportEngine& engine = ReportEngine::of(owner);
    // Asking again with the same owner gives the same engine, so properties set through one
    // reference are seen through the other.
    QCOMPARE(&ReportEngine::of(owner), &engine);
    QCOMPARE(engine.objectName(), QStringLiteral("rptReport"));
    engine.ReportFileName = sourceData(QStringLiteral("12normal.rpt"));
    engine.DataFiles = path;

    engine.Destination = ReportEngine::ToFile;
    engine.PrintFileName = m_dir->filePath(QStringLiteral("out.txt"));
    // Assigning 1 runs the report before the call returns; the file is opened on the next line.
    engine.setAction(1);
    QFile text(engine.PrintFileName);
    QVERIFY(text.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(text.readAll()), QStringLiteral("second\nfirst\nλόγος\n"));

    engine.Destination = ReportEngine::ToPrinter;
    engine.PrintFileName = m_dir->filePath(QStringLiteral("out.pdf"));
    engine.setAction(1);
    QVERIFY(QFileInfo(engine.PrintFileName).size() > 0);

    engine.DataFiles = m_dir->filePath(QStringLiteral("none.MDB"));
    QVERIFY_THROWS_EXCEPTION(StoreError, engine.setAction(1));
    engine.ReportFileName = m_dir->filePath(QStringLiteral("none.rpt"));
    // The database is still missing at this point, yet the report file's error is the one
    // expected. The report file is therefore read before the data.
    QVERIFY_THROWS_EXCEPTION(ReportFileError, engine.setAction(1));
    // An action of 0 does nothing: with both files missing, a run would have thrown.
    engine.setAction(0);
    QVERIFY(!engine.previewWindow());
}

void TestReport::engineTakesStagedLines()
{
    // The lines handed over for the table just written are printed as they are, without
    // reading the database back; they are taken once, and only for that database and table.
    QWidget owner;
    ReportEngine& engine = ReportEngine::of(owner);
    engine.ReportFileName = sourceData(QStringLiteral("12normal.rpt"));
    // This database is never created, so any attempt to read it raises StoreError. That is how the
    // test tells staged lines from lines read back.
    engine.DataFiles = m_dir->filePath(QStringLiteral("unread.MDB"));
    engine.Destination = ReportEngine::ToFile;
    engine.PrintFileName = m_dir->filePath(QStringLiteral("staged.txt"));
    // "HolyText" differs in case from the "holytext" used elsewhere, so the table name must be
    // matched without regard to case.
    engine.setStagedLines(engine.DataFiles, QStringLiteral("HolyText"), {QStringLiteral("one"), QStringLiteral("two")});
    engine.setAction(1);
    QFile text(engine.PrintFileName);
    QVERIFY(text.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(text.readAll()), QStringLiteral("one\ntwo\n"));

    // The first run used up the staged lines, so the second turns to the database and fails.
    QVERIFY_THROWS_EXCEPTION(StoreError, engine.setAction(1));
    engine.setStagedLines(m_dir->filePath(QStringLiteral("other.MDB")), QStringLiteral("holytext"), {});
    QVERIFY_THROWS_EXCEPTION(StoreError, engine.setAction(1));
    // The database matches this time and the table does not, which is enough for the staged lines
    // to be passed over.
    engine.setStagedLines(engine.DataFiles, QStringLiteral("othertable"), {});
    QVERIFY_THROWS_EXCEPTION(StoreError, engine.setAction(1));
}

void TestReport::previewWindow()
{
    // Held by a plain pointer because the window deletes itself once closed; a smart pointer would
    // delete it a second time.
    auto* preview = new ReportPreview(twelvePoint(), verses(400, 30));
    QPointer<ReportPreview> guard(preview);
    preview->resize(900, 700);
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QTRY_VERIFY(preview->pageCount() > 1);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Lectoria for Windows 95"));
    QCOMPARE(preview->lblPages->text(), QStringLiteral("of %1").arg(preview->pageCount()));

    // The buttons lie along the bottom edge, under the pages.
    for (QToolButton* b :
         {preview->cmdFirst, preview->cmdPrevious, preview->cmdNext, preview->cmdLast, preview->cmdZoomIn,
          preview->cmdZoomOut, preview->cmdPrint, preview->cmdExport, preview->cmdMail}) {
        QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
        QVERIFY(b->geometry().top() >= preview->preview->geometry().bottom());
        QVERIFY(b->isVisible());
    }
    QCOMPARE(preview->cmdExport->icon().cacheKey() != preview->cmdMail->icon().cacheKey(), true);
    // Saved outside m_dir, so the picture is still there to look at after the run.
    preview->grab().save(QDir::temp().filePath(QStringLiteral("lectoria-preview.png")));

    preview->cmdClose->click();
    // The guard turns null when the window is destroyed. Waiting lets the event loop run, since
    // the deletion need not happen inside click().
    QTRY_VERIFY(guard.isNull());
}

void TestReport::navigation()
{
    auto preview = std::make_unique<ReportPreview>(twelvePoint(), verses(400, 30));
    // The unique_ptr owns this window, so it must not delete itself on closing. The tests that
    // keep the preview on the stack do the same.
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    preview->resize(900, 700);
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
    // With at least three pages, page 2 is neither the first nor the last, so the steps below can
    // tell a real move from a stop at either end.
    QTRY_VERIFY(preview->pageCount() > 2);
    const int pages = preview->pageCount();

    preview->cmdLast->click();
    QCOMPARE(preview->currentPage(), pages);
    QCOMPARE(preview->txtPage->value(), pages);
    preview->cmdNext->click();
    // Next on the last page stays there, as Previous does on page 1 below. Pages are counted from
    // 1 here, unlike the indexes of ReportLayout.
    QCOMPARE(preview->currentPage(), pages);
    preview->cmdPrevious->click();
    QCOMPARE(preview->currentPage(), pages - 1);
    preview->cmdFirst->click();
    QCOMPARE(preview->txtPage->value(), 1);
    preview->cmdPrevious->click();
    QCOMPARE(preview->currentPage(), 1);
    // Changing the number in the box moves the preview at once, without any further key or button.
    preview->txtPage->setValue(2);
    QCOMPARE(preview->currentPage(), 2);

    const qreal zoom = preview->preview->zoomFactor();
    preview->cmdZoomIn->click();
    QVERIFY(preview->preview->zoomFactor() > zoom);
    preview->cmdZoomOut->click();
    // One step out must undo one step in; the tolerance is for floating-point rounding.
    QVERIFY(qAbs(preview->preview->zoomFactor() - zoom) < 1e-6);

    // Zoomed in past the window, the page scrolls; zoomed out to the fit again, it does not.
    for (int i = 0; i < 8; ++i)
        preview->cmdZoomIn->click();
    QVERIFY(preview->preview->verticalScrollBar()->maximum() > 0);
    QVERIFY(preview->preview->horizontalScrollBar()->maximum() > 0);
    for (int i = 0; i < 8; ++i)
        preview->cmdZoomOut->click();
    QVERIFY(qAbs(preview->preview->zoomFactor() - zoom) < 1e-6);
    QCOMPARE(preview->preview->verticalScrollBar()->maximum(), 0);
}

// The window is neither shown nor given a turn of the event loop, so its page count has to be
// complete when the constructor returns.
void TestReport::pageCountBeforeShown()
{
    const ReportDefinition report = ReportDefinition::read(sourceData(QStringLiteral("20min.rpt")));
    const QStringList lines = verses(500, 30);
    QPrinter printer(QPrinter::HighResolution);
    applyReportMargins(printer, report);
    const ReportLayout layout(report, lines, printer,
                              QSizeF(printer.pageLayout().paintRectPixels(printer.resolution()).size()));
    // Makes the comparison below mean something: a preview that had laid out only its first pages
    // would give a smaller number.
    QVERIFY(layout.pageCount() > 10);

    ReportPreview preview(report, lines);
    preview.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(preview.pageCount(), layout.pageCount());
    QCOMPARE(preview.currentPage(), 1);
    QCOMPARE(preview.lblPages->text(), QStringLiteral("of %1").arg(layout.pageCount()));
    QCOMPARE(preview.txtPage->maximum(), layout.pageCount());
}

void TestReport::previewPagesArePrinted_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("words");
    QTest::addColumn<bool>("a5"); // the print dialog changes the paper to A5

    QTest::newRow("12 point, least margin") << "12normal.rpt" << 300 << 25 << false;
    QTest::newRow("20 point, one inch") << "20min.rpt" << 60 << 40 << false;
    QTest::newRow("A5 chosen in the print dialog") << "12min.rpt" << 100 << 30 << true;
}

void TestReport::previewPagesArePrinted()
{
    QFETCH(QString, report);
    QFETCH(int, count);
    QFETCH(int, words);
    QFETCH(bool, a5);
    ReportPreview preview(ReportDefinition::read(sourceData(report)), verses(count, words));
    preview.setAttribute(Qt::WA_DeleteOnClose, false);
    preview.resize(900, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // Taken before the dialog is opened, because a change of paper lays the pages out anew.
    const int before = preview.pageCount();
    const QString pdf = m_dir->filePath(QStringLiteral("printed.pdf"));

    preview.cmdPrint->click();
    // click() returns with the dialog still open, so the print command must not block until it is
    // answered. The test finds the dialog by its object name; renaming it breaks both print tests.
    auto* dialog = preview.findChild<QPrintDialog*>(QStringLiteral("printDialog"));
    QVERIFY(dialog);
    preview.printer().setOutputFormat(QPrinter::PdfFormat);
    preview.printer().setOutputFileName(pdf);
    if (a5)
        preview.printer().setPageSize(QPageSize(QPageSize::A5));
    // Stands for the user pressing Print. The printing is finished when done() returns, as the
    // checks that follow do not wait.
    dialog->done(QDialog::Accepted);
    QVERIFY(m_platform->messages.isEmpty());

    // The preview is laid out for the paper printed on, as the printing was.
    const ReportLayout& shown = preview.preview->layout();
    QPrinter& printer = preview.printer();
    const ReportLayout printed(ReportDefinition::read(sourceData(report)), preview.lines(), printer,
                               QSizeF(printer.pageLayout().paintRectPixels(printer.resolution()).size()));
    QCOMPARE(preview.pageCount(), printed.pageCount());
    QCOMPARE(preview.lblPages->text(), QStringLiteral("of %1").arg(printed.pageCount()));
    // A5 paper holds less on a page, so the same verses need more pages. On unchanged paper the
    // count must stay as it was.
    if (a5)
        QVERIFY(preview.pageCount() > before);
    else
        QCOMPARE(preview.pageCount(), before);
    for (int page = 0; page < printed.pageCount(); ++page)
        QCOMPARE(shown.pageText(page), printed.pageText(page));

    // And those are the pages in the file, page by page.
    const QString text = pdfText(pdf);
    if (text.isNull())
        QSKIP("pdftotext is not installed");
    const QStringList pages = text.split(QLatin1Char('\f'));
    // The closing form feed leaves an empty piece at the end of the split: "a\fb\f" gives three
    // pieces for two pages, hence the minus one.
    QCOMPARE(pages.size() - 1, printed.pageCount());
    for (int page = 0; page < printed.pageCount(); ++page) {
        // pdftotext pads its text with blanks to imitate the layout, so runs of blanks are reduced
        // to one on both sides before searching.
        const QString onPaper = pages[page].simplified();
        qsizetype from = 0;
        for (const QString& line : shown.pageText(page)) {
            const qsizetype at = onPaper.indexOf(line.simplified(), from);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("page %1: %2").arg(page + 1).arg(line)));
            // The next search starts after this match, so the lines must stand on the page in the
            // preview's order, and repeated text cannot be matched twice at one place.
            from = at + line.simplified().size();
        }
    }
}

void TestReport::exportButton_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("message");

    QTest::newRow("chosen file") << "verses.txt" << true << "";
    QTest::newRow("cancelled") << "" << false << "";
    // The new temporary folder has no "none" folder inside it, so opening the file for writing
    // fails and the user must be told.
    QTest::newRow("folder missing") << "none/verses.txt" << false << "Error in Output Attempt: \n\nThe file ";
}

void TestReport::exportButton()
{
    QFETCH(QString, answer);
    QFETCH(bool, written);
    QFETCH(QString, message);
    const QStringList lines{QStringLiteral("Genesis  1:1 In the beginning"), QStringLiteral("John  1:1 λόγος")};
    ReportPreview preview(twelvePoint(), lines);
    preview.setAttribute(Qt::WA_DeleteOnClose, false);
    // An empty answer stays an empty path, which is what cancelling the dialog gives. Joined to
    // the folder it would name the folder itself.
    const QString path = answer.isEmpty() ? QString() : m_dir->filePath(answer);
    m_platform->saveFileAnswers = {path};

    preview.cmdExport->click();
    QCOMPARE(m_platform->saveFileTitles, QStringList{QStringLiteral("Export to Text File")});
    QFile file(path);
    // The path is tested first, so nothing is opened after a cancel.
    QCOMPARE(!path.isEmpty() && file.open(QIODevice::ReadOnly), written);
    if (written)
        QCOMPARE(QString::fromUtf8(file.readAll()), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QCOMPARE(m_platform->messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY(m_platform->messages[0].text.startsWith(message));
    // Each start of the busy state must be matched by an end, also when the export fails or is
    // cancelled.
    QCOMPARE(m_platform->busyDepth, 0);
}

void TestReport::mailButton_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("mailFailure");
    // Means that the mail was handed to the platform, not that it went out: the "no mail program"
    // row has true here and still expects an error message.
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("message");

    QTest::newRow("a page") << 6 << "" << true << "";
    QTest::newRow("no mail program")
        << 6 << "No mail program is set up on this computer." << true
        << "Error in Output Attempt: \n\nNo mail program is set up on this computer. Export the verses to a text "
           "file with the small brown suitcase, and send the file with your message instead.";
    // 2000 verses of five words come to about 90,000 characters, against 257 for the six of the
    // first row. The refusal comes before the platform is asked, so no mail is recorded.
    QTest::newRow("too many verses") << 2000 << "" << false << "These verses are too many for one e-mail message.";
}

void TestReport::mailButton()
{
    QFETCH(int, count);
    QFETCH(QString, mailFailure);
    QFETCH(bool, sent);
    QFETCH(QString, message);
    const QStringList lines = verses(count, 5);
    ReportPreview preview(twelvePoint(), lines);
    preview.setAttribute(Qt::WA_DeleteOnClose, false);
    m_platform->mailFailure = mailFailure;

    preview.cmdMail->click();
    QCOMPARE(m_platform->mails.size(), sent ? 1 : 0);
    if (sent) {
        QCOMPARE(m_platform->mails[0].subject, QStringLiteral("Verses from Lectoria"));
        // The lines are joined without a line feed after the last one, unlike the exported text
        // file, which ends with one.
        QCOMPARE(m_platform->mails[0].body, lines.join(QLatin1Char('\n')));
    }
    QCOMPARE(m_platform->messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY(m_platform->messages[0].text.startsWith(message));
}

void TestReport::printButton_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("printed"); // -1: every page

    // A "from" of 0 leaves the printer's range unset, so the whole report is printed.
    QTest::newRow("all pages") << 0 << 0 << -1;
    QTest::newRow("pages 2 to 3") << 2 << 3 << 2;
    // A range wholly past the end is not an error and does not print an empty file: the last page
    // is printed, so one page is expected.
    QTest::newRow("past the last page") << 99 << 120 << 1;
}

void TestReport::printButton()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, printed);
    ReportPreview preview(twelvePoint(), verses(120, 20));
    preview.setAttribute(Qt::WA_DeleteOnClose, false);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // More than three pages are needed so that the range 2 to 3 leaves out pages at both ends.
    QTRY_VERIFY(preview.pageCount() > 3);
    const int pages = preview.pageCount();
    const QString pdf = m_dir->filePath(QStringLiteral("printed.pdf"));

    preview.cmdPrint->click();
    auto* dialog = preview.findChild<QPrintDialog*>(QStringLiteral("printDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->maxPage(), pages);
    // What the user's choice of "Print to File (PDF)" and of a page range gives the printer.
    preview.printer().setOutputFormat(QPrinter::PdfFormat);
    preview.printer().setOutputFileName(pdf);
    if (from > 0) {
        preview.printer().setPrintRange(QPrinter::PageRange);
        preview.printer().setFromTo(from, to);
    }
    dialog->done(QDialog::Accepted);
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QVERIFY(m_platform->messages.isEmpty());
    // The preview still shows every page.
    QTRY_COMPARE(preview.pageCount(), pages);
    const QString text = pdfText(pdf);
    if (text.isNull())
        QSKIP("pdftotext is not installed");
    QCOMPARE(text.count(QLatin1Char('\f')), printed < 0 ? pages : printed);
    // The footer keeps the page's number in the whole report, also when a range is printed. With 5
    // pages, a start of 2 gives "Page 2 of 5", and a start of 99 is cut to 5 and gives "Page 5 of
    // 5".
    QVERIFY(text.contains(QStringLiteral("Page %1 of %2").arg(from > 0 ? std::min(from, pages) : 1).arg(pages)));
}

// Supplies main() with an application object and runs the slots. The .moc include after it is
// needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestReport)
#include "TestReport.moc"
