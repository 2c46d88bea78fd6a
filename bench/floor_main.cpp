// The floor that the start of Lectoria is measured against: a bare Qt Widgets program that shows
// a main window with a menu, a toolbar, a rich-text page of 16 verses and a note box, and exits
// once the page is shown, as lectoria_firstpage does. With --memory it first prints its
// proportional set size and its peak resident size (the Pss and VmHWM lines of /proc/self).
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <cstdio>
#include <cstring>

namespace {

// Builds a plain Qt Widgets window with menus, tool buttons, sixteen verses and an empty note box,
// then ends itself from a zero timer once the event loop runs. Its time from start to exit is the
// yardstick that StartAgainstFloor sets the reader's own start against. That benchmark passes
// --memory, accepts only exit code 0 and looks for a line beginning with "VmHWM:" in the output,
// so a change to any of these must be made on both sides.
const char* const kVerses[] = {
    "In the beginning God created the heaven and the earth.",
    "And the earth was without form, and void; and darkness was upon the face of the deep. And the Spirit of God moved "
    "upon the face of the waters.",
    "And God said, Let there be light: and there was light.",
    "And God saw the light, that it was good: and God divided the light from the darkness.",
    "And God called the light Day, and the darkness he called Night. And the evening and the morning were the first "
    "day.",
    "And God said, Let there be a firmament in the midst of the waters, and let it divide the waters from the waters.",
    "And God made the firmament, and divided the waters which were under the firmament from the waters which were "
    "above the firmament: and it was so.",
    "And God called the firmament Heaven. And the evening and the morning were the second day.",
    "And God said, Let the waters under the heaven be gathered together unto one place, and let the dry land appear: "
    "and it was so.",
    "And God called the dry land Earth; and the gathering together of the waters called he Seas: and God saw that it "
    "was good.",
    "And God said, Let the earth bring forth grass, the herb yielding seed, and the fruit tree yielding fruit after "
    "his kind, whose seed is in itself, upon the earth: and it was so.",
    "And the earth brought forth grass, and herb yielding seed after his kind, and the tree yielding fruit, whose seed "
    "was in itself, after his kind: and God saw that it was good.",
    "And the evening and the morning were the third day.",
    "And God said, Let there be lights in the firmament of the heaven to divide the day from the night; and let them "
    "be for signs, and for seasons, and for days, and years:",
    "And let them be for lights in the firmament of the heaven to give light upon the earth: and it was so.",
    "And God made two great lights; the greater light to rule the day, and the lesser light to rule the night: he made "
    "the stars also.",
};

// Prints the lines of `file` that start with `key`.
void printLines(const char* file, const char* key)
{
    QFile f(QString::fromLatin1(file));
    // A file that cannot be opened prints nothing, and the caller is not told. Matching lines go
    // out whole, key included, because the benchmark looks for the key again.
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(key))
                fprintf(stdout, "%s\n", line.constData());
}

} // namespace

int main(int argc, char* argv[])
{
    bool reportMemory = false;
    // Starts at 1 to skip the program name; the option may stand anywhere among the arguments.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--memory") == 0)
            reportMemory = true;
    QApplication app(argc, argv);
    // Declared after app and so destroyed before it: widgets must not outlive the application
    // object.
    QMainWindow window;
    window.resize(800, 600);
    // Five menus of six commands make 30 actions, none of them connected to anything.
    for (const char* title : {"&File", "&Edit", "&Search", "&Tools", "&Help"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 0; i < 6; ++i)
            menu->addAction(QStringLiteral("Command %1").arg(i + 1));
    }
    QToolBar* toolBar = window.addToolBar(QStringLiteral("Tools"));
    for (const char* name : {"Previous", "Next", "Find", "Query", "Print", "Notes"})
        toolBar->addAction(QString::fromLatin1(name));
    QString html;
    int number = 0;
    // The first arg fills in the number and the second the verse, so the paragraphs run from
    // "Genesis 1:1" to "Genesis 1:16" in the order of the array.
    for (const char* verse : kVerses)
        html += QStringLiteral("<p><b>Genesis 1:%1</b> %2</p>").arg(++number).arg(QString::fromLatin1(verse));
    // Created without a parent: the splitter takes over the page and the note box in addWidget,
    // and the window takes the splitter in setCentralWidget, so nothing here needs a delete.
    auto* split = new QSplitter(Qt::Vertical);
    auto* page = new QTextEdit;
    page->setReadOnly(true);
    page->setHtml(html);
    split->addWidget(page);
    split->addWidget(new QPlainTextEdit);
    window.setCentralWidget(split);
    window.show();
    // The timer can fire only once exec() is running, after the window events already waiting.
    // Calling exit() directly before exec() would have no effect, and the program would stay open.
    QTimer::singleShot(0, &app, [reportMemory] {
        if (reportMemory) {
            printLines("/proc/self/smaps_rollup", "Pss:");
            printLines("/proc/self/status", "VmHWM:");
        }
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
