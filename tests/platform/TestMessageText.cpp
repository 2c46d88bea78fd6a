/*
 * Checks userTextForMessage, which shortens long text by cutting out its middle and putting "..."
 * there. Each row pairs an input with the exact text expected, on either side of two separate
 * limits: 300 characters and ten lines.
 */
#include "platform/MessageText.h"

#include <QTest>

// How much of a text the user typed a message shows.
class TestMessageText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userText_data();
    void userText();
};

void TestMessageText::userText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // Exactly at the limit, so it has to come back unchanged.
    const QString limit(300, QLatin1Char('a'));
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("short") << "grace"
                           << "grace";
    QTest::newRow("300 characters") << limit << limit;
    QTest::newRow("301 characters: the first 200 and the last 100")
        << QString(200, QLatin1Char('a')) + "b" + QString(100, QLatin1Char('c'))
        << QString(200, QLatin1Char('a')) + "..." + QString(100, QLatin1Char('c'));
    // The result is 200 + 3 + 100 = 303 characters, however long the input.
    QTest::newRow("32 KB") << QString(32768, QLatin1Char('z'))
                           << QString(200, QLatin1Char('z')) + "..." + QString(100, QLatin1Char('z'));
    // The reason at the end of an error's description that quotes a long text still shows.
    QTest::newRow("description quoting a long text")
        << "Invalid pattern string '*[" + QString(5000, QLatin1Char('x')) + "*': a '[' has no closing ']'."
        << "Invalid pattern string '*[" + QString(174, QLatin1Char('x')) + "..." + QString(71, QLatin1Char('x')) +
               "*': a '[' has no closing ']'.";
    QTest::newRow("ten lines") << QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10")
                               << QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    QTest::newRow("eleven lines: the first 7 and the last 3")
        << QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11") << QStringLiteral("1\n2\n3\n4\n5\n6\n7...9\n10\n11");
    // Seven empty lines are 6 breaks and three are 2, so the line limit also holds where the lines
    // have no text.
    QTest::newRow("only line breaks") << QString(1000, QLatin1Char('\n'))
                                      << QString(6, QLatin1Char('\n')) + "..." + QString(2, QLatin1Char('\n'));
    // A character outside the basic plane that would be cut in two is left out whole.
    const QString clef = QStringLiteral("\U0001D11E");
    // The clef takes two UTF-16 units. The first starts at unit 200, so a cut after 200 would keep
    // half of it; the last 100 units would begin with the second half of the other. Dropping both
    // halves leaves 199 and 99 characters.
    QTest::newRow("pair at the cuts") << QString(199, QLatin1Char('a')) + clef + QString(100, QLatin1Char('b')) + clef +
                                             QString(99, QLatin1Char('c'))
                                      << QString(199, QLatin1Char('a')) + "..." + QString(99, QLatin1Char('c'));
}

void TestMessageText::userText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(userTextForMessage(text), shown);
}

QTEST_GUILESS_MAIN(TestMessageText)
#include "TestMessageText.moc"
