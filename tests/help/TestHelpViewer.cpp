/*
 * Opens the help viewer through the main window's own command and inspects its browser, its
 * buttons and what reached the scripted platform. The usual path is: init() loads a fresh window
 * and registers the help, the test puts a file into the data folder and its path into
 * appState().HelpFile, and showContents() runs the command and returns the viewer. HelpFile has to
 * be set before the command runs, and since appState() is shared by the whole process, each test
 * sets what it depends on. Messages and external links are read from the fixture's platform, which
 * records them. The placement and topic tests work without a viewer, on helpViewerPlace() and on
 * the text of the shipped file.
 */
#include "../options/LayoutCheck.h"
#include "Fixtures.h"
#include "MainWindowFixture.h"
#include "NamedPipe.h"

#include "app/AppState.h"
#include "help/HelpCommands.h"
#include "help/HelpViewer.h"
#include "main/Startup.h"
#include "reader/frmMain.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

namespace {

// The macro has to expand to a string literal, as it is joined to the rest of the path at compile
// time.
const QString ShippedHelp = QStringLiteral(LECTORIA_SOURCE_DIR "/data/lectoria.hlp");

// A small help file: a contents page, a topic far below it, and links of every kind.
const char SmallHelp[] = "<html><head><title>Small Help</title></head><body>\n"
                         "<h1><a name=\"contents\"></a>Contents</h1>\n"
                         "<p><a href=\"#far\">Far topic</a> <a href=\"https://example.org/page\">web</a>\n"
                         "<a href=\"mailto:someone@example.org\">mail</a> <a href=\"other.html\">other file</a>\n"
                         "<a href=\"lectoria.hlp#far\">this file by name</a></p>\n"
                         "<img src=\"https://example.org/picture.png\">\n"
                         "%1\n"
                         "<h2><a name=\"far\"></a>Far topic</h2><p>The end.</p>\n"
                         "</body></html>";

} // namespace

// The help viewer: the Help menu's Contents on the application's help file, links inside and
// outside the file, what it refuses to load, a missing file, its closing at shutdown, the
// shipped help file's own links, pictures and topics, and its place on the screen.
class TestHelpViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensAtContents();
    void contentsFindsTheFileOfStartUp_data();
    void contentsFindsTheFileOfStartUp();
    void internalLink();
    void externalLinks_data();
    void externalLinks();
    void loadsNothingElse_data();
    void loadsNothingElse();
    void missingFile_data();
    void missingFile();
    void refusedFile_data();
    void refusedFile();
    void closesAtShutdown();
    void shippedFileLinksAndPictures();
    void shippedFileTopics_data();
    void shippedFileTopics();
    void place_data();
    void place();
    void fitsTheScreen();

private:
    // Writes the small help file into the data folder and makes it the application's help file.
    QString writeSmallHelp();
    HelpViewer* showContents();

    // Owns the environment of one test. It is rebuilt for each test function and each data row, so
    // files and windows do not carry over.
    std::unique_ptr<MainWindowFixture> m_fixture;
    // Borrowed from the fixture, and valid only between init() and cleanup().
    frmMain* w = nullptr;
};

// Qt Test calls this before each test function and again for each data row. A QVERIFY that fails
// here makes Qt Test skip the test function itself, so the tests can use w without checking it.
void TestHelpViewer::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    copyKjvDatabase(m_fixture->folder());
    w = m_fixture->load();
    QVERIFY(w);
    registerHelp(*w);
    // Whatever loading reported is dropped, so that tests which expect exactly one message, or
    // none, count from zero.
    m_fixture->platform().messages.clear();
}

// Runs after failed tests too. The plain pointer is cleared along with the fixture so that it
// never outlives the window it points to.
void TestHelpViewer::cleanup()
{
    w = nullptr;
    m_fixture.reset();
}

