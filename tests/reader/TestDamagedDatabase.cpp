#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "reader/Controls.h"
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

    // A tblMain of two verses whose Note column is declared by `noteColumn`.
    static void makeDatabaseWithNoteColumn(const QString& path, const char* noteColumn, const char* options)
    {
        QFile::remove(path);
        sqlite3* db = nullptr;
        QVERIFY(sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK);
        const QByteArray sql = QByteArray("CREATE TABLE tblMain(ID INTEGER PRIMARY KEY, Book INTEGER, Chapter INTEGER, "
                                          "Verse INTEGER, Body TEXT, ") +
                               noteColumn + ")" + options +
                               ";"
                               "INSERT INTO tblMain VALUES (2, 1, 1, 1, 'In the beginning', NULL);"
                               "INSERT INTO tblMain VALUES (3, 1, 1, 2, 'And the earth', NULL);";
        const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);
    }

private Q_SLOTS:
    void noteColumnThatHoldsNoText_data()
    {
        QTest::addColumn<QByteArray>("column");
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cause"); // in the line above the note box
        QTest::newRow("whole numbers only") << QByteArray("Note INTEGER") << QByteArray(" STRICT") << "ab"
                                            << "not a whole number";
        QTest::newRow("whole numbers only, a number typed")
            << QByteArray("Note INTEGER") << QByteArray(" STRICT") << "007"
            << "does not hold text";
        QTest::newRow("whole numbers by affinity, a number typed") << QByteArray("Note INT") << QByteArray() << "12"
                                                                   << "does not hold text";
        QTest::newRow("a check that refuses text")
            << QByteArray("Note TEXT CHECK (Note IS NULL OR length(Note) < 2)") << QByteArray() << "ab"
            << "CHECK constraint failed";
    }
    // A Note column that refuses text, or changes it: the line above the note box says so and the
    // text typed stays in the box, as for any note that cannot be written.
    void noteColumnThatHoldsNoText()
    {
        QFETCH(QByteArray, column);
        QFETCH(QByteArray, options);
        QFETCH(QString, typed);
        QFETCH(QString, cause);
        MainWindowFixture fixture;
        makeDatabaseWithNoteColumn(fixture.databasePath(), column.constData(), options.constData());
        frmMain* w = fixture.load();
        QVERIFY(w);
        fixture.platform().messages.clear();
        w->txtNote->setFocus();
        QTest::keyClicks(w->txtNote, typed);
        QCOMPARE(w->txtNote->toPlainText(), typed);
        const QString notice = w->txtNote->notice();
        QVERIFY2(notice.contains(QStringLiteral("could not be saved")) && notice.contains(cause), qPrintable(notice));
        QVERIFY(fixture.platform().messages.isEmpty());
        QVERIFY(storedNote(fixture.databasePath(), 2) != typed + QLatin1Char(' '));
        QVERIFY(w->isVisible());
    }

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
