#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/ReaderSession.h"
#include "app/ReadingProgress.h"
#include "app/SettingsStore.h"
#include "main/Wiring.h"
#include "reader/frmMain.h"
#include "search/frmReadingPlan.h"
#include "store/Database.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The Reading Plan window on the real main window: a chapter marked read by paging to its end or
// by its tick, a chapter shown by a jump that Back returns from, and the progress kept by
// reference across a new start and another translation, or lost to garbage without harm.
class TestReadingPlanWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void marksAChapterReadOnPagingToItsEnd();
    void aJumpMarksOnlyAWholeChapter_data();
    void aJumpMarksOnlyAWholeChapter();
    void tickMarksAndUntickUnmarks();
    void keptAcrossANewStartAndAnotherTranslation();
    void garbageInTheKeyIsNoProgress();
    void oneWindowOpeningWhereItClosed();

private:
    // Starts the program on the folder's database and settings; `before` runs on the settings
    // store before the main window loads.
    void start(const std::function<void()>& before = {});
    frmReadingPlan* openNewTestamentPlan();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* w = nullptr;
};

void TestReadingPlanWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    copyKjvDatabase(m_dir->path() + QLatin1Char('/'));
    start();
}

void TestReadingPlanWindow::cleanup()
{
    w = nullptr;
    m_fixture.reset();
    m_dir.reset();
}

void TestReadingPlanWindow::start(const std::function<void()>& before)
{
    w = nullptr;
    m_fixture.reset();
    m_fixture = std::make_unique<MainWindowFixture>(m_dir->path() + QLatin1Char('/'));
    if (before)
        before();
    w = m_fixture->load();
    QVERIFY(w);
    installCommands(*w);
    m_fixture->platform().messages.clear();
}

frmReadingPlan* TestReadingPlanWindow::openNewTestamentPlan()
{
    w->runCommand(MainCommand::ReadingPlan);
    auto* f = w->findChild<frmReadingPlan*>();
    if (!f)
        return nullptr;
    f->cboPlan->setCurrentIndex(f->cboPlan->findData(int(ReadingPlan::Kind::NewTestament)));
    return f;
}

void TestReadingPlanWindow::marksAChapterReadOnPagingToItsEnd()
{
    ReaderSession& s = m_fixture->session();
    frmReadingPlan* f = openNewTestamentPlan();
    QVERIFY(f);
    QCOMPARE(f->dtStart->date(), QDate::currentDate());
    QCOMPARE(f->lstToday->count(), 2); // 260 chapters in 90 days: day 1 has two
    QCOMPARE(f->lstToday->item(0)->text(), QStringLiteral("Matthew 1"));
    QCOMPARE(f->lblProgress->text(), QStringLiteral("0 of 260 chapters read (0.0 %)"));

    // Enter on the chapter shows its first verse in the main window, a jump.
    f->lstToday->setCurrentRow(0);
    QTest::keyClick(f->lstToday, Qt::Key_Return);
    QCOMPARE(referenceOfId(currentId()), QStringLiteral("Matthew 1:1"));
    ReadingProgress& progress = *readingProgress();
    QVERIFY(!progress.isRead({40, 1}));

    // Matthew 1 has 25 verses and a page six: the 19th step shows its last verse.
    for (int i = 0; i < 18; ++i)
        QVERIFY(s.step(true));
    QVERIFY(!progress.isRead({40, 1}));
    QVERIFY(s.step(true));
    QCOMPARE(referenceOfId(currentId() + 5), QStringLiteral("Matthew 1:25")); // the page's last line
    QCOMPARE(pageLines(*w).last(), pageLineOfId(currentId() + 5).trimmed());
    QVERIFY(progress.isRead({40, 1}));
    QCOMPARE(f->lstToday->item(0)->checkState(), Qt::Checked);
    QCOMPARE(f->lstToday->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(f->prgPlan->value(), 1);
    QCOMPARE(f->lblProgress->text(), QStringLiteral("1 of 260 chapters read (0.4 %)"));
    QCOMPARE(f->lblSchedule->text(), QStringLiteral("On schedule."));

    // The jump to the chapter is kept: Back returns to the page before it.
    w->runCommand(MainCommand::Back);
    QCOMPARE(referenceOfId(currentId()), QStringLiteral("Genesis 1:1"));
}

void TestReadingPlanWindow::aJumpMarksOnlyAWholeChapter_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("verse");
    QTest::addColumn<bool>("read");
    QTest::newRow("to the last verse of a long chapter") << 40 << 1 << 25 << false;
    QTest::newRow("to a short chapter, whole on the page") << 19 << 117 << 1 << true;
}

void TestReadingPlanWindow::aJumpMarksOnlyAWholeChapter()
{
    QFETCH(int, book);
    QFETCH(int, chapter);
    QFETCH(int, verse);
    QFETCH(bool, read);
    w->runCommand(MainCommand::ReadingPlan); // the whole Bible in a year, from today
    QVERIFY(readingProgress()->plan());
    QVERIFY(m_fixture->session().goToReference(book, chapter, verse));
    QCOMPARE(readingProgress()->isRead({book, chapter}), read);
}