// Fills %1 in SmallHelp with 300 paragraphs. They push the topic "far" well below the visible
// part, and only because of that does a scroll value above 0 prove that a jump took place.
QString TestHelpViewer::writeSmallHelp()
{
    const QString path = appState().Settings.DataPath + helpFileName();
    QFile file(path);
    // QVERIFY cannot be used here: on failure it executes a plain return, which does not compile
    // in a function with a result. qFatal ends the whole test program instead.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(QString::fromLatin1(SmallHelp).arg(QStringLiteral("<p>filler</p>\n").repeated(300)).toUtf8());
    // The command reads its file from here. The QFile is closed when the function returns, so the
    // viewer finds the complete text.
    appState().HelpFile = path;
    return path;
}

// Returns the viewer that belongs to the main window, or null when the command opened none; the
// tests of missing and refused files rely on the null.
HelpViewer* TestHelpViewer::showContents()
{
    w->runCommand(MainCommand::HelpContents);
    return HelpViewer::of(*w);
}

void TestHelpViewer::opensAtContents()
{
    // QFile::copy does not overwrite, so this also depends on the data folder having no help file
    // yet, which the fresh fixture provides.
    QVERIFY(QFile::copy(ShippedHelp, appState().Settings.DataPath + helpFileName()));
    appState().HelpFile = appState().Settings.DataPath + helpFileName();
    HelpViewer* viewer = showContents();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Lectoria Help"));
    QCOMPARE(viewer->browser->source(), QUrl::fromLocalFile(appState().HelpFile));
    QCOMPARE(viewer->browser->verticalScrollBar()->value(), 0);
    QVERIFY(viewer->browser->toPlainText().startsWith(QStringLiteral("Lectoria Help")));
    QVERIFY(viewer->browser->toPlainText().contains(QStringLiteral("Backing up and restoring your notes")));
    QVERIFY(m_fixture->platform().messages.isEmpty());
    // A window that is not yet exposed may not have been painted, and the screenshot would show
    // nothing useful.
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    saveScreenshot(viewer, QStringLiteral("help-viewer"));
}

void TestHelpViewer::contentsFindsTheFileOfStartUp_data()
{
    QTest::addColumn<bool>("inDataFolder");
    QTest::newRow("in the data folder") << true;
    QTest::newRow("only in the current folder") << false;
}

// The data folder becomes a subfolder of the fixture's folder, so the two places to search differ.
// The second row leaves the data folder empty and puts the file one level up, where it must still
// be found.
void TestHelpViewer::contentsFindsTheFileOfStartUp()
{
    QFETCH(bool, inDataFolder);
    // The closing slash is needed, because DataPath and the file name are joined by plain
    // concatenation.
    const QString dataFolder = m_fixture->folder() + QStringLiteral("data/");
    QVERIFY(QDir().mkpath(dataFolder));
    appState().Settings.DataPath = dataFolder;
    const QString file = (inDataFolder ? dataFolder : m_fixture->folder()) + helpFileName();
    QVERIFY(QFile::copy(ShippedHelp, file));
    // Has to run after both the copy and the change of DataPath: it does the search of start-up
    // again, and the result of the first one, made during loading, knows neither.
    FindHelpFile();
    HelpViewer* viewer = showContents();
    QVERIFY(viewer);
    QCOMPARE(viewer->file(), QUrl::fromLocalFile(file));
}

