/*
 * Drives the note box the way a user would, with keys, menu actions, drops and page steps, and
 * compares the box with the database row after the changes. Most tests start in loadAt100, which
 * plants a note for verse 100 in the copied database, opens the window on it and scrolls there;
 * the steps then go to the verses around it. A second connection to the same file plays the other
 * program, which changes a note or holds the file locked. Stored notes carry one trailing blank
 * that the box does not show, so "ab" in the box is "ab " in the row, and "<null>" stands for a
 * row without a note.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "reader/Controls.h"
#include "reader/Navigation.h"
#include "reader/NoteWriter.h"
#include "reader/PageView.h"
#include "reader/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <memory>
#include <sqlite3.h>

// The study note of the verse that the note label names, in the real main window on a copy of
// the King James database: every change the user makes to the note box is written to that
// verse's row, and nothing else writes a note. What is stored is read back through a connection
// of its own.
class TestNotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyChangeIsStored_data();
    void everyChangeIsStored();
    void visitsKeepTheStoredForm();
    void noteInQueryModeReachesTheTable();
    void changesWithoutKeysAreStored_data();
    void changesWithoutKeysAreStored();
    void fillingTheBoxWritesNothing();
    void fillLeavesWhatSetPlainTextLeaves_data();
    void fillLeavesWhatSetPlainTextLeaves();
    void writeGoesToTheVerseTheLabelNames_data();
    void writeGoesToTheVerseTheLabelNames();
    void noteChangedByAnotherProgramIsShown();
    void pasteWithNothingToPasteChangesNothing_data();
    void pasteWithNothingToPasteChangesNothing();
    void failedWriteKeepsTheNoteUntilItIsStored();
    void notesNeverStoredAreRescuedAtClose();
    void heldKeyTypesOnlyWhenPressedInTheBox_data();
    void heldKeyTypesOnlyWhenPressedInTheBox();

private:
    // Stores `note` for `id` ("<null>" for none) through a connection of its own.
    void storeElsewhere(int id, const QString& note);
    // Loads the window with `note` stored for verse 100 ("<null>" for none) and shows its page.
    void loadAt100(const QString& note);
    // Types `token` into the note box: one character, or <bs>, <left>, <right>, <end>, <enter>,
    // <shift>.
    void type(const QString& token);
    // The down arrow goes towards higher IDs: from verse 100 it shows 101. In query mode it goes
    // to the next row of the query instead.
    void stepForward() { w->SpinQuery->downArrow->click(); }
    void stepBack() { w->SpinQuery->upArrow->click(); }
    // Holds the verse database locked for writing, as another program can; nullptr to release.
    void lock(bool on);
    // "<null>" comes back for a row without a note, which keeps it apart from the single blank
    // that an emptied box leaves.
    QString stored(int id) const { return storedNote(m_fixture->databasePath(), id); }
    // A reference to the live list, so a check sees messages that arrived after an earlier check.
    QList<ScriptedPlatform::Message>& messages() { return m_fixture->platform().messages; }

    // Made anew for each test row, so no row sees notes or messages of the one before.
    std::unique_ptr<MainWindowFixture> m_fixture;
    // Not owned here: set by loadAt100 from the fixture, and null until then. The test of fill()
    // uses widgets of its own and leaves it null.
    frmMain* w = nullptr;
    // The connection that holds the lock; null while there is none, which is how lock(false) knows
    // that it has nothing to release.
    sqlite3* m_lock = nullptr;
};

// Qt Test calls this before each test function and again for each of its data rows. The window is
// not loaded yet, so that a test can still change the database first.
void TestNotes::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    // Must follow the fixture, whose folder the copy goes to, and come before load().
    copyKjvDatabase(m_fixture->folder());
}

// Runs after each row, also after a failed one, so a check that failed while the file was locked
// does not leave the connection open.
void TestNotes::cleanup()
{
    // First, so that the window is taken down with the file free again. Does nothing if the test
    // has released the lock itself.
    lock(false);
    // The window goes with the fixture; cleared first so that the pointer does not outlive it.
    w = nullptr;
    m_fixture.reset();
}

// The update runs outside an explicit transaction, so it is committed when the step returns and
// the program can read it at once. A failed QCOMPARE leaves this helper alone, not the test that
// called it.
void TestNotes::storeElsewhere(int id, const QString& note)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(m_fixture->databasePath()).constData(), &db), SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE tblMain SET Note = ?1 WHERE ID = ?2", -1, &update, nullptr);
    const QByteArray text = note.toUtf8();
    // A parameter that is left unbound is NULL in SQLite, so skipping the bind is what stores "no
    // note".
    if (note != QLatin1String("<null>"))
        sqlite3_bind_text(update, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(update, 2, id);
    // SQLITE_DONE also comes back when no row has this ID; that the note arrived is checked by the
    // caller, as loadAt100 does at its end.
    QCOMPARE(sqlite3_step(update), SQLITE_DONE);
    // The statement has to go before the connection, since sqlite3_close refuses to close one with
    // open statements.
    sqlite3_finalize(update);
    sqlite3_close(db);
}

// The note is stored before the window opens, so the box gets it by showing the page and not by a
// key.
void TestNotes::loadAt100(const QString& note)
{
    storeElsewhere(100, note);
    w = m_fixture->load();
    QVERIFY(w);
    // The scroll bar's value is the verse ID, so 100 shows the verse with ID 100.
    w->scrMain->setValue(100);
    QCOMPARE(currentId(), 100);
    w->txtNote->setFocus();
    // Loading and scrolling must not have written: a note planted as "xy" would read "xy " if they
    // had.
    QCOMPARE(stored(100), note);
}

void TestNotes::type(const QString& token)
{
    static const QHash<QString, Qt::Key> named{{"<bs>", Qt::Key_Backspace}, {"<left>", Qt::Key_Left},
                                               {"<right>", Qt::Key_Right},  {"<end>", Qt::Key_End},
                                               {"<enter>", Qt::Key_Return}, {"<shift>", Qt::Key_Shift}};
    // A token that is not in the table is typed by its first character, so a misspelt "<bs>" would
    // type "<".
    if (named.contains(token))
        QTest::keyClick(w->txtNote, named.value(token));
    else
        QTest::keyClick(w->txtNote, token.at(0).toLatin1());
}

// Call with true only while no lock is held, since it overwrites m_lock. The failed-write test
// calls stored() during the lock, so the lock has to stop the program's writes and still let that
// read through.
void TestNotes::lock(bool on)
{
    if (on) {
        QCOMPARE(sqlite3_open(QFile::encodeName(m_fixture->databasePath()).constData(), &m_lock), SQLITE_OK);
        QCOMPARE(sqlite3_exec(m_lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    } else if (m_lock) {
        // The transaction has changed nothing; ending it only gives the file back.
        sqlite3_exec(m_lock, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_lock);
        // Makes a second release harmless: tests release the lock themselves and cleanup() does so
        // again.
        m_lock = nullptr;
    }
}

// The lists "keys" and "stored" run in step: entry i of "stored" is the row after key i, so both
// need the same length.
void TestNotes::everyChangeIsStored_data()
{
    QTest::addColumn<QString>("note");       // stored before, "<null>" for none
    QTest::addColumn<QString>("shown");      // what the box shows of it
    QTest::addColumn<QStringList>("keys");   // typed one after the other
    QTest::addColumn<QStringList>("stored"); // the Note after each key

    QTest::newRow("letters into an empty box") << "<null>"
                                               << "" << QStringList{"a", "b", "c"} << QStringList{"a ", "ab ", "abc "};
    // Emptying the box does not bring NULL back: "a " loses its letter and becomes " ", the empty
    // text with its blank.
    QTest::newRow("backspace to an empty box")
        << "<null>"
        << "" << QStringList{"a", "b", "<bs>", "<bs>"} << QStringList{"a ", "ab ", "a ", " "};
    QTest::newRow("keys that change nothing leave a note")
        << "old note "
        << "old note" << QStringList{"<left>", "<right>", "<shift>", "<end>"}
        << QStringList{"old note ", "old note ", "old note ", "old note "};
    // Backspace in an empty box removes nothing, so it must not turn NULL into " ".
    QTest::newRow("keys that change nothing leave no note") << "<null>"
                                                            << "" << QStringList{"<right>", "<shift>", "<left>", "<bs>"}
                                                            << QStringList{"<null>", "<null>", "<null>", "<null>"};
    // The missing blank shows whether a write took place: Shift and End leave "xy" as it was, and
    // the first real change stores "xyz ".
    QTest::newRow("note stored without the blank")
        << "xy"
        << "xy" << QStringList{"<shift>", "<end>", "z"} << QStringList{"xy", "xy", "xyz "};
    QTest::newRow("a letter added to a note")
        << "hello "
        << "hello" << QStringList{"<end>", "!"} << QStringList{"hello ", "hello! "};
    // The blank follows the whole text, not each line: after Enter the row is "a", a line feed and
    // the blank.
    QTest::newRow("enter starts a new line")
        << "<null>"
        << "" << QStringList{"a", "<enter>", "b"} << QStringList{"a ", "a\n ", "a\nb "};
}

// The row is read after each key and without waiting, so the write must be finished when the key
// event returns.
void TestNotes::everyChangeIsStored()
{
    QFETCH(QString, note);
    QFETCH(QString, shown);
    QFETCH(QStringList, keys);
    // This local hides the member function of the same name, hence this->stored() below.
    QFETCH(QStringList, stored);
    loadAt100(note);
    QCOMPARE(w->txtNote->toPlainText(), shown);
    for (int i = 0; i < keys.size(); ++i) {
        type(keys.at(i));
        QCOMPARE(this->stored(100), stored.at(i));
    }
    // noteBoxText turns the stored form into what the box shows; its second argument says whether
    // the row held no note.
    QCOMPARE(w->txtNote->toPlainText(), noteBoxText(stored.last(), stored.last() == QLatin1String("<null>")));
    // The neighbours on both sides catch a write that went one row astray.
    QCOMPARE(this->stored(99), QStringLiteral("<null>"));
    QCOMPARE(this->stored(101), QStringLiteral("<null>"));
    QVERIFY(messages().isEmpty());
    QVERIFY(w->txtNote->notice().isEmpty());
}

// The box shows "hi" for the stored "hi ". Paging away and back, or moving the caret, must neither
// drop the blank nor add another, and three visits would let such an error add up.
void TestNotes::visitsKeepTheStoredForm()
{
    loadAt100(QStringLiteral("<null>"));
    for (const char* key : {"h", "i"})
        type(QString::fromLatin1(key));
    QCOMPARE(stored(100), QStringLiteral("hi "));
    for (int visit = 0; visit < 3; ++visit) {
        stepForward();
        stepBack();
        QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("hi"));
        type(QStringLiteral("<end>"));
        type(QStringLiteral("<left>"));
        QCOMPARE(stored(100), QStringLiteral("hi "));
    }
}

// A query shows its own set of rows, yet a note typed there has to reach the verse in tblMain and
// still be there when the window leaves query mode.
void TestNotes::noteInQueryModeReachesTheTable()
{
    loadAt100(QStringLiteral("<null>"));
    ReaderSession& s = testSession();
    // Gives one row for each book, its first verse, so that a step goes from book to book.
    s.showRows(QStringLiteral("Select * from tblMain where Chapter = 1 and Verse = 1"));
    s.QueryActive = true;
    w->navigation().setScrollGuarded(2, s.Books.highestId(), 2);
    w->UpDateBibleText();
    stepForward();
    stepForward();
    // The query starts at Genesis 1:1, so two steps pass Exodus and reach Leviticus, the third
    // book; BookFirstId counts books from 1.
    const int leviticus = s.Books.BookFirstId[3];
    QCOMPARE(currentId(), leviticus);

    QCOMPARE(w->txtNote->toPlainText(), QString());
    type(QStringLiteral("q"));
    QCOMPARE(stored(leviticus), QStringLiteral("q "));

    // Ends query mode on the same verse. The steps after it go through the whole table again, so
    // the next verse is Leviticus 1:2, which has no note.
    w->cmdMain[6]->click();
    QVERIFY(!s.QueryActive);
    QCOMPARE(currentId(), leviticus);
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("q"));
    stepForward();
    QCOMPARE(w->txtNote->toPlainText(), QString());
    stepBack();
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("q"));
    QVERIFY(messages().isEmpty());
}

// In these rows the text changes without a typed letter, so a writer that listened to keys alone
// would miss them. The selection runs from "from" over "length" characters of the shown text,
// without the stored blank.
void TestNotes::changesWithoutKeysAreStored_data()
{
    QTest::addColumn<QString>("note"); // stored before
    QTest::addColumn<int>("from");     // the selection, -1 for none (the caret at the end)
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("action");   // what the user does with the mouse or the pop-up menu
    QTest::addColumn<QString>("expected"); // stored afterwards, and after paging on and back

    QTest::newRow("paste from the menu") << "kept " << -1 << 0 << "paste"
                                         << "kept pasted ";
    // Characters 0 and 1, "ke", are replaced: "kept" becomes "pastedpt".
    QTest::newRow("paste over a selection") << "kept " << 0 << 2 << "paste"
                                            << "pastedpt ";
    // Characters 4 to 8 are " note", with the blank before the word, so "kept" remains and its
    // stored form is "kept ".
    QTest::newRow("cut from the menu") << "kept note " << 4 << 5 << "cut"
                                       << "kept ";
    QTest::newRow("delete from the menu") << "kept note " << 0 << 5 << "delete"
                                          << "note ";
    // The test types an "x" first and then takes it back, so the row goes from "kept " to "keptx "
    // and back to "kept ".
    QTest::newRow("undo from the menu") << "kept " << -1 << 0 << "undo"
                                        << "kept ";
    QTest::newRow("dropped text") << "kept " << -1 << 0 << "drop"
                                  << "keptdropped ";
}

void TestNotes::changesWithoutKeysAreStored()
{
    QFETCH(QString, note);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QString, action);
    QFETCH(QString, expected);
    loadAt100(note);
    NoteBox* box = w->txtNote;
    QTextCursor cursor = box->textCursor();
    cursor.movePosition(QTextCursor::End);
    if (from >= 0) {
        cursor.setPosition(from);
        // The anchor stays at "from" and the caret moves to the end of the selection.
        cursor.setPosition(from + length, QTextCursor::KeepAnchor);
    }
    box->setTextCursor(cursor);

    // The leading blank shows where the paste begins: "kept" and " pasted" give "kept pasted". A
    // paste over a selection uses the text without it.
    QApplication::clipboard()->setText(QStringLiteral(" pasted"));
    if (action == QLatin1String("paste")) {
        if (from >= 0)
            QApplication::clipboard()->setText(QStringLiteral("pasted"));
        box->paste();
    } else if (action == QLatin1String("cut")) {
        box->cut();
    } else if (action == QLatin1String("delete")) {
        box->textCursor().removeSelectedText(); // what the menu's Delete does
    } else if (action == QLatin1String("undo")) {
        type(QStringLiteral("x"));
        // Proves that the letter was written, so the "kept " read at the end comes from the undo
        // and is not the planted note.
        QCOMPARE(stored(100), QStringLiteral("keptx "));
        box->undo();
    } else if (action == QLatin1String("drop")) {
        QMimeData data;
        data.setText(QStringLiteral("dropped"));
        // The middle of the caret, in coordinates of the viewport, which is also where the events
        // go. The text is dropped at the caret after "kept".
        const QPoint at = box->cursorRect(cursor).center();
        // A drop is taken only after the drag has entered and moved over the widget, so the three
        // events go in this order.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &drop);
    }
    QCOMPARE(stored(100), expected);
    stepForward();
    QCOMPARE(currentId(), 101);
    stepBack();
    // The box shows the note without the blank; adding it gives the stored form to compare with.
    QCOMPARE(box->toPlainText() + QLatin1Char(' '), expected);
    QCOMPARE(stored(101), QStringLiteral("<null>"));
}

// Showing a page changes the box's text just as typing does; the difference has to be kept, or
// paging would write notes.
void TestNotes::fillingTheBoxWritesNothing()
{
    // Planted without the blank on purpose: a write of the unchanged text would turn it into "kept
    // " and be seen.
    loadAt100(QStringLiteral("kept"));
    stepForward();
    stepForward();
    // The undo history starts with each page: Undo never brings another verse's note back.
    w->txtNote->undo();
    QCOMPARE(w->txtNote->toPlainText(), QString());
    // The box now holds a text that belongs to no verse; neither filling it in nor drawing the
    // page again may store it.
    w->txtNote->fill(QStringLiteral("filled from code"));
    w->UpDateBibleText();
    QCOMPARE(stored(100), QStringLiteral("kept"));
    QCOMPARE(stored(101), QStringLiteral("<null>"));
    QCOMPARE(stored(102), QStringLiteral("<null>"));
}

void TestNotes::fillLeavesWhatSetPlainTextLeaves_data()
{
    QTest::addColumn<QString>("before"); // typed into the box
    QTest::addColumn<int>("caret");      // where the caret then stands; -1 selects from 3 to 20
    QTest::addColumn<bool>("scrolled");  // the box scrolled to its end
    QTest::addColumn<QString>("after");  // filled in

    // Thirty short lines, far more than the box of 80 pixels shows, so there is something to
    // scroll.
    const QString lines = QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\n").repeated(3);
    QTest::newRow("a note typed, then another") << "typed here" << 10 << false << "the next verse's note";
    QTest::newRow("a long note scrolled, a selection") << lines << -1 << true << "short";
    // The first 40 characters are exactly the lines "one" to "eight" with their line feeds, so the
    // new text ends in an empty line too.
    QTest::newRow("lines replaced by lines") << lines << 0 << true << lines.left(40);
    QTest::newRow("a note replaced by none") << "gone soon" << 4 << false << "";
    QTest::newRow("none replaced by a note") << "" << 0 << false << "Grace and peace, Rom 1:7.";
}

// The note box is filled on every page step: what the user then finds in it is what
// QPlainTextEdit::setPlainText leaves, text, formats, caret, history and view alike.
void TestNotes::fillLeavesWhatSetPlainTextLeaves()
{
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(bool, scrolled);
    QFETCH(QString, after);

    QWidget window;
    NoteBox box(&window);
    QPlainTextEdit plain(&window);
    // The same steps go to the note box and to a plain edit, which serves as the measure. The cast
    // gives both list entries one type.
    for (QPlainTextEdit* edit : {static_cast<QPlainTextEdit*>(&box), &plain}) {
        edit->resize(240, 80);
        edit->setFocus();
    }
    window.show();
    // Scroll ranges depend on the layout, so the comparison waits until the window is really on
    // the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int edited = 0;
    connect(&box, &NoteBox::edited, this, [&edited] { ++edited; });
    for (QPlainTextEdit* edit : {static_cast<QPlainTextEdit*>(&box), &plain}) {
        // Inserted as an edit and not set, so that there is an undo history which fill() then has
        // to clear.
        edit->insertPlainText(before); // with an undo history
        QTextCursor c = edit->textCursor();
        if (caret < 0) {
            c.setPosition(3);
            c.setPosition(20, QTextCursor::KeepAnchor);
        } else {
            // Keeps the caret within the text, since a position past the end is not valid.
            c.setPosition(std::min(caret, int(before.size())));
        }
        edit->setTextCursor(c);
        if (scrolled)
            edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    }
    // Preparing the box may count as editing; from here on the count belongs to fill() and to the
    // undo after it.
    edited = 0;
    box.fill(after);
    plain.setPlainText(after);

    QCOMPARE(edited, 0);
    QCOMPARE(box.toPlainText(), plain.toPlainText());
    QCOMPARE(box.document()->blockCount(), plain.document()->blockCount());
    // The loop ends with the box's blocks alone; the equal block counts checked before it keep b
    // from running out first.
    for (QTextBlock a = box.document()->begin(), b = plain.document()->begin(); a.isValid();
         a = a.next(), b = b.next()) {
        QVERIFY(a.blockFormat() == b.blockFormat());
        QVERIFY(a.charFormat() == b.charFormat());
        for (auto f = a.begin(), g = b.begin(); !f.atEnd(); ++f, ++g)
            QVERIFY(f.fragment().charFormat() == g.fragment().charFormat());
    }
    QCOMPARE(box.textCursor().position(), plain.textCursor().position());
    QCOMPARE(box.textCursor().hasSelection(), plain.textCursor().hasSelection());
    QVERIFY(box.textCursor().charFormat() == plain.textCursor().charFormat());
    QCOMPARE(box.document()->isUndoAvailable(), false);
    QCOMPARE(box.document()->isRedoAvailable(), false);
    QCOMPARE(box.document()->isModified(), plain.document()->isModified());
    // Lets pending layout and scroll updates run, so that both scroll bars are compared in their
    // final state.
    QApplication::processEvents();
    QCOMPARE(box.verticalScrollBar()->value(), plain.verticalScrollBar()->value());
    QCOMPARE(box.verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum());
    // With the history cleared, Undo has nothing to take back: the text stays as filled and no
    // edit is reported, so nothing would be written.
    box.undo();
    QCOMPARE(box.toPlainText(), after);
    QCOMPARE(edited, 0);
}

// The window shares its cursor with other parts of the program, so the cursor may stand on another
// row than the page. The note belongs to the verse that the user sees named.
void TestNotes::writeGoesToTheVerseTheLabelNames_data()
{
    QTest::addColumn<QString>("cursor"); // what happens to the shared cursor
    QTest::addColumn<bool>("followed");  // whether the page follows it to another verse

    // Tools, Make Index builds its list from the first row and its Exit shows the main window
    // again without showing the page. A cursor replaced through the session is followed by the
    // page, and so by the note box.
    QTest::newRow("moved to the first row") << "first" << false;
    QTest::newRow("replaced by a query") << "query" << true;
    QTest::newRow("on no row") << "none" << false;
}

void TestNotes::writeGoesToTheVerseTheLabelNames()
{
    QFETCH(QString, cursor);
    QFETCH(bool, followed);
    loadAt100(QStringLiteral("mine "));
    ReaderSession& s = testSession();
    if (cursor == QLatin1String("first")) {
        s.CurrentRecordset()->moveFirst();
    } else if (cursor == QLatin1String("query")) {
        QVERIFY(s.runQuery(QStringLiteral("Select * from tblMain where Chapter = 2")));
    } else {
        // One step past the last row leaves the cursor on no row at all.
        s.CurrentRecordset()->moveLast();
        s.CurrentRecordset()->moveNext();
    }
    // Genesis 1 has 31 verses, so the first ID of Genesis plus 31 is Genesis 2:1.
    const int genesis2 = s.Books.BookFirstId[1] + 31; // Genesis 2:1, the query's first verse
    const int named = followed ? genesis2 : 100;
    QCOMPARE(w->lblCurrentNote->text(), QStringLiteral("Your note for: ") + referenceOfId(named));
    type(QStringLiteral("<end>"));
    type(QStringLiteral("!"));
    // If the page stayed, the "!" goes after "mine" in verse 100 wherever the cursor stands. If it
    // followed the query, the box was empty, so Genesis 2:1 gets "! " and verse 100 keeps its
    // note.
    QCOMPARE(stored(100), followed ? QStringLiteral("mine ") : QStringLiteral("mine! "));
    QCOMPARE(stored(genesis2), followed ? QStringLiteral("! ") : QStringLiteral("<null>"));
    // ID 2 is the first verse, the row under the cursor in the "first" case: a write through the
    // cursor would land here.
    QCOMPARE(stored(2), QStringLiteral("<null>"));
    QVERIFY(messages().isEmpty());
}

// The page is left and shown again to read the row anew. The next key then builds on "theirs";
// with an old copy in the box it would overwrite the other program's note.
void TestNotes::noteChangedByAnotherProgramIsShown()
{
    loadAt100(QStringLiteral("mine "));
    storeElsewhere(100, QStringLiteral("theirs "));
    stepForward();
    stepBack();
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("theirs"));
    type(QStringLiteral("<end>"));
    type(QStringLiteral("!"));
    QCOMPARE(stored(100), QStringLiteral("theirs! "));
}

void TestNotes::pasteWithNothingToPasteChangesNothing_data()
{
    QTest::addColumn<bool>("keys"); // Ctrl+V, else the pop-up menu's Paste
    QTest::newRow("ctrl+v") << true;
    QTest::newRow("menu paste") << false;
}

void TestNotes::pasteWithNothingToPasteChangesNothing()
{
    QFETCH(bool, keys);
    loadAt100(QStringLiteral("kept "));
    // With an empty clipboard a paste has no text to insert; both ways of pasting must leave the
    // box and the row as they are.
    QApplication::clipboard()->clear();
    if (keys)
        QTest::keyClick(w->txtNote, Qt::Key_V, Qt::ControlModifier);
    else
        w->txtNote->paste();
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(stored(100), QStringLiteral("kept "));
}

// Follows one note through a lock: refused, kept in the window, brought back by paging, and stored
// once the file is free.
void TestNotes::failedWriteKeepsTheNoteUntilItIsStored()
{
    loadAt100(QStringLiteral("<null>"));
    type(QStringLiteral("a"));
    // A stored older note makes the two tellable apart later: "a " in the file, "abc" in the box.
    QCOMPARE(stored(100), QStringLiteral("a "));

    lock(true);
    type(QStringLiteral("b"));
    // Told in the line above the note; no message box takes the keys that follow.
    QVERIFY2(w->txtNote->notice().contains(QStringLiteral("locked")), qPrintable(w->txtNote->notice()));
    QVERIFY(w->txtNote->notice().contains(m_fixture->databasePath()));
    type(QStringLiteral("c"));
    type(QStringLiteral("<left>"));
    QVERIFY(messages().isEmpty());
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("abc"));
    QCOMPARE(stored(100), QStringLiteral("a "));

    // Paging on and back brings the kept note back, not the stored one.
    stepForward();
    QCOMPARE(w->txtNote->toPlainText(), QString());
    stepBack();
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("abc"));
    // Two keys failed, but the count is of verses and not of writes, so it is 1.
    QCOMPARE(w->notes().unsavedCount(), 1);
    QVERIFY(w->isVisible());

    // Once the file takes writes again the note is stored without another key.
    lock(false);
    // No key is pressed here, so the program has to try again by itself; the macro keeps the event
    // loop running for up to ten seconds while it waits.
    QTRY_COMPARE_WITH_TIMEOUT(stored(100), QStringLiteral("abc "), 10000);
    QVERIFY2(w->txtNote->notice().contains(QStringLiteral("saved now")), qPrintable(w->txtNote->notice()));
    QCOMPARE(w->notes().unsavedCount(), 0);
    type(QStringLiteral("<end>"));
    // After the recovery, keys write directly again, and onto the recovered text.
    type(QStringLiteral("d"));
    QCOMPARE(stored(100), QStringLiteral("abcd "));
    QVERIFY(messages().isEmpty());
}

// Two verses have notes that the lock refused. Closing the window while it still holds must put
// both in a text file and name that file to the user.
void TestNotes::notesNeverStoredAreRescuedAtClose()
{
    loadAt100(QStringLiteral("<null>"));
    // Sends the rescue file to the fixture's folder, where the test looks for it below.
    appState().Settings.DataPath = m_fixture->folder();
    lock(true);
    type(QStringLiteral("a"));
    stepForward();
    type(QStringLiteral("b"));
    QCOMPARE(w->notes().unsavedCount(), 2);
    QVERIFY(messages().isEmpty());

    w->close();
    const QString rescue = m_fixture->folder() + NoteWriter::rescueFileName();
    // One message covers both notes; the failed writes before the close raised none.
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().first().text.contains(rescue), qPrintable(messages().first().text));
    QFile file(rescue);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Each note stands under the reference of its verse, without the blank that the database form
    // has.
    QVERIFY2(text.contains(referenceOfId(100) + QStringLiteral("\na\n")), qPrintable(text));
    QVERIFY2(text.contains(referenceOfId(101) + QStringLiteral("\nb\n")), qPrintable(text));
    lock(false);
    // The notes went to the file and not to the row: releasing the lock after the close does not
    // store them late.
    QCOMPARE(stored(100), QStringLiteral("<null>"));
}

void TestNotes::heldKeyTypesOnlyWhenPressedInTheBox_data()
{
    QTest::addColumn<bool>("pressedInTheBox");
    // Qt marks the first repeat only when it reads the repeat's press together with its release.
    QTest::addColumn<bool>("firstRepeatMarked");
    QTest::addColumn<QString>("stored");
    // Enter held in a dialog that closes on its press: the repeats come to the box.
    QTest::newRow("pressed in another window") << false << true << "<null>";
    QTest::newRow("pressed in another window, first repeat unmarked") << false << false << "<null>";
    // One press and three repeats give four line feeds, followed by the blank.
    QTest::newRow("pressed in the box") << true << true << "\n\n\n\n ";
    QTest::newRow("pressed in the box, first repeat unmarked") << true << false << "\n\n\n\n ";
}

void TestNotes::heldKeyTypesOnlyWhenPressedInTheBox()
{
    QFETCH(bool, pressedInTheBox);
    QFETCH(bool, firstRepeatMarked);
    QFETCH(QString, stored);
    loadAt100(QStringLiteral("<null>"));
    // The window system repeats a held key as a release and a press at one time.
    const auto send = [this](QEvent::Type type, bool repeated, quint64 time) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeated);
        // The time is what an unmarked repeat can be told by: its release and press carry the same
        // one, unlike a key that was let go and pressed again.
        key.setTimestamp(time);
        QApplication::sendEvent(w->txtNote, &key);
    };
    quint64 time = 1000;
    if (pressedInTheBox)
        send(QEvent::KeyPress, false, time);
    for (int i = 0; i < 3; ++i) {
        // A longer wait before the first repeat, then short ones: with the press at 1000 the pairs
        // come at 1600, 1640 and 1680.
        time += i == 0 ? 600 : 40;
        // Only the first pair can be unmarked; the later ones are flagged as repeats in all rows.
        const bool marked = i > 0 || firstRepeatMarked;
        send(QEvent::KeyRelease, marked, time);
        send(QEvent::KeyPress, marked, time);
    }
    // The real release, at 1710: not marked as a repeat and with no press at the same time.
    send(QEvent::KeyRelease, false, time + 30);
    QCOMPARE(this->stored(100), stored);
    // A key pressed afresh types as always.
    type(QStringLiteral("a"));
    // Ignoring the held key must end with its release. The "a" is typed in both cases, after the
    // four line feeds or into the empty box.
    QCOMPARE(this->stored(100),
             stored == QLatin1String("<null>") ? QStringLiteral("a ") : QStringLiteral("\n\n\n\na "));
}

QTEST_MAIN(TestNotes)
#include "TestNotes.moc"
