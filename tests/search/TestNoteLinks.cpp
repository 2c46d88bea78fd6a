/*
 * Checks that verse references written in notes act as links, in the My Notes list and in the main
 * window's note box. A list case writes its notes to the database first, opens the window through
 * openMyNotes, asks the delegate where the links lie and clicks there; a note box case finds the
 * point to click with pointOf. The outcome is read from the session's current verse, the main
 * window's title and the messages recorded by the scripted platform.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/ReaderSession.h"
#include "platform/ScriptedPlatform.h"
#include "reader/Controls.h"
#include "reader/PlaceKeeper.h"
#include "reader/VerseLinks.h"
#include "reader/frmMain.h"
#include "search/NoteLinkDelegate.h"
#include "search/SearchCommands.h"
#include "search/frmMyNotes.h"
#include "store/Database.h"
#include "store/VerseFields.h"

#include <QHelpEvent>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>
#include <QTreeView>

#include <memory>

namespace {

// Genesis 1:9 and 1:10, Matthew 3:6.
constexpr int Genesis1v9 = 10;
constexpr int Genesis1v10 = 11;
// The Old Testament has 23145 verses and Matthew 1 and 2 have 25 and 23, so Matthew 3:6 is verse
// 23199. The ID is one more, as with the two above.
constexpr int Matthew3v6 = 23200;

} // namespace

// The verse references in notes as links: clicked or chosen with a key in My Notes, and
// Ctrl+clicked in the note box, each a jump that Back returns from.
class TestNoteLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void myNotesDrawsAndFollowsLinks();
    void myNotesKeyFollowsTheFirstReference();
    void myNotesNamesAMissingVerse();
    void ctrlClickInTheNoteBox();
    void noteBoxPointerAndPlainClick();
    void noteBoxNamesAMissingVerse();
    void anotherBibleFindsTheVersesAgain();

private:
    frmMyNotes* openMyNotes();
    // The centre of the text `part` of the note box, in its viewport.
    QPoint pointOf(const QString& part) const;
    void showVerse(qint64 id);

    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* m_main = nullptr;
};

void TestNoteLinks::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    copyKjvDatabase(m_fixture->folder());
    m_main = m_fixture->load();
    QVERIFY(m_main);
    // Started before any jump, since the cases below go back and forward through the places kept.
    m_main->places().start();
}

void TestNoteLinks::cleanup()
{
    m_main = nullptr;
    m_fixture.reset();
}

// Returns the window shown and painted, or null if it is not found or not exposed in time, so
// callers check the result. A case writes its notes to the database before this call.
frmMyNotes* TestNoteLinks::openMyNotes()
{
    registerMyNotes(*m_main);
    m_main->runCommand(MainCommand::MyNotes);
    frmMyNotes* w = m_main->findChild<frmMyNotes*>();
    if (w) {
        w->resize(900, 400);
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        // repaint() draws at once, where update() would only ask for it, so the rows are painted
        // before a case looks up their links.
        w->lstNotes->viewport()->repaint();
    }
    return w;
}

void TestNoteLinks::showVerse(qint64 id)
{
    QVERIFY(testSession().goToId(id));
}

// Takes the first occurrence of the part, which must be in the text and on one line: x is midway
// between the carets at its two ends, y the middle of the first caret. cursorRect is in viewport
// coordinates, so the point serves for clicks as it is.
QPoint TestNoteLinks::pointOf(const QString& part) const
{
    NoteBox* box = m_main->txtNote;
    const qsizetype at = box->toPlainText().indexOf(part);
    QTextCursor from(box->document());
    from.setPosition(int(at));
    QTextCursor to(box->document());
    to.setPosition(int(at + part.size()));
    const QRect a = box->cursorRect(from);
    const QRect b = box->cursorRect(to);
    return QPoint((a.left() + b.left()) / 2, a.center().y());
}

void TestNoteLinks::myNotesDrawsAndFollowsLinks()
{
    ReaderSession& s = testSession();
    s.VerseDatabase()->writeCell(VerseTable, Genesis1v9, VerseField::Note,
                                 jet::Value::fromText(QStringLiteral("see Rom 8:28 and Ps 23 ")));
    const qint64 before = *s.currentId();
    frmMyNotes* w = openMyNotes();
    QVERIFY(w);
    const QModelIndex note = w->model()->index(0, NoteListModel::Note);
    const std::vector<NoteLinkDelegate::Link> links = w->links()->linksOf(note);
    // Links come in the order of the text. "Ps 23" names a whole chapter and is a link too; the
    // click on it below goes to the chapter's first verse.
    QCOMPARE(links.size(), std::size_t(2));
    QCOMPARE(links[0].written, QStringLiteral("Rom 8:28"));
    QCOMPARE(links[1].written, QStringLiteral("Ps 23"));
    QVERIFY(note.data().toString() == QStringLiteral("see Rom 8:28 and Ps 23")); // the note as it is

    // The tip over a link says where it goes.
    QHelpEvent tip(QEvent::ToolTip, links[0].rect.center(),
                   w->lstNotes->viewport()->mapToGlobal(links[0].rect.center()));
    // The help event is sent straight to the viewport, so the case need not rest the pointer there
    // until a tip is due.
    QCoreApplication::sendEvent(w->lstNotes->viewport(), &tip);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Goes to Romans 8:28"));

    // A click on the text between the links selects the row and goes nowhere.
    const QRect cell = w->lstNotes->visualRect(note);
    QTest::mouseClick(w->lstNotes->viewport(), Qt::LeftButton, {},
                      QPoint(links[0].rect.right() + 8, cell.center().y()));
    QCOMPARE(*s.currentId(), before);

    // A click on a link goes to its verse; a second goes on, and Back returns through them.
    QTest::mouseClick(w->lstNotes->viewport(), Qt::LeftButton, {}, links[0].rect.center());
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Lectoria [Romans 8:28] "));
    QTest::mouseClick(w->lstNotes->viewport(), Qt::LeftButton, {}, links[1].rect.center());
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Lectoria [Psalms 23:1] "));
    m_main->runCommand(MainCommand::Back);
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Lectoria [Romans 8:28] "));
    m_main->runCommand(MainCommand::Back);
    QCOMPARE(*s.currentId(), before);

    // A double-click on the row beside the links still goes to the verse of the note.
    const QPoint beside(links[1].rect.right() + 20, cell.center().y());
    QTest::mouseClick(w->lstNotes->viewport(), Qt::LeftButton, {}, beside);
    QTest::mouseDClick(w->lstNotes->viewport(), Qt::LeftButton, {}, beside);
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Lectoria [Genesis 1:9] "));
    // None of the jumps above was answered with a message.
    QVERIFY(m_fixture->platform().messages.isEmpty());
}

void TestNoteLinks::myNotesKeyFollowsTheFirstReference()
{
    ReaderSession& s = testSession();
    s.VerseDatabase()->writeCell(VerseTable, Genesis1v9, VerseField::Note,
                                 jet::Value::fromText(QStringLiteral("no reference here ")));
    s.VerseDatabase()->writeCell(VerseTable, Matthew3v6, VerseField::Note,
                                 jet::Value::fromText(QStringLiteral("cf. 1 Cor 13:4-7; 14:1 ")));
    // Shown within the Old Testament, the jump to the New widens to the whole Bible.
    m_main->showTestament(1);
    m_main->ChooseTestament(1);
    const qint64 before = *s.currentId();
    frmMyNotes* w = openMyNotes();
    QVERIFY(w);
    QTest::keyClick(w->txtFilter, Qt::Key_Return, Qt::ControlModifier); // the first row holds none
    QCOMPARE(*s.currentId(), before);
    w->lstNotes->setFocus();
    QTest::keyClick(w->lstNotes, Qt::Key_Down);
    // Down has moved to Matthew 3:6. Its note names 13:4-7 and then 14:1; the first is followed,
    // and a range leads to its first verse, 13:4.
    QTest::keyClick(w->lstNotes, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Lectoria [Corinthians I 13:4] "));
    m_main->runCommand(MainCommand::Back);
    QCOMPARE(*s.currentId(), before);
    // Enter alone still goes to the verse of the note.
    QTest::keyClick(w->lstNotes, Qt::Key_Return);
    // The jump and Back left the list on its second row, so Enter still finds Matthew 3:6 current.
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Lectoria [Matthew 3:6] "));
}

void TestNoteLinks::myNotesNamesAMissingVerse()
{
    ReaderSession& s = testSession();
    s.VerseDatabase()->writeCell(VerseTable, Genesis1v9, VerseField::Note,
                                 jet::Value::fromText(QStringLiteral("Rom 8:99 ")));
    const qint64 before = *s.currentId();
    frmMyNotes* w = openMyNotes();
    QVERIFY(w);
    const std::vector<NoteLinkDelegate::Link> links = w->links()->linksOf(w->model()->index(0, NoteListModel::Note));
    // Naming a verse that does not exist does not stop the text from being a link: Romans 8 ends
    // at verse 39, and the click brings a message instead of a jump.
    QCOMPARE(links.size(), std::size_t(1));
    QTest::mouseClick(w->lstNotes->viewport(), Qt::LeftButton, {}, links[0].rect.center());
    QCOMPARE(*s.currentId(), before);
    QCOMPARE(m_fixture->platform().messages.size(), 1);
    QCOMPARE(m_fixture->platform().messages.front().text,
             QStringLiteral("\"Rom 8:99\" names no verse of this Bible: Romans 8 has 39 verses."));
}

void TestNoteLinks::ctrlClickInTheNoteBox()
{
    ReaderSession& s = testSession();
    showVerse(Genesis1v10);
    NoteBox* box = m_main->txtNote;
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("see Rom 8:28"));
    // A click to place the caret, then at once one with Ctrl: the second comes as a double-click.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, pointOf(QStringLiteral("8:2")));
    // The plain click landed on the reference itself, so this shows that without Ctrl it does not
    // jump.
    QCOMPARE(*s.currentId(), qint64(Genesis1v10));
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier, pointOf(QStringLiteral("8:2")));
    QTRY_COMPARE(m_main->windowTitle(), QStringLiteral("Lectoria [Romans 8:28] "));
    // The note typed was stored before the jump, and is there, unchanged, after Back.
    QCOMPARE(s.VerseDatabase()->readCell(VerseTable, Genesis1v10, VerseField::Note).text,
             QStringLiteral("see Rom 8:28 "));
    m_main->runCommand(MainCommand::Back);
    QCOMPARE(*s.currentId(), qint64(Genesis1v10));
    QCOMPARE(box->toPlainText(), QStringLiteral("see Rom 8:28"));
    QCOMPARE(s.VerseDatabase()->readCell(VerseTable, Genesis1v10, VerseField::Note).text,
             QStringLiteral("see Rom 8:28 "));
    m_main->runCommand(MainCommand::Forward);
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Lectoria [Romans 8:28] "));
}

void TestNoteLinks::noteBoxPointerAndPlainClick()
{
    ReaderSession& s = testSession();
    showVerse(Genesis1v10);
    NoteBox* box = m_main->txtNote;
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("read Ps 23 today"));
    QWidget* viewport = box->viewport();
    QTest::mouseMove(viewport, pointOf(QStringLiteral("23")));
    QCOMPARE(viewport->cursor().shape(), Qt::IBeamCursor);
    // QTest::mouseMove takes no modifiers, so a move with Ctrl held is built by hand.
    QMouseEvent move(QEvent::MouseMove, pointOf(QStringLiteral("23")), viewport->mapToGlobal(pointOf("23")),
                     Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QCOMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
    // A chapter given alone is spelled out as its range of verses; Psalm 23 has six.
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Ctrl+click goes to Psalms 23:1-6"));
    QMouseEvent away(QEvent::MouseMove, pointOf(QStringLiteral("today")), viewport->mapToGlobal(pointOf("today")),
                     Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(viewport, &away);
    // Ctrl is still held in this move, so it is leaving the reference that brings the I-beam back.
    QCOMPARE(viewport->cursor().shape(), Qt::IBeamCursor);

    // A click without Ctrl places the caret, as in any text.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(QStringLiteral("23")));
    // Gives a jump that was put off the chance to happen, so that the check below does not pass
    // too early.
    QCoreApplication::processEvents();
    QCOMPARE(*s.currentId(), qint64(Genesis1v10));
    // "read Ps " is eight characters: the caret is at 8 before the 2 and at 9 after it, and the
    // middle of "23" is nearest to 9.
    QCOMPARE(box->textCursor().position(), 9); // between the 2 and the 3
    // Ctrl+click beside the text (past its end) goes nowhere.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, QPoint(viewport->width() - 30, 5));
    QCoreApplication::processEvents();
    QCOMPARE(*s.currentId(), qint64(Genesis1v10));
    QCOMPARE(box->toPlainText(), QStringLiteral("read Ps 23 today"));
}

void TestNoteLinks::noteBoxNamesAMissingVerse()
{
    ReaderSession& s = testSession();
    showVerse(Genesis1v10);
    NoteBox* box = m_main->txtNote;
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("Ps 151:1"));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier, pointOf(QStringLiteral("151")));
    QTRY_COMPARE(m_fixture->platform().messages.size(), 1);
    // The chapter is what is missing here, so the message counts chapters; for "Rom 8:99", where
    // the chapter exists, it counts verses.
    QCOMPARE(m_fixture->platform().messages.front().text,
             QStringLiteral("\"Ps 151:1\" names no verse of this Bible: Psalms has 150 chapters."));
    QCOMPARE(*s.currentId(), qint64(Genesis1v10));
    QCOMPARE(box->toPlainText(), QStringLiteral("Ps 151:1"));
}

void TestNoteLinks::anotherBibleFindsTheVersesAgain()
{
    ReaderSession& s = testSession();
    // Kept without the closing blank, to compare with what the box shows. The blank is added where
    // the note is stored.
    const QString note = QStringLiteral("John 3:16 and Rom 8:28");
    s.VerseDatabase()->writeCell(VerseTable, 2, VerseField::Note, jet::Value::fromText(note + QLatin1Char(' ')));
    showVerse(2);
    frmMyNotes* w = openMyNotes();
    QVERIFY(w);
    QCOMPARE(w->links()->linksOf(w->model()->index(0, NoteListModel::Note)).size(), std::size_t(2));
    NoteBox* box = m_main->txtNote;
    QCOMPARE(box->toPlainText(), note);
    // Asked before the switch, so the reference is known to have been found in the first Bible.
    QVERIFY(m_main->findChild<NoteBoxLinks*>()->referenceAt(pointOf(QStringLiteral("3:1"))));

    // Another Bible with John 3:16 under another ID, no Romans, and the same note.
    const QString other = m_fixture->folder() + QStringLiteral("other.mdb");
    makeSmallDatabase(other, {QStringLiteral("1|1|1|In the beginning|") + note + QLatin1Char(' '),
                              QStringLiteral("43|3|15|Whoever believes"),
                              QStringLiteral("43|3|16|For God loved the world so much")});
    // Opens at Genesis 1:1, which has the same note in both Bibles. The text of the box stays the
    // same, so finding the verses again cannot depend on the text changing.
    s.switchDatabase(Database::open(other), 1, 1, 1);
    QCOMPARE(box->toPlainText(), note);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier, pointOf(QStringLiteral("Rom")));
    QTRY_COMPARE(m_fixture->platform().messages.size(), 1);
    QCOMPARE(m_fixture->platform().messages.front().text,
             QStringLiteral("\"Rom 8:28\" names no verse of this Bible: This Bible has no verses of Romans."));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier, pointOf(QStringLiteral("3:1")));
    // John 3:16 is the third verse of the small database, and with Genesis 1:1 at 2 its ID is 4.
    QTRY_COMPARE(*s.currentId(), qint64(4));

    // My Notes reads them again too.
    w->lstNotes->viewport()->repaint();
    const std::vector<NoteLinkDelegate::Link> links = w->links()->linksOf(w->model()->index(0, NoteListModel::Note));
    QCOMPARE(links.size(), std::size_t(2));
    QCOMPARE(links[0].reference.result.passage.firstId, qint64(4));
    // The count is still two: Romans 8:28 remains a link, but its result now says that no verse
    // was found.
    QVERIFY(!links[1].reference.result.ok());
}

QTEST_MAIN(TestNoteLinks)
#include "TestNoteLinks.moc"