void TestHelpViewer::internalLink()
{
    writeSmallHelp();
    HelpViewer* viewer = showContents();
    QVERIFY(viewer);
    // Scroll values mean something only once the text has been laid out in a window of its real
    // size.
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    const QUrl file = viewer->file();
    QVERIFY(!viewer->cmdBack->isEnabled());

    // Emits the signal that QTextBrowser sends for a clicked link, which saves finding the link's
    // position on the page. The viewer's own handler then decides what to do with the address.
    Q_EMIT viewer->browser->anchorClicked(QUrl(QStringLiteral("#far")));
    QCOMPARE(viewer->browser->source().fragment(), QStringLiteral("far"));
    QVERIFY(viewer->browser->verticalScrollBar()->value() > 0);
    QVERIFY(viewer->cmdBack->isEnabled());

    viewer->cmdBack->click();
    // The address is compared in full: after going back it no longer carries the fragment "far".
    QCOMPARE(viewer->browser->source(), file);
    QCOMPARE(viewer->browser->verticalScrollBar()->value(), 0);

    // A link that spells out the help file's own name must count as internal too; the last check
    // of this test would find it among the external links otherwise.
    Q_EMIT viewer->browser->anchorClicked(QUrl(QStringLiteral("lectoria.hlp#far")));
    QVERIFY(viewer->browser->verticalScrollBar()->value() > 0);
    viewer->cmdContents->click();
    QCOMPARE(viewer->browser->verticalScrollBar()->value(), 0);

    // Contents again from the main window goes back to the top as well.
    Q_EMIT viewer->browser->anchorClicked(QUrl(QStringLiteral("#far")));
    // The open viewer is used again; a second window would be a different pointer.
    QCOMPARE(showContents(), viewer);
    QCOMPARE(viewer->browser->verticalScrollBar()->value(), 0);
    QVERIFY(m_fixture->platform().externalLinks.isEmpty());
}

void TestHelpViewer::externalLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("handedOn"); // "file:" stands for the help file's folder

    QTest::newRow("web page") << "https://example.org/page"
                              << "https://example.org/page";
    QTest::newRow("mail address") << "mailto:someone@example.org"
                                  << "mailto:someone@example.org";
    QTest::newRow("another file beside it") << "other.html"
                                            << "file:other.html";
    QTest::newRow("a file elsewhere") << "file:///etc/hostname"
                                      << "file:///etc/hostname";
}

// A link that leaves the help file must reach the platform exactly once, and the viewer must stay
// on its page. Address and text are therefore saved before the click and compared after it.
void TestHelpViewer::externalLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, handedOn);
    writeSmallHelp();
    HelpViewer* viewer = showContents();
    QVERIFY(viewer);
    const QUrl source = viewer->browser->source();
    const QString text = viewer->browser->toPlainText();
    Q_EMIT viewer->browser->anchorClicked(QUrl(link));
    const QUrl expected = handedOn.startsWith(QLatin1String("file:")) && !handedOn.startsWith(QLatin1String("file:///"))
                              ? QUrl::fromLocalFile(appState().Settings.DataPath + handedOn.mid(5))
                              : QUrl(handedOn);
    QCOMPARE(m_fixture->platform().externalLinks, QList<QUrl>{expected});
    QCOMPARE(viewer->browser->source(), source);
    QCOMPARE(viewer->browser->toPlainText(), text);
}

void TestHelpViewer::loadsNothingElse_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name"); // "help:" is the help file, "beside:" a file beside it
    QTest::addColumn<bool>("loaded");

    QTest::newRow("the help file") << int(QTextDocument::HtmlResource) << "help:" << true;
    QTest::newRow("the help file at a topic") << int(QTextDocument::HtmlResource) << "help:#far" << true;
    QTest::newRow("a program picture") << int(QTextDocument::ImageResource) << "qrc:/icons/print.svg" << true;
    QTest::newRow("a picture from the web")
        << int(QTextDocument::ImageResource) << "https://example.org/picture.png" << false;
    QTest::newRow("a page from the web") << int(QTextDocument::HtmlResource) << "https://example.org/page" << false;
    QTest::newRow("a file beside it") << int(QTextDocument::HtmlResource) << "beside:other.html" << false;
    QTest::newRow("a picture beside it") << int(QTextDocument::ImageResource) << "beside:picture.png" << false;
    QTest::newRow("a style sheet") << int(QTextDocument::StyleSheetResource) << "beside:style.css" << false;
    // The same address is accepted as a picture a few rows above: the kind of resource counts as
    // well as the place it comes from.
    QTest::newRow("a program page") << int(QTextDocument::HtmlResource) << "qrc:/icons/print.svg" << false;
}

