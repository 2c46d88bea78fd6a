/*
 * Drives the restore dialog from the menu command down to the stored cells and checks the outcome
 * in the database files, read by path, in the widgets, and in the questions and messages that the
 * fixture's platform has recorded. A new fixture is built before each test, notes are written
 * straight into the open database, and backups are made through NoteBackups in the folder that the
 * dialog was registered with. The answer to a question has to be set before the key or click that
 * raises it, because the platform replies from that list.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/NoteBackups.h"
#include "app/ReaderSession.h"
#include "output/frmRestoreNotes.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"
#include "store/Database.h"
#include "store/VerseFields.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <sqlite3.h>

// Restore Notes in the real main window on a copy of the King James database: the list of
// backups, the question, and what OK and Cancel leave in the file, the note box and the backups.
class TestRestoreNotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void restore_data();
    void restore();
    void noBackupsYet();
    void backupOfAnotherTranslationAsksFirst();
    void listFollowsTheBibleRead();

private:
    // Gives null when the dialog is not there or does not show in time, so callers check the
    // result before using it.
    frmRestoreNotes* open();
    void write(const std::vector<std::pair<qint64, QString>>& notes);
    // The same folder goes to registerRestoreNotes and to the backups a test makes itself; if the
    // two differed, the dialog would list nothing.
    QString backups() const { return m_fixture->folder() + QStringLiteral("backups/"); }

    std::unique_ptr<MainWindowFixture> m_fixture;
    // Comes from m_fixture and is valid only between init and cleanup.
    frmMain* w = nullptr;
};

// The database copy is put in the folder before the window loads, and the command is registered
// last because it needs the window. When loading fails, the check ends init with w still null,
// which cleanup allows for.
void TestRestoreNotes::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    copyKjvDatabase(m_fixture->folder());
    w = m_fixture->load();
    QVERIFY(w);
    registerRestoreNotes(*w, backups());
}

void TestRestoreNotes::cleanup()
{
    // The dialog is a child of the main window and may still be open when a test ends or stops at
    // a failed check. It goes first, while the window and the session it works with still exist.
    if (auto* dialog = w ? w->findChild<frmRestoreNotes*>() : nullptr)
        delete dialog;
    m_fixture.reset();
    w = nullptr;
}

// Stores notes without passing through the note box, so a verse already on show has to be shown
// again before the box can be relied on. A null QString clears the cell to a database null, which
// storedNote reports as <null>; an empty but non-null string would be stored as text.
void TestRestoreNotes::write(const std::vector<std::pair<qint64, QString>>& notes)
{
    std::vector<std::pair<qint64, jet::Value>> values;
    for (const auto& [id, note] : notes)
        values.emplace_back(id, note.isNull() ? jet::Value::null() : jet::Value::fromText(note));
    m_fixture->session().VerseDatabase()->writeCells(VerseTable, VerseField::Note, values);
}

frmRestoreNotes* TestRestoreNotes::open()
{
    w->runCommand(MainCommand::RestoreNotes);
    auto* dialog = w->findChild<frmRestoreNotes*>();
    // The command has returned by now with the dialog still open, so the wait can run the event
    // loop until the window is visible.
    return dialog && QTest::qWaitFor([dialog] { return dialog->isVisible(); }) ? dialog : nullptr;
}

void TestRestoreNotes::restore_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("Cancel changes nothing") << false;
    QTest::newRow("OK restores after a backup") << true;
}

// Both rows share one setup and part ways at the answer. The backup holds notes on verses 2, 3 and
// 4; the database then holds notes on 2 and 10 only. That covers a note that is overwritten (2),
// two that come back (3 and 4) and one that has to disappear (10).
void TestRestoreNotes::restore()
{
    QFETCH(bool, ok);
    const QString path = m_fixture->databasePath();
    Database& database = *m_fixture->session().VerseDatabase();
    write({{2, "backed up 2 "}, {3, "backed up 3 "}, {4, "backed up 4 "}});
    const QString folder = NoteBackups::folderOf(backups(), database);
    // Dated two days back, so that the backup made by the restore itself is clearly the newer one
    // and sorts ahead of it.
    NoteBackups(folder, path).make(database, QDateTime::currentDateTimeUtc().addDays(-2));
    write({{3, QString()}, {4, QString()}, {2, "now 2 "}, {10, "now 10 "}});
    // Shown after the write, so that the box holds the new note. The box leaves out the space that
    // ends the stored text.
    m_fixture->session().showAll(2);
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("now 2"));
    w->txtNote->setFocus();
    // The cursor goes to the end first, so that the typed mark gives "now 2!" and not "!now 2".
    QTest::keyClick(w->txtNote, Qt::Key_End);
    QTest::keyClicks(w->txtNote, "!"); // the note being typed is one of those backed up first

    frmRestoreNotes* dialog = open();
    QVERIFY(dialog);
    QCOMPARE(dialog->lstBackups->count(), 1);
    // Only the end of the entry is compared; the text before the dash is left open.
    QVERIFY2(dialog->lstBackups->item(0)->text().endsWith(QStringLiteral("\u2014 3 notes")),
             qPrintable(dialog->lstBackups->item(0)->text()));
    // The list has the focus from the start, so Return alone can begin a restore, without the
    // button.
    QCOMPARE(dialog->focusWidget(), dialog->lstBackups);

    m_fixture->platform().confirmAnswers = {ok};
    QTest::keyClick(dialog->lstBackups, Qt::Key_Return);
    QCOMPARE(m_fixture->platform().questions.size(), 1);
    const QString question = m_fixture->platform().questions[0].text;
    // The 2 are the notes on verses 2 and 10 as they stand now, and the 3 are those of the backup.
    // Verses cleared to null do not count.
    QVERIFY2(question.startsWith(QStringLiteral("Replace your 2 notes with the 3 notes of the backup of ")),
             qPrintable(question));
    QVERIFY(question.endsWith(QStringLiteral("backed up first, so this can be undone.")));

    // Read from the folder again after the answer, so it shows whether a backup was added.
    const std::vector<NoteBackup> listed = NoteBackups(folder, path).list();
    if (!ok) {
        // Cancel still leaves the typed mark in the file: the note being edited is stored whatever
        // the answer, and only the restore and its backup are called off.
        QCOMPARE(storedNote(path, 2), QStringLiteral("now 2! "));
        QCOMPARE(storedNote(path, 3), QStringLiteral("<null>"));
        QCOMPARE(storedNote(path, 10), QStringLiteral("now 10 "));
        QCOMPARE(int(listed.size()), 1);
        QVERIFY(m_fixture->platform().messages.isEmpty());
        QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("now 2!"));
        return;
    }
    QCOMPARE(storedNote(path, 2), QStringLiteral("backed up 2 "));
    QCOMPARE(storedNote(path, 3), QStringLiteral("backed up 3 "));
    QCOMPARE(storedNote(path, 4), QStringLiteral("backed up 4 "));
    // A restore replaces the whole set of notes and does not merge: verse 10 has none in the
    // backup, so its note is cleared.
    QCOMPARE(storedNote(path, 10), QStringLiteral("<null>"));
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("backed up 2"));
    // The notes as they were, the one being typed included, are in the newest backup.
    QCOMPARE(int(listed.size()), 2);
    QCOMPARE(listed[0].noteCount, 2);
    // The mark was only typed, never written by the test, so finding it here proves that the edit
    // was stored before the backup was taken.
    QCOMPARE(storedNote(listed[0].path, 2), QStringLiteral("now 2! "));
    QCOMPARE(m_fixture->platform().messages.size(), 1);
    QVERIFY2(m_fixture->platform().messages[0].text.startsWith(QStringLiteral("3 notes were restored")),
             qPrintable(m_fixture->platform().messages[0].text));
    // The list shows both, the new one first.
    QCOMPARE(dialog->lstBackups->count(), 2);
    QVERIFY(dialog->lstBackups->item(0)->text().endsWith(QStringLiteral("\u2014 2 notes")));
}

// With nothing to choose from, the list is hidden, the restore button is off, and the label names
// the folder where backups would be.
void TestRestoreNotes::noBackupsYet()
{
    frmRestoreNotes* dialog = open();
    QVERIFY(dialog);
    QVERIFY(!dialog->lstBackups->isVisible());
    QVERIFY(!dialog->cmdRestore->isEnabled());
    QVERIFY2(dialog->lblRestore->text().contains(QStringLiteral("no backups")) &&
                 dialog->lblRestore->text().contains(backups()),
             qPrintable(dialog->lblRestore->text()));
    // The focus cannot rest on the hidden list, so it goes to the button that closes; Escape is
    // sent to whatever has it.
    QCOMPARE(dialog->focusWidget(), dialog->cmdClose);
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    // Closing deletes the dialog, perhaps only once the event loop runs, hence the repeated check.
    QTRY_VERIFY(!w->findChild<frmRestoreNotes*>());
    QVERIFY(m_fixture->platform().questions.isEmpty());
}

namespace {

// Runs `sql` on the database file at `path`.
void runSql(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    // A failed check in this helper returns from the helper alone; the calling test runs on,
    // though it is marked as failed.
    QVERIFY(sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, and the database is closed before the
    // result is checked, so a failing statement does not leave the file open.
    const QString why = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(why));
}

// Takes the name and then the abbreviation. The table is dropped and made anew, so it has exactly
// one row whatever the file held before. The values go between single quotes as they are, so they
// must not contain one.
const QString NameTranslation =
    QStringLiteral("DROP TABLE IF EXISTS tblTranslation; CREATE TABLE tblTranslation(Name TEXT, Abbreviation TEXT, "
                   "Language TEXT, Source TEXT, "
                   "Licence TEXT); INSERT INTO tblTranslation VALUES ('%1', '%2', 'en', '', '');");

} // namespace

// A backup in this database's folder that holds another translation (the file was replaced): the
// question names both translations, and the notes go on the verses with the same reference; the
// message names those that this database lacks.
void TestRestoreNotes::backupOfAnotherTranslationAsksFirst()
{
    const QString path = m_fixture->databasePath();
    Database& database = *m_fixture->session().VerseDatabase();
    write({{2, "now 2 "}});
    const QString folder = NoteBackups::folderOf(backups(), database);
    const QString backup = NoteBackups(folder, path).make(database, QDateTime::currentDateTimeUtc().addDays(-1));
    // The backup was a plain copy with one note, on verse 2. Adding notes on 3 and 4 makes three,
    // and moving verse 4 to chapter 99 gives it a reference that the open database does not have.
    runSql(backup, NameTranslation.arg("World English Bible", "WEB") +
                       "UPDATE tblMain SET Note = 'web on Genesis 1:2 ' WHERE ID = 3;"
                       "UPDATE tblMain SET Chapter = 99, Note = 'web beyond ' WHERE ID = 4;");

    frmRestoreNotes* dialog = open();
    QVERIFY(dialog);
    QCOMPARE(dialog->lstBackups->count(), 1);
    m_fixture->platform().confirmAnswers = {true};
    QTest::mouseClick(dialog->cmdRestore, Qt::LeftButton);
    QCOMPARE(m_fixture->platform().questions.size(), 1);
    const QString question = m_fixture->platform().questions[0].text;
    // One note now, on verse 2, against three in the backup. The one without a matching verse is
    // still counted here and is only reported after the restore.
    QVERIFY2(question.startsWith(QStringLiteral("This backup holds the World English Bible, and you are reading the "
                                                "King James Version.")) &&
                 question.contains(QStringLiteral("Replace your 1 note with the 3 notes of the backup")),
             qPrintable(question));
    QCOMPARE(storedNote(path, 2), QStringLiteral("now 2 "));
    QCOMPARE(storedNote(path, 3), QStringLiteral("web on Genesis 1:2 "));
    // Verse 4 has the same ID in both files, yet gets nothing: between translations the reference
    // decides, not the ID.
    QCOMPARE(storedNote(path, 4), QStringLiteral("<null>"));
    QCOMPARE(m_fixture->platform().messages.size(), 1);
    const QString message = m_fixture->platform().messages[0].text;
    QVERIFY2(message.contains(QStringLiteral("1 note of the backup belongs to a verse that this Bible does not have "
                                             "and was left out: Genesis 99:3.")),
             qPrintable(message));
}

// Restore Notes stays open while another Bible is opened: it lists that Bible's backups, and a
// backup of the Bible read before is refused.
void TestRestoreNotes::listFollowsTheBibleRead()
{
    const QString kjvPath = m_fixture->databasePath();
    write({{2, "kjv 2 "}, {3, "kjv 3 "}});
    Database& kjv = *m_fixture->session().VerseDatabase();
    // Made before the file is copied and before the switch, while the session still has this
    // database open.
    NoteBackups(NoteBackups::folderOf(backups(), kjv), kjvPath).make(kjv, QDateTime::currentDateTimeUtc());
    QVERIFY(QDir().mkpath(m_fixture->folder() + "bibles"));
    const QString otherPath = m_fixture->folder() + "bibles/bible.mdb";
    QVERIFY(QFile::copy(kjvPath, otherPath));
    // The copy brought the two notes along. All are cleared first, so that the other Bible has one
    // note, on verse 40, and the counts 2 and 1 tell the two lists apart.
    runSql(otherPath, NameTranslation.arg("Other Version", "OTH") +
                          "UPDATE tblMain SET Note = NULL; UPDATE tblMain SET Note = 'other 40 ' WHERE ID = 40;");

    frmRestoreNotes* dialog = open();
    QVERIFY(dialog);
    QCOMPARE(dialog->lstBackups->count(), 1);
    QVERIFY(dialog->lstBackups->item(0)->text().endsWith(QStringLiteral("\u2014 2 notes")));

    m_fixture->session().switchDatabase(Database::open(otherPath), 1, 1, 1);
    // The other Bible has no backup yet, so the dialog empties at once instead of keeping entries
    // that no longer apply.
    QVERIFY(!dialog->lstBackups->isVisible());
    QVERIFY(!dialog->cmdRestore->isEnabled());
    // Asked for again after the switch, because the session now has a different database.
    Database& other = *m_fixture->session().VerseDatabase();
    NoteBackups(NoteBackups::folderOf(backups(), other), otherPath).make(other, QDateTime::currentDateTimeUtc());
    QTRY_COMPARE(dialog->lstBackups->count(), 1); // read again once the switch is done
    QVERIFY(dialog->lstBackups->item(0)->text().endsWith(QStringLiteral("\u2014 1 note")));

    // A window that did not hear of a switch back still lists the other's backup: it is refused.
    {
        // Blocks the session's signals until the end of this scope, so the dialog misses the
        // switch and keeps a stale list.
        const QSignalBlocker quiet(&m_fixture->session());
        m_fixture->session().switchDatabase(Database::open(kjvPath), 1, 1, 1);
    }
    QCOMPARE(dialog->lstBackups->count(), 1);
    QTest::mouseClick(dialog->cmdRestore, Qt::LeftButton);
    // The refusal comes before the question, so no answer is set for this click.
    QVERIFY(m_fixture->platform().questions.isEmpty());
    QCOMPARE(m_fixture->platform().messages.size(), 1);
    QVERIFY2(m_fixture->platform().messages[0].text.startsWith(
                 QStringLiteral("This backup belongs to another Bible than the one you are reading")),
             qPrintable(m_fixture->platform().messages[0].text));
    // Neither file was touched: the first keeps its own notes and gained none on verse 40, and the
    // other keeps the one it had.
    QCOMPARE(storedNote(kjvPath, 2), QStringLiteral("kjv 2 "));
    QCOMPARE(storedNote(kjvPath, 40), QStringLiteral("<null>"));
    QCOMPARE(storedNote(otherPath, 40), QStringLiteral("other 40 "));
    // Refusing also brings the list up to date: it went from the other Bible's single note back to
    // the backup with 2.
    QVERIFY(dialog->lstBackups->item(0)->text().endsWith(QStringLiteral("\u2014 2 notes")));
}

QTEST_MAIN(TestRestoreNotes)
#include "TestRestoreNotes.moc"
