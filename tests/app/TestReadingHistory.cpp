#include "app/LastReading.h"
#include "app/ReadingHistory.h"
#include "app/SettingsStore.h"

#include <QTemporaryDir>
#include <QTest>

// The history of places left by jumps, as a browser's: back, forward, a new jump forgetting the
// places ahead, its limit, and its settings text with what a damaged settings file may hold. And
// the place of the last close as the settings keep it.
class TestReadingHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moves_data();
    void moves();
    void keepsTheNewestHundred();
    void restore_data();
    void restore();
    void lastReadingRoundTrip();
    void lastReadingGarbage_data();
    void lastReadingGarbage();
};

namespace {

// "id" or "id/testament" for a place.
ReadingPlace place(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    return {parts[0].toLongLong(), parts.size() > 1 ? parts[1].toInt() : 0};
}

} // namespace

void TestReadingHistory::moves_data()
{
    QTest::addColumn<QStringList>("steps"); // "jump A B": left A for B; "back" and "forward"
    QTest::addColumn<QString>("shown");     // the place shown at the end
    QTest::addColumn<QString>("back");      // backText() at the end
    QTest::addColumn<QString>("forward");   // forwardText() at the end

    QTest::newRow("one jump, back") << QStringList{"jump 2 500", "back"} << "2"
                                    << ""
                                    << "500:0";
    QTest::newRow("back then forward") << QStringList{"jump 2 500", "jump 500 900", "back", "back", "forward"} << "500"
                                       << "2:0"
                                       << "900:0";
    QTest::newRow("a jump forgets the places ahead")
        << QStringList{"jump 2 500", "jump 500 900", "back", "jump 500 30000/2"} << "30000/2"
        << "2:0,500:0"
        << "";
    QTest::newRow("back with nothing behind") << QStringList{"back"} << "2"
                                              << ""
                                              << "";
    QTest::newRow("forward with nothing ahead") << QStringList{"jump 2 500", "forward"} << "500"
                                                << "2:0"
                                                << "";
    QTest::newRow("the same place twice is kept once") << QStringList{"jump 2 500", "jump 500 2", "jump 2 500"} << "500"
                                                       << "2:0,500:0,2:0"
                                                       << "";
    QTest::newRow("a testament is part of the place") << QStringList{"jump 2 2/1", "back"} << "2"
                                                      << ""
                                                      << "2:1";
}

void TestReadingHistory::moves()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(QString, back);
    QFETCH(QString, forward);
    ReadingHistory history;
    ReadingPlace current{2, 0};
    for (const QString& step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words[0] == QLatin1String("jump")) {
            QCOMPARE(place(words[1]), current);
            history.left(current);
            current = place(words[2]);
        } else if (words[0] == QLatin1String("back")) {
            current = history.back(current).value_or(current);
        } else {
            current = history.forward(current).value_or(current);
        }
    }
    QCOMPARE(current, place(shown));
    QCOMPARE(history.backText(), back);
    QCOMPARE(history.forwardText(), forward);
    QCOMPARE(history.canGoBack(), !back.isEmpty());
    QCOMPARE(history.canGoForward(), !forward.isEmpty());
}

void TestReadingHistory::keepsTheNewestHundred()
{
    ReadingHistory history;
    for (int id = 2; id < 2 + 150; ++id)
        history.left({id, 0});
    QCOMPARE(int(history.backList().size()), ReadingHistory::Limit);
    QCOMPARE(history.backList().front().id, 52);
    QCOMPARE(history.backList().back().id, 151);
    // Going back through all of them fills the forward list to the limit too.
    ReadingPlace current{500, 0};
    while (const auto before = history.back(current))
        current = *before;
    QCOMPARE(current.id, 52);
    QCOMPARE(int(history.forwardList().size()), ReadingHistory::Limit);
    QCOMPARE(history.forwardList().front().id, 53);
    QCOMPARE(history.forwardList().back().id, 500);
}