// Asks the browser's loadResource() directly, the function through which QTextBrowser gets its
// pages, pictures and style sheets. An invalid QVariant means that nothing was loaded.
void TestHelpViewer::loadsNothingElse()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(bool, loaded);
    const QString help = writeSmallHelp();
    const QString folder = appState().Settings.DataPath;
    // The neighbouring files really exist and can be read, so a refusal cannot be mistaken for a
    // file that was not found.
    for (const char* file : {"other.html", "picture.png", "style.css"}) {
        QFile beside(folder + QLatin1String(file));
        QVERIFY(beside.open(QIODevice::WriteOnly));
        beside.write("<p>not to be loaded</p>");
    }
    HelpViewer* viewer = showContents();
    QVERIFY(viewer);
    QUrl url;
    // "help:#far" leaves "#far", which resolved against the help file's address gives that same
    // file with a fragment. The fragment must not make it look like a different file.
    if (name.startsWith(QLatin1String("help:")))
        url = QUrl::fromLocalFile(help).resolved(QUrl(name.mid(5)));
    else if (name.startsWith(QLatin1String("beside:")))
        url = QUrl::fromLocalFile(folder + name.mid(7));
    else
        url = QUrl(name);
    QCOMPARE(viewer->browser->loadResource(type, url).isValid(), loaded);
}

void TestHelpViewer::missingFile_data()
{
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<QString>("named");

    // With no path to show, the message has to fall back on the bare file name.
    QTest::newRow("start-up found none") << ""
                                         << "lectoria.hlp";
    QTest::newRow("the file has gone") << "/nonexistent/lectoria.hlp"
                                       << "/nonexistent/lectoria.hlp";
}

void TestHelpViewer::missingFile()
{
    QFETCH(QString, helpFile);
    QFETCH(QString, named);
    appState().HelpFile = helpFile;
    QVERIFY(!showContents());
    const QList<ScriptedPlatform::Message>& messages = m_fixture->platform().messages;
    QCOMPARE(messages.size(), 1);
    // The name must stand in quotation marks, so a longer path that merely ends in the expected
    // name does not match.
    QVERIFY(messages[0].text.contains(QLatin1Char('"') + named + QLatin1Char('"')));
    QCOMPARE(messages[0].icon, Platform::Icon::Exclamation);
}

void TestHelpViewer::refusedFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("named pipe") << "pipe"
                                << "is not a regular file";
    QTest::newRow("link to an endless device") << "device"
                                               << "is not a regular file";
    QTest::newRow("folder") << "folder"
                            << "is not a regular file";
    QTest::newRow("file of 5 GB") << "huge"
                                  << "is larger than 4 MB";
}

// Puts something in the file's place that must not be read, and expects one message with the path
// and the reason, and no viewer. The kinds are told apart by text, and the last branch takes
// "huge".
void TestHelpViewer::refusedFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = appState().Settings.DataPath + helpFileName();
    // Declared outside the branches because the pipe must stay alive until the check further down
    // asks whether anyone opened it.
    std::unique_ptr<NamedPipe> pipe;
    if (kind == QLatin1String("pipe")) {
        pipe = std::make_unique<NamedPipe>(path);
        QVERIFY(pipe->made());
    } else if (kind == QLatin1String("device")) {
        // Reading /dev/zero never reaches an end. As the path itself is only a link, the check has
        // to judge what the link leads to.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // 5 << 30 is 5368709120 bytes. The qint64 is needed because the shift would overflow a
        // 32-bit int.
        QVERIFY(huge.resize(qint64(5) << 30)); // sparse: takes no room on the disk
    }
    appState().HelpFile = path;
    QVERIFY(!showContents());
    const QList<ScriptedPlatform::Message>& messages = m_fixture->platform().messages;
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.contains(QLatin1Char('"') + path + QStringLiteral("\" ") + reason),
             qPrintable(messages[0].text));
    QCOMPARE(messages[0].icon, Platform::Icon::Exclamation);
    // Opening a pipe for reading normally blocks until a writer appears, so a correct message is
    // not enough: the refusal has to come before any attempt to open.
    if (pipe)
        QVERIFY2(!pipe->opened(), "the named pipe was opened");

    // The file changed behind the open viewer: what the viewer reads is capped as well.
    if (kind == QLatin1String("huge")) {
        // Starts over with a small valid file so that the viewer opens and passes the first check.
        QFile::remove(path);
        writeSmallHelp();
        HelpViewer* viewer = showContents();
        QVERIFY(viewer);
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::ReadWrite));
        // The file still begins with the valid page but is now far over the limit. The test at
        // opening is already past, so loadResource() has to refuse by itself.
        QVERIFY(huge.resize(qint64(5) << 30));
        QVERIFY(!viewer->browser->loadResource(QTextDocument::HtmlResource, viewer->file()).isValid());
    }
}

