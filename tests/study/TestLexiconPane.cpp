// The King James words in the Study window with their Strong's numbers: a click on a tagged word
// shows its lexicon entry in the lexicon pane (or how to import a lexicon when there is none),
// the pane finds every verse with the number and shows them as a query of the main window, and
// the toggles show the numbers and the words of Christ in red in the Study window only.

#include "Fixtures.h"
#include "MainWindowFixture.h"
#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/SettingsStore.h"
#include "reader/frmMain.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StrongsWords.h"
#include "study/LexiconPane.h"
#include "study/StrongsText.h"
#include "study/StudyCommands.h"
#include "study/frmStudy.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolTip>

#include <sqlite3.h>

namespace {

// A lexicon of two Greek entries and one Hebrew entry, as lectoria-import lays one out.
void makeLexicon(const QString& path, const char* module, const QByteArray& rows)
{
    // The caller supplies the INSERT statements for tblLexicon in `rows`. They run after the table
    // is made, in the same call, so one bad statement fails the whole database.
    const QByteArray sql =
        "CREATE TABLE tblWork(Kind TEXT NOT NULL, Module TEXT, Name TEXT, Language TEXT, Source TEXT, Licence TEXT);"
        "INSERT INTO tblWork VALUES('lexicon', '" +
        QByteArray(module) +
        "', 'Test lexicon', 'en', 'test', '');"
        "CREATE TABLE tblLexicon(Key TEXT PRIMARY KEY, ModuleKey TEXT, Headword TEXT, Transliteration TEXT, "
        "Pronunciation TEXT, Definition TEXT, Usage TEXT);" +
        rows;
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    // The text is copied before it is freed, and the connection is closed before the check that
    // may return.
    const QByteArray message = error ? QByteArray(error) : QByteArray();
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(code == SQLITE_OK, message.constData());
}

// Where `text` begins in the Study window's verses, from `from`; -1 when it is not there.
int placeOf(const frmStudy& w, const QString& text, int from = 0)
{
    return int(w.txtStudy->document()->toPlainText().indexOf(text, from));
}

// The format of the character that begins at `position`. QTextCursor::charFormat() gives the
// format of the character before the cursor, hence the step of one: for a word at 10 the cursor
// stands at 11.
QTextCharFormat formatAt(const frmStudy& w, int position)
{
    QTextCursor c(w.txtStudy->document());
    c.setPosition(position + 1);
    return c.charFormat();
}

} // namespace

class TestLexiconPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void clickOnTaggedWordShowsItsEntry();
    void withoutLexiconThePaneSaysHowToImportOne();
    void everyVerseWithNumber_data();
    void everyVerseWithNumber();
    void showAsQueryPutsTheVersesInQueryMode();
    void togglesShowNumbersAndRedInTheStudyWindowOnly();

private:
    void openAt(int book, int chapter, int verse, const QString& shown = QStringLiteral("so loved the world"));
    std::unique_ptr<MainWindowFixture> m_fixture;
    // Set by openAt() and not owned here; cleanup() clears it before the fixture goes, so it does
    // not outlive the windows.
    frmStudy* w = nullptr;
};

void TestLexiconPane::init()
{
    // The verse database and both lexicons are put in the folder before the main window loads and
    // before the study commands are registered. The paths are joined without a slash, so folder()
    // has to end in one.
    m_fixture = std::make_unique<MainWindowFixture>();
    const QString folder = m_fixture->folder();
    copyKjvDatabase(folder);
    QDir(folder).mkpath(QStringLiteral("lexicons"));
    makeLexicon(folder + QStringLiteral("lexicons/greek.sqlite"), "StrongsGreek",
                "INSERT INTO tblLexicon VALUES('G25', '00025', 'ἀγαπάω', 'agapáō', 'ag-ap-ah''-o', "
                "'<p>perhaps from <a href=\"strongs:G26\">G26</a>; to love (in a social or moral sense)</p>', "
                "'(be-)love(-ed)');"
                "INSERT INTO tblLexicon VALUES('G26', '00026', 'ἀγάπη', 'agápē', 'ag-ah''-pay', "
                "'<p>love, i.e. affection or benevolence</p>', 'charity, dear, love');");
    makeLexicon(folder + QStringLiteral("lexicons/hebrew.sqlite"), "StrongsHebrew",
                "INSERT INTO tblLexicon VALUES('H430', '00430', 'אֱלֹהִים', 'ʼĕlôhîym', 'el-o-heem''', "
                "'<p>gods in the ordinary sense</p>', 'angels, God, gods');");
    QVERIFY(m_fixture->load());
    appState().Settings.DataPath = folder;
    appState().VersesPerPage = 3;
    registerStudy(*m_fixture->window());
}

