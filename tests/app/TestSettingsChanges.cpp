/*
 * Checks that one commit of display settings raises the signal of each group whose values differ,
 * plus one general announcement carrying the group set. Every test works on the shared objects
 * behind appState() and settingsChanges(), so init() gives them known values and cleanup() resets
 * the announcer. The data rows each edit a copy of the live settings, and the signal spies count
 * what the commit of that copy raises. The last test loads a real main window and reads its
 * colours after a commit.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/SettingsChanges.h"
#include "reader/frmMain.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

// Lets the edit functions travel through the QVariant cells of the data table, where addColumn
// stores them and QFETCH takes them out by this type.
Q_DECLARE_METATYPE(std::function<void(DisplaySettings&)>)

// The display settings announce their changes by group, and the main window follows a commit by
// itself, with no editor of the settings touching it.
class TestSettingsChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void groupOfEachChange_data();
    void groupOfEachChange();
    void versesPerPageCountWithThePage();
    void editingIsAnnounced();
    void mainWindowRepaintsItsPageStyle();
};

using Change = std::function<void(DisplaySettings&)>;

// Qt Test runs this before every test function and again before every data row, so no row sees
// what an earlier commit left behind.
void TestSettingsChanges::init()
{
    InitGlobals();
    appState().Display = DisplaySettings();
    // The starting values must differ from those the tests set: 0 against 255 for the colour, 5
    // against 9 for the verses. With equal values the edit would be no change and no group would
    // be expected.
    appState().Display.MainColor = QStringLiteral("0");
    appState().VersesPerPage = 5;
}

void TestSettingsChanges::cleanup()
{
    settingsChanges().reset();
}

void TestSettingsChanges::groupOfEachChange_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("groups");
    // The column is declared as int, so the flag set is turned into one here and back with fromInt
    // in the test.
    const auto g = [](SettingsGroups groups) { return int(groups.toInt()); };

    QTest::newRow("nothing") << Change([](DisplaySettings&) {}) << 0;
    QTest::newRow("page colour") << Change([](DisplaySettings& d) { d.MainColor = QStringLiteral("255"); })
                                 << g(SettingsGroup::PageStyle);
    QTest::newRow("page background") << Change([](DisplaySettings& d) { d.BackColor = QStringLiteral("1"); })
                                     << g(SettingsGroup::PageStyle);
    QTest::newRow("note italic") << Change([](DisplaySettings& d) { d.NoteItalic = -1; })
                                 << g(SettingsGroup::NoteStyle);
    QTest::newRow("note height") << Change([](DisplaySettings& d) { d.NoteHeight = QStringLiteral("60"); })
                                 << g(SettingsGroup::NoteStyle);
    // Index 6 here and index 0 in the last row make the comparison look at more than one element
    // of the query style arrays.
    QTest::newRow("last query style") << Change([](DisplaySettings& d) { d.QueryStrikeThru[6] = QStringLiteral("-1"); })
                                      << g(SettingsGroup::QueryStyles);
    QTest::newRow("report") << Change([](DisplaySettings& d) { d.ReportName = QStringLiteral("r.rpt"); })
                            << g(SettingsGroup::Output);
    QTest::newRow("passage") << Change([](DisplaySettings& d) { d.PrintPassage = QStringLiteral("Romans 5"); })
                             << g(SettingsGroup::Output);
    QTest::newRow("index items") << Change([](DisplaySettings& d) { d.NumIndexItems = QStringLiteral("9"); })
                                 << g(SettingsGroup::Index);
    // Two groups in one commit: the expected value is both flags combined, and each of the two
    // signals must come exactly once.
    QTest::newRow("page and query styles") << Change([](DisplaySettings& d) {
        d.MainFontName = QStringLiteral("Arial");
        d.QueryColor[0] = QStringLiteral("255");
    }) << g(SettingsGroup::PageStyle | SettingsGroup::QueryStyles);
}

void TestSettingsChanges::groupOfEachChange()
{
    QFETCH(Change, change);
    QFETCH(int, groups);
    SettingsChanges& c = settingsChanges();
    QSignalSpy page(&c, &SettingsChanges::pageStyleChanged);
    QSignalSpy note(&c, &SettingsChanges::noteStyleChanged);
    QSignalSpy query(&c, &SettingsChanges::queryStylesChanged);
    QSignalSpy output(&c, &SettingsChanges::outputChanged);
    QSignalSpy index(&c, &SettingsChanges::indexChanged);
    QSignalSpy all(&c, &SettingsChanges::changed);
    // The edit goes to a copy, because the commit finds the groups by comparing with the live
    // settings.
    DisplaySettings next = appState().Display;
    change(next);
    const auto expected = SettingsGroups::fromInt(groups);
    // This has to run before the commit: afterwards the live settings equal the copy and the
    // comparison would give 0 for every row.
    QCOMPARE(int(changedGroups(appState().Display, next).toInt()), groups);

    c.commit(next);

    QVERIFY(appState().Display == next);
    QCOMPARE(page.size(), expected.testFlag(SettingsGroup::PageStyle) ? 1 : 0);
    QCOMPARE(note.size(), expected.testFlag(SettingsGroup::NoteStyle) ? 1 : 0);
    QCOMPARE(query.size(), expected.testFlag(SettingsGroup::QueryStyles) ? 1 : 0);
    QCOMPARE(output.size(), expected.testFlag(SettingsGroup::Output) ? 1 : 0);
    QCOMPARE(index.size(), expected.testFlag(SettingsGroup::Index) ? 1 : 0);
    // One announcement of the whole commit, even of one that changed nothing.
    QCOMPARE(all.size(), 1);
    // The first argument of the first emission is the group set; for the row that changes nothing
    // it is the empty set.
    QCOMPARE(all.first().first().value<SettingsGroups>(), expected);
}

void TestSettingsChanges::versesPerPageCountWithThePage()
{
    // An editor changes the verses per page at once; the commit announces it with the page.
    SettingsChanges& c = settingsChanges();
    QSignalSpy page(&c, &SettingsChanges::pageStyleChanged);
    c.beginEditing();
    appState().VersesPerPage = 9;
    // The live settings are passed unchanged, so the page signal can come only from the verse
    // count, which went from 5 to 9 after editing began.
    c.commit(appState().Display);
    QCOMPARE(page.size(), 1);
    c.commit(appState().Display); // the same count again: no change
    QCOMPARE(page.size(), 1);
}

void TestSettingsChanges::editingIsAnnounced()
{
    SettingsChanges& c = settingsChanges();
    QVERIFY(!c.isBeingEdited());
    c.beginEditing();
    QVERIFY(c.isBeingEdited());
    c.endEditing();
    QVERIFY(!c.isBeingEdited());
    c.beginEditing();
    InitGlobals(); // a new run knows of no editor
    QVERIFY(!c.isBeingEdited());
}

void TestSettingsChanges::mainWindowRepaintsItsPageStyle()
{
    MainWindowFixture fixture;
    makeSmallDatabase(fixture.databasePath(), {QStringLiteral("1|1|1|In the beginning God created the heaven")});
    frmMain* w = fixture.load();
    QVERIFY(w);
    // Kept to prove that the page was not red already; otherwise the checks after the commit would
    // pass without any repaint.
    const QColor before = w->txtMain->palette().color(QPalette::Text);
    DisplaySettings next = appState().Display;
    next.MainColor = QStringLiteral("255"); // red
    // The colours are decimal numbers with red in the lowest byte: 255 is red alone, 65535 is 255
    // + 255 * 256, red and green together, hence the yellow expected below.
    next.BackColor = QStringLiteral("65535");
    QVERIFY(QColor(Qt::red) != before);

    settingsChanges().commit(next);

    QCOMPARE(w->txtMain->palette().color(QPalette::Text), QColor(Qt::red));
    QCOMPARE(w->txtMain->palette().color(QPalette::Base), QColor(Qt::yellow));
    QTextCursor first(w->txtMain->document());
    // charFormat() describes the character before the cursor, so the cursor steps past the first
    // one. This checks the colour stored in the text itself, which the palette does not show.
    first.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(first.charFormat().foreground().color(), QColor(Qt::red));
}

QTEST_MAIN(TestSettingsChanges)
#include "TestSettingsChanges.moc"
