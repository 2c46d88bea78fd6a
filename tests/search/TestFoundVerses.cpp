/*
 * Runs searches through the query dialog, the quick find and the advanced find, then compares the
 * verses kept in the session's Found list with a separate count. That list is the shared state:
 * the status line, the Found Verses window and its filter are all checked against it. The helpers
 * below give the independent side, either by reading the verse text directly or by reading the
 * rows of the shared cursor. Searches have to finish before the list is read, which is why
 * runQuery() waits for its dialog to go.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "main/Wiring.h"
#include "reader/PageView.h"
#include "reader/PlaceKeeper.h"
#include "reader/frmMain.h"
#include "search/QuickFind.h"
#include "search/frmFoundVerses.h"
#include "search/frmHolyTextFind.h"
#include "search/frmQuery.h"
#include "store/Database.h"
#include "store/VerseFields.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <vector>

namespace {

// The IDs of the verses of the database read whose text holds every one (`all`) or any one of
// `words` as typed, case ignored, in books `firstBook` and after: found without the verse store's
// Like, so that the count is checked against another reading of the text.
std::vector<qint64> versesHolding(const QStringList& words, bool all, int firstBook = 1)
{
    std::vector<qint64> ids;
    // A recordset of its own keeps this reading from moving the shared cursor that the window
    // shows.
    std::unique_ptr<Recordset> rs = testSession().VerseDatabase()->openRecordset(VerseTable);
    for (rs->moveFirst(); rs->onRow(); rs->moveNext()) {
        if (rs->field(VerseField::Book).integer < firstBook)
            continue;
        const QString body = rs->field(VerseField::Body).toString();
        // A word adds at most one however often it occurs, so the sum is the number of different
        // words held. For "love" and "faith", a verse with "love" twice gives 1: enough for any
        // one, but not for all, which needs 2.
        int holds = 0;
        for (const QString& word : words)
            holds += body.contains(word, Qt::CaseInsensitive) ? 1 : 0;
        if (all ? holds == int(words.size()) : holds > 0)
            ids.push_back(rs->field(VerseField::ID).integer);
    }
    return ids;
}

std::vector<qint64> foundIds()
{
    std::vector<qint64> ids;
    for (const FoundVerse& v : testSession().Found.verses())
        ids.push_back(v.id);
    return ids;
}

// The IDs of every row of the shared cursor; it is left on its first row.
std::vector<qint64> cursorIds()
{
    std::vector<qint64> ids;
    Recordset& rs = *testSession().CurrentRecordset();
    for (rs.moveFirst(); rs.onRow(); rs.moveNext())
        ids.push_back(rs.field(VerseField::ID).integer);
    // The loop ends past the last row, where there is no current verse. Callers read currentId()
    // straight afterwards, so the cursor must be back on a row.
    rs.moveFirst();
    return ids;
}

QString expectedCount(size_t count)
{
    // Three wordings depend on the count: 0 gives "No verses found", 1 the singular, and 2 "2
    // verses found".
    if (count == 0)
        return QStringLiteral("No verses found");
    return count == 1 ? QStringLiteral("1 verse found") : QStringLiteral("%1 verses found").arg(count);
}

} // namespace

// What the last search found: its count in the main window's status line for the query, the
// advanced find and the quick find, and the Found Verses window with its list, filter, going to a
// verse, following new searches and another translation.
class TestFoundVerses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void countsTheQuery_data();
    void countsTheQuery();
    void countsTheQuickFind_data();
    void countsTheQuickFind();
    void countsTheAdvancedFind();

    void listsTheFoundVerses();
    void filter_data();
    void filter();
    void goesToTheVerse();
    void followsANewSearch();
    void findsTheVersesAgainInAnotherTranslation_data();
    void findsTheVersesAgainInAnotherTranslation();
    void remembersItsPlaceAndSize();

private:
    void runQuery(const QStringList& texts, const QString& joiner);
    QString statusLine() const;
    frmFoundVerses* openWindow();

    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* w = nullptr;
};

void TestFoundVerses::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    copyKjvDatabase(m_fixture->folder());
    w = m_fixture->load();
    QVERIFY(w);
    installCommands(*w);
    // Empties the recorded messages after loading, so that a test which counts them sees only its
    // own.
    m_fixture->platform().messages.clear();
}

void TestFoundVerses::cleanup()
{
    w = nullptr;
    m_fixture.reset();
}

void TestFoundVerses::runQuery(const QStringList& texts, const QString& joiner)
{
    frmQuery* d = frmQuery::open(*w);
    QVERIFY(d);
    // All seven boxes are written, the unused ones with an empty text, so that nothing already in
    // the dialog can join the search.
    for (int i = 0; i < 7; ++i)
        d->txtQuery[i]->setText(i < texts.size() ? texts.at(i) : QString());
    // The six joiners stand between the seven boxes and all get the same choice. Any joiner other
    // than "AND" selects index 1.
    for (int i = 0; i < 6; ++i)
        d->cboAndOr[i]->setCurrentIndex(joiner == QLatin1String("AND") ? 0 : 1);
    d->cmdQuery[frmQuery::OK]->click();
    // Waits while events are handled until the dialog is gone, so callers read the result of a
    // finished query.
    QTRY_VERIFY(!frmQuery::current());
}

QString TestFoundVerses::statusLine() const
{
    const QLabel* line = w->findChild<QLabel*>(QStringLiteral("lblFound"));
    // A missing label gives a text that no expected count equals, so the comparison fails with a
    // readable message instead of a null pointer being followed.
    return line ? line->text() : QStringLiteral("<no status line>");
}

frmFoundVerses* TestFoundVerses::openWindow()
{
    w->runCommand(MainCommand::FoundVerses);
    // Null when the command opened no window, so callers check the pointer first. The search
    // covers only children of the main window.
    return w->findChild<frmFoundVerses*>();
}

void TestFoundVerses::countsTheQuery_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("joiner");
    // Whether the texts are literal (no Like pattern character): the verses are then also
    // counted by reading the text.
    QTest::addColumn<bool>("literal");

    QTest::newRow("one word") << QStringList{"love"} << "OR" << true;
    QTest::newRow("two words, AND") << QStringList{"love", "faith"} << "AND" << true;
    QTest::newRow("two words, OR") << QStringList{"love", "faith"} << "OR" << true;
    QTest::newRow("none found") << QStringList{"xyzzy"} << "OR" << true;
    // Apostrophe and double quote also delimit strings in SQL, yet here they must be matched as
    // ordinary characters of the text.
    QTest::newRow("apostrophe") << QStringList{"Lord's house"} << "OR" << true;
    QTest::newRow("double quote") << QStringList{"said \"go"} << "OR" << true;
    QTest::newRow("star") << QStringList{"lo*ve"} << "OR" << false;
    QTest::newRow("question mark") << QStringList{"l?ve"} << "OR" << false;
    QTest::newRow("set") << QStringList{"[gl]ove"} << "OR" << false;
}

void TestFoundVerses::countsTheQuery()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, joiner);
    QFETCH(bool, literal);
    ReaderSession& s = testSession();
    runQuery(texts, joiner);

    // The query's verses are the rows found; none found leaves every verse shown.
    const std::vector<qint64> found = s.QueryActive ? cursorIds() : std::vector<qint64>{};
    // The vectors are compared element by element, so the order of the verses has to agree as well
    // as the set of them. Pattern rows skip this and are checked only against the cursor.
    if (literal)
        QCOMPARE(found, versesHolding(texts, joiner == QLatin1String("AND")));
    QCOMPARE(foundIds(), found);
    QCOMPARE(statusLine(), expectedCount(found.size()));
    // The words kept with the result stay in the order of the dialog's boxes and exactly as typed,
    // patterns included.
    for (int i = 0; i < int(texts.size()); ++i)
        QCOMPARE(s.Found.words()[size_t(i)], texts.at(i));
}

void TestFoundVerses::countsTheQuickFind_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("literal");
    QTest::addColumn<bool>("inQuery"); // within the verses of a query for "God"

    QTest::newRow("one word") << "love" << true << false;
    QTest::newRow("two words") << "my beloved" << true << false;
    QTest::newRow("none found") << "xyzzy" << true << false;
    QTest::newRow("apostrophe") << "Lord's" << true << false;
    QTest::newRow("pattern") << "lo?e" << false << false;
    QTest::newRow("within a query") << "love" << true << true;
}

void TestFoundVerses::countsTheQuickFind()
{
    QFETCH(QString, text);
    QFETCH(bool, literal);
    QFETCH(bool, inQuery);
    ReaderSession& s = testSession();
    // Must come before the cursor is read below, because the query is what narrows it to the
    // verses with "God".
    if (inQuery)
        runQuery({QStringLiteral("God")}, QStringLiteral("OR"));
    const std::vector<qint64> shown = cursorIds();
    // Read after cursorIds(), which moves the cursor to its first row. This is the verse the find
    // starts from and must stay on if it finds nothing.
    const qint64 before = *s.currentId();
    w->txtFind->setText(text);
    FindNextButton(*w);

    // Every verse of the cursor that the find meets, whichever way it steps from here.
    std::vector<qint64> expected;
    if (literal) {
        // versesHolding() reads the whole Bible, so its result is cut down to the verses the
        // cursor showed before the find. The binary search relies on those IDs being in ascending
        // order.
        for (const qint64 id : versesHolding({text}, true))
            if (std::binary_search(shown.begin(), shown.end(), id))
                expected.push_back(id);
    } else {
        // A plain text search cannot match a pattern, so "lo?e" is run as the query '*lo?e*' and
        // its rows are counted. This reads the whole table, which fits because the pattern row is
        // not set within a query.
        s.runQuery(QStringLiteral("SELECT * FROM tblMain WHERE Body like '*%1*'").arg(text));
        expected = cursorIds();
    }
    QCOMPARE(foundIds(), expected);
    QCOMPARE(statusLine(), expectedCount(expected.size()));
    if (expected.empty())
        QCOMPARE(*s.currentId(), before);
}

void TestFoundVerses::countsTheAdvancedFind()
{
    w->cmdMain[int(MainCommand::AdvancedFind)]->click();
    frmHolyTextFind* find = w->findChild<frmHolyTextFind*>();
    QVERIFY(find);
    find->txtFind[0]->setText(QStringLiteral("love"));
    find->txtFind[1]->setText(QStringLiteral("faith"));
    find->cboAndOr[0]->setCurrentText(QStringLiteral("AND"));
    find->cboScope->setCurrentIndex(1); // the New Testament
    find->cmdHolyTextFind[frmHolyTextFind::FindFirst]->click();

    // Book 40 is Matthew, so counting from it matches the New Testament scope chosen above.
    const std::vector<qint64> expected = versesHolding({QStringLiteral("love"), QStringLiteral("faith")}, true, 40);
    // With a single match the first verse would also be the last, and the final check would not
    // show that Find First goes to the first.
    QVERIFY(expected.size() > 1);
    QCOMPARE(foundIds(), expected);
    QCOMPARE(statusLine(), expectedCount(expected.size()));
    QCOMPARE(*testSession().currentId(), expected.front());
}

void TestFoundVerses::listsTheFoundVerses()
{
    runQuery({QStringLiteral("love")}, QStringLiteral("OR"));
    frmFoundVerses* f = openWindow();
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowExposed(f));
    FoundVerseListModel* m = f->model();
    const std::vector<qint64> ids = foundIds();
    QCOMPARE(m->rowCount(), int(ids.size()));
    QCOMPARE(f->windowTitle(), QStringLiteral("Found Verses - %1 verses").arg(ids.size()));
    QCOMPARE(f->lblCount->text(), QStringLiteral("%1 verses found for: love").arg(ids.size()));
    // The first row, one further down and the last; the list must hold at least ten verses for
    // this.
    for (const int row : {0, 9, int(ids.size()) - 1}) {
        QCOMPARE(m->data(m->index(row, FoundVerseListModel::Reference)).toString(), referenceOfId(int(ids[row])));
        // The expected text is the verse's line on the page with the reference cut off its front.
        QCOMPARE(m->data(m->index(row, FoundVerseListModel::Text)).toString(),
                 pageLineOfId(int(ids[row])).mid(referenceOfId(int(ids[row])).size()));
    }
    // "love" in its query style, wherever the text holds it, whatever its case.
    const QString text = QStringLiteral("Love is patient; they LOVED and loved.");
    // The matches start at 0, 22 and 32. Each is 4 long although two of the words are "LOVED" and
    // "loved", because only the letters searched for are marked.
    const QList<QTextLayout::FormatRange> ranges = m->wordRanges(text);
    QCOMPARE(ranges.size(), 3);
    QCOMPARE(ranges.at(0).start, 0);
    QCOMPARE(ranges.at(1).start, text.indexOf(QStringLiteral("LOVE")));
    QCOMPARE(ranges.at(2).start, text.lastIndexOf(QStringLiteral("love")));
    for (const QTextLayout::FormatRange& r : ranges) {
        QCOMPARE(r.length, 4);
        // Style 0 belongs to the first query box, where runQuery() put "love".
        QCOMPARE(r.format.foreground(), queryStyle(0).foreground());
    }
    // One window at a time.
    QCOMPARE(openWindow(), f);
    QCOMPARE(w->findChildren<frmFoundVerses*>().size(), 1);
}

void TestFoundVerses::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("everyRowHolds"); // in its reference or text, case ignored

    QTest::newRow("a book, in another case") << "JOHN I"
                                             << "John I";
    QTest::newRow("a reference") << "john 3:"
                                 << "John 3:";
    QTest::newRow("a word of the text") << "CHARITY"
                                        << "charity";
    // No row is left, so the check of the rows never runs and the second text is not used.
    QTest::newRow("nothing holds it") << "xyzzy"
                                      << "";
}

void TestFoundVerses::filter()
{
    QFETCH(QString, filter);
    QFETCH(QString, everyRowHolds);
    runQuery({QStringLiteral("love")}, QStringLiteral("OR"));
    frmFoundVerses* f = openWindow();
    QVERIFY(f);
    const int total = f->model()->rowCount();
    QTest::keyClicks(f->txtFilter, filter);
    FoundVerseListModel* m = f->model();
    int expected = 0;
    // The session's list keeps all the verses while the window filters, so the expected number can
    // be counted from it after typing.
    for (const FoundVerse& v : testSession().Found.verses()) {
        // Reference and text are joined by a space in the same way as the two columns below, so a
        // filter may match in either.
        const QString line = referenceOfId(int(v.id)) + QLatin1Char(' ') + v.text;
        expected += line.contains(filter, Qt::CaseInsensitive) ? 1 : 0;
    }
    QCOMPARE(m->rowCount(), expected);
    for (int row = 0; row < m->rowCount(); ++row) {
        const QString line =
            m->data(m->index(row, 0)).toString() + QLatin1Char(' ') + m->data(m->index(row, 1)).toString();
        QVERIFY2(line.contains(everyRowHolds, Qt::CaseInsensitive), qPrintable(line));
    }
    QCOMPARE(f->cmdGoTo->isEnabled(), expected > 0);
    // The title names both numbers only while the filter hides something.
    if (expected < total)
        QCOMPARE(f->windowTitle(), QStringLiteral("Found Verses - %1 of %2 verses").arg(expected).arg(total));
    f->txtFilter->clear();
    QCOMPARE(m->rowCount(), total);
}

void TestFoundVerses::goesToTheVerse()
{
    ReaderSession& s = testSession();
    w->places().start();
    runQuery({QStringLiteral("love")}, QStringLiteral("OR"));
    // The query's first verse is the page that the first go leaves, and so the last one that Back
    // reaches below.
    const qint64 first = *s.currentId();
    frmFoundVerses* f = openWindow();
    QVERIFY(f);
    const std::vector<qint64> ids = foundIds();
    f->lstVerses->setFocus();
    // Row 9 is the tenth verse, and with no filter set the rows run parallel to ids.
    f->lstVerses->setCurrentIndex(f->model()->index(9, 0));
    QTest::keyClick(f->lstVerses, Qt::Key_Return);
    QCOMPARE(*s.currentId(), ids[9]);
    QVERIFY(s.QueryActive); // within the query's verses
    QVERIFY2(w->windowTitle().contains(referenceOfId(int(ids[9]))), qPrintable(w->windowTitle()));

    // Enter in the filter box goes too.
    QTest::keyClicks(f->txtFilter, QStringLiteral("Revelation"));
    QTest::keyClick(f->txtFilter, Qt::Key_Return);
    const qint64 revelation = *s.currentId();
    // "Revelation" has ten letters, so this compares the book name and leaves chapter and verse
    // open.
    QCOMPARE(referenceOfId(int(revelation)).left(10), QStringLiteral("Revelation"));

    // Each go is a jump: Back returns through them.
    w->runCommand(MainCommand::Back);
    QCOMPARE(*s.currentId(), ids[9]);
    // The places visited are first, ids[9] and the Revelation verse. One Back gives ids[9], the
    // second gives first, and one Forward returns to ids[9].
    w->runCommand(MainCommand::Back);
    QCOMPARE(*s.currentId(), first);
    w->runCommand(MainCommand::Forward);
    QCOMPARE(*s.currentId(), ids[9]);

    // Outside the query's verses the main window shows the whole Bible to reach the verse.
    w->UnQuery();
    // Setting the index sends no activated signal, so the testament is applied by a direct call.
    // John lies outside testament 1, which forces the go below to widen what is shown.
    w->cmbTestament->setCurrentIndex(1);
    w->ChooseTestament(1);
    f->txtFilter->clear();
    QTest::keyClicks(f->txtFilter, QStringLiteral("John 3:16"));
    QCOMPARE(f->model()->rowCount(), 1);
    // The test chooses no row itself: with one row left by the filter, the go must work on that
    // one.
    QVERIFY(f->goToSelected());
    QCOMPARE(referenceOfId(int(*s.currentId())), QStringLiteral("John 3:16"));

    // And a double-click on a row.
    f->txtFilter->clear();
    f->lstVerses->scrollToTop();
    // The row's rectangle is in viewport coordinates and is only of use while the row is in view,
    // hence the scroll to the top and the clicks sent to the viewport.
    const QRect row = f->lstVerses->visualRect(f->model()->index(2, FoundVerseListModel::Text));
    // An item view accepts a double-click only on the item pressed before it, so a single click
    // goes first.
    QTest::mouseClick(f->lstVerses->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(f->lstVerses->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(*s.currentId(), ids[2]);
}

void TestFoundVerses::followsANewSearch()
{
    runQuery({QStringLiteral("love")}, QStringLiteral("OR"));
    frmFoundVerses* f = openWindow();
    QVERIFY(f);
    // Without this the quick find would run within the verses of the "love" query, while the
    // expected count is taken over the whole Bible.
    w->UnQuery();
    w->txtFind->setText(QStringLiteral("charity"));
    FindNextButton(*w);
    const std::vector<qint64> charity = versesHolding({QStringLiteral("charity")}, true);
    QCOMPARE(f->model()->rowCount(), int(charity.size()));
    QCOMPARE(f->lblCount->text(), QStringLiteral("%1 verses found for: charity").arg(charity.size()));
    QCOMPARE(statusLine(), expectedCount(charity.size()));

    // Find Next through the same verses finds the same: the row chosen stays.
    f->lstVerses->setCurrentIndex(f->model()->index(5, 0));
    FindNextButton(*w);
    QCOMPARE(f->lstVerses->currentIndex().row(), 5);
}

void TestFoundVerses::findsTheVersesAgainInAnotherTranslation_data()
{
    QTest::addColumn<bool>("openBefore"); // the window open (its verses read) before the switch
    QTest::newRow("window open") << true;
    QTest::newRow("window opened after the switch") << false;
}

void TestFoundVerses::findsTheVersesAgainInAnotherTranslation()
{
    QFETCH(bool, openBefore);
    ReaderSession& s = testSession();
    runQuery({QStringLiteral("loved")}, QStringLiteral("OR"));
    // Kept from before the switch, to show afterwards that no verse has dropped out of the list.
    const int total = s.Found.count();
    QVERIFY(total > 2);
    frmFoundVerses* f = openBefore ? openWindow() : nullptr;
    // Another Bible with John 3:16 under another ID and few other verses.
    const QString other = m_fixture->folder() + QStringLiteral("other.mdb");
    // John 3:16 is the third verse here and IDs start at 2, so its ID is 4. The ID from the KJV is
    // of no use in this Bible, and the verse can only be found again by its reference.
    makeSmallDatabase(other, {QStringLiteral("1|1|1|In the beginning"), QStringLiteral("43|3|15|Whoever believes"),
                              QStringLiteral("43|3|16|For God loved the world so much")});
    s.switchDatabase(Database::open(other), 1, 1, 1);
    if (!f)
        f = openWindow();
    QVERIFY(f);

    FoundVerseListModel* m = f->model();
    QCOMPARE(m->rowCount(), total); // every verse stays, named by its reference
    QTest::keyClicks(f->txtFilter, QStringLiteral("John 3:16"));
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("For God loved the world so much"));
    QVERIFY(f->goToSelected());
    QCOMPARE(*s.currentId(), 4);

    // A verse that this Bible lacks is shown as missing and named when it is chosen.
    f->txtFilter->clear();
    // The first verse found is none of the three that the small Bible holds.
    f->lstVerses->setCurrentIndex(m->index(0, 0));
    const QString reference = m->data(m->index(0, 0)).toString();
    QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("(not in this Bible)"));
    m_fixture->platform().messages.clear();
    QVERIFY(!f->goToSelected());
    QCOMPARE(m_fixture->platform().messages.size(), 1);
    QCOMPARE(m_fixture->platform().messages.first().text, QStringLiteral("This Bible has no verse %1.").arg(reference));
    // The failed go leaves the page on John 3:16, where the go before it had put it.
    QCOMPARE(*s.currentId(), 4);
}

void TestFoundVerses::remembersItsPlaceAndSize()
{
    frmFoundVerses* f = openWindow();
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QCOMPARE(f->lblCount->text(),
             QStringLiteral("No search yet: run a query, an advanced find or a find from the main window."));
    const QRect place(120, 90, 600, 420);
    f->setGeometry(place);
    f->close();
    // The window must be gone before the next openWindow(), which would otherwise find the closing
    // one as a child.
    QTRY_VERIFY(!w->findChild<frmFoundVerses*>());
    // The place is stored as left, top, width and height at 15 units a pixel: 120, 90, 600 and 420
    // become 1800, 1350, 9000 and 6300.
    QCOMPARE(appState().Settings.FoundVersesPlace, QStringLiteral("1800,1350,9000,6300"));

    f = openWindow();
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QCOMPARE(f->geometry(), place);

    // A place that no screen shows is brought back onto one; a damaged one is left aside.
    f->close();
    QTRY_VERIFY(!w->findChild<frmFoundVerses*>());
    // At 15 units a pixel this is 6000 pixels left of and above the origin, with the same 600 by
    // 420 size. Only the position has to change.
    appState().Settings.FoundVersesPlace = QStringLiteral("-90000,-90000,9000,6300");
    f = openWindow();
    QVERIFY(f);
    // Some overlap with the whole desktop is enough here; the exact position is left open.
    QVERIFY(QGuiApplication::primaryScreen()->virtualGeometry().intersects(f->geometry()));
    QCOMPARE(f->size(), place.size());
    f->close();
    QTRY_VERIFY(!w->findChild<frmFoundVerses*>());
    // Three parts instead of four, and one of them not a number. The window must still open with a
    // usable size, whatever that size is.
    appState().Settings.FoundVersesPlace = QStringLiteral("12,x,9000");
    f = openWindow();
    QVERIFY(f);
    QVERIFY(f->width() > 0 && f->height() > 0);
}

QTEST_MAIN(TestFoundVerses)
#include "TestFoundVerses.moc"
