/*
 * Drives the My Notes window beside a loaded main window and a KJV verse database, as a user
 * would. Before each case a fixture loads the main window, five notes are written to the database,
 * and only then is the list opened, so its first reading holds them. The cases type in the filter,
 * edit a note in the main window, or change notes, highlights and dates through the session and
 * emit its signals, then read back rows, caption and current row. Cases with a matching _data slot
 * run once for each of its rows.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/NoteDates.h"
#include "app/ReaderSession.h"
#include "app/VerseHighlights.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"
#include "search/SearchCommands.h"
#include "search/frmMyNotes.h"
#include "store/Database.h"
#include "store/VerseFields.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include <map>
#include <memory>

namespace {

// The notes written before each case, by verse ID, as they are stored (with the one blank).
const std::map<int, QString> Notes = {
    {23200, QStringLiteral("grace in Matthew ")},          // Matthew 3:6
    {10, QStringLiteral("Grace and peace\nsecond line ")}, // Genesis 1:9
    {50, QStringLiteral("ὁ λόγος ")},                      // Genesis 2:18
    {30, QStringLiteral("  \n  Amazing GRACE [*?#] ")},    // Genesis 1:29
    {40, QStringLiteral(" ")},                             // an empty note: not listed
};

// Types `text` a character at a time; a character beyond Latin-1 arrives as the text of a key
// event, as an input method gives it.
void typeInto(QWidget* box, const QString& text)
{
    for (const QChar c : text) {
        // The bound is ASCII: below 0x80 a character is sent as a key, from 0x80 on only as the
        // text of the event, so each letter of "λόγος" goes the second way.
        if (c.unicode() < 0x80)
            QTest::keyClick(box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

// The list of every note: its rows and caption, the filter, following the notes as they are
// typed or replaced, and going to a verse from it whatever the main window shows.
class TestMyNotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around each test function, and around each row of its data,
    // so no case sees the filter or notes that another left.
    void init();
    void cleanup();

    void listsEveryNoteInBibleOrder();
    // Qt Test pairs a slot with its data by name alone, so renaming one means renaming the other.
    void filter_data();
    void filter();
    void followsTheNotesAsTheyAreTyped();
    void followsNotesReplaced();
    void colourFilter_data();
    void colourFilter();
    void sortByDates_data();
    void sortByDates();
    void typingDatesTheNote();
    void goesToTheVerse_data();
    void goesToTheVerse();

private:
    QStringList shownReferences() const;
    QString cell(int row, int column) const;

    std::unique_ptr<MainWindowFixture> m_fixture;
    // Handed out by the fixture's load(); w is then found among its children. Neither is deleted
    // here.
    frmMain* m_main = nullptr;
    frmMyNotes* w = nullptr;
};

// The order matters: the database is copied before the main window loads, and the notes are
// written before the command opens the list. A QVERIFY that fails here makes Qt Test skip the
// case, so the cases use m_main and w without checking them.
void TestMyNotes::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    copyKjvDatabase(m_fixture->folder());
    m_main = m_fixture->load();
    QVERIFY(m_main);
    for (const auto& [id, note] : Notes)
        testSession().VerseDatabase()->writeCell(VerseTable, id, VerseField::Note, jet::Value::fromText(note));
    registerMyNotes(*m_main);
    m_main->runCommand(MainCommand::MyNotes);
    w = m_main->findChild<frmMyNotes*>();
    QVERIFY(w);
    QVERIFY(w->isVisible());
}

// Clears the plain pointers before destroying the fixture they were reached through.
void TestMyNotes::cleanup()
{
    w = nullptr;
    m_main = nullptr;
    m_fixture.reset();
}

QString TestMyNotes::cell(int row, int column) const
{
    return w->model()->index(row, column).data().toString();
}

QStringList TestMyNotes::shownReferences() const
{
    QStringList references;
    for (int row = 0; row < w->model()->rowCount(); ++row)
        references << cell(row, NoteListModel::Reference);
    return references;
}

void TestMyNotes::listsEveryNoteInBibleOrder()
{
    // Five notes were written but four are listed, as ID 40 holds a lone blank. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(shownReferences(), (QStringList{"Genesis 1:9", "Genesis 1:29", "Genesis 2:18", "Matthew 3:6"}));
    QCOMPARE(w->windowTitle(), QStringLiteral("My Notes - 4 notes"));
    // The Note column holds one line, the first that is not blank, trimmed: Genesis 1:9 drops
    // "second line", and Genesis 1:29 skips its opening line of two blanks.
    QCOMPARE(cell(0, NoteListModel::Note), QStringLiteral("Grace and peace"));
    QCOMPARE(cell(1, NoteListModel::Note), QStringLiteral("Amazing GRACE [*?#]"));
    QCOMPARE(cell(0, NoteListModel::Verse),
             QStringLiteral("And God said, Let the waters under the heaven be gathered..."));
    // A second command brings the same window forward.
    m_main->runCommand(MainCommand::MyNotes);
    QCOMPARE(m_main->findChildren<frmMyNotes*>().size(), 1);
    QCOMPARE(w->focusWidget(), w->txtFilter);
}

void TestMyNotes::filter_data()
{
    // The types must match what the rows stream and what QFETCH asks for by name. A plain string
    // literal arrives as a QString.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("caption");
    QTest::newRow("a note's word, any case")
        << "grace" << QStringList{"Genesis 1:9", "Genesis 1:29", "Matthew 3:6"} << "My Notes - 3 of 4 notes";
    // None of the notes has "gathered", so the match comes from the text of the verse.
    QTest::newRow("a word of the verse") << "gathered" << QStringList{"Genesis 1:9"} << "My Notes - 1 of 4 notes";
    // Needs case folding, not plain lowering: Σ by itself lowers to σ, while the note ends its
    // word with ς. Folding turns both into σ.
    QTest::newRow("Greek in capitals") << "Ὁ ΛΌΓΟΣ" << QStringList{"Genesis 2:18"} << "My Notes - 1 of 4 notes";
    QTest::newRow("pattern characters are letters")
        << "[*?#]" << QStringList{"Genesis 1:29"} << "My Notes - 1 of 4 notes";
    // The filter looks at the whole note, though the list shows one line of it.
    QTest::newRow("a second line") << "SECOND" << QStringList{"Genesis 1:9"} << "My Notes - 1 of 4 notes";
    QTest::newRow("nothing") << "xyzzy" << QStringList{} << "My Notes - 0 of 4 notes";
    QTest::newRow("blank again") << "" << QStringList{"Genesis 1:9", "Genesis 1:29", "Genesis 2:18", "Matthew 3:6"}
                                 << "My Notes - 4 notes";
}

void TestMyNotes::filter()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(QString, caption);
    // Typed a key at a time, then taken back, as a user narrows and widens the list.
    QTest::keyClicks(w->txtFilter, QStringLiteral("g"));
    w->txtFilter->clear();
    typeInto(w->txtFilter, typed);
    QCOMPARE(shownReferences(), shown);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->cmdGoTo->isEnabled(), !shown.isEmpty());
    // The first row left becomes current, so Enter and the button have a verse to go to. With no
    // rows the index is invalid and its row is -1.
    QCOMPARE(w->lstNotes->currentIndex().row(), shown.isEmpty() ? -1 : 0);
}

void TestMyNotes::followsTheNotesAsTheyAreTyped()
{
    ReaderSession& s = testSession();
    // IDs run one ahead of the count of verses: 2 is Genesis 1:1 and 10 is Genesis 1:9. Chapter 1
    // has 31 verses, so Genesis 2:18 is the 49th and has ID 50.
    QVERIFY(s.goToId(2)); // Genesis 1:1
    m_main->txtNote->setFocus();
    QTest::keyClicks(m_main->txtNote, QStringLiteral("In the beginning"));
    // No signal is emitted by hand here: typing alone must bring the row, and in its Bible place
    // before Genesis 1:9, not at the end.
    QCOMPARE(shownReferences().first(), QStringLiteral("Genesis 1:1"));
    QCOMPARE(cell(0, NoteListModel::Note), QStringLiteral("In the beginning"));
    QCOMPARE(w->windowTitle(), QStringLiteral("My Notes - 5 notes"));

    // A row that the filter hides stays hidden until its note matches.
    QTest::keyClicks(w->txtFilter, QStringLiteral("word"));
    QCOMPARE(shownReferences(), QStringList{});
    // The keys go straight to the note box, where the caret is still at the end, so the note
    // becomes "In the beginning was the word" and meets the filter.
    QTest::keyClicks(m_main->txtNote, QStringLiteral(" was the word"));
    QCOMPARE(shownReferences(), QStringList{"Genesis 1:1"});

    // A note emptied leaves the list.
    m_main->txtNote->selectAll();
    QTest::keyClick(m_main->txtNote, Qt::Key_Delete);
    QCOMPARE(shownReferences(), QStringList{});
    QCOMPARE(w->windowTitle(), QStringLiteral("My Notes - 0 of 4 notes"));
}

void TestMyNotes::followsNotesReplaced()
{
    Database& db = *testSession().VerseDatabase();
    // This write does not pass through the note box, so notesReplaced is emitted by hand to have
    // the list read again. A null cell means no note, so Genesis 1:9 goes. The Bible has 31102
    // verses, which makes 31103 the ID of the last.
    db.writeCells(VerseTable, VerseField::Note,
                  {{10, jet::Value::null()}, {31103, jet::Value::fromText(QStringLiteral("last verse "))}});
    Q_EMIT testSession().notesReplaced();
    QCOMPARE(shownReferences(), (QStringList{"Genesis 1:29", "Genesis 2:18", "Matthew 3:6", "Revelation 22:21"}));
}

void TestMyNotes::colourFilter_data()
{
    QTest::addColumn<int>("colour"); // of the colour filter
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("caption");
    // The total is five: the four verses with notes, and Genesis 1:3 with a highlight alone. The
    // caption therefore counts verses, not notes.
    const int all = NoteListModel::AllRows;
    QTest::newRow("every verse") << all << ""
                                 << QStringList{"Genesis 1:3", "Genesis 1:9", "Genesis 1:29", "Genesis 2:18",
                                                "Matthew 3:6"}
                                 << "My Notes - 5 verses";
    QTest::newRow("any highlight") << int(NoteListModel::AnyColour) << ""
                                   << QStringList{"Genesis 1:3", "Genesis 1:9", "Matthew 3:6"}
                                   << "My Notes - 3 of 5 verses";
    QTest::newRow("blue") << 3 << "" << QStringList{"Genesis 1:3", "Matthew 3:6"} << "My Notes - 2 of 5 verses";
    QTest::newRow("blue and a word") << 3 << "grace" << QStringList{"Matthew 3:6"} << "My Notes - 1 of 5 verses";
    QTest::newRow("a colour none has") << 6 << "" << QStringList{} << "My Notes - 0 of 5 verses";
    // Genesis 1:3 has no note, so "light" is found in its verse.
    QTest::newRow("a word, every verse") << all << "light" << QStringList{"Genesis 1:3"} << "My Notes - 1 of 5 verses";
}

void TestMyNotes::colourFilter()
{
    QFETCH(int, colour);
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(QString, caption);
    // Genesis 1:3 is highlighted without a note; Genesis 1:9 and Matthew 3:6 hold notes too.
    testSession().highlights()->setColours({{1, 1, 3, 3}, {1, 1, 9, 1}, {40, 3, 6, 3}});
    Q_EMIT testSession().highlightsChanged();
    // The entries above give book, chapter, verse and colour. Genesis 1:3 joins as row 0 ahead of
    // Genesis 1:9, which makes row 2 Genesis 1:29, without a highlight.
    QCOMPARE(cell(0, NoteListModel::Colour), QStringLiteral("Blue"));
    QCOMPARE(cell(0, NoteListModel::Note), QString());
    QCOMPARE(cell(2, NoteListModel::Colour), QString());

    // A colour chosen first, then the filter typed, then another colour and this one again.
    w->cmbColour->setCurrentIndex(w->cmbColour->findData(colour));
    typeInto(w->txtFilter, typed);
    w->cmbColour->setCurrentIndex(0);
    // Leaving the colour and choosing it again, now with text typed, must give the same rows:
    // colour and text narrow the list together, whichever was set first.
    w->cmbColour->setCurrentIndex(w->cmbColour->findData(colour));
    QCOMPARE(shownReferences(), shown);
    QCOMPARE(w->windowTitle(), caption);

    // A highlight taken away leaves the list; one given joins it.
    testSession().highlights()->setColours({{1, 1, 3, 0}, {1, 1, 29, 3}});
    // Colour 0 takes a highlight away. Genesis 1:3 has no note to keep it listed, so it goes
    // whichever colour is chosen, and the refresh must leave the choice in the colour box alone.
    Q_EMIT testSession().highlightsChanged();
    QCOMPARE(shownReferences().contains(QStringLiteral("Genesis 1:3")), false);
    QCOMPARE(w->cmbColour->currentData().toInt(), colour);
}

void TestMyNotes::sortByDates_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("shown");
    // Genesis 2:18 has no dates (a note of another program).
    QTest::newRow("Bible order") << int(NoteListModel::Reference) << int(Qt::AscendingOrder)
                                 << QStringList{"Genesis 1:9", "Genesis 1:29", "Genesis 2:18", "Matthew 3:6"};
    QTest::newRow("Bible order backwards") << int(NoteListModel::Reference) << int(Qt::DescendingOrder)
                                           << QStringList{"Matthew 3:6", "Genesis 2:18", "Genesis 1:29", "Genesis 1:9"};
    // A note without dates counts as the earliest, first when ascending and last when descending.
    // By Created the order is Genesis 2:18 (none), Matthew 3:6 (December 2025), Genesis 1:29
    // (February 2026), Genesis 1:9 (March 2026).
    QTest::newRow("first written") << int(NoteListModel::Created) << int(Qt::AscendingOrder)
                                   << QStringList{"Genesis 2:18", "Matthew 3:6", "Genesis 1:29", "Genesis 1:9"};
    // Matthew 3:6 was written first of the dated notes yet changed last, in 2027, so sorting by
    // the wrong date column would fail.
    QTest::newRow("last changed, newest first")
        << int(NoteListModel::Changed) << int(Qt::DescendingOrder)
        << QStringList{"Matthew 3:6", "Genesis 1:9", "Genesis 1:29", "Genesis 2:18"};
}

void TestMyNotes::sortByDates()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, shown);
    testSession().noteDates()->addDates({{1, 1, 9, {"2026-03-01T10:00:00Z", "2026-06-01T10:00:00Z"}},
                                         {1, 1, 29, {"2026-02-01T10:00:00Z", "2026-04-01T10:00:00Z"}},
                                         {40, 3, 6, {"2025-12-24T23:59:59Z", "2027-01-01T00:00:00Z"}}});
    Q_EMIT testSession().notesReplaced();
    // The list shows local time to the minute. The expected text is converted from UTC in the same
    // way, so the check holds in any time zone.
    QCOMPARE(cell(0, NoteListModel::Created),
             QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).toLocalTime().toString("yyyy-MM-dd hh:mm"));
    // A click on the column's header sorts; the filter keeps the order.
    w->lstNotes->sortByColumn(column, Qt::SortOrder(order));
    QCOMPARE(shownReferences(), shown);
    typeInto(w->txtFilter, QStringLiteral("grace"));
    QStringList graced = shown;
    graced.removeAll(QStringLiteral("Genesis 2:18"));
    QCOMPARE(shownReferences(), graced);
    QCOMPARE(w->lstNotes->currentIndex().row(), 0);
}

void TestMyNotes::typingDatesTheNote()
{
    ReaderSession& s = testSession();
    QVERIFY(s.goToId(2)); // Genesis 1:1
    // The dates are UTC text of fixed width, year first, so comparing the strings compares the
    // times. The start is put a second early as a margin.
    const QString before = NoteDates::textOf(QDateTime::currentDateTimeUtc().addSecs(-1));
    m_main->txtNote->setFocus();
    QTest::keyClicks(m_main->txtNote, QStringLiteral("Dated"));
    const NoteDates::Dates dates = s.noteDates()->of(1, 1, 1);
    QVERIFY(NoteDates::isTime(dates.created));
    QCOMPARE(dates.changed, dates.created);
    QVERIFY(dates.created >= before);
    QVERIFY(!cell(0, NoteListModel::Changed).isEmpty());
    // Kept in the verse database by reference: read again from the file.
    QCOMPARE(NoteDates(*s.VerseDatabase()).of(1, 1, 1).created, dates.created);
}

void TestMyNotes::goesToTheVerse_data()
{
    QTest::addColumn<QString>("shows");   // what the main window shows first: all, query, new
    QTest::addColumn<QString>("how");     // enter, doubleClick, button
    QTest::addColumn<QString>("filter");  // narrows the list to the verse wanted
    QTest::addColumn<QString>("caption"); // the main window's caption after the jump
    // Whether the query is still active after the jump. It selects book 40, Matthew, so going to
    // Matthew 3:6 keeps it and going to Genesis 1:9 ends it.
    QTest::addColumn<bool>("queryAfter");
    QTest::newRow("Enter in the filter box") << "all"
                                             << "enter"
                                             << "Matthew"
                                             << "Lectoria [Matthew 3:6] " << false;
    QTest::newRow("double-click") << "all"
                                  << "doubleClick"
                                  << "peace"
                                  << "Lectoria [Genesis 1:9] " << false;
    QTest::newRow("the button") << "all"
                                << "button"
                                << "λόγος"
                                << "Lectoria [Genesis 2:18] " << false;
    QTest::newRow("a verse of the query") << "query"
                                          << "enter"
                                          << "Matthew"
                                          << "Lectoria [Matthew 3:6] " << true;
    QTest::newRow("a verse outside the query ends it") << "query"
                                                       << "enter"
                                                       << "peace"
                                                       << "Lectoria [Genesis 1:9] " << false;
    QTest::newRow("a verse of the other testament") << "new"
                                                    << "enter"
                                                    << "peace"
                                                    << "Lectoria [Genesis 1:9] " << false;
}

void TestMyNotes::goesToTheVerse()
{
    QFETCH(QString, shows);
    QFETCH(QString, how);
    QFETCH(QString, filter);
    QFETCH(QString, caption);
    QFETCH(bool, queryAfter);
    ReaderSession& s = testSession();
    if (shows == QLatin1String("query")) {
        QVERIFY(s.runQuery(QStringLiteral("SELECT * FROM tblMain WHERE Book = 40")));
        // Set by hand so that the flag is true before the jump; a false afterwards then comes from
        // the jump itself.
        s.QueryActive = true;
    } else if (shows == QLatin1String("new")) {
        m_main->cmbTestament->setCurrentIndex(2);
        m_main->ChooseTestament(2);
    }
    typeInto(w->txtFilter, filter);
    // With a single row left, Enter, the double-click and the button all aim at the same verse.
    QCOMPARE(w->model()->rowCount(), 1);
    if (how == QLatin1String("enter")) {
        QTest::keyClick(w->txtFilter, Qt::Key_Return);
    } else if (how == QLatin1String("doubleClick")) {
        QTreeView* list = w->lstNotes;
        const QRect row = list->visualRect(w->model()->index(0, 0));
        // visualRect is in the viewport's coordinates, so the clicks go to the viewport. The
        // single click comes first because an item view takes a double-click only on the item last
        // pressed.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    } else {
        w->cmdGoTo->click();
    }
    QCOMPARE(m_main->windowTitle(), caption);
    QCOMPARE(s.QueryActive, queryAfter);
    QVERIFY(w->isVisible());
}

QTEST_MAIN(TestMyNotes)
#include "TestMyNotes.moc"
