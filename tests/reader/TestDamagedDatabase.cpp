#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "reader/frmMain.h"

#include <QScrollBar>
#include <QTest>

// A verse database that opens but is not laid out as the program expects: the main window's
// scroll bar keeps the program running.
class TestDamagedDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyVerseTableTakesTheScrollBar()
    {
        MainWindowFixture fixture;
        makeSmallDatabase(fixture.databasePath(), {});
        frmMain* w = fixture.load();
        QVERIFY(w);
        w->scrMain->setValue(500);
        w->scrMain->setValue(100); // back up: the page is looked for before the first row
        QCOMPARE(w->scrMain->value(), 100);
        QVERIFY(w->isVisible());
    }
};

QTEST_MAIN(TestDamagedDatabase)
#include "TestDamagedDatabase.moc"