void TestLexiconPane::cleanup()
{
    w = nullptr;
    m_fixture.reset();
}

// Moves the session first and opens the Study window after, then waits until `shown` appears among
// its verses, since the page may be filled later. The default text belongs to John 3:16; a test
// that opens another place passes words from that page.
void TestLexiconPane::openAt(int book, int chapter, int verse, const QString& shown)
{
    QVERIFY(m_fixture->session().goToReference(book, chapter, verse));
    m_fixture->window()->runCommand(MainCommand::Study);
    w = openStudy();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    w->resize(900, 700);
    QTRY_VERIFY(placeOf(*w, shown) >= 0);
}

void TestLexiconPane::clickOnTaggedWordShowsItsEntry()
{
    openAt(43, 3, 16);
    // The lexicon's tab comes with the first word clicked.
    const auto lexiconTabs = [this] {
        int n = 0;
        for (int i = 0; i < w->tabPanes->count(); ++i)
            n += w->tabPanes->tabText(i) == QStringLiteral("Lexicon") ? 1 : 0;
        return n;
    };
    QCOMPARE(lexiconTabs(), 0);
    const int at = placeOf(*w, QStringLiteral("loved"));
    QCOMPARE(formatAt(*w, at).anchorHref(), QStringLiteral("strongs:G25"));

    // A click on the word, as the mouse gives it.
    QTextCursor c(w->txtStudy->document());
    // Two characters into "loved", so that the point taken from the cursor falls inside the link
    // and not on its edge.
    c.setPosition(at + 2);
    w->txtStudy->setTextCursor(c);
    // A click needs a point that is on view. cursorRect() answers in the coordinates of the
    // viewport, the same that anchorAt() and the click use.
    w->txtStudy->ensureCursorVisible();
    const QPoint point = w->txtStudy->cursorRect(c).center();
    // Makes sure that the point is on the word before clicking, so that a miss shows up here and
    // not as a lexicon that never opens.
    QCOMPARE(w->txtStudy->anchorAt(point), QStringLiteral("strongs:G25"));
    QTest::mouseClick(w->txtStudy->viewport(), Qt::LeftButton, {}, point);

    QTRY_COMPARE(lexiconTabs(), 1);
    LexiconPane* pane = w->lexiconPane();
    QCOMPARE(w->tabPanes->currentWidget(), pane);
    QCOMPARE(pane->number(), QStringLiteral("G25"));
    const QString text = pane->txtLexicon->toPlainText();
    for (const char* part :
         {"ἀγαπάω", "agapáō", "ag-ap-ah'-o", "to love (in a social or moral sense)", "(be-)love(-ed)"})
        QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    // The tip of the word: the number and its gloss.
    QHelpEvent help(QEvent::ToolTip, point, w->txtStudy->viewport()->mapToGlobal(point));
    // The event is sent directly, which spares the test from resting the mouse on the word until
    // Qt's own delay has passed.
    QApplication::sendEvent(w->txtStudy->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // The tip joins the number, the transliteration and the definition, with the markup gone: the
    // link around G26 is left as plain text.
    QCOMPARE(QToolTip::text(), QStringLiteral("G25: agapáō, perhaps from G26; to love (in a social or moral sense)"));

    // A link of the entry shows the entry it names; a Hebrew number the Hebrew lexicon's, right to left.
    pane->showNumbers({QStringLiteral("H430")});
    QVERIFY(pane->txtLexicon->toPlainText().contains(QStringLiteral("אֱלֹהִים")));
    QCOMPARE(pane->txtLexicon->document()->firstBlock().textDirection(), Qt::RightToLeft);
    // Neither lexicon holds G9999. The pane then names the number it looked for, a different
    // message from the one for having no lexicon at all.
    pane->showNumbers({QStringLiteral("G9999")});
    QVERIFY(
        pane->txtLexicon->toPlainText().contains(QStringLiteral("No lexicon imported here has an entry for G9999")));
}

void TestLexiconPane::withoutLexiconThePaneSaysHowToImportOne()
{
    // init() has put two lexicons there, so they are removed before the Study window opens.
    QVERIFY(QDir(m_fixture->folder() + QStringLiteral("lexicons")).removeRecursively());
    openAt(43, 3, 16);
    w->showLexicon({QStringLiteral("G25")});
    QVERIFY(w->tabPanes->isVisible());
    const QString text = w->lexiconPane()->txtLexicon->toPlainText();
    QVERIFY(text.contains(QStringLiteral("No Strong's lexicon has been imported")));
    QVERIFY(text.contains(QStringLiteral("Import Bible...")));
    QVERIFY(text.contains(QStringLiteral("lectoria-import --sword StrongsGreek")));
    // Without a lexicon the gloss is an empty string, not a message.
    QCOMPARE(w->lexiconPane()->gloss(QStringLiteral("G25")), QString());
}

void TestLexiconPane::everyVerseWithNumber_data()
{
    // The counts and first verses belong to the King James database that init() copies, and change
    // if its tagging does.
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::newRow("G26, love") << "G26" << 106 << "Matthew 24:12  the love";
    QTest::newRow("H430, God") << "H430" << 2249 << "Genesis 1:1  God";
    // A number that no verse has gives a count of 0, and the list of verses stays hidden.
    QTest::newRow("not carried") << "G99999" << 0 << "";
}

void TestLexiconPane::everyVerseWithNumber()
{
    QFETCH(QString, number);
    QFETCH(int, count);
    QFETCH(QString, first);
    openAt(43, 3, 16);
    w->showLexicon({number});
    LexiconPane* pane = w->lexiconPane();
    pane->btnFindVerses->click();
    QCOMPARE(int(pane->verses().size()), count);
    const strongs::Words words(*m_fixture->session().VerseDatabase());
    // The same count is read again straight from the session's database, so the pane is compared
    // with the data as well as with the fixed figure.
    QCOMPARE(int(words.versesWith(number).size()), count);
    QCOMPARE(pane->lblVerses->text(), QStringLiteral("%1 verses with %2").arg(count).arg(number));
    // isVisibleTo() tells whether the list would show if the pane did, so the answer does not
    // depend on the windows around it.
    QCOMPARE(pane->lstVerses->isVisibleTo(pane), count > 0);
    if (count > 0) {
        QCOMPARE(pane->lstVerses->model()->index(0, 0).data().toString(), first);
        // Enter on a verse shows it in the main window.
        const QModelIndex last = pane->lstVerses->model()->index(count - 1, 0);
        // The last verse is taken because the session stands elsewhere, at John 3:16 or where the
        // search left it; the key press has to move it.
        pane->lstVerses->setCurrentIndex(last);
        QTest::keyClick(pane->lstVerses, Qt::Key_Return);
        QCOMPARE(m_fixture->session().currentId().value_or(0), pane->verses().back().id);
    }
}

void TestLexiconPane::showAsQueryPutsTheVersesInQueryMode()
{
    openAt(43, 3, 16);
    w->showLexicon({QStringLiteral("G26")});
    LexiconPane* pane = w->lexiconPane();
    pane->btnShowAsQuery->click(); // finds the verses first
    ReaderSession& s = m_fixture->session();
    QVERIFY(s.QueryActive);
    QCOMPARE(s.CurrentRecordset()->recordCount(), 106);
    QCOMPARE(int(pane->verses().size()), 106);
    QCOMPARE(s.HighlightWords[0], QStringLiteral("love"));
    // Only the first word has a fixed place, "love"; "charity" may come second or third.
    QVERIFY(s.HighlightWords[1] == QStringLiteral("charity") || s.HighlightWords[2] == QStringLiteral("charity"));
    QVERIFY(!s.QuerySql.contains(QLatin1Char('\'')));
    QCOMPARE(s.currentId().value_or(0), pane->verses().front().id);
    QTRY_COMPARE(m_fixture->window()->windowTitle(), QStringLiteral("Lectoria [Matthew 24:12] "));
    // The Study window follows the query too: its first row becomes the first verse found.
    QTRY_COMPARE(w->page().referenceTexts.front(), QStringLiteral("Matthew 24:12"));
    // The query words coloured on the page as for any query; UnQuery ends it.
    m_fixture->window()->UnQuery();
    QVERIFY(!s.QueryActive);
    // More than 31,000 records means that the whole Bible is back in place of the 106 verses.
    QVERIFY(s.CurrentRecordset()->recordCount() > 31000);
}

void TestLexiconPane::togglesShowNumbersAndRedInTheStudyWindowOnly()
{
    openAt(43, 3, 21, QStringLiteral("disciples")); // the last verse of the words to Nicodemus, then the narrative
    // Taken before either box is clicked, to show at the end that the main window's page has not
    // changed.
    const QStringList mainPage = pageLines(*m_fixture->window());
    // A thin space, U+2009, joins a word to its number, so its absence shows that no numbers are
    // displayed yet.
    QVERIFY(placeOf(*w, QString(QChar(0x2009))) < 0);
    const int spoken = placeOf(*w, QStringLiteral("truth"));
    const int told = placeOf(*w, QStringLiteral("disciples"));
    // "truth" is spoken by Christ and "disciples" stands in the narrative after it, so one page
    // has a word that is to turn red and one that is not.
    QVERIFY(spoken >= 0 && told > spoken);
    const QColor plain = formatAt(*w, told).foreground().color();
    QCOMPARE(formatAt(*w, spoken).foreground().color(), plain);

    w->strongs->chkStrongsNumbers->click();
    QTRY_VERIFY(placeOf(*w, QStringLiteral("truth") + QChar(0x2009) + QStringLiteral("G225")) >= 0);
    w->strongs->chkWordsOfChrist->click();
    // The place of the word is looked up again each time, because the numbers inserted into the
    // text move everything after them. The colour is compared with the plain one and not with a
    // particular red.
    QTRY_VERIFY(formatAt(*w, placeOf(*w, QStringLiteral("truth"))).foreground().color() != plain);
    QCOMPARE(formatAt(*w, placeOf(*w, QStringLiteral("disciples"))).foreground().color(), plain);
    QCOMPARE(pageLines(*m_fixture->window()), mainPage);

    // Kept in the settings: a Study window opened again shows them so.
    QCOMPARE(settingsStore().read(QStringLiteral("StudyStrongsNumbers"), {}), QStringLiteral("1"));
    QCOMPARE(settingsStore().read(QStringLiteral("StudyWordsOfChristRed"), {}), QStringLiteral("1"));
    w->close();
    // The closed window may go a little later, so the test waits for that; otherwise the command
    // below could bring back the old window instead of one that reads the settings.
    QTRY_VERIFY(!openStudy());
    m_fixture->window()->runCommand(MainCommand::Study);
    w = openStudy();
    QVERIFY(w->strongs->chkStrongsNumbers->isChecked() && w->strongs->chkWordsOfChrist->isChecked());
    QTRY_VERIFY(placeOf(*w, QStringLiteral("truth") + QChar(0x2009) + QStringLiteral("G225")) >= 0);
    w->strongs->chkStrongsNumbers->click();
    // Clicking the box again takes the numbers out of the text, which shows that the restored
    // state can still be switched.
    QTRY_VERIFY(placeOf(*w, QChar(0x2009) + QStringLiteral("G225")) < 0);
}

// Windows, clicks and tooltips need a full QApplication, so this test uses QTEST_MAIN.
QTEST_MAIN(TestLexiconPane)
#include "TestLexiconPane.moc"
