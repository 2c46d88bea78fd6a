#include "FaultyVfs.h"
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "output/NotesCommands.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"

#include <QFile>
#include <QScrollBar>
#include <QTest>

#include <memory>

// File, "Export Notes..." and "Import Notes..." in the real main window on a copy of the King
// James database, with the choosers and the question answered by the scripted host: the note
// being typed goes into the export, an import asks with its numbers before it writes, the page's
// note box shows what was imported, and a cancel or a refused file at any step changes nothing.
class TestNotesCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* w = nullptr;

    ScriptedPlatform& platform() { return m_fixture->platform(); }
    QString stored(int id) const { return storedNote(m_fixture->databasePath(), id); }
    QString fileIn(const QString& name) const { return m_fixture->folder() + name; }

    // Loads the window on verse 100 (Genesis 4:19) with its note box focused.
    void loadAt100()
    {
        w = m_fixture->load();
        QVERIFY(w);
        registerNotesExchange(*w);
        w->scrMain->setValue(100);
        QCOMPARE(currentId(), 100);
        w->txtNote->setFocus();
        platform().messages.clear();
    }

    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(w->txtNote, c.toLatin1());
    }

    void writeFile(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // A notes file: Genesis 4:19 (ID 100) and 4:20 (ID 101), and a verse that no Bible has.
    QByteArray notesFile() const
    {
        return R"({"format": "lectoria-notes", "version": 1, "notes": [
            {"book": 1, "chapter": 4, "verse": 19, "note": "from the file "},
            {"book": 1, "chapter": 4, "verse": 20, "note": "a mark "},
            {"book": 1, "chapter": 99, "verse": 1, "note": "nowhere "}]})";
    }

private Q_SLOTS:
    void initTestCase() { faults::install(); }

    void init()
    {
        faults::reset();
        m_fixture = std::make_unique<MainWindowFixture>();
        copyKjvDatabase(m_fixture->folder());
    }

    void cleanup()
    {
        faults::reset();
        w = nullptr;
        m_fixture.reset();
    }

    void exportTakesTheNoteBeingTyped()
    {
        loadAt100();
        type(QStringLiteral("cain"));
        const QString path = fileIn(QStringLiteral("out.json"));
        platform().saveFileAnswers = {path};
        w->runCommand(MainCommand::ExportNotes);
        QCOMPARE(platform().saveFileTitles, QStringList{QStringLiteral("Export Notes")});
        QCOMPARE(platform().messages.size(), 1);
        QCOMPARE(platform().messages[0].text, QStringLiteral("1 note written to %1 (Lectoria notes).").arg(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(
            R"({"book": 1, "bookName": "Genesis", "chapter": 4, "verse": 19, "note": "cain "})"));
    }

    void exportCancelledOrWithoutNotesWritesNothing()
    {
        loadAt100();
        w->runCommand(MainCommand::ExportNotes); // no notes: nothing to ask for
        QCOMPARE(platform().saveFileTitles, QStringList());
        QCOMPARE(platform().messages.size(), 1);
        QCOMPARE(platform().messages[0].text, QStringLiteral("There are no notes to export."));

        type(QStringLiteral("x"));
        platform().messages.clear();
        w->runCommand(MainCommand::ExportNotes); // the save dialog cancelled
        QCOMPARE(platform().saveFileTitles.size(), 1);
        QCOMPARE(platform().messages.size(), 0);
        QCOMPARE(platform().busyDepth, 0);
    }

    void importAsksThenMergesAndShowsTheNote()
    {
        loadAt100();
        type(QStringLiteral("mine"));
        const QString path = fileIn(QStringLiteral("in.json"));
        writeFile(path, notesFile());
        platform().openFileAnswers = {path};
        platform().confirmAnswers = {true};
        w->runCommand(MainCommand::ImportNotes);
        QCOMPARE(platform().openFileTitles, QStringList{QStringLiteral("Import Notes")});
        QCOMPARE(platform().questions.size(), 1);
        QCOMPARE(platform().questions[0].text,
                 QStringLiteral("Import notes from in.json? 1 added, 0 identical (skipped), 1 different (added below "
                                "the existing note), 1 on verses this Bible does not have (left out)."));
        QCOMPARE(platform().messages.size(), 0);
        const QString merged = QStringLiteral("mine\n--- imported from in.json ---\nfrom the file");
        QCOMPARE(stored(100), merged + QLatin1Char(' '));
        QCOMPARE(stored(101), QStringLiteral("a mark "));
        QCOMPARE(currentId(), 100);
        QCOMPARE(w->txtNote->toPlainText(), merged);
        QCOMPARE(platform().busyDepth, 0);

        // The same file again: nothing new, so nothing is asked.
        platform().openFileAnswers = {path};
        w->runCommand(MainCommand::ImportNotes);
        QCOMPARE(platform().questions.size(), 1);
        QCOMPARE(platform().messages.size(), 1);
        QCOMPARE(platform().messages[0].text,
                 QStringLiteral("Nothing to import from in.json: 2 identical (skipped), 1 on verses this Bible does "
                                "not have (left out)."));
        QCOMPARE(stored(100), merged + QLatin1Char(' '));
    }

    void importCancelledOrRefusedChangesNothing_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("message"); // the start of the one message shown; empty for none
        QTest::newRow("file dialog cancelled") << "no file" << 0 << "";
        QTest::newRow("question cancelled") << "cancel" << 1 << "";
        QTest::newRow("damaged file") << "damaged" << 0
                                      << "The notes in in.json cannot be imported; nothing was changed.\n\n"
                                         "The file is not valid JSON: ";
        QTest::newRow("write fails") << "write fails" << 1
                                     << "The notes could not be imported; nothing was changed.\n\n";
    }
    void importCancelledOrRefusedChangesNothing()
    {
        QFETCH(QString, step);
        QFETCH(int, questions);
        QFETCH(QString, message);
        loadAt100();
        type(QStringLiteral("mine"));
        const QString path = fileIn(QStringLiteral("in.json"));
        writeFile(path, step == QLatin1String("damaged") ? notesFile().chopped(3) : notesFile());
        if (step != QLatin1String("no file"))
            platform().openFileAnswers = {path};
        platform().confirmAnswers = {step == QLatin1String("write fails")};
        // The note typed is stored by now, so the first write that fails is the import's.
        faults::failWrites(step == QLatin1String("write fails"));
        w->runCommand(MainCommand::ImportNotes);
        QCOMPARE(platform().questions.size(), questions);
        if (message.isEmpty()) {
            QCOMPARE(platform().messages.size(), 0);
        } else {
            QCOMPARE(platform().messages.size(), 1);
            QVERIFY2(platform().messages[0].text.startsWith(message), qPrintable(platform().messages[0].text));
        }
        faults::reset();
        QCOMPARE(stored(100), QStringLiteral("mine "));
        QCOMPARE(stored(101), QStringLiteral("<null>"));
        QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("mine"));
        QCOMPARE(platform().busyDepth, 0);
    }

    void importWaitsForTheNoteBeingTyped()
    {
        loadAt100();
        faults::failWrites(true);
        type(QStringLiteral("m"));
        platform().messages.clear();
        platform().openFileAnswers = {fileIn(QStringLiteral("in.json"))};
        w->runCommand(MainCommand::ImportNotes);
        QCOMPARE(platform().openFileTitles, QStringList());
        QCOMPARE(platform().messages.size(), 1);
        QVERIFY(platform().messages[0].text.startsWith(QStringLiteral("A note you typed is not stored yet")));
    }
};

QTEST_MAIN(TestNotesCommands)
#include "TestNotesCommands.moc"
