#include "store/jet/FoldedColumn.h"

#include <QTest>
#include <algorithm>
#include <random>

using jet::FoldedColumn;
using jet::Value;

// The folded texts of a column in one buffer: searches onward and backward from a row find
// exactly the rows whose own text holds the literal, never one made by two rows together.
class TestFoldedColumn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchesFindTheRowsThatHoldTheText_data();
    void searchesFindTheRowsThatHoldTheText();
    void searchesAgreeWithEachRowOnItsOwn();
    void literalSearchesAgreeWithATextSearch();
    void wordSearchesAgreeWithAScan();
};

namespace {

FoldedColumn columnOf(const QList<Value>& values)
{
    FoldedColumn column;
    for (const Value& v : values)
        column.append(v);
    return column;
}

} // namespace

void TestFoldedColumn::searchesFindTheRowsThatHoldTheText_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("previous");

    // Rows: "In the Beginning", Null, 31102, "", "ÉCOLE and the end".
    QTest::newRow("folded text, from the first row") << "the" << 0 << 0 << 0;
    QTest::newRow("from a later row") << "the" << 1 << 4 << 0;
    QTest::newRow("from the last row") << "the" << 4 << 4 << 4;
    QTest::newRow("upper case in the text") << "beginning" << 0 << 0 << 0;
    QTest::newRow("a number's digits") << "110" << 0 << 2 << -1;
    QTest::newRow("accented text") << "école" << 3 << 4 << -1;
    QTest::newRow("across the end of a row") << "g3" << 0 << 5 << -1;
    QTest::newRow("across an empty row") << "2é" << 0 << 5 << -1;
    QTest::newRow("one byte") << "3" << 0 << 2 << -1;
    QTest::newRow("nowhere") << "xyzzy" << 0 << 5 << -1;
    QTest::newRow("before the first row") << "end" << -1 << 4 << -1;
    QTest::newRow("past the last row") << "in" << 9 << 5 << 0;
}

void TestFoldedColumn::searchesFindTheRowsThatHoldTheText()
{
    QFETCH(QString, needle);
    QFETCH(int, from);
    QFETCH(int, next);
    QFETCH(int, previous);
    const FoldedColumn column =
        columnOf({Value::fromText(QStringLiteral("In the Beginning")), Value::null(), Value::fromInteger(31102),
                  Value::fromText(QString()), Value::fromText(QStringLiteral("ÉCOLE and the end"))});
    const std::string n = jet::foldCase(needle);
    QCOMPARE(column.nextContaining(n, from), next);
    QCOMPARE(column.previousContaining(n, from), previous);
}

// Rows of every length up to well past a 16-byte block, over a small alphabet, against every
// needle of one to four letters from every row.
void TestFoldedColumn::searchesAgreeWithEachRowOnItsOwn()
{
    std::mt19937 random(14);
    std::vector<std::string> texts;
    FoldedColumn column;
    for (int r = 0; r < 120; ++r) {
        std::string t;
        const int length = int(random() % 50);
        for (int i = 0; i < length; ++i)
            t += "ab "[random() % 3];
        texts.push_back(t);
        column.append(Value::fromText(QString::fromStdString(t)));
    }
    QCOMPARE(column.rowCount(), 120);
    for (int r = 0; r < 120; ++r)
        QCOMPARE(column.text(r), std::string_view(texts[r]));
    std::vector<std::string> needles;
    for (const char* n : {"a", "b", " ", "ab", "ba", "a b", "bbb", "aaaa", "b ab", "abab"})
        needles.emplace_back(n);
    for (const std::string& n : needles) {
        for (int from = 0; from < 120; ++from) {
            int next = from;
            while (next < 120 && texts[next].find(n) == std::string::npos)
                ++next;
            int previous = from;
            while (previous >= 0 && texts[previous].find(n) == std::string::npos)
                --previous;
            QCOMPARE(column.nextContaining(n, from), next);
            QCOMPARE(column.previousContaining(n, from), previous);
        }
    }
}

