/*
 * Drives the note search window by its buttons and keys and checks where the main window ends up.
 * The set-up writes the sample notes through the session's current recordset, shows the first
 * verse and opens the search; a case then sets the text, presses buttons and reads the caption,
 * the selection in the note box and the messages recorded by the fixture's platform. That
 * recordset is the shared state: its current row is the verse shown, so moving it must be followed
 * by a redraw of the page. Several cases also check that the busy count is back at zero.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "platform/Platform.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"
#include "search/SearchCommands.h"
#include "search/frmNoteSearch.h"
#include "store/Database.h"
#include "store/Recordset.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <map>
#include <memory>

namespace {

// The search text follows this directly, so a whole message is NoMore + text.
const QString NoMore = QStringLiteral("No more notes contain the text: \n\n");
const QString ErrorPrefix = QStringLiteral("Error in Note Search: \n\n");

// The notes written before each case, by verse ID.
const std::map<int, QString> Notes = {
    {10, QStringLiteral("Grace and peace")},     // Genesis 1:9
    {20, QStringLiteral("the grace of God")},    // Genesis 1:19
    {30, QStringLiteral("Amazing GRACE")},       // Genesis 1:29
    {40, QStringLiteral("x")},                   // Genesis 2:8
    {50, QStringLiteral("ὁ λόγος")},             // Genesis 2:18
    {23200, QStringLiteral("grace in Matthew")}, // Matthew 3:6
};

} // namespace

// The note search window driven on the real main window over the King James database with a few
// notes written: the three find buttons, the selection in the note box, the return to the start
// verse when nothing more matches, query mode, and whatever the user may type.
class TestNoteSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void load();
    void findButtons_data();
    void findButtons();
    void noMatchReturnsToTheStartVerse();
    void queryModeSearchesTheQueryVerses();
    void closing_data();
    void closing();
    void badInput_data();
    void badInput();
    void commandsGiveTheTextBoxTheKeyboard_data();
    void commandsGiveTheTextBoxTheKeyboard();

private:
    frmNoteSearch* open();
    void showPageAt(int id);
    void press(QChar button);
    QString caption() const { return m_main->windowTitle(); }
    // Gives the platform's own list, not a copy, so clearing it here empties the record.
    QList<ScriptedPlatform::Message>& messages() { return m_fixture->platform().messages; }

    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* m_main = nullptr;
    frmNoteSearch* w = nullptr;
};

void TestNoteSearch::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    copyKjvDatabase(m_fixture->folder());
    m_main = m_fixture->load();
    QVERIFY(m_main);
    Recordset& rs = *testSession().CurrentRecordset();
    // Each note needs the full sequence: find the row, open it for editing, set field 5, then
    // update to store it. The field cannot be set before edit(), and without update() the change
    // is lost.
    for (const auto& [id, note] : Notes) {
        rs.findFirst(QStringLiteral("ID=%1").arg(id));
        rs.edit();
        rs.setField(5, jet::Value::fromText(note));
        rs.update();
    }
    // The loop leaves the recordset on ID 23200. Going back to the first row and redrawing makes
    // Genesis 1:1 the start page that later cases expect.
    rs.moveFirst();
    m_main->UpDateBibleText();
    registerNoteSearch(*m_main);
    // Drops whatever loading recorded, so a case can count its own messages from zero.
    messages().clear();
    w = open();
    QVERIFY(w);
}

void TestNoteSearch::cleanup()
{
    w = nullptr;
    m_main = nullptr;
    m_fixture.reset();
}

frmNoteSearch* TestNoteSearch::open()
{
    // Opens the window as a user does, by the toolbar button. The result is null if no window came
    // up, which the caller has to check.
    m_main->cmdMain[3]->click();
    return m_main->findChild<frmNoteSearch*>();
}

void TestNoteSearch::showPageAt(int id)
{
    // Moving the recordset alone leaves the old page on screen; the redraw has to come after it.
    testSession().CurrentRecordset()->findFirst(QStringLiteral("ID=%1").arg(id));
    m_main->UpDateBibleText();
}

// F Find First, N Find Next, P Find Previous.
void TestNoteSearch::press(QChar button)
{
    // Any letter other than F or N counts as Find Previous.
    const int index = button == u'F'   ? frmNoteSearch::FindFirst
                      : button == u'N' ? frmNoteSearch::FindNext
                                       : frmNoteSearch::FindPrevious;
    w->cmdNoteSearch[index]->click();
}

void TestNoteSearch::load()
{
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Search Notes"));
    QCOMPARE(w->size(), QSize(twipsToPixelsX(4590), twipsToPixelsY(1125)));
    // Flush with the right edge and the top of the screen: on a screen 15360 twips wide the left
    // edge is at 15360 - 4590 = 10770 twips, then turned into pixels.
    QCOMPARE(w->pos(), QPoint(twipsToPixelsX(Platform::instance().screenWidthTwips() - 4590), 0));
    QStringList captions;
    for (QPushButton* b : w->cmdNoteSearch)
        captions << b->text();
    // Listed in index order, where Close comes between the find buttons. That is why the cases use
    // the named indexes and not plain numbers.
    QCOMPARE(captions, (QStringList{"Find &First", "&Close", "Find &Next", "Find &Previous"}));
    // As the default button it is what Enter presses in the text box.
    QVERIFY(w->cmdNoteSearch[frmNoteSearch::FindFirst]->isDefault());
    QCOMPARE(w->lblNoteSearch->text(), QStringLiteral("Find what:"));
    QVERIFY(w->txtNoteSearch->text().isEmpty());

    // Both commands show the one window.
    m_main->runCommand(MainCommand::NoteSearchFocused);
    m_main->runCommand(MainCommand::SearchNotes);
    QCOMPARE(m_main->findChildren<frmNoteSearch*>().size(), 1);
}

void TestNoteSearch::findButtons_data()
{
    // The word "grace" is in the notes of IDs 10, 20, 30 and 23200, in any case, and the presses
    // step through these. "FNNP" goes 10, 20, 30 and back to 20.
    QTest::addColumn<int>("startId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QString>("verse");
    QTest::addColumn<int>("selectionStart"); // -1: no match, nothing selected
    QTest::addColumn<int>("selectionLength");

    QTest::newRow("Find First, case differs: note start") << 2 << "grace"
                                                          << "F"
                                                          << "Genesis 1:9" << 0 << 5;
    // The search starts beyond the page shown, otherwise N would find ID 10 again. In "the grace
    // of God" the word starts after four characters, hence 4 and 5.
    QTest::newRow("Find Next leaves the page's own note") << 2 << "grace"
                                                          << "FN"
                                                          << "Genesis 1:19" << 4 << 5;
    // The verse is found whatever the case, but the place to select goes by the exact text.
    // "grace" is not in "Amazing GRACE" as typed, so the selection starts at 0; for "GRACE"
    // further down it starts at 8.
    QTest::newRow("Find Next, only in capitals") << 2 << "grace"
                                                 << "FNN"
                                                 << "Genesis 1:29" << 0 << 5;
    QTest::newRow("Find Next into the New Testament") << 2 << "grace"
                                                      << "FNNN"
                                                      << "Matthew 3:6" << 0 << 5;
    QTest::newRow("Find Previous") << 2 << "grace"
                                   << "FNNP"
                                   << "Genesis 1:19" << 4 << 5;
    QTest::newRow("exact case is selected") << 2 << "GRACE"
                                            << "FNN"
                                            << "Genesis 1:29" << 8 << 5;
    QTest::newRow("Find Next from the first page") << 2 << "peace"
                                                   << "N"
                                                   << "Genesis 1:9" << 10 << 5;
    QTest::newRow("Find First from anywhere") << 25000 << "grace"
                                              << "F"
                                              << "Genesis 1:9" << 0 << 5;
    // ID 25000 lies after the last sample note, so the nearest one going back is ID 23200.
    QTest::newRow("Find Previous from later on") << 25000 << "grace"
                                                 << "P"
                                                 << "Matthew 3:6" << 0 << 5;
    // Empty text matches every verse that has a note: four presses reach IDs 10, 20, 30 and 40,
    // six reach 23200. The length of the selection is then 0.
    QTest::newRow("empty text walks the notes") << 2 << ""
                                                << "FNNN"
                                                << "Genesis 2:8" << 0 << 0;
    QTest::newRow("empty text, the last note") << 2 << ""
                                               << "FNNNNN"
                                               << "Matthew 3:6" << 0 << 0;
    // The note "x" at ID 40 is only the start of this text, which is no match, so the page stays
    // at the start verse.
    QTest::newRow("text longer than the note") << 2 << "x y z"
                                               << "F"
                                               << "Genesis 1:1" << -1 << 0;
    QTest::newRow("Greek") << 2 << "ΛΌΓΟΣ"
                           << "F"
                           << "Genesis 2:18" << 0 << 5;
}

void TestNoteSearch::findButtons()
{
    QFETCH(int, startId);
    QFETCH(QString, text);
    QFETCH(QString, presses);
    QFETCH(QString, verse);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);

    showPageAt(startId);
    w->txtNoteSearch->setText(text);
    for (QChar button : presses)
        press(button);

    // The caption ends in a blank after the bracket, which belongs to the text compared.
    QCOMPARE(caption(), QStringLiteral("Lectoria [%1] ").arg(verse));
    QCOMPARE(m_main->scrMain->value(), int(testSession().CurrentRecordset()->field(0).integer)); // the bar follows
    // Each busy state begun by a search must be ended again, also when nothing was found.
    QCOMPARE(m_fixture->platform().busyDepth, 0);
    QVERIFY(w->isVisible());
    const QTextCursor selection = m_main->txtNote->textCursor();
    // Tells "no match" from a match with an empty selection: empty text gives 0 and 0 and goes on
    // to the checks below.
    if (selectionStart < 0) {
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages()[0].text, NoMore + text);
        QVERIFY(!selection.hasSelection());
        return;
    }
    QVERIFY(messages().isEmpty());
    // The note box takes the focus within the main window, so the match is where the user would
    // edit it.
    QCOMPARE(m_main->focusWidget(), static_cast<QWidget*>(m_main->txtNote));
    QCOMPARE(selection.selectionStart(), selectionStart);
    QCOMPARE(selection.selectionEnd(), selectionStart + selectionLength);
}

// With nothing more to find the page goes back to the verse it showed, not to the first verse.
void TestNoteSearch::noMatchReturnsToTheStartVerse()
{
    // No sample note lies beyond ID 25000, so Find Next has nothing to find.
    showPageAt(25000);
    const QString page = m_main->txtMain->toPlainText();
    const QString before = caption();
    w->txtNoteSearch->setText(QStringLiteral("grace"));
    press(u'N');

    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages()[0].text, QStringLiteral("No more notes contain the text: \n\ngrace"));
    QCOMPARE(messages()[0].icon, Platform::Icon::Information);
    // The caption, the page text and the recordset's row are checked apart, since the search could
    // restore one and leave another behind.
    QCOMPARE(caption(), before);
    QCOMPARE(m_main->txtMain->toPlainText(), page);
    QCOMPARE(int(testSession().CurrentRecordset()->field(0).integer), 25000);
    QVERIFY(!m_main->txtNote->textCursor().hasSelection());
    QCOMPARE(m_fixture->platform().busyDepth, 0);
}

void TestNoteSearch::queryModeSearchesTheQueryVerses()
{
    ReaderSession& s = testSession();
    // ID > 25 leaves out the notes at 10 and 20, so the first "grace" among these rows is ID 30.
    s.showRows(QStringLiteral("Select * from tblMain where ID > 25"));
    s.QueryActive = true;
    m_main->UpDateBibleText();
    w->txtNoteSearch->setText(QStringLiteral("grace"));
    press(u'F');
    QCOMPARE(caption(), QStringLiteral("Lectoria [Genesis 1:29] "));
    // IDs 10 and 20 match in the whole table but not in the query. Finding nothing here shows that
    // the search keeps to the query's rows, and the query must still be on afterwards.
    press(u'P');
    QCOMPARE(messages().size(), 1);
    QCOMPARE(caption(), QStringLiteral("Lectoria [Genesis 1:29] "));
    QVERIFY(s.QueryActive);
}

void TestNoteSearch::closing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Close button") << false;
    QTest::newRow("Escape") << true;
}

void TestNoteSearch::closing()
{
    QFETCH(bool, escape);
    w->txtNoteSearch->setText(QStringLiteral("grace"));
    if (escape)
        QTest::keyClick(w->txtNoteSearch, Qt::Key_Escape);
    else
        w->cmdNoteSearch[frmNoteSearch::Close]->click();
    QVERIFY(!w->isVisible());
    QVERIFY(messages().isEmpty());
    // Closing leaves the page alone: the text set above is not searched for.
    QCOMPARE(caption(), QStringLiteral("Lectoria [Genesis 1:1] "));
    QCOMPARE(m_fixture->platform().busyDepth, 0);

    // The next command loads a fresh window.
    frmNoteSearch* again = open();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_main->findChildren<frmNoteSearch*>().size(), 1);
    QVERIFY(m_main->findChild<frmNoteSearch*>()->isVisible());
    QVERIFY(m_main->findChild<frmNoteSearch*>()->txtNoteSearch->text().isEmpty());
    Q_UNUSED(again);
}

// Whatever is typed gets the written message or a literal search; nothing crashes and no note is
// lost.
void TestNoteSearch::badInput_data()
{
    // The search starts at Genesis 1:1, so that verse in the last column means the page did not
    // move.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: a note is found
    QTest::addColumn<QString>("verse");

    QTest::newRow("empty") << ""
                           << ""
                           << "Genesis 1:9";
    QTest::newRow("single quote") << "'" << NoMore << "Genesis 1:1";
    QTest::newRow("double quote") << "\"" << NoMore << "Genesis 1:1";
    // An opening bracket without its partner cannot be read as a pattern, which gives the error
    // message; a closing one alone is an ordinary character.
    QTest::newRow("opening bracket") << "[" << ErrorPrefix << "Genesis 1:1";
    QTest::newRow("closing bracket") << "]" << NoMore << "Genesis 1:1";
    // No note holds a star, yet the first one is found: the star stands for any text.
    QTest::newRow("star") << "*"
                          << ""
                          << "Genesis 1:9";
    // No sample note holds this sign or a digit, so nothing matches.
    QTest::newRow("hash") << "#" << NoMore << "Genesis 1:1";
    QTest::newRow("10,000 characters, shortened in the message") << QString(10000, u'a') << NoMore << "Genesis 1:1";
    QTest::newRow("Greek") << QStringLiteral("λόγος") << ""
                           << "Genesis 2:18";
    QTest::newRow("Hebrew") << QStringLiteral("בְּרֵאשִׁית") << NoMore << "Genesis 1:1";
    // The blanks are part of the text. "Grace and peace" has none before the word, so the first
    // match is "the grace of God" at ID 20.
    QTest::newRow("leading and trailing blanks") << " grace "
                                                 << ""
                                                 << "Genesis 1:19";
}

void TestNoteSearch::badInput()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, verse);

    w->txtNoteSearch->setText(text);
    press(u'F');
    QCOMPARE(caption(), QStringLiteral("Lectoria [%1] ").arg(verse));
    if (message.isEmpty()) {
        QVERIFY(messages().isEmpty());
    } else {
        QCOMPARE(messages().size(), 1);
        // Only the start is compared here, as the rest depends on the case; a failure prints the
        // whole message.
        QVERIFY2(messages()[0].text.startsWith(message), qPrintable(messages()[0].text));
        if (message == NoMore) {
            // A long text shows its first 200 and its last 100 characters.
            QCOMPARE(messages()[0].text,
                     NoMore + (text.size() > 300 ? text.left(200) + QStringLiteral("...") + text.right(100) : text));
        } else {
            // Some detail must follow the prefix, but its wording is left open.
            QVERIFY(messages()[0].text.size() > message.size());
            QCOMPARE(messages()[0].icon, Platform::Icon::None);
        }
    }
    // An error closes the search window; a match or an ordinary "no more" leaves it open.
    QCOMPARE(w->isVisible(), message != ErrorPrefix);
    QCOMPARE(m_fixture->platform().busyDepth, 0);

    // The file is opened anew by its path, so the notes are read from what is stored and not from
    // the session's recordset.
    std::unique_ptr<Recordset> file =
        Database::open(m_fixture->databasePath())->openRecordset(QStringLiteral("tblMain"));
    for (const auto& [id, note] : Notes) {
        file->findFirst(QStringLiteral("ID=%1").arg(id));
        QCOMPARE(file->field(5).toString(), note);
    }
}

void TestNoteSearch::commandsGiveTheTextBoxTheKeyboard_data()
{
    QTest::addColumn<MainCommand>("command");
    QTest::newRow("toolbar button, Ctrl+Y") << MainCommand::SearchNotes;
    QTest::newRow("pop-up menu") << MainCommand::NoteSearchFocused;
}

void TestNoteSearch::commandsGiveTheTextBoxTheKeyboard()
{
    QFETCH(MainCommand, command);
    // The window opened by the set-up is closed and really deleted, so the lookup after the
    // command can only find a new one.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_main->activateWindow();
    // The keyboard starts in the verse's note, the place where keys would do harm if the search
    // window failed to take them.
    m_main->txtNote->setFocus();
    // The window system may activate a window with some delay, so these checks wait for it and do
    // not compare at once.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_main));

    m_main->runCommand(command);
    frmNoteSearch* search = m_main->findChild<frmNoteSearch*>();
    QVERIFY(search);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(search));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(search->txtNoteSearch));
    // What the user types goes into the search, not into the verse's note, and Enter looks for it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("peace"));
    QCOMPARE(search->txtNoteSearch->text(), QStringLiteral("peace"));
    // ID 2 is the page shown and has no sample note. It must still be null, or the letters ended
    // up there.
    QCOMPARE(storedNote(m_fixture->databasePath(), 2), QStringLiteral("<null>"));
    // Enter sets off Find First, and "peace" is only in the note of ID 10.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(caption(), QStringLiteral("Lectoria [Genesis 1:9] "));
    QVERIFY(messages().isEmpty());

    // Open behind the main window, the command brings it forward with the keyboard in its box.
    m_main->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_main));
    m_main->runCommand(command);
    // Still one window, so `search` is valid and must be the one that comes forward.
    QCOMPARE(m_main->findChildren<frmNoteSearch*>().size(), 1);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(search));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(search->txtNoteSearch));
}

QTEST_MAIN(TestNoteSearch)
#include "TestNoteSearch.moc"