void TestHelpViewer::closesAtShutdown()
{
    writeSmallHelp();
    // QPointer turns null when the viewer is deleted, so the lines below can ask about it without
    // touching freed memory.
    QPointer<HelpViewer> viewer = showContents();
    QVERIFY(viewer);
    w->runCommand(MainCommand::CloseHelpViewer);
    // Right after the command the viewer may be gone or only hidden; both are accepted here.
    QVERIFY(!viewer || !viewer->isVisible());
    // QTRY_VERIFY keeps the event loop running while it waits, which gives a deferred deletion the
    // chance to happen.
    QTRY_VERIFY(!viewer);
    QVERIFY(!HelpViewer::of(*w));
    w->runCommand(MainCommand::CloseHelpViewer); // with no viewer open, nothing happens
}

// Checks the links in both directions on the parsed document: each target needs an anchor, and
// each anchor needs a link that leads to it.
void TestHelpViewer::shippedFileLinksAndPictures()
{
    QVERIFY(QFile::copy(ShippedHelp, appState().Settings.DataPath + helpFileName()));
    appState().HelpFile = appState().Settings.DataPath + helpFileName();
    HelpViewer* viewer = showContents();
    QVERIFY(viewer);
    QTextDocument* document = viewer->browser->document();

    QStringList targets;
    QStringList anchors;
    int pictures = 0;
    // Qt keeps link targets, anchor names and pictures as character formats, so they are gathered
    // fragment by fragment from each block. A format can name an anchor without linking anywhere,
    // hence the separate test for an empty href.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor()) {
                anchors << format.anchorNames();
                if (!format.anchorHref().isEmpty())
                    targets << format.anchorHref();
            }
            if (format.isImageFormat()) {
                const QString name = format.toImageFormat().name();
                QVERIFY2(document->resource(QTextDocument::ImageResource, QUrl(name)).isValid(), qPrintable(name));
                ++pictures;
            }
        }
    }
    // Without these two minimums the checks would also pass on a document in which nothing was
    // recognised.
    QVERIFY(pictures > 0);
    QVERIFY(targets.size() > 20);
    for (const QString& target : targets) {
        // Only links within the file are allowed. "#history" must have the anchor "history", which
        // mid(1) gives by dropping the sign.
        QVERIFY2(target.startsWith(QLatin1Char('#')), qPrintable(target));
        QVERIFY2(anchors.contains(target.mid(1)), qPrintable(target));
    }
    // Every topic can be reached from the contents.
    for (const QString& anchor : anchors)
        QVERIFY2(anchor == QLatin1String("contents") || targets.contains(QLatin1Char('#') + anchor),
                 qPrintable(anchor));
}

void TestHelpViewer::shippedFileTopics_data()
{
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("words"); // said in the topic
    QTest::newRow("My Notes") << "mynotes"
                              << "Ctrl+M";
    QTest::newRow("Go to Reference") << "reference"
                                     << "Ctrl+G";
    QTest::newRow("Back and Forward") << "history"
                                      << "Alt+Left";
    QTest::newRow("Export, Import and Restore Notes") << "exchange"
                                                      << "Restore Notes";
    QTest::newRow("Open and Import Bible") << "bibles"
                                           << "Import Bible";
}

