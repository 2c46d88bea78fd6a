#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "reader/Controls.h"
#include "reader/Navigation.h"
#include "reader/frmMain.h"

#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <sqlite3.h>

// The study note of the verse at the top of the page, written to its row of the verse database
// at every key release in the note box, in the real main window on a copy of the King James
// database. What is stored is read back through a connection of its own.
class TestNotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void keyReleaseWritesTheBox_data();
    void keyReleaseWritesTheBox();
    void noteInQueryModeReachesTheTable();
    void changeWithoutKeyReleaseIsNotStored();
    void failedWrite_data();
    void failedWrite();

private:
    // Loads the window with `note` stored for verse 100 ("<null>" for none) and shows its page.
    void loadAt100(const QString& note);
    // Types `token` into the note box: one character, or <bs>, <left>, <right>, <enter>, <shift>.
    void type(const QString& token);
    QString stored(int id) const { return storedNote(m_fixture->databasePath(), id); }
    QList<ScriptedPlatform::Message>& messages() { return m_fixture->platform().messages; }

    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* w = nullptr;
};

void TestNotes::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    copyKjvDatabase(m_fixture->folder());
}

void TestNotes::cleanup()
{
    w = nullptr;
    m_fixture.reset();
}

void TestNotes::loadAt100(const QString& note)
{
    if (note != QLatin1String("<null>")) {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_fixture->databasePath()).constData(), &db), SQLITE_OK);
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE tblMain SET Note = ? WHERE ID = 100", -1, &update, nullptr);
        const QByteArray text = note.toUtf8();
        sqlite3_bind_text(update, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(update), SQLITE_DONE);
        sqlite3_finalize(update);
        sqlite3_close(db);
    }
    w = m_fixture->load();
    QVERIFY(w);
    w->scrMain->setValue(100);
    QCOMPARE(currentId(), 100);
    w->txtNote->setFocus();
    QCOMPARE(stored(100), note);
}

void TestNotes::type(const QString& token)
{
    static const QHash<QString, Qt::Key> named{{"<bs>", Qt::Key_Backspace},
                                               {"<left>", Qt::Key_Left},
                                               {"<right>", Qt::Key_Right},
                                               {"<enter>", Qt::Key_Return},
                                               {"<shift>", Qt::Key_Shift}};
    if (named.contains(token))
        QTest::keyClick(w->txtNote, named.value(token));
    else
        QTest::keyClick(w->txtNote, token.at(0).toLatin1());
}

void TestNotes::keyReleaseWritesTheBox_data()
{
    QTest::addColumn<QString>("note");       // stored before, "<null>" for none
    QTest::addColumn<bool>("emptied");       // the box emptied from code before typing
    QTest::addColumn<QStringList>("keys");   // typed one after the other
    QTest::addColumn<QStringList>("stored"); // the Note after each key

    QTest::newRow("letters into an empty box")
        << "<null>" << true << QStringList{"a", "b", "c"} << QStringList{"a ", "ab ", "abc "};
    QTest::newRow("backspace to an empty box")
        << "<null>" << true << QStringList{"a", "b", "<bs>", "<bs>"} << QStringList{"a ", "ab ", "a ", " "};
    QTest::newRow("arrow key alone adds a blank to a note")
        << "old note " << false << QStringList{"<left>", "<right>"} << QStringList{"old note  ", "old note  "};
    QTest::newRow("arrow key alone on a verse without a note")
        << "<null>" << false << QStringList{"<right>"} << QStringList{"  "};
    QTest::newRow("shift alone") << "xy" << false << QStringList{"<shift>"} << QStringList{"xy "};
    QTest::newRow("enter starts a new line")
        << "<null>" << true << QStringList{"a", "<enter>", "b"} << QStringList{"a ", "a\n ", "a\nb "};
}

