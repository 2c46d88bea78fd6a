#include "../options/LayoutCheck.h"
#include "EveryWindow.h"
#include "platform/Accessibility.h"
#include "reader/frmMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Every window that the main window's commands open, at twice the size of the screen's pixels
// (QT_SCALE_FACTOR=2, as on a high-density screen): no control overlaps another, leaves its
// window or cuts its caption or text where it does not at the ordinary size (a run of this test
// at QT_SCALE_FACTOR=1 in a child process gives those), and the pictures are drawn for the denser
// screen. LECTORIA_SCREENSHOTS names a folder for a picture of each window.
class TestHighDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowsKeepTheirLayout_data();
    void windowsKeepTheirLayout();
    void picturesAreSharp();

private:
    static double scale() { return qEnvironmentVariable("LECTORIA_TEST_SCALE", QStringLiteral("2")).toDouble(); }

    QSet<QString> m_ordinaryFaults; // "<row>|<window>: <fault>" at the ordinary size

    EveryWindow m_windows;
    frmMain* w = nullptr;
};

void TestHighDpi::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), scale());
    installAccessibility();
    if (!qEnvironmentVariableIsEmpty("LECTORIA_LAYOUT_BASELINE"))
        return; // this is the child run at the ordinary size
    QTemporaryDir dir;
    const QString baseline = dir.filePath(QStringLiteral("faults.txt"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LECTORIA_TEST_SCALE"), QStringLiteral("1"));
    env.insert(QStringLiteral("LECTORIA_LAYOUT_BASELINE"), baseline);
    env.remove(QStringLiteral("LECTORIA_SCREENSHOTS"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("windowsKeepTheirLayout")});
    QVERIFY(child.waitForFinished(240000));
    QCOMPARE(child.exitCode(), 0);
    QFile file(baseline);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        m_ordinaryFaults.insert(line);
    QVERIFY(m_ordinaryFaults.contains(QStringLiteral("<done>")));
}

void TestHighDpi::init()
{
    w = m_windows.load();
    QVERIFY(w);
}

void TestHighDpi::cleanup()
{
    w = nullptr;
    m_windows.close();
}

void TestHighDpi::windowsKeepTheirLayout_data()
{
    EveryWindow::addRows();
}

void TestHighDpi::windowsKeepTheirLayout()
{
    QFETCH(int, command);
    m_windows.open(command);
    QStringList faults;
    for (QWidget* window : EveryWindow::shown()) {
        if (window == w && command != -1)
            continue; // the main window is checked in its own row
        for (const QString& fault : layoutFaults(window))
            faults << window->objectName() + QStringLiteral(": ") + fault;
        saveScreenshot(
            window, QStringLiteral("%1 at %2-%3").arg(QTest::currentDataTag()).arg(scale()).arg(window->objectName()));
    }
    const QString baseline = qEnvironmentVariable("LECTORIA_LAYOUT_BASELINE");
    if (!baseline.isEmpty()) {
        QFile file(baseline);
        QVERIFY(file.open(QIODevice::Append | QIODevice::Text));
        for (const QString& fault : faults)
            file.write(
                (QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char('|') + fault + QLatin1Char('\n')).toUtf8());
        if (command == int(LastMainCommand))
            file.write("<done>\n");
        return;
    }
    QStringList added;
    for (const QString& fault : faults)
        if (!m_ordinaryFaults.contains(QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char('|') + fault))
            added << fault;
    QVERIFY2(added.isEmpty(), qPrintable(added.join('\n')));
}

void TestHighDpi::picturesAreSharp()
{
    // The toolbar's pictures are drawn from their SVG at the screen's density, not enlarged.
    for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
        if (button->icon().isNull() || !button->isVisible())
            continue;
        const QPixmap picture = button->icon().pixmap(button->iconSize(), 2.0);
        QCOMPARE(picture.deviceIndependentSize().toSize(), button->iconSize());
        QCOMPARE(picture.size(), button->iconSize() * 2);
    }
}

int main(int argc, char* argv[])
{
    qputenv("QT_SCALE_FACTOR", qEnvironmentVariable("LECTORIA_TEST_SCALE", QStringLiteral("2")).toLatin1());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestHighDpi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TestHighDpi.moc"
