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
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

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

private:
    frmRestoreNotes* open();
    void write(const std::vector<std::pair<qint64, QString>>& notes);
    QString backups() const { return m_fixture->folder() + QStringLiteral("backups/"); }

    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* w = nullptr;
};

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
    if (auto* dialog = w ? w->findChild<frmRestoreNotes*>() : nullptr)
        delete dialog;
    m_fixture.reset();
    w = nullptr;
}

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
    return dialog && QTest::qWaitFor([dialog] { return dialog->isVisible(); }) ? dialog : nullptr;
}

void TestRestoreNotes::restore_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("Cancel changes nothing") << false;
    QTest::newRow("OK restores after a backup") << true;
}

void TestRestoreNotes::restore()
{
    QFETCH(bool, ok);
    const QString path = m_fixture->databasePath();
    Database& database = *m_fixture->session().VerseDatabase();
    write({{2, "backed up 2 "}, {3, "backed up 3 "}, {4, "backed up 4 "}});
    NoteBackups(backups(), path).make(database, QDateTime::currentDateTimeUtc().addDays(-2));
    write({{3, QString()}, {4, QString()}, {2, "now 2 "}, {10, "now 10 "}});
    m_fixture->session().showAll(2);
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("now 2"));
    w->txtNote->setFocus();
    QTest::keyClick(w->txtNote, Qt::Key_End);
    QTest::keyClicks(w->txtNote, "!"); // the note being typed is one of those backed up first

    frmRestoreNotes* dialog = open();
    QVERIFY(dialog);
    QCOMPARE(dialog->lstBackups->count(), 1);
    QVERIFY2(dialog->lstBackups->item(0)->text().endsWith(QStringLiteral("\u2014 3 notes")),
             qPrintable(dialog->lstBackups->item(0)->text()));
    QCOMPARE(dialog->focusWidget(), dialog->lstBackups);

    m_fixture->platform().confirmAnswers = {ok};
    QTest::keyClick(dialog->lstBackups, Qt::Key_Return);
    QCOMPARE(m_fixture->platform().questions.size(), 1);
    const QString question = m_fixture->platform().questions[0].text;
    QVERIFY2(question.startsWith(QStringLiteral("Replace your 2 notes with the 3 notes of the backup of ")),
             qPrintable(question));
    QVERIFY(question.endsWith(QStringLiteral("backed up first, so this can be undone.")));

    const std::vector<NoteBackup> listed = NoteBackups(backups(), path).list();
    if (!ok) {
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
    QCOMPARE(storedNote(path, 10), QStringLiteral("<null>"));
    QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("backed up 2"));
    // The notes as they were, the one being typed included, are in the newest backup.
    QCOMPARE(int(listed.size()), 2);
    QCOMPARE(listed[0].noteCount, 2);
    QCOMPARE(storedNote(listed[0].path, 2), QStringLiteral("now 2! "));
    QCOMPARE(m_fixture->platform().messages.size(), 1);
    QVERIFY2(m_fixture->platform().messages[0].text.startsWith(QStringLiteral("3 notes were restored")),
             qPrintable(m_fixture->platform().messages[0].text));
    // The list shows both, the new one first.
    QCOMPARE(dialog->lstBackups->count(), 2);
    QVERIFY(dialog->lstBackups->item(0)->text().endsWith(QStringLiteral("\u2014 2 notes")));
}

void TestRestoreNotes::noBackupsYet()
{
    frmRestoreNotes* dialog = open();
    QVERIFY(dialog);
    QVERIFY(!dialog->lstBackups->isVisible());
    QVERIFY(!dialog->cmdRestore->isEnabled());
    QVERIFY2(dialog->lblRestore->text().contains(QStringLiteral("no backups")) &&
                 dialog->lblRestore->text().contains(backups()),
             qPrintable(dialog->lblRestore->text()));
    QCOMPARE(dialog->focusWidget(), dialog->cmdClose);
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!w->findChild<frmRestoreNotes*>());
    QVERIFY(m_fixture->platform().questions.isEmpty());
}

QTEST_MAIN(TestRestoreNotes)
#include "TestRestoreNotes.moc"