void TestNotes::keyReleaseWritesTheBox()
{
    QFETCH(QString, note);
    QFETCH(bool, emptied);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, stored);
    loadAt100(note);
    if (emptied) {
        w->txtNote->clear();
        QCOMPARE(this->stored(100), note);
    }
    for (int i = 0; i < keys.size(); ++i) {
        type(keys.at(i));
        QCOMPARE(this->stored(100), stored.at(i));
        QCOMPARE(w->txtNote->toPlainText() + QLatin1Char(' '), stored.at(i)); // the box is not changed
    }
    QCOMPARE(this->stored(99), QStringLiteral("<null>"));
    QCOMPARE(this->stored(101), QStringLiteral("<null>"));
    QVERIFY(messages().isEmpty());
}

void TestNotes::noteInQueryModeReachesTheTable()
{
    loadAt100(QStringLiteral("<null>"));
    AppState& s = appState();
    s.CurrentRecordset = s.VerseDatabase->openRecordset(
        QStringLiteral("Select * from tblMain where Chapter = 1 and Verse = 1"));
    s.QueryActive = true;
    w->navigation().setScrollGuarded(2, s.Books.highestId(), 2);
    w->UpDateBibleText();
    w->SpinQuery->downArrow->click();
    w->SpinQuery->downArrow->click();
    const int leviticus = s.Books.BookFirstId[3];
    QCOMPARE(currentId(), leviticus);

    w->txtNote->clear();
    type(QStringLiteral("q"));
    QCOMPARE(stored(leviticus), QStringLiteral("q "));

    w->cmdMain[6]->click();
    QVERIFY(!s.QueryActive);
    QCOMPARE(currentId(), leviticus);
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("q "));
    w->SpinQuery->downArrow->click();
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral(" "));
    w->SpinQuery->upArrow->click();
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("q "));
    QVERIFY(messages().isEmpty());
}

void TestNotes::changeWithoutKeyReleaseIsNotStored()
{
    loadAt100(QStringLiteral("kept"));
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("kept"));
    w->txtNote->insertPlainText(QStringLiteral("pasted "));
    w->SpinQuery->downArrow->click();
    QCOMPARE(currentId(), 101);
    QCOMPARE(stored(100), QStringLiteral("kept"));
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral(" "));
    w->SpinQuery->upArrow->click();
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(stored(101), QStringLiteral("<null>"));
}

void TestNotes::failedWrite_data()
{
    QTest::addColumn<bool>("locked"); // else the cursor stands on no row
    QTest::addColumn<QString>("cause");

    QTest::newRow("database locked by another program") << true << "locked";
    QTest::newRow("no current row") << false << "No current record";
}

void TestNotes::failedWrite()
{
    QFETCH(bool, locked);
    QFETCH(QString, cause);
    loadAt100(QStringLiteral("<null>"));
    w->txtNote->clear();
    type(QStringLiteral("a"));
    QCOMPARE(stored(100), QStringLiteral("a "));

    sqlite3* other = nullptr;
    if (locked) {
        QCOMPARE(sqlite3_open(QFile::encodeName(m_fixture->databasePath()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    } else {
        appState().CurrentRecordset->moveLast();
        appState().CurrentRecordset->moveNext();
    }

    type(QStringLiteral("b"));
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages().first().icon, Platform::Icon::Exclamation);
    QVERIFY2(messages().first().text.contains(cause), qPrintable(messages().first().text));
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("ab"));
    type(QStringLiteral("c"));
    type(QStringLiteral("<left>"));
    QCOMPARE(messages().size(), 1);
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("abc"));
    QCOMPARE(stored(100), QStringLiteral("a "));
    QVERIFY(w->isVisible());

    if (!locked)
        return;
    QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    type(QStringLiteral("<right>"));
    QCOMPARE(stored(100), QStringLiteral("abc "));
    QCOMPARE(messages().size(), 1);
    type(QStringLiteral("d"));
    QCOMPARE(stored(100), QStringLiteral("abcd "));
}

QTEST_MAIN(TestNotes)
#include "TestNotes.moc"