// The first and the last occurrence in one text, at every place in texts short and long, with
// fillers that hold the needle's bytes or none of them.
void TestFoldedColumn::literalSearchesAgreeWithATextSearch()
{
    for (const std::string filler : {"x", "the "}) {
        for (int size = 0; size < 140; ++size) {
            for (const std::string needle :
                 {"x", "xy", "xyz", "xyzxyzxyzxyzxyzxyz", "he", "q the", "in the beginning"}) {
                for (int at = 0; at + int(needle.size()) <= size; ++at) {
                    std::string text;
                    while (int(text.size()) < size)
                        text += filler;
                    text.resize(std::size_t(size));
                    text.replace(std::size_t(at), needle.size(), needle);
                    const char* first = jet::findLiteral(text.data(), text.size(), needle.data(), needle.size());
                    const char* last = jet::findLastLiteral(text.data(), text.size(), needle.data(), needle.size());
                    QCOMPARE(first ? qsizetype(first - text.data()) : -1, qsizetype(text.find(needle)));
                    QCOMPARE(last ? qsizetype(last - text.data()) : -1, qsizetype(text.rfind(needle)));
                }
            }
        }
    }
}

// A column large enough to be searched through its words: words about the eight bytes that a
// word's slot holds, words beyond ASCII, numbers, punctuation between them, Null and number rows;
// the marks are those of a scan of each row, over the whole column and split at a row, and a row
// added later is found.
void TestFoldedColumn::wordSearchesAgreeWithAScan()
{
    std::mt19937 random(14);
    const QStringList words = {
        QStringLiteral("LORD"),      QStringLiteral("lords"),       QStringLiteral("lordship"),
        QStringLiteral("Lordships"), QStringLiteral("everlasting"), QStringLiteral("everlastingly"),
        QStringLiteral("Éden"),      QStringLiteral("école"),       QStringLiteral("god"),
        QStringLiteral("godliness"), QStringLiteral("a"),           QStringLiteral("1611"),
        QStringLiteral("shall")};
    const QStringList gaps = {QStringLiteral(" "),  QStringLiteral(", "), QStringLiteral("'"),
                              QStringLiteral(" ("), QStringLiteral(") "), QStringLiteral("-")};
    FoldedColumn column;
    while (column.bytesBefore(column.rowCount()) < 600 * 1024) {
        const int row = column.rowCount();
        if (row % 97 == 5) {
            column.append(Value::null());
        } else if (row % 89 == 7) {
            column.append(Value::fromInteger(row * 1611));
        } else {
            QString text = random() % 2 ? gaps[int(random() % gaps.size())] : QString();
            for (int w = int(random() % 40); w > 0; --w)
                text += words[int(random() % words.size())] + gaps[int(random() % gaps.size())];
            column.append(Value::fromText(text));
        }
    }
    column.append(Value::fromText(QStringLiteral("zzz, the last lord")));
    const int rows = column.rowCount();
    auto check = [&column, rows](const std::string& needle) {
        QVERIFY2(column.searchesByWords(needle), needle.c_str());
        for (const int middle : {0, rows / 3, rows}) {
            std::vector<unsigned char> marks(std::size_t(rows), 0);
            column.markContaining(needle, 0, middle, marks.data());
            column.markContaining(needle, middle, rows, marks.data());
            for (int r = 0; r < rows; ++r)
                QVERIFY2((marks[std::size_t(r)] != 0) == (column.text(r).find(needle) != std::string::npos),
                         qPrintable(QStringLiteral("%1 in row %2").arg(QString::fromStdString(needle)).arg(r)));
        }
    };
    for (const char* needle : {"lord", "lordship", "lordships", "ord", "d", "everlastingl", "everlastingly", "é",
                               "école", "den", "16", "161", "god", "zzz", "qq"})
        check(jet::foldCase(QString::fromUtf8(needle)));
    QVERIFY(!column.searchesByWords("lord, "));
    QVERIFY(!column.searchesByWords("'s"));

    column.append(Value::fromText(QStringLiteral("Quail")));
    std::vector<unsigned char> marks(std::size_t(column.rowCount()), 0);
    column.markContaining("quail", 0, column.rowCount(), marks.data());
    QCOMPARE(std::count(marks.begin(), marks.end(), 1), 1);
    QCOMPARE(marks.back(), 1);
}

QTEST_APPLESS_MAIN(TestFoldedColumn)
#include "TestFoldedColumn.moc"