void TestReadingPlanWindow::tickMarksAndUntickUnmarks()
{
    frmReadingPlan* f = openNewTestamentPlan();
    QVERIFY(f);
    QListWidgetItem* second = f->lstToday->item(1);
    second->setCheckState(Qt::Checked);
    QVERIFY(readingProgress()->isRead({40, 2}));
    QCOMPARE(settingsStore().read(ReadingProgress::settingsKey(), QString()),
             QDate::currentDate().toString(QStringLiteral("'NT90 'yyyy-MM-dd' 40:2'")));
    QCOMPARE(f->lblProgress->text(), QStringLiteral("1 of 260 chapters read (0.4 %)"));
    f->lstToday->item(1)->setCheckState(Qt::Unchecked);
    QVERIFY(!readingProgress()->isRead({40, 2}));
    QCOMPARE(f->prgPlan->value(), 0);
}

void TestReadingPlanWindow::keptAcrossANewStartAndAnotherTranslation()
{
    frmReadingPlan* f = openNewTestamentPlan();
    QVERIFY(f);
    f->dtStart->setDate(QDate::currentDate().addDays(-1)); // today is day 2: Matthew 3 and 4
    QCOMPARE(f->lstToday->item(0)->text(), QStringLiteral("Matthew 3"));
    f->lstToday->item(0)->setCheckState(Qt::Checked);
    f->close();

    start();
    ReadingProgress& progress = *readingProgress();
    QVERIFY(progress.isRead({40, 3}));
    QCOMPARE(progress.state().start, QDate::currentDate().addDays(-1));
    f = showReadingPlan(*w);
    QVERIFY(f);
    QCOMPARE(f->lstToday->item(0)->checkState(), Qt::Checked);
    QCOMPARE(f->lblSchedule->text(), QStringLiteral("1 day behind."));

    // Another Bible with Matthew 4 under another ID and no Matthew 3: the chapter read stays read,
    // the one it lacks is named when chosen.
    const QString other = m_dir->path() + QStringLiteral("/other.mdb");
    makeSmallDatabase(other, {QStringLiteral("1|1|1|In the beginning"), QStringLiteral("40|4|1|Then was Jesus led up"),
                              QStringLiteral("40|4|2|And when he had fasted")});
    m_fixture->session().switchDatabase(Database::open(other), 1, 1, 1);
    QCOMPARE(f->lstToday->item(0)->checkState(), Qt::Checked);
    QCOMPARE(f->lstToday->item(0)->text(), QStringLiteral("Matthew 3  (not in this Bible)"));
    f->lstToday->setCurrentRow(0);
    QVERIFY(!f->goToSelected());
    QCOMPARE(m_fixture->platform().messages.size(), 1);
    QCOMPARE(m_fixture->platform().messages.first().text, QStringLiteral("This Bible has no Matthew 3."));
    f->lstToday->setCurrentRow(1);
    QVERIFY(f->goToSelected());
    QCOMPARE(currentId(), 3);
    // Both verses of Matthew 4 are on the page: read in this Bible, kept for every one.
    QVERIFY(progress.isRead({40, 4}));
    QCOMPARE(f->lstToday->item(1)->checkState(), Qt::Checked);
}

void TestReadingPlanWindow::garbageInTheKeyIsNoProgress()
{
    start(
        [] { settingsStore().write(ReadingProgress::settingsKey(), QStringLiteral("NT90 2027-13-45 40:1 \x01\x02")); });
    QVERIFY(readingProgress());
    QVERIFY(!readingProgress()->plan());
    QVERIFY(readingProgress()->state().read.empty());
    frmReadingPlan* f = showReadingPlan(*w);
    QVERIFY(f);
    QCOMPARE(f->lblProgress->text(), QStringLiteral("0 of 1189 chapters read (0.0 %)"));
    QCOMPARE(f->lstToday->item(0)->checkState(), Qt::Unchecked);
}

void TestReadingPlanWindow::oneWindowOpeningWhereItClosed()
{
    frmReadingPlan* f = showReadingPlan(*w);
    QVERIFY(f);
    QCOMPARE(showReadingPlan(*w), f);
    QCOMPARE(w->findChildren<frmReadingPlan*>().size(), 1);
    const QRect place(40, 50, 500, 400);
    f->setGeometry(place);
    f->close();
    QCOMPARE(settingsStore().read(QStringLiteral("ReadingPlanWindow"), QString()), QStringLiteral("40 50 500 400"));

    start();
    f = showReadingPlan(*w);
    QVERIFY(f);
    QCOMPARE(f->geometry(), place);
}

QTEST_MAIN(TestReadingPlanWindow)
#include "TestReadingPlanWindow.moc"
