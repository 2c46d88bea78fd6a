#include "platform/Platform.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

// The real message box opened while a mouse button is held down: the box takes the release, so
// the widget that was pressed is let go first and does not go on repeating behind the box.
class TestModalPress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void repeatingButtonStopsWhenABoxOpens()
    {
        Platform::install(nullptr); // the real host services: a real modal box
        QWidget window;
        window.resize(200, 100);
        auto* button = new QToolButton(&window);
        button->setGeometry(50, 30, 100, 40);
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(50);
        button->setAutoRepeatInterval(20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        int boxes = 0;
        connect(button, &QToolButton::clicked, this, [&boxes] {
            if (++boxes > 3)
                return; // the fault: the button repeats behind the box
            // The user reads the message for a while, then closes it.
            QTimer::singleShot(300, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->accept();
            });
            Platform::instance().message(QStringLiteral("held"));
        });

        // Pressed as the window system reports it, with the pointer over the button.
        const QPoint centre = button->geometry().center();
        QCursor::setPos(window.mapToGlobal(centre));
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, centre);
        QTRY_VERIFY(boxes >= 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTest::qWait(200);
        QCOMPARE(boxes, 1);
        QVERIFY(!button->isDown());
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, centre);
        QCOMPARE(boxes, 1);
    }
};

QTEST_MAIN(TestModalPress)
#include "TestModalPress.moc"
