#include "platform/SingleWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

// The one window of a kind: the open one is reused; a closed one gives way to a new one, deleted
// by itself or by the helper, or is shown again; `replace` always makes a new one.
class TestSingleWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondGet_data();
    void secondGet();
    void replaceHidesAndDeletesTheOld();
    void closeClosesTheOpenOne();
};

namespace {

using Windows = SingleWindow<QWidget>;

QWidget* makeWindow(Windows::Closed closed)
{
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose, closed == Windows::Closed::DeletesItself);
    return window;
}

} // namespace

void TestSingleWindow::secondGet_data()
{
    using C = Windows::Closed;
    QTest::addColumn<Windows::Closed>("closed");
    QTest::addColumn<bool>("closeFirst");
    QTest::addColumn<bool>("same");           // the second get gives the first window
    QTest::addColumn<bool>("firstLeftAlive"); // the first window still exists right after it

    QTest::newRow("open: reused") << C::DeletesItself << false << true << true;
    QTest::newRow("open, kept until next: reused") << C::KeptUntilNext << false << true << true;
    QTest::newRow("open, shown again: reused") << C::ShownAgain << false << true << true;
    QTest::newRow("closed, deletes itself: a new one") << C::DeletesItself << true << false << true;
    QTest::newRow("closed, kept until next: a new one, the old deleted") << C::KeptUntilNext << true << false << false;
    QTest::newRow("closed, shown again: the same") << C::ShownAgain << true << true << true;
}

void TestSingleWindow::secondGet()
{
    QFETCH(Windows::Closed, closed);
    QFETCH(bool, closeFirst);
    QFETCH(bool, same);
    QFETCH(bool, firstLeftAlive);

    Windows one(closed);
    QVERIFY(!one.window());
    QVERIFY(!one.isOpen());
    QPointer<QWidget> first = one.get([&] { return makeWindow(closed); });
    first->show();
    QVERIFY(one.isOpen());
    QCOMPARE(one.current(), first.data());
    if (closeFirst) {
        first->close();
        QVERIFY(!one.isOpen());
        QVERIFY(!one.current());
    }

    int made = 0;
    QWidget* second = one.get([&] {
        ++made;
        return makeWindow(closed);
    });
    QCOMPARE(second == first.data(), same);
    QCOMPARE(made, same ? 0 : 1);
    QCOMPARE(!first.isNull(), firstLeftAlive);
    QCOMPARE(one.window(), second);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete one.window();
    delete first.data();
}

void TestSingleWindow::replaceHidesAndDeletesTheOld()
{
    Windows one;
    QPointer<QWidget> first = one.get([] { return makeWindow(Windows::Closed::KeptUntilNext); });
    first->show();
    QWidget* second = one.replace([] { return makeWindow(Windows::Closed::KeptUntilNext); });
    QVERIFY(second != first.data());
    QVERIFY(first);
    QVERIFY(!first->isVisible());
    QCOMPARE(one.window(), second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    delete second;
    QVERIFY(!one.window()); // a deleted window is no longer held
}

void TestSingleWindow::closeClosesTheOpenOne()
{
    Windows one;
    one.close(); // with none, nothing happens
    QPointer<QWidget> window = one.get([] { return makeWindow(Windows::Closed::DeletesItself); });
    window->show();
    one.close();
    QVERIFY(!one.isOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
}

QTEST_MAIN(TestSingleWindow)
#include "TestSingleWindow.moc"