void TestReadingHistory::restore_data()
{
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("expected");
    QTest::newRow("as written") << "2:0,500:2,31103:1"
                                << "2:0,500:2,31103:1";
    QTest::newRow("blanks around places") << " 2:0 , 500:1 "
                                          << "2:0,500:1";
    QTest::newRow("garbage left out") << "x,2:0,5:9,-4:0,7,:,8:1:1,99999999999999999999:0,40:2"
                                      << "2:0,40:2";
    QTest::newRow("empty") << ""
                           << "";
    QString many;
    for (int i = 0; i < 130; ++i)
        many += QStringLiteral("%1:0,").arg(i + 2);
    QString newest;
    for (int i = 30; i < 130; ++i)
        newest += (newest.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("%1:0").arg(i + 2);
    QTest::newRow("more than the limit keeps the newest") << many << newest;
}

void TestReadingHistory::restore()
{
    QFETCH(QString, back);
    QFETCH(QString, expected);
    ReadingHistory history;
    history.restore(back, back);
    QCOMPARE(history.backText(), expected);
    QCOMPARE(int(history.forwardList().size()), int(history.backList().size()));
}

void TestReadingHistory::lastReadingRoundTrip()
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
    LastReading last;
    last.id = 28146;
    last.book = 45;
    last.chapter = 8;
    last.verse = 28;
    last.testament = 2;
    last.query = true;
    last.queryTexts = {QStringLiteral("love \"and\" 'hope'"), QStringLiteral("faith"), {}, {}, {}, {}, {}};
    last.queryOperators = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("OR"),
                           QStringLiteral("OR"),  QStringLiteral("OR"), QStringLiteral("OR")};
    last.queryScope = 1;
    last.queryBook = 45;
    last.findText = QStringLiteral("[*] , = ; é");
    last.historyBack = QStringLiteral("2:0,500:1");
    last.historyForward = QStringLiteral("900:2");
    writeLastReading(store, last);
    QCOMPARE(readLastReading(SettingsStore(dir.filePath(QStringLiteral("settings.ini")))), last);
}

void TestReadingHistory::lastReadingGarbage_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("effect"); // noPlace, testament0, noQuery
    QTest::newRow("an ID that is not a number") << "LastVerseId"
                                                << "abc"
                                                << "noPlace";
    QTest::newRow("an ID below 1") << "LastVerseId"
                                   << "-5"
                                   << "noPlace";
    QTest::newRow("a reference of two parts") << "LastVerse"
                                              << "45:8"
                                              << "noPlace";
    QTest::newRow("a book beyond 66") << "LastVerse"
                                      << "67:1:1"
                                      << "noPlace";
    QTest::newRow("a testament beyond 2") << "LastTestament"
                                          << "7"
                                          << "testament0";
    QTest::newRow("query mode without its first word") << "LastQueryText1"
                                                       << ""
                                                       << "noQuery";
    QTest::newRow("an operator that is neither") << "LastQueryOperator3"
                                                 << "XOR; DROP"
                                                 << "noQuery";
    QTest::newRow("query mode that is not a flag") << "LastQuery"
                                                   << "yes"
                                                   << "noQuery";
}

void TestReadingHistory::lastReadingGarbage()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, effect);
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
    LastReading last;
    last.id = 100;
    last.book = 1;
    last.chapter = 4;
    last.verse = 15;
    last.testament = 1;
    last.query = true;
    last.queryTexts[0] = QStringLiteral("Cain");
    last.queryOperators.fill(QStringLiteral("OR"));
    writeLastReading(store, last);
    store.write(key, value);
    const LastReading read = readLastReading(store);
    QCOMPARE(read.id, effect == QLatin1String("noPlace") ? 0 : 100);
    QCOMPARE(read.testament, effect == QLatin1String("testament0") ? 0 : 1);
    QCOMPARE(read.query, effect != QLatin1String("noQuery"));
}

QTEST_GUILESS_MAIN(TestReadingHistory)
#include "TestReadingHistory.moc"
