/*
 * Checks what the reader window shows after the shared cursor moves: page text, caption, note box,
 * query word styles, verse marks and the pixels painted for them. The databases are built once for
 * the run, while the scripted platform and the settings folder are new for each test. A test that
 * needs the window calls open(), which builds the settings store, the session and the window in
 * that order, and cleanup() takes them down again from the window back. After that a test moves
 * the cursor, lets UpDateBibleText() rebuild the page and reads the result from the text document,
 * from the mark lists of the page box or from a grabbed image.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"
#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/Settings.h"
#include "app/SettingsStore.h"
#include "app/VerseHighlights.h"
#include "main/Startup.h"
#include "platform/ScriptedPlatform.h"
#include "platform/frmWorking.h"
#include "reader/Controls.h"
#include "reader/HighlightCommands.h"
#include "reader/NoteWriter.h"
#include "reader/PageView.h"
#include "reader/frmMain.h"
#include "store/Recordset.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>

#include <memory>

using Settings = QMap<QString, QString>;

// The page of verses in the main window, loaded the way the program loads it (settings, data
// folder, database, first page, display styles), on a small database made for the cases and on
// the King James text. Every case positions the shared cursor itself and asks for the page.
class TestPageView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these slots by name: initTestCase() and cleanupTestCase() run once around the
    // whole run, init() and cleanup() around each test, and for a test with a table around each of
    // its rows.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // A slot whose name ends in _data is not run as a test; it fills the table for the slot of the
    // same name, which then runs once per row. The column names must match the QFETCH names there.
    void pageLines_data();
    void pageLines();
    void stepForwardAtTheEnd_data();
    void stepForwardAtTheEnd();
    void cursorPastTheEndShowsFirstPage();
    void noteBox_data();
    void noteBox();
    void noteBoxStaysWithItsLabel();
    void noteBoxText_data();
    void noteBoxText();
    void queryWords_data();
    void queryWords();
    void highlightFind_data();
    void highlightFind();
    void formatText();
    void newPageStartsInMainStyle();
    void queryWordFace_data();
    void queryWordFace();
    void verseMarks_data();
    void verseMarks();
    void marksFollowTheNoteAndTheHighlight();
    void marksDrawn();

private:
    // The result ends in a slash, so a file name can be appended directly, as initTestCase() does
    // with bible.mdb.
    QString folder(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name + QLatin1Char('/'); }
    // A main window loaded on the database in folder `database` with `settings` stored first.
    void open(const QString& database, const Settings& settings = {});
    // Moves the shared cursor to the row that `criteria` finds and shows the page from there.
    void showFrom(const QString& criteria);
    // The query style (0 to 6) that the character at `position` of the page is shown in, or -1.
    int queryStyleAt(int position) const;
    QTextCharFormat formatAt(int position) const;
    // The highlight's background drawn behind the page's block `block` (none: an invalid colour),
    // and whether the note mark is drawn under the character at `position`.
    QColor highlightOf(const QTextBlock& block) const;
    bool noteMarkAt(int position) const;

    // Holds the databases and lasts for the whole run, so tests on the same folder share one
    // database file. The members from m_config down are replaced for each test.
    QTemporaryDir m_dir;
    QString m_previousCurrent;
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<TestSession> m_session;
    // Declared last because it is built on the session: members are destroyed in reverse order, so
    // the window would also go first without cleanup().
    std::unique_ptr<frmMain> m_window;
};

void TestPageView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Three of the folders receive a database below. Nothing is put into "cwd", which becomes the
    // current folder, or into "none", which init() gives to the platform as a place where no
    // database lies.
    for (const char* name : {"small", "kjv", "cwd", "none", "marks"})
        QVERIFY(QDir().mkpath(folder(QString::fromLatin1(name))));
    // IDs 2 to 13; the fifth field, when present, is the Note.
    makeSmallDatabase(folder(QStringLiteral("small")) + QStringLiteral("bible.mdb"),
                      {
                          "1|1|1|In the beginning God created the heaven and the earth.",
                          "1|1|2|And the earth was without form, and void.|x",
                          "1|1|3|And God said, Let there be light: and there was light.|A longer note.",
                          "1|1|4|And the LORD saw the light, that it was good.|",
                          "99|1|5|A row that names no book.",
                          "1|1|6|His lordship over the firmament.|ab",
                          "18|1|1|There was a man in the land of Uz, whose name was Job.",
                          "18|1|2|And Job had seven sons, and the LORD blessed him.",
                          "18|1|3|Then Job arose.",
                          "18|1|4|And the lord of the land came.",
                          "18|1|5|The last but one.",
                          "18|1|6|The last of all.",
                      });
    copyKjvDatabase(folder(QStringLiteral("kjv")));
    // Notes of every kind: none, Null, white space only, a note.
    makeSmallDatabase(folder(QStringLiteral("marks")) + QStringLiteral("bible.mdb"),
                      {"1|1|1|In the beginning.", "1|1|2|And the earth.|A note ", "1|1|3|And God said.| \t\n ",
                       "1|1|4|And God saw.| ", "1|1|5|And God called.|x"});
    // The current folder belongs to the whole process, so the old one is kept for
    // cleanupTestCase() to put back.
    m_previousCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder(QStringLiteral("cwd"))));
}

void TestPageView::init()
{
    // A new folder for each test, so settings stored by one test are not read by the next.
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    m_platform = std::make_unique<ScriptedPlatform>();
    // A reference, not a copy: the assignments below must change the platform's own folders.
    CandidateFolders& f = m_platform->folders;
    for (QString& drive : f.drives)
        drive = folder(QStringLiteral("none"));
    // With the drives and these folders all pointing at an empty place, the Path setting that
    // open() stores is what leads to the database.
    f.userData = f.secondLectoria = f.programFiles[0] = f.programFiles[1] = folder(QStringLiteral("none"));
}

void TestPageView::cleanup()
{
    // The order matters. The window was built on the session and goes first; the installed store
    // pointer is cleared before the store it points to is destroyed; the platform and the settings
    // folder outlive the objects made while they were in place. A test that never called open()
    // gets here with null pointers, for which reset() does nothing.
    m_window.reset();
    frmWorking::closeWindow();
    m_session.reset();
    installSettingsStore(nullptr);
    m_store.reset();
    m_platform.reset();
    m_config.reset();
}

void TestPageView::cleanupTestCase()
{
    QDir::setCurrent(m_previousCurrent);
}

void TestPageView::open(const QString& database, const Settings& settings)
{
    // The ini file lies in this test's own folder, which is removed with m_config.
    m_store = std::make_unique<SettingsStore>(m_config->filePath(QStringLiteral("Quorvel.ini")));
    // Written before the caller's settings, so a test could still replace it by passing a Path of
    // its own.
    m_store->write(QStringLiteral("Path"), folder(database));
    for (auto it = settings.begin(); it != settings.end(); ++it)
        m_store->write(it.key(), it.value());
    // Must come before InitGlobals() and LoadAllSettings(), so that the start runs on the values
    // written above. The pointer is a plain one and m_store keeps the ownership.
    installSettingsStore(m_store.get());
    // The scripted platform reports an end of the program as an exception, which is turned into a
    // test failure with the exit status instead of ending the test run.
    try {
        InitGlobals();
        LoadAllSettings();
        m_session = std::make_unique<TestSession>();
        m_window = std::make_unique<frmMain>(m_session->session());
        m_window->Load();
    } catch (const ScriptedPlatform::ProgramExit& e) {
        QFAIL(qPrintable(QStringLiteral("the program ended with status %1").arg(e.status)));
    }
    // A start that showed a message box did not go the normal way, so it fails here and not later
    // in some page comparison.
    QVERIFY(m_platform->messages.isEmpty());
}

void TestPageView::showFrom(const QString& criteria)
{
    // Needs open() first. The cursor belongs to the session and is the same one the window reads,
    // so moving it here decides the first verse of the page that UpDateBibleText() builds.
    Recordset& rs = *testSession().CurrentRecordset();
    rs.findFirst(criteria);
    QVERIFY2(!rs.noMatch(), qPrintable(criteria));
    m_window->UpDateBibleText();
}

QTextCharFormat TestPageView::formatAt(int position) const
{
    QTextCursor cursor(m_window->txtMain->document());
    cursor.setPosition(position);
    // charFormat() gives the format of the character before the cursor, hence the step to position
    // + 1. For a line feed that step lands at the start of the next block, where Qt gives the
    // format of the character after the cursor if the block is not empty.
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    return cursor.charFormat();
}

QColor TestPageView::highlightOf(const QTextBlock& block) const
{
    // A mark belongs to a block when it starts at the block's first character. Without such a mark
    // the result is a default QColor, which is invalid and compares equal to QColor() in the
    // tests.
    for (const PageBox::Mark& m : m_window->txtMain->marks())
        if (m.position == block.position())
            return m.highlight;
    return {};
}

bool TestPageView::noteMarkAt(int position) const
{
    // The range is half open, so a mark with noteLength 0 covers nothing. On the "marks" page the
    // first line takes positions 0 to 27 and its feed 28; the mark of "Genesis 1:2" then starts at
    // 29, is 11 long and covers 29 to 39.
    for (const PageBox::Mark& m : m_window->txtMain->marks())
        if (m.position <= position && position < m.position + m.noteLength)
            return true;
    return false;
}

// Recognises a style by its text colour alone. That works as long as the main colour differs from
// the query colours; if two query styles shared a colour, the lower number would be returned.
int TestPageView::queryStyleAt(int position) const
{
    const QTextCharFormat format = formatAt(position);
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return -1;
    const DisplaySettings& d = appState().Display;
    for (int i = 0; i < QueryStyleCount; ++i)
        if (format.foreground().color() == colorFromValue(qint64(valueAsNumber(d.QueryColor[i]))))
            return i;
    return -1;
}

void TestPageView::pageLines_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("versesPerPage");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("references"); // of the lines in order; empty for a line left empty

    // A setting of 5 gives six lines and a setting of 2 gives three: the page holds the first
    // verse and as many more as the setting says.
    QTest::newRow("six verses") << "kjv" << 5 << "ID=2" << QStringList{"Genesis 1:1", "Genesis 1:2", "Genesis 1:3",
                                                                       "Genesis 1:4", "Genesis 1:5", "Genesis 1:6"};
    QTest::newRow("three verses") << "kjv" << 2 << "Book=18 and Chapter=1 and Verse=1"
                                  << QStringList{"Job 1:1", "Job 1:2", "Job 1:3"};
    // Only three rows are left from here, so the page ends early instead of filling up to six
    // lines.
    QTest::newRow("two rows before the last")
        << "kjv" << 5 << "ID=31101" << QStringList{"Revelation 22:19", "Revelation 22:20", "Revelation 22:21"};
    // The row with book 99 (ID 6) cannot be given a reference. It still takes a line of its own,
    // left empty, so Genesis 1:6 stays in sixth place.
    QTest::newRow("row of no book") << "small" << 5 << "ID=2"
                                    << QStringList{"Genesis 1:1", "Genesis 1:2", "Genesis 1:3", "Genesis 1:4", "",
                                                   "Genesis 1:6"};
    // ID 11 is Job 1:4, as the IDs of this database run from 2 to 13.
    QTest::newRow("small, two rows before the last")
        << "small" << 5 << "ID=11" << QStringList{"Job 1:4", "Job 1:5", "Job 1:6"};
}

void TestPageView::pageLines()
{
    QFETCH(QString, database);
    QFETCH(int, versesPerPage);
    QFETCH(QString, start);
    QFETCH(QStringList, references);

    open(database, {{QStringLiteral("VersesPerPage"), QString::number(versesPerPage)}});
    Recordset& rs = *testSession().CurrentRecordset();
    rs.findFirst(start);
    // Read before the page is built, to check below that reading the page's rows leaves the cursor
    // back on its first row.
    const int firstId = currentId();
    m_window->UpDateBibleText();

    // one line per verse, each ending in a line feed, the last one too
    const QStringList lines = m_window->txtMain->toPlainText().split(QLatin1Char('\n'));
    // Splitting after the last line feed gives one empty part more: six verses make seven parts.
    QCOMPARE(lines.size(), references.size() + 1);
    QCOMPARE(lines.last(), QString());
    for (int i = 0; i < references.size(); ++i) {
        if (references[i].isEmpty()) {
            QCOMPARE(lines[i], QString());
            continue;
        }
        // the verse text follows the reference directly
        QVERIFY2(lines[i].startsWith(references[i]), qPrintable(lines[i]));
        // A letter here also rules out a longer verse number: "Genesis 1:12" starts with "Genesis
        // 1:1" too, but has a digit in this place.
        QVERIFY2(lines[i].at(references[i].size()).isLetter(), qPrintable(lines[i]));
    }
    QCOMPARE(currentId(), firstId);
    // Caption and note label both name the first verse of the page, so the first reference of a
    // table row must not be empty. The caption ends in a blank after the bracket.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Lectoria [") + references[0] + QStringLiteral("] "));
    QCOMPARE(m_window->lblCurrentNote->text(), QStringLiteral("Your note for: ") + references[0]);
}

void TestPageView::stepForwardAtTheEnd_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("references");

    QTest::newRow("King James") << "kjv"
                                << "ID=31101" << QStringList{"Revelation 22:20", "Revelation 22:21"};
    QTest::newRow("small") << "small"
                           << "ID=11" << QStringList{"Job 1:5", "Job 1:6"};
}

// Because a built page leaves the cursor on its first row, moveNext() goes on by one verse and not
// by one page. From the third row before the end that leaves two verses to show.
void TestPageView::stepForwardAtTheEnd()
{
    QFETCH(QString, database);
    QFETCH(QString, start);
    QFETCH(QStringList, references);

    open(database);
    showFrom(start);
    const int firstId = currentId();
    testSession().CurrentRecordset()->moveNext();
    m_window->UpDateBibleText();

    const QStringList lines = m_window->txtMain->toPlainText().split(QLatin1Char('\n'));
    // Two verse lines and the empty part after the last line feed.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(references[0]));
    QVERIFY(lines[1].startsWith(references[1]));
    QCOMPARE(currentId(), firstId + 1);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Lectoria [") + references[0] + QStringLiteral("] "));
}

void TestPageView::cursorPastTheEndShowsFirstPage()
{
    open(QStringLiteral("small"));
    // Shows Job 1:2 first, so that the caption, label and text expected below cannot be left over
    // from the page loaded at the start.
    showFrom(QStringLiteral("ID=9"));
    Recordset& rs = *testSession().CurrentRecordset();
    rs.moveLast();
    // One step beyond the last row puts the cursor at eof, where there is no current row to build
    // a page from. The page must then fall back to the first row, ID 2, and leave the cursor
    // there.
    rs.moveNext();
    QVERIFY(rs.eof());
    m_window->UpDateBibleText();

    QCOMPARE(m_window->windowTitle(), QStringLiteral("Lectoria [Genesis 1:1] "));
    QCOMPARE(m_window->lblCurrentNote->text(), QStringLiteral("Your note for: Genesis 1:1"));
    QVERIFY(m_window->txtMain->toPlainText().startsWith(QStringLiteral("Genesis 1:1In the beginning")));
    QCOMPARE(currentId(), 2);
}

void TestPageView::noteBox_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("shown");

    // ID 2 was given no fifth field, so its note is Null, while ID 5 ends in a bare separator and
    // has an empty note. The box shows both as empty.
    QTest::newRow("Null note") << "ID=2"
                               << "";
    QTest::newRow("one character") << "ID=3"
                                   << "x";
    QTest::newRow("empty note") << "ID=5"
                                << "";
    QTest::newRow("two characters") << "ID=7"
                                    << "ab";
    QTest::newRow("longer note") << "ID=4"
                                 << "A longer note.";
}

void TestPageView::noteBox()
{
    QFETCH(QString, start);
    QFETCH(QString, shown);

    open(QStringLiteral("small"));
    showFrom(start);
    QCOMPARE(m_window->txtNote->toPlainText(), shown);
}

void TestPageView::noteBoxStaysWithItsLabel()
{
    // A page whose first row names no book keeps the caption and the note label it had; the
    // note box keeps the note of the verse that the label names, and writes only there.
    open(QStringLiteral("small"));
    showFrom(QStringLiteral("ID=4"));
    // ID 6 is the row of book 99, while ID 4 before it is Genesis 1:3. The second page therefore
    // has no reference to put in the label.
    showFrom(QStringLiteral("ID=6"));
    QCOMPARE(m_window->lblCurrentNote->text(), QStringLiteral("Your note for: Genesis 1:3"));
    QCOMPARE(m_window->txtNote->toPlainText(), QStringLiteral("A longer note."));
    // The bound row has to stay the one the label names. Had it moved to 6, text typed under
    // "Genesis 1:3" would belong to another row.
    QCOMPARE(m_window->notes().boundId(), std::optional<qint64>(4));
}

void TestPageView::noteBoxText_data()
{
    QTest::addColumn<QString>("note"); // "<null>" for Null
    QTest::addColumn<QString>("shown");

    QTest::newRow("Null") << "<null>"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("an emptied box") << " "
                                    << "";
    // One blank at the end belongs to the stored form and is not shown. Exactly one is removed:
    // "hello" with two blanks shows as "hello" with one, and a note of a single blank shows as
    // empty.
    QTest::newRow("one character as written") << "x "
                                              << "x";
    QTest::newRow("a note as written") << "hello "
                                       << "hello";
    QTest::newRow("a note ending in a blank of its own") << "hello  "
                                                         << "hello ";
    QTest::newRow("lines") << "a\nb\n "
                           << "a\nb\n";
    QTest::newRow("without the blank (another program)") << "hello"
                                                         << "hello";
}

void TestPageView::noteBoxText()
{
    QFETCH(QString, note);
    QFETCH(QString, shown);
    const bool isNull = note == QLatin1String("<null>");
    // The leading :: is needed, as this test has the same name as the function and would hide it.
    // The function works on plain strings, so no window is opened.
    QCOMPARE(::noteBoxText(isNull ? QString() : note, isNull), shown);
    // What the box shows is written back as it was stored.
    if (!isNull && note.endsWith(QLatin1Char(' ')))
        QCOMPARE(shown + QLatin1Char(' '), note);
}

void TestPageView::queryWords_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("queryActive");
    QTest::addColumn<QStringList>("words"); // HighlightWords from index 0
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("needle"); // found with case counting ...
    QTest::addColumn<int>("occurrence"); // ... this many times over (0 is the first)
    QTest::addColumn<int>("style");      // expected query style of its characters, -1 none

    const QString genesis = QStringLiteral("ID=2");
    const QString job = QStringLiteral("Book=18 and Chapter=1 and Verse=1");
    // The number of the expected style is the index of the word in the list. Words match in any
    // case and inside longer words, while the needle is searched with exact case, which tells
    // "LORD" from the "lord" of "lordship".
    QTest::newRow("query mode off") << "small" << false << QStringList{"lord"} << genesis << "LORD" << 0 << -1;
    QTest::newRow("lord in LORD") << "small" << true << QStringList{"lord"} << genesis << "LORD" << 0 << 0;
    QTest::newRow("lord in lordship") << "small" << true << QStringList{"lord"} << genesis << "lord" << 0 << 0;
    QTest::newRow("rest of lordship") << "small" << true << QStringList{"lord"} << genesis << "ship" << 0 << -1;
    // The empty word at index 0 styles nothing but keeps its number, so "LIGHT" still gets style
    // 1. Occurrence 1 is the second "light" of Genesis 1:3.
    QTest::newRow("empty word skipped") << "small" << true << QStringList{"", "LIGHT"} << genesis << "light" << 1 << 1;
    // Both words cover "ship" of "lordship". The one with the higher index wins there, and "lord",
    // covered by the first word alone, keeps style 0 in the next row.
    QTest::newRow("later word holds where they overlap")
        << "small" << true << QStringList{"lordship", "ship"} << genesis << "ship" << 0 << 1;
    QTest::newRow("earlier word keeps the rest")
        << "small" << true << QStringList{"lordship", "ship"} << genesis << "lord" << 0 << 0;
    // A match at position 0 of the page is expected to stay unstyled, unlike the same word further
    // on. These three rows pin that down at the first, second and third "Job".
    QTest::newRow("Job at the page's first character")
        << "small" << true << QStringList{"job"} << job << "Job" << 0 << -1;
    QTest::newRow("Job later in the first line") << "small" << true << QStringList{"job"} << job << "Job" << 1 << 0;
    QTest::newRow("Job starting a later line") << "small" << true << QStringList{"job"} << job << "Job" << 2 << 0;
    QTest::newRow("King James, LORD God") << "kjv" << true << QStringList{"lord"} << "Book=1 and Chapter=2 and Verse=4"
                                          << "LORD" << 0 << 0;
    QTest::newRow("King James, Job at the first character")
        << "kjv" << true << QStringList{"job"} << job << "Job" << 0 << -1;
    // The needle is a whole reference so that it finds the start of the second line; the test then
    // checks the letters of the book name alone.
    QTest::newRow("King James, Job starting a later line")
        << "kjv" << true << QStringList{"job"} << job << "Job 1:2" << 0 << 0;
    QTest::newRow("King James, query mode off") << "kjv" << false << QStringList{"job"} << job << "Job" << 1 << -1;
}

void TestPageView::queryWords()
{
    QFETCH(QString, database);
    QFETCH(bool, queryActive);
    QFETCH(QStringList, words);
    QFETCH(QString, start);
    QFETCH(QString, needle);
    QFETCH(int, occurrence);
    QFETCH(int, style);

    // Style 1 differs from style 0 in every respect.
    open(database, {{QStringLiteral("QueryFont1"), QStringLiteral("DejaVu Serif")},
                    {QStringLiteral("QueryFontSize1"), QStringLiteral("9")},
                    {QStringLiteral("QueryBold1"), QStringLiteral("0")},
                    {QStringLiteral("QueryItalic1"), QStringLiteral("-1")},
                    {QStringLiteral("QueryUnderline1"), QStringLiteral("0")},
                    {QStringLiteral("QueryStrikeThru1"), QStringLiteral("-1")}});
    ReaderSession& s = testSession();
    s.QueryActive = queryActive;
    // Slots after the given words are left as the new session has them.
    for (int i = 0; i < words.size(); ++i)
        s.HighlightWords[i] = words[i];
    showFrom(start);

    const QString page = m_window->txtMain->toPlainText();
    // Starting at -1 makes the first search begin at 0, and each later one just past the start of
    // the last match. For the third "Job" in the small database the searches give 0, 57 and 62.
    int at = -1;
    for (int n = 0; n <= occurrence; ++n) {
        at = int(page.indexOf(needle, at + 1, Qt::CaseSensitive));
        QVERIFY2(at >= 0, qPrintable(page));
    }
    // The part before the first blank: "Job 1:2" gives 3, while a needle without a blank keeps its
    // full length.
    const int length = int(needle.section(QLatin1Char(' '), 0, 0).size()); // a reference: its book name
    for (int i = at; i < at + length; ++i)
        QCOMPARE(queryStyleAt(i), style);
    // With -1 expected there is no query style to compare the font with. The settings are stored
    // as text, and a flag counts as set when its number is not 0, so "-1" means on.
    if (style >= 0) {
        const DisplaySettings& d = appState().Display;
        const QFont font = formatAt(at).font();
        QCOMPARE(font.families().value(0), d.QueryFont[style]);
        QCOMPARE(font.pointSizeF(), valueAsNumber(d.QueryFontSize[style]));
        QCOMPARE(font.bold(), valueAsNumber(d.QueryBold[style]) != 0);
        QCOMPARE(font.italic(), valueAsNumber(d.QueryItalic[style]) != 0);
        QCOMPARE(font.underline(), valueAsNumber(d.QueryUnderline[style]) != 0);
        QCOMPARE(font.strikeOut(), valueAsNumber(d.QueryStrikeThru[style]) != 0);
        // the blank before the word keeps the main style
        if (at > 0 && page.at(at - 1) == QLatin1Char(' '))
            QCOMPARE(queryStyleAt(at - 1), -1);
    }
    // Building the page must leave the page's updates switched on and the platform's busy count
    // back at zero, or the window would stay frozen or busy after a search.
    QVERIFY(m_window->txtMain->updatesEnabled());
    QCOMPARE(m_platform->busyDepth, 0);
}

void TestPageView::highlightFind_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("start"); // -1: nothing selected

    // The page begins "Genesis 1:1In the beginning God created the heaven and the earth."
    QTest::newRow("first occurrence") << "the" << 14;
    QTest::newRow("word") << "God" << 28;
    QTest::newRow("page's first character") << "Genesis" << 0;
    QTest::newRow("reference and verse text") << "1:1In" << 8;
    QTest::newRow("differs only in case") << "god" << -1;
    QTest::newRow("capitals") << "IN THE BEGINNING" << -1;
    QTest::newRow("not on the page") << "Revelation" << -1;
}

void TestPageView::highlightFind()
{
    QFETCH(QString, find);
    QFETCH(int, start);

    open(QStringLiteral("kjv"));
    QTextCursor before(m_window->txtMain->document());
    // Position 5 serves two checks: a search without a result must leave the cursor there, and
    // "Genesis", found at 0, shows that the search starts at the top of the page and not at the
    // cursor.
    before.setPosition(5);
    m_window->txtMain->setTextCursor(before);
    m_window->txtFind->setText(find);
    m_window->HighlightFindButton();

    const QTextCursor cursor = m_window->txtMain->textCursor();
    if (start < 0) {
        QVERIFY(!cursor.hasSelection());
        QCOMPARE(cursor.position(), 5);
        return;
    }
    QCOMPARE(cursor.selectionStart(), start);
    QCOMPARE(cursor.selectedText(), find);
}

void TestPageView::formatText()
{
    // Colours are stored as one number with red in the lowest byte, then green, then blue. 8388608
    // is 0x800000, so blue is 128; 12648447 is 0xC0FFFF, which gives red 255, green 255 and blue
    // 192. Flags are -1 for on and 0 for off.
    const Settings display{
        {QStringLiteral("MainFontName"), QStringLiteral("DejaVu Serif")},
        {QStringLiteral("MainFontSize"), QStringLiteral("15")},
        {QStringLiteral("MainBold"), QStringLiteral("-1")},
        {QStringLiteral("MainItalic"), QStringLiteral("-1")},
        {QStringLiteral("MainUnderline"), QStringLiteral("0")},
        {QStringLiteral("MainColor"), QStringLiteral("8388608")},  // dark blue
        {QStringLiteral("BackColor"), QStringLiteral("12648447")}, // pale yellow
        {QStringLiteral("NoteFontName"), QStringLiteral("DejaVu Sans Mono")},
        {QStringLiteral("NoteFontSize"), QStringLiteral("10")},
        {QStringLiteral("NoteColor"), QStringLiteral("32768")}, // dark green
        {QStringLiteral("NoteBold"), QStringLiteral("0")},
        {QStringLiteral("NoteItalic"), QStringLiteral("-1")},
        {QStringLiteral("NoteUnderline"), QStringLiteral("-1")},
        {QStringLiteral("NoteBackColor"), QStringLiteral("16777215")},
    };
    open(QStringLiteral("kjv"), display);
    const QColor mainColour(0, 0, 128);

    QTextEdit* page = m_window->txtMain;
    QCOMPARE(page->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(page->font().pointSizeF(), 15.0);
    QVERIFY(page->font().bold());
    QVERIFY(page->font().italic());
    QVERIFY(!page->font().underline());
    QCOMPARE(page->palette().color(QPalette::Base), QColor(255, 255, 192));
    // The main colour is checked on a character inside "Genesis", since queryStyleAt() and the
    // page's text depend on the character format, while the background comes from the palette.
    QCOMPARE(formatAt(3).foreground().color(), mainColour);

    NoteBox* note = m_window->txtNote;
    QCOMPARE(note->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(note->font().pointSizeF(), 10.0);
    QVERIFY(!note->font().bold());
    QVERIFY(note->font().italic());
    QVERIFY(note->font().underline());
    QCOMPARE(note->palette().color(QPalette::Text), QColor(0, 128, 0));
    QCOMPARE(note->palette().color(QPalette::Base), QColor(255, 255, 255));

    // Query words styled, then the display styles applied again: every word back in the main style.
    testSession().QueryActive = true;
    // Query mode is still on when FormatText() runs below, so the main style there comes from
    // restyling the whole page and not from switching the query off.
    testSession().HighlightWords[0] = QStringLiteral("God");
    m_window->UpDateBibleText();
    const int god = int(page->toPlainText().indexOf(QStringLiteral("God")));
    QCOMPARE(queryStyleAt(god), 0);
    m_window->FormatText();
    const QTextCharFormat restyled = formatAt(god);
    QCOMPARE(restyled.foreground().color(), mainColour);
    QCOMPARE(restyled.font().pointSizeF(), 15.0);
    QVERIFY(restyled.font().bold());
    QVERIFY(restyled.font().italic());
    QVERIFY(!restyled.font().underline());
    QCOMPARE(restyled.font().family(), QStringLiteral("DejaVu Serif"));
    // Applying the styles must end with updates on in both boxes, otherwise their new look would
    // not be painted.
    QVERIFY(page->updatesEnabled());
    QVERIFY(note->updatesEnabled());
}

void TestPageView::newPageStartsInMainStyle()
{
    // The quick-find text selected on a styled query word: the next page is still shown in the
    // main style, with only its own query words styled.
    open(QStringLiteral("small"));
    ReaderSession& s = testSession();
    s.QueryActive = true;
    s.HighlightWords[0] = QStringLiteral("LORD");
    showFrom(QStringLiteral("ID=2"));
    m_window->txtFind->setText(QStringLiteral("LORD"));
    // Leaves the cursor on text in a query style. Text put in with the cursor's own format would
    // carry that style into the next page, which is what the loops below would notice.
    m_window->HighlightFindButton();
    QVERIFY(m_window->txtMain->textCursor().hasSelection());

    s.CurrentRecordset()->moveNext();
    m_window->UpDateBibleText();
    const QString page = m_window->txtMain->toPlainText();
    // One flag per character. Positions in the plain text equal positions in the document, as a
    // line end takes one character in both, so the index can go straight to queryStyleAt().
    QList<bool> word(page.size(), false); // LORD and the lord of lordship
    for (qsizetype at = page.indexOf(QStringLiteral("lord"), 0, Qt::CaseInsensitive); at >= 0;
         at = page.indexOf(QStringLiteral("lord"), at + 4, Qt::CaseInsensitive))
        std::fill(word.begin() + at, word.begin() + at + 4, true);
    // The page from ID 3 holds "LORD" in Genesis 1:4 and "lordship" in Genesis 1:6, two matches of
    // four letters. The count guards against a loop that passes because nothing was found.
    QVERIFY(word.count(true) == 8);
    for (int i = 0; i < page.size(); ++i)
        QVERIFY2(queryStyleAt(i) == (word[i] ? 0 : -1), qPrintable(QStringLiteral("character %1").arg(i)));

    // With the query switched off, the next page must not keep a style from the one before.
    s.QueryActive = false;
    s.CurrentRecordset()->moveNext();
    m_window->UpDateBibleText();
    for (int i = 0; i < m_window->txtMain->toPlainText().size(); ++i)
        QVERIFY2(queryStyleAt(i) == -1, qPrintable(QStringLiteral("character %1 styled").arg(i)));
}

void TestPageView::queryWordFace_data()
{
    QTest::addColumn<QString>("mainBold");
    QTest::addColumn<QString>("queryBold");

    // The row names put the query word first: "bold over regular" is a bold query word on a page
    // whose main font is regular.
    QTest::newRow("bold over bold") << "-1"
                                    << "-1";
    QTest::newRow("bold over regular") << "0"
                                       << "-1";
    QTest::newRow("regular over bold") << "-1"
                                       << "0";
}

void TestPageView::queryWordFace()
{
    // The face drawn, not only the character style: with the stand-ins of "MS Sans Serif" a query
    // word is drawn in a bold face exactly when its style is bold, whatever the main font's weight.
    QFETCH(QString, mainBold);
    QFETCH(QString, queryBold);
    open(QStringLiteral("small"), {{QStringLiteral("MainBold"), mainBold}, {QStringLiteral("QueryBold0"), queryBold}});
    ReaderSession& s = testSession();
    s.QueryActive = true;
    s.HighlightWords[0] = QStringLiteral("LORD");
    showFrom(QStringLiteral("ID=5"));

    QTextDocument* document = m_window->txtMain->document();
    // Asking for the size makes Qt finish the layout. Without laid out lines there would be no
    // glyph runs to look at.
    document->documentLayout()->documentSize(); // lays the page out
    // Returns the weight of the font really used for each glyph run, after font matching. Glyph
    // runs count from the start of their block, hence the subtraction of the block's position.
    const auto weightsDrawn = [document](int at, int length) {
        const QTextBlock block = document->findBlock(at);
        QList<int> weights;
        for (const QGlyphRun& run : block.layout()->glyphRuns(at - block.position(), length))
            weights.append(run.rawFont().weight());
        return weights;
    };
    const int at = int(m_window->txtMain->toPlainText().indexOf(QStringLiteral("LORD")));
    QVERIFY(at > 0);
    // The list must hold exactly one weight, so the word has to be drawn as a single run.
    QCOMPARE(weightsDrawn(at, 4), QList<int>{queryBold == QLatin1String("-1") ? QFont::Bold : QFont::Normal});
    // The three letters from at - 4 are "the", which stands before "LORD" with a blank between
    // them: "LORD" starts at 19 and "the" at 15.
    QCOMPARE(weightsDrawn(at - 4, 3), QList<int>{mainBold == QLatin1String("-1") ? QFont::Bold : QFont::Normal});
}

void TestPageView::verseMarks_data()
{
    QTest::addColumn<QList<int>>("colours"); // of Genesis 1:1 to 1:5, given before the page is shown
    QTest::addColumn<QList<int>>("marked");  // the lines whose reference carries the note mark

    // Lines count from 0, so 1 and 4 are Genesis 1:2 and 1:5, the verses with a written note.
    // Verses 3 and 4 hold white space alone and carry no mark. The marked lines are the same in
    // each row because the highlight has no say in them.
    QTest::newRow("no highlight") << QList<int>{0, 0, 0, 0, 0} << QList<int>{1, 4};
    QTest::newRow("one of each kind") << QList<int>{1, 2, 3, 0, 6} << QList<int>{1, 4};
    QTest::newRow("every verse") << QList<int>{4, 4, 4, 4, 4} << QList<int>{1, 4};
}

void TestPageView::verseMarks()
{
    QFETCH(QList<int>, colours);
    QFETCH(QList<int>, marked);
    open(QStringLiteral("marks"));
    // Taken before any colour is set, as the text to compare with once the marks are there.
    const QString plain = m_window->txtMain->toPlainText();
    QCOMPARE(plain.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Genesis 1:1In the beginning."));
    // The list counts from 0 and verses from 1. Colour 0 is written as well, so a row states the
    // colour of each verse instead of relying on what was there before.
    for (int v = 0; v < colours.size(); ++v)
        testSession().highlights()->setColour(1, 1, v + 1, colours[v]);
    showFrom(QStringLiteral("ID=2"));
    m_window->FormatText(); // the display styles given again keep the marks

    // Formatting only: the page's text is as it was, line by line.
    QCOMPARE(m_window->txtMain->toPlainText(), plain);
    QTextBlock block = m_window->txtMain->document()->begin();
    for (int line = 0; line < colours.size(); ++line, block = block.next()) {
        QVERIFY(block.isValid());
        QCOMPARE(highlightOf(block), colours[line] ? highlightBackground(colours[line]) : QColor());
        // The highlight is not part of the block's format. It is found in the box's own marks,
        // which is why restyling the text does not remove it.
        QVERIFY(!block.blockFormat().hasProperty(QTextFormat::BackgroundBrush));
        // The five references are equally long, 11 characters. The mark must cover offsets 0 and
        // 10 and stop before 11, where the verse text begins.
        const int reference = int(QStringLiteral("Genesis 1:1").size());
        QCOMPARE(noteMarkAt(block.position()), marked.contains(line));
        QCOMPARE(noteMarkAt(block.position() + reference - 1), marked.contains(line));
        QVERIFY(!noteMarkAt(block.position() + reference));
        QCOMPARE(formatAt(block.position()).underlineStyle(), QTextCharFormat::NoUnderline); // not in the text
    }
}

void TestPageView::marksFollowTheNoteAndTheHighlight()
{
    open(QStringLiteral("marks"));
    showFrom(QStringLiteral("ID=2"));
    const QString plain = m_window->txtMain->toPlainText();
    // Reads the marks again at each call. No page is built between the steps below, so each change
    // has to reach the marks directly.
    const auto background = [this] { return highlightOf(m_window->txtMain->document()->begin()); };
    QCOMPARE(m_window->notes().boundId(), std::optional<qint64>(2));

    // A colour, the same colour again (taken away), another colour, Remove Highlight.
    QCOMPARE(highlightNamedVerse(*m_window, 3), 3);
    QCOMPARE(background(), highlightBackground(3));
    QCOMPARE(highlightNamedVerse(*m_window, 3), 0);
    QCOMPARE(background(), QColor());
    QCOMPARE(highlightNamedVerse(*m_window, 5), 5);
    QCOMPARE(testSession().highlights()->colourOf(1, 1, 1), 5);
    QCOMPARE(highlightNamedVerse(*m_window, 0), 0);
    QCOMPARE(background(), QColor());

    // A note typed marks the verse; the note emptied takes the mark away.
    QVERIFY(!noteMarkAt(0));
    m_window->txtNote->setPlainText(QStringLiteral("Mine"));
    QVERIFY(m_window->WriteNote());
    QVERIFY(noteMarkAt(0));
    // A tab alone counts as no note, like the white space in the "marks" database. marksDrawn()
    // opens the same database later and expects Genesis 1:1 without a mark.
    m_window->txtNote->setPlainText(QStringLiteral("\t"));
    QVERIFY(m_window->WriteNote());
    QVERIFY(!noteMarkAt(0));
    QCOMPARE(m_window->txtMain->toPlainText(), plain);
    QVERIFY(m_platform->messages.isEmpty());
}

namespace {
// Whether `a` is `b` to within a step or two of rounding in each channel.
bool near(QColor a, QColor b)
{
    // Alpha is not compared. A channel of 200 matches 198 to 202.
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

// `colour` laid over `base` as the painter lays it.
QColor over(QColor colour, QColor base)
{
    // Mixes each channel by the alpha of the upper colour: 0 at alpha 0.25 over 1.0 gives 0.75.
    // The result is opaque, like a point taken from the grabbed image.
    const qreal a = colour.alphaF();
    return QColor::fromRgbF(float(colour.redF() * a + base.redF() * (1 - a)),
                            float(colour.greenF() * a + base.greenF() * (1 - a)),
                            float(colour.blueF() * a + base.blueF() * (1 - a)));
}

// Cuts the area to the image first, so a rectangle that reaches outside counts just its inner
// part. QRect's bottom() and right() are the last points inside, hence the <= in the loops.
int pixelsNear(const QImage& image, const QRect& area, QColor colour)
{
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            n += near(image.pixelColor(x, y), colour);
    return n;
}

// The points of `area` that the note mark's red-orange colours, laid over a band or not.
int redOrange(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The bounds are wide because the line's edges blend with what lies below: (230, 100,
            // 40) counts, while white fails on both green and blue.
            n += c.red() > 180 && c.green() > 50 && c.green() < 140 && c.blue() < 90;
        }
    return n;
}
} // namespace

void TestPageView::marksDrawn()
{
    // What the page's box draws: the band behind a highlighted verse's lines to the box's edge,
    // the text and the selection over it, the wavy line under a noted verse's reference; the
    // places follow the layout (a narrower wrap).
    open(QStringLiteral("marks"));
    // Set before the page is built, so that the page takes the colour up.
    testSession().highlights()->setColour(1, 1, 2, 1); // Genesis 1:2, which holds a note
    showFrom(QStringLiteral("ID=2"));
    PageBox* page = m_window->txtMain;
    const QTextBlock first = page->document()->begin();
    const QTextBlock second = first.next();
    const QColor base = page->palette().color(QPalette::Base);
    // The colour expected on screen is the highlight mixed with the page background, since the
    // band is compared with painted points.
    const QColor band = over(highlightBackground(1), base);

    // Layout coordinates are used as image points below. That holds while the page is scrolled to
    // the top and a widget unit is one pixel.
    const auto grab = [page] { return page->viewport()->grab().toImage(); };
    QImage image = grab();
    const QRectF line = page->document()->documentLayout()->blockBoundingRect(second);
    const int y = int(line.center().y());
    // One column in from the last one, far right of these short verses, so the band is seen there
    // without letters.
    const int edge = page->viewport()->width() - 2;
    QVERIFY(near(image.pixelColor(edge, y), band));
    QVERIFY(near(image.pixelColor(edge, int(page->document()->documentLayout()->blockBoundingRect(first).center().y())),
                 base));
    // The letters are drawn over the band.
    const QRect text = line.toRect().adjusted(0, 1, -1, -1);
    QVERIFY(pixelsNear(image, text, band) > 20);
    // More than 20 points are neither band nor wave, so the letters show. A band painted over the
    // text would leave almost none.
    QVERIFY(pixelsNear(image, text, band) + redOrange(image, text) < text.width() * text.height() - 20);

    // The wave: under the reference of Genesis 1:2 alone, below the baseline.
    QCOMPARE(page->waves().size(), size_t(2)); // Genesis 1:2 and 1:5
    const QRectF wave = page->waves().front();
    const QTextLine reference = second.layout()->lineAt(0);
    // cursorToX() counts from the start of the block, so the block's left edge is added. Positions
    // 0 and 11 are the two ends of the reference.
    QCOMPARE(wave.left(), line.left() + reference.cursorToX(0));
    QCOMPARE(wave.right(), line.left() + reference.cursorToX(int(QStringLiteral("Genesis 1:2").size())));
    // The top of the line plus its ascent is the baseline. The wave starts below it and may pass
    // the bottom of the line by one unit at most.
    QVERIFY(wave.top() > line.top() + reference.ascent());
    QVERIFY(wave.bottom() <= line.top() + reference.height() + 1);
    QVERIFY(redOrange(image, wave.toAlignedRect()) > 5);
    // The same area moved just past the end of the reference, under the verse text, must hold no
    // point of the wave.
    QCOMPARE(redOrange(image, wave.toAlignedRect().translated(int(wave.width()) + 4, 0)), 0);

    // The selection over the band.
    QTextCursor selected(second);
    selected.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    page->setTextCursor(selected);
    image = grab();
    // Which colour the selection gets depends on whether the window is active, which differs
    // between platforms, so points of both are counted.
    const QColor selection = page->palette().color(QPalette::Inactive, QPalette::Highlight);
    const QColor active = page->palette().color(QPalette::Active, QPalette::Highlight);
    QVERIFY(pixelsNear(image, text, selection) + pixelsNear(image, text, active) > 20);
    // The selection ends with the text, so the band must still show at the edge beside it.
    QVERIFY(near(image.pixelColor(edge, y), band));

    // A narrower wrap: the verse takes more lines, and each has its band.
    page->setLineWrapColumnOrWidth(60);
    // Painting again brings the layout and the bands up to date, so the lines and bands are
    // counted after this.
    image = grab();
    QVERIFY(second.layout()->lineCount() > 1);
    int bands = 0;
    // Genesis 1:2 alone has colour 1, so bands of that colour must be as many as its wrapped
    // lines.
    for (const PageBox::Band& b : page->bands())
        bands += b.colour == highlightBackground(1);
    QCOMPARE(bands, second.layout()->lineCount());
    const QTextLine last = second.layout()->lineAt(second.layout()->lineCount() - 1);
    // A line's rectangle is relative to its block and needs the block's position to become a place
    // on the page.
    const QRectF lastLine =
        last.rect().translated(page->document()->documentLayout()->blockBoundingRect(second).topLeft());
    QVERIFY(near(image.pixelColor(edge, int(lastLine.center().y())), band));
    // Wrapping changes the layout alone: the text gets no new line feeds, and the second line
    // still begins with its reference.
    QCOMPARE(page->toPlainText().section(QLatin1Char('\n'), 1, 1).left(11), QStringLiteral("Genesis 1:2"));
}

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestPageView)
#include "TestPageView.moc"