// Works on the raw HTML, because the headings that bound a topic are easiest to find there. The
// shipped file must keep exactly this form of heading and list entry, or the searches fail.
void TestHelpViewer::shippedFileTopics()
{
    QFETCH(QString, anchor);
    QFETCH(QString, words);
    QFile file(ShippedHelp);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    const qsizetype start = html.indexOf(QStringLiteral("<h2><a name=\"%1\"").arg(anchor));
    // indexOf() gives -1 for a topic that does not exist.
    QVERIFY2(start > 0, qPrintable(anchor));
    QVERIFY(html.contains(QStringLiteral("<li><a href=\"#%1\">").arg(anchor)));
    // Cuts the topic off at the next heading, so the words cannot be found in a neighbouring
    // topic. The search starts at start + 1 because at start it would find the topic's own
    // heading.
    const QString topic = html.mid(start, html.indexOf(QStringLiteral("<h2>"), start + 1) - start);
    QVERIFY2(topic.contains(words), qPrintable(topic.left(200)));
}

void TestHelpViewer::place_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");
    const QRect screen(0, 0, 1280, 1024);
    // Across, (1152 - 760) / 2 gives 196; down, half of 921 - 600 = 321 comes out as 161. The
    // expected rectangles are the area inside the frame.
    QTest::newRow("centred on the owner") << QRect(0, 0, 1152, 921) << screen << QRect(196, 161, 760, 600);
    // Centring would give y = 700 + (320 - 600) / 2 = 560. The lowest place that leaves 8 for the
    // frame is 1024 - 8 - 600 = 416.
    QTest::newRow("an owner low on the screen: moved up")
        << QRect(100, 700, 1000, 320) << screen << QRect(220, 416, 760, 600);
    // Centring would give x = -900 - 80 = -980, so the left edge stops at 8, the width of the
    // frame.
    QTest::newRow("an owner off to the left: moved right")
        << QRect(-900, 100, 600, 600) << screen << QRect(8, 100, 760, 600);
    // Of the height of 600, 40 go to the title bar and 8 to the lower edge, which leaves 552. The
    // width of 760 still fits into 800 - 16 = 784.
    QTest::newRow("a small screen: made smaller")
        << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << QRect(20, 40, 760, 552);
    // The screen starts at x = 1280, so limits counted from 0 would be wrong here: 1300 + 120 =
    // 1420 stays as it is.
    QTest::newRow("a screen beside another")
        << QRect(1300, 0, 1000, 700) << QRect(1280, 0, 1024, 768) << QRect(1420, 50, 760, 600);
}

void TestHelpViewer::place()
{
    QFETCH(QRect, owner);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    const QMargins frame(8, 40, 8, 8);
    const QRect place = helpViewerPlace(owner, available, QSize(760, 600), frame);
    QCOMPARE(place, expected);
    // The frame must lie on the screen as well, or the title bar could not be reached.
    QVERIFY(available.contains(place.marginsAdded(frame)));
}

// Applies the rule of place() to the viewer as the program really opens it, on whatever screen the
// test runs. geometry() leaves out the window frame, so its margins are added before the
// comparison.
void TestHelpViewer::fitsTheScreen()
{
    QVERIFY(QFile::copy(ShippedHelp, appState().Settings.DataPath + helpFileName()));
    appState().HelpFile = appState().Settings.DataPath + helpFileName();
    HelpViewer* viewer = showContents();
    QVERIFY(viewer);
    const QRect available = viewer->screen()->availableGeometry();
    // With room left for a window manager's frame and title bar.
    QVERIFY2(available.contains(viewer->geometry().marginsAdded(QMargins(8, 40, 8, 8))),
             qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                            .arg(viewer->x())
                            .arg(viewer->y())
                            .arg(viewer->width())
                            .arg(viewer->height())
                            .arg(available.width())
                            .arg(available.height())));
}

QTEST_MAIN(TestHelpViewer)
#include "TestHelpViewer.moc"
