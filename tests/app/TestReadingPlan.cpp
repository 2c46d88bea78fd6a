/*
 * Checks the day tables of the reading plans, the text form of a reader's progress and the
 * schedule worked out from both. The day tables are compared with a chapter list built
 * independently from BookTable, and day(), dayOf() and chaptersThrough() are checked against one
 * another on the way. The schedule test marks the chapters of whole days as read and asks
 * planSchedule() for a given date.
 */
#include "app/ReadingPlan.h"
#include "store/BookTable.h"

#include <QTest>

// The day tables of the two reading plans, the text form in which the settings keep the progress
// (with what a damaged settings file may hold), and the days behind or ahead.
class TestReadingPlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dayTables_data();
    void dayTables();
    void textRoundTrip();
    void garbage_data();
    void garbage();
    void schedule_data();
    void schedule();
};

void TestReadingPlan::dayTables_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("chapters");
    QTest::addColumn<int>("firstBook");
    QTest::addColumn<int>("fewest"); // chapters on the shortest and the longest day
    QTest::addColumn<int>("most");
    // 365 days of 3 chapters make 1095, so 94 days need a fourth to reach 1189. In the next row 90
    // days of 2 make 180, so 80 days need a third to reach 260.
    QTest::newRow("whole Bible in a year") << int(ReadingPlan::Kind::WholeBible) << 365 << 1189 << 1 << 3 << 4;
    QTest::newRow("New Testament in 90 days") << int(ReadingPlan::Kind::NewTestament) << 90 << 260 << 40 << 2 << 3;
}

void TestReadingPlan::dayTables()
{
    QFETCH(int, kind);
    QFETCH(int, days);
    QFETCH(int, chapters);
    QFETCH(int, firstBook);
    QFETCH(int, fewest);
    QFETCH(int, most);
    const ReadingPlan& plan = ReadingPlan::of(ReadingPlan::Kind(kind));
    QCOMPARE(plan.dayCount(), days);
    QCOMPARE(plan.chapterCount(), chapters);

    // Every chapter of the books, in Bible order, exactly once over the days.
    const BookTable books;
    std::vector<PlanChapter> expected;
    // Books count from 1 to 66 and index BookChapterCount directly. The New Testament starts at
    // book 40.
    for (int book = firstBook; book <= 66; ++book)
        for (int chapter = 1; chapter <= books.BookChapterCount[book]; ++chapter)
            expected.push_back({book, chapter});
    std::vector<PlanChapter> read;
    // Starts above any day's chapter count, so the first day replaces it.
    int shortest = 1000, longest = 0;
    for (int day = 1; day <= days; ++day) {
        // Hides the fetched total of the same name, which has already been compared above.
        const std::vector<PlanChapter> chapters = plan.day(day);
        shortest = std::min(shortest, int(chapters.size()));
        longest = std::max(longest, int(chapters.size()));
        for (const PlanChapter& c : chapters) {
            QCOMPARE(plan.dayOf(c), day);
            read.push_back(c);
        }
        // The running total must match after each day, not just at the end.
        QCOMPARE(plan.chaptersThrough(day), int(read.size()));
    }
    QVERIFY(read == expected);
    QCOMPARE(shortest, fewest);
    QCOMPARE(longest, most);
    // Days run from 1 to dayCount(). A day outside that range gives an empty list, so callers may
    // ask for one.
    QVERIFY(plan.day(0).empty());
    QVERIFY(plan.day(days + 1).empty());
    QCOMPARE(plan.day(days).back(), (PlanChapter{66, 22}));
    QCOMPARE(plan.dayOf(PlanChapter{39, 5}), 0); // Malachi 5 is no chapter
}

