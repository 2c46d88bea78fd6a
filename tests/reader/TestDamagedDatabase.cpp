#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "reader/frmMain.h"

#include <QComboBox>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <sqlite3.h>

// A verse database that opens but is not laid out as the program expects: the main window's
// scroll bar, testament list and "UnQuery pages" button keep the program running.
class TestDamagedDatabase : public QObject
{
    Q_OBJECT

    // A tblMain whose verse IDs sit in a column of another name.
    static void makeDatabaseWithoutIdColumn(const QString& path)
    {
        QFile::remove(path);
        sqlite3* db = nullptr;
        QVERIFY(sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK);
        const int rc = sqlite3_exec(db,
                                    "CREATE TABLE tblMain(VerseID INTEGER PRIMARY KEY, Book INTEGER, Chapter INTEGER, "
                                    "Verse INTEGER, Body TEXT, Note TEXT);"
                                    "INSERT INTO tblMain VALUES (2, 1, 1, 1, 'In the beginning', NULL);"
                                    "INSERT INTO tblMain VALUES (3, 1, 1, 2, 'And the earth', NULL);",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);
    }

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

    void verseTableWithoutIdColumn()
    {
        MainWindowFixture fixture;
        makeDatabaseWithoutIdColumn(fixture.databasePath());
        frmMain* w = fixture.load();
        QVERIFY(w);
        fixture.platform().messages.clear();
        w->cmdMain[6]->click(); // UnQuery pages
        for (int testament : {1, 2, 0}) {
            w->cmbTestament->setCurrentIndex(testament);
            Q_EMIT w->cmbTestament->activated(testament);
        }
        QVERIFY(w->isVisible());
        QVERIFY(testSession().CurrentRecordset());
    }

    void captionTipWithoutCursor()
    {
        MainWindowFixture fixture;
        copyKjvDatabase(fixture.folder());
        frmMain* w = fixture.load();
        QVERIFY(w);
        const QString title = w->windowTitle();
        testSession().closeDatabase();
        sendMouse(w->cmdMain[0], QEvent::MouseMove, QPoint(2, 2));
        QCOMPARE(w->windowTitle(), title); // no verse to name: the caption stays
    }
};

QTEST_MAIN(TestDamagedDatabase)
#include "TestDamagedDatabase.moc"