void TestReadingPlan::textRoundTrip()
{
    ReadingPlanState state;
    state.plan = ReadingPlan::Kind::NewTestament;
    state.start = QDate(2027, 1, 3);
    // Given out of order on purpose: the text lists chapters by book and then by chapter. Genesis
    // 50 is outside this plan and is still kept.
    state.read = {{40, 1}, {43, 3}, {1, 50}};
    const QString text = state.toText();
    QCOMPARE(text, QStringLiteral("NT90 2027-01-03 1:50 40:1 43:3"));
    QCOMPARE(ReadingPlanState::fromText(text), state);
    QCOMPARE(ReadingPlanState{}.toText(), QString());
}

void TestReadingPlan::garbage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept"); // the text form of what is read from it
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("words") << "hello world"
                           << "";
    QTest::newRow("plan alone") << "NT90"
                                << "";
    QTest::newRow("unknown plan") << "NT91 2027-01-03 40:1"
                                  << "";
    // The form is right, but February has no 30th day. Without a valid date the whole text is
    // dropped, even the good chapter.
    QTest::newRow("bad date") << "NT90 2027-02-30 40:1"
                              << "";
    QTest::newRow("control characters") << QString::fromUtf8("\x01\x02 \xef\xbf\xbf 40:1") << "";
    // Matthew has 28 chapters, so 40:29 goes. 4294967337 is 2^32 + 41 and would turn into book 41
    // if it were cut to 32 bits.
    QTest::newRow("bad chapters left out")
        << "Bible365 2027-01-03 40:1 zz 99:1 40:29 0:1 40:-1 40:1:2 :3 40: 66:22 4294967337:1"
        << "Bible365 2027-01-03 40:1 66:22";
    QTest::newRow("blanks") << "  NT90   2027-01-03  41:16 "
                            << "NT90 2027-01-03 41:16";
}

void TestReadingPlan::garbage()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(ReadingPlanState::fromText(text).toText(), kept);
}

void TestReadingPlan::schedule_data()
{
    QTest::addColumn<int>("today");       // days after the start
    QTest::addColumn<int>("readThrough"); // the chapters of days 1 to this one read
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("text");
    // The day is today + 1, and its own reading is not yet due: on day 5 with three days read, 5 -
    // 1 - 3 = 1 day behind. Being ahead counts from the day itself: 2 - 1 = 1.
    QTest::newRow("first day, nothing read") << 0 << 0 << 1 << "On schedule";
    QTest::newRow("first day, its reading done") << 0 << 1 << 1 << "On schedule";
    QTest::newRow("first day, two days done") << 0 << 2 << 1 << "1 day ahead";
    QTest::newRow("fifth day, three done") << 4 << 3 << 5 << "1 day behind";
    QTest::newRow("fifth day, one done") << 4 << 1 << 5 << "3 days behind";
    QTest::newRow("before the start") << -3 << 0 << -2 << "On schedule";
    // The day goes on counting past the plan, but the days behind stop at its end: 90 - 1 - 80 =
    // 9.
    QTest::newRow("long after the end") << 400 << 80 << 401 << "9 days behind";
    QTest::newRow("every chapter") << 10 << 90 << 11 << "Plan finished: every chapter read";
}

void TestReadingPlan::schedule()
{
    QFETCH(int, today);
    QFETCH(int, readThrough);
    QFETCH(int, day);
    QFETCH(QString, text);
    const ReadingPlan& plan = ReadingPlan::of(ReadingPlan::Kind::NewTestament);
    ReadingPlanState state;
    state.plan = plan.kind();
    state.start = QDate(2027, 1, 3);
    for (int d = 1; d <= readThrough; ++d)
        for (const PlanChapter& c : plan.day(d))
            state.read.insert(c);
    state.read.insert({1, 1}); // a chapter outside the plan counts for nothing
    const PlanSchedule s = planSchedule(plan, state, state.start.addDays(today));
    QCOMPARE(s.day, day);
    // With nothing read this asks for chaptersThrough(0), which has to be 0.
    QCOMPARE(s.chaptersRead, plan.chaptersThrough(readThrough));
    QCOMPARE(s.text(), text);
}

QTEST_GUILESS_MAIN(TestReadingPlan)
#include "TestReadingPlan.moc"
