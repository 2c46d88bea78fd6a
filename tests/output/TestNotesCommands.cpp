/*
 * Runs the export and import commands through runCommand() and judges them by what they leave
 * behind. init() gives every test its own fixture and database copy, and loadAt100() opens the
 * window there. A test then queues its answers in platform(), runs the command, and reads back the
 * recorded titles, questions and messages, the files written and the notes in the database.
 * Answers have to be queued before runCommand(), because the choosers and questions come up while
 * it runs. The recorded lists keep growing until a test clears them, so later counts include
 * earlier commands.
 */
#include "FaultyVfs.h"
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "output/NotesCommands.h"
#include "platform/frmWorking.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"

#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

// File, "Export Notes..." and "Import Notes..." in the real main window on a copy of the King
// James database, with the choosers and the question answered by the scripted host: the note
// being typed goes into the export, an import asks with its numbers before it writes, the page's
// note box shows what was imported, and a cancel or a refused file at any step changes nothing.
class TestNotesCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_fixture;
    // Set by loadAt100() and nulled in cleanup(); a test that uses it has to call loadAt100()
    // first.
    frmMain* w = nullptr;

    // Usable only between init() and cleanup(), while m_fixture holds a fixture.
    ScriptedPlatform& platform() { return m_fixture->platform(); }
    // Reads the database file and not the note box, so it shows what was really written. A verse
    // without a note gives "<null>".
    QString stored(int id) const { return storedNote(m_fixture->databasePath(), id); }
    // Joins the two as they are, so folder() has to end with its separator.
    QString fileIn(const QString& name) const { return m_fixture->folder() + name; }

    // Loads the window on verse 100 (Genesis 4:19) with its note box focused.
    void loadAt100()
    {
        w = m_fixture->load();
        QVERIFY(w);
        registerNotesExchange(*w);
        // The scroll bar's value is the verse ID here, which the next line confirms.
        w->scrMain->setValue(100);
        QCOMPARE(currentId(), 100);
        w->txtNote->setFocus();
        platform().messages.clear();
    }

    // One key click per character, as a user types. toLatin1() limits the text to Latin-1
    // characters. A typed note is stored with a blank at its end: "mine" becomes "mine ".
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(w->txtNote, c.toLatin1());
    }

    // Replaces whatever the file held. The data is complete on disk once the function returns,
    // because the QFile closes when it goes out of scope; a command run afterwards reads all of
    // it.
    void writeFile(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // A notes file: Genesis 4:19 (ID 100) and 4:20 (ID 101), and a verse that no Bible has.
    QByteArray notesFile() const
    {
        // The notes end with a blank, as stored notes do. The text has to end in the three
        // characters }]} because the damaged file is made by cutting them off, and "version": 1,
        // has to stay as spelled because the translation test inserts its field there.
        return R"({"format": "lectoria-notes", "version": 1, "notes": [
            {"book": 1, "chapter": 4, "verse": 19, "note": "from the file "},
            {"book": 1, "chapter": 4, "verse": 20, "note": "a mark "},
            {"book": 1, "chapter": 99, "verse": 1, "note": "nowhere "}]})";
    }

private Q_SLOTS:
    // Once for the whole run, before the first fixture opens a database; the tests then turn
    // failing writes on and off.
    void initTestCase() { faults::install(); }

    void init()
    {
        // Faults go off first, so that making the fixture and copying the database cannot meet a
        // failing write.
        faults::reset();
        m_fixture = std::make_unique<MainWindowFixture>();
        copyKjvDatabase(m_fixture->folder());
    }

    // Qt Test calls this after a failed test too. A failed check leaves its test at once, possibly
    // with writes still failing, so the faults are switched off before the fixture is taken down.
    void cleanup()
    {
        faults::reset();
        w = nullptr;
        m_fixture.reset();
    }

    // Nothing is done between typing and the command to save the note or leave the box. The text
    // looked for stops at the opening quote of "created", since the time behind it differs from
    // run to run.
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
        // The note typed, with the time it was written.
        QVERIFY(file.readAll().contains(
            R"({"book": 1, "bookName": "Genesis", "chapter": 4, "verse": 19, "note": "cain ", "created": ")"));
    }

    // The rows fix which wins, the typed name or the filter. A bare "notes" takes the filter's
    // extension, and Markdown's if no filter is told. A typed extension stays: "notes.csv" is
    // written as CSV under the Markdown filter, and "notes.txt", which belongs to no format, is
    // written as Markdown even under the CSV filter.
    void exportNameGetsTheExtensionOfTheFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter"); // empty: the dialog tells none
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("format");
        QTest::newRow("markdown") << "notes"
                                  << "Markdown (*.md)"
                                  << "notes.md"
                                  << "Markdown";
        QTest::newRow("csv") << "notes"
                             << "CSV (*.csv)"
                             << "notes.csv"
                             << "CSV";
        QTest::newRow("json") << "notes"
                              << "Lectoria notes (*.json)"
                              << "notes.json"
                              << "Lectoria notes";
        QTest::newRow("no filter told") << "notes"
                                        << ""
                                        << "notes.md"
                                        << "Markdown";
        QTest::newRow("an extension typed") << "notes.txt"
                                            << "CSV (*.csv)"
                                            << "notes.txt"
                                            << "Markdown";
        QTest::newRow("the extension of another filter") << "notes.csv"
                                                         << "Markdown (*.md)"
                                                         << "notes.csv"
                                                         << "CSV";
    }
    void exportNameGetsTheExtensionOfTheFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QString, format);
        loadAt100();
        type(QStringLiteral("cain"));
        platform().saveFileAnswers = {fileIn(typed)};
        // An empty filter queues no answer at all, which stands for a dialog that does not tell
        // its filter.
        if (!filter.isEmpty())
            platform().saveFilterAnswers = {filter};
        w->runCommand(MainCommand::ExportNotes);
        QCOMPARE(platform().saveFileFilters,
                 QStringList{QStringLiteral("Markdown (*.md);;CSV (*.csv);;Lectoria notes (*.json)")});
        QCOMPARE(platform().messages.size(), 1);
        QCOMPARE(platform().messages[0].text,
                 QStringLiteral("1 note written to %1 (%2).").arg(fileIn(written), format));
        QVERIFY(QFile::exists(fileIn(written)));
        // Where an extension was added, no file may be left under the bare name: "notes" gives
        // notes.md and nothing called notes.
        if (written != typed)
            QVERIFY(!QFile::exists(fileIn(typed)));
    }

    // The dialog is answered with "notes", so a dialog's own check would look at that name and not
    // at notes.md. The command has to ask about the name it really writes.
    void exportAsksBeforeReplacingTheNameWithItsExtension()
    {
        loadAt100();
        type(QStringLiteral("cain"));
        writeFile(fileIn(QStringLiteral("notes.md")), "earlier");
        platform().saveFileAnswers = {fileIn(QStringLiteral("notes")), fileIn(QStringLiteral("notes"))};
        // The first export is refused and must leave "earlier" in place; the second is accepted
        // and replaces it.
        platform().confirmAnswers = {false, true};
        w->runCommand(MainCommand::ExportNotes);
        QCOMPARE(platform().questions.size(), 1);
        QCOMPARE(platform().questions[0].text,
                 QStringLiteral("%1 already exists. Replace it?").arg(fileIn(QStringLiteral("notes.md"))));
        QCOMPARE(platform().messages.size(), 0);
        QFile file(fileIn(QStringLiteral("notes.md")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("earlier"));
        // Closed so that the second export can replace the file and the same QFile can be opened
        // again for the new contents.
        file.close();
        w->runCommand(MainCommand::ExportNotes);
        QCOMPARE(platform().questions.size(), 2);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("# Notes on the King James Version"));
    }

    void exportCancelledOrWithoutNotesWritesNothing()
    {
        loadAt100();
        // Has to run before anything is typed, as it needs a database without notes.
        w->runCommand(MainCommand::ExportNotes); // no notes: nothing to ask for
        QCOMPARE(platform().saveFileTitles, QStringList());
        QCOMPARE(platform().messages.size(), 1);
        QCOMPARE(platform().messages[0].text, QStringLiteral("There are no notes to export."));

        type(QStringLiteral("x"));
        platform().messages.clear();
        // No answer was queued for the save dialog, which counts as a cancel. The dialog did open
        // this time, so one title is recorded.
        w->runCommand(MainCommand::ExportNotes); // the save dialog cancelled
        QCOMPARE(platform().saveFileTitles.size(), 1);
        QCOMPARE(platform().messages.size(), 0);
        // The busy state has to be left again on the cancelled path as well.
        QCOMPARE(platform().busyDepth, 0);
    }

    // The numbers follow from the three notes in the file: verse 101 has no note, so one is added;
    // verse 100 holds "mine ", so one is different; Genesis 99:1 does not exist, so one is left
    // out.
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
                                "the existing note), 1 on verses this Bible does not have (left out).\n\n"
                                "Not in this Bible: Genesis 99:1."));
        QCOMPARE(platform().messages.size(), 0);
        // The blank after "mine" gives way to the line break before the heading, and the merged
        // note ends with a single blank in the database. The note box shows it without that blank.
        const QString merged = QStringLiteral("mine\n--- imported from in.json ---\nfrom the file");
        QCOMPARE(stored(100), merged + QLatin1Char(' '));
        QCOMPARE(stored(101), QStringLiteral("a mark "));
        QCOMPARE(currentId(), 100);
        QCOMPARE(w->txtNote->toPlainText(), merged);
        QCOMPARE(platform().busyDepth, 0);

        // The same file again: nothing new, so nothing is asked.
        platform().openFileAnswers = {path};
        // Verse 100 now holds more than the file's note, yet it counts as identical because the
        // file's text is already in it. Otherwise every repeated import would add the text once
        // more.
        w->runCommand(MainCommand::ImportNotes);
        // Still the one question from the first import.
        QCOMPARE(platform().questions.size(), 1);
        QCOMPARE(platform().messages.size(), 1);
        QCOMPARE(platform().messages[0].text,
                 QStringLiteral("Nothing to import from in.json: 2 identical (skipped), 1 on verses this Bible does "
                                "not have (left out).\n\nNot in this Bible: Genesis 99:1."));
        QCOMPARE(stored(100), merged + QLatin1Char(' '));
    }

    // Each row stops the import at a later point: at the chooser, at the question, while reading
    // the file, and while writing. Only the last two show a message, and only its start is
    // compared, as the rest gives details of the failure.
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
        // Cutting three characters removes the closing }]} and leaves JSON that ends too early.
        writeFile(path, step == QLatin1String("damaged") ? notesFile().chopped(3) : notesFile());
        if (step != QLatin1String("no file"))
            platform().openFileAnswers = {path};
        // Only the failing write needs a yes, to get past the question. For "cancel" this is the
        // no, and the other two steps never ask.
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
        // Verse 101 had no note before, so a partly written import would show here.
        QCOMPARE(stored(101), QStringLiteral("<null>"));
        QCOMPARE(w->txtNote->toPlainText(), QStringLiteral("mine"));
        QCOMPARE(platform().busyDepth, 0);
    }

    // The number of answers is also the number of questions expected: a refused translation ends
    // after one, an accepted one goes on to the usual import question, and a file naming this
    // Bible or none gets the import question alone.
    void importFromAnotherTranslationAsksFirst_data()
    {
        QTest::addColumn<QString>("translation"); // the file's; empty: none named
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("firstQuestion"); // empty: none about the translation
        QTest::addColumn<bool>("imported");
        const QString asked = QStringLiteral(
            "The notes in in.json were written for the World English Bible, and this Bible is the King James "
            "Version: the same chapter and verse may hold another text. Import them all the same?");
        QTest::newRow("another, refused") << "World English Bible" << QList<bool>{false} << asked << false;
        QTest::newRow("another, accepted") << "World English Bible" << QList<bool>{true, true} << asked << true;
        QTest::newRow("this one") << "King James Version" << QList<bool>{true} << "" << true;
        QTest::newRow("none named") << "" << QList<bool>{true} << "" << true;
    }
    void importFromAnotherTranslationAsksFirst()
    {
        QFETCH(QString, translation);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, firstQuestion);
        QFETCH(bool, imported);
        loadAt100();
        const QString path = fileIn(QStringLiteral("in.json"));
        QByteArray data = notesFile();
        if (!translation.isEmpty())
            data.replace("\"version\": 1,", "\"version\": 1, \"translation\": \"" + translation.toUtf8() + "\",");
        writeFile(path, data);
        platform().openFileAnswers = {path};
        platform().confirmAnswers = answers;
        w->runCommand(MainCommand::ImportNotes);
        QCOMPARE(platform().questions.size(), answers.size());
        if (!firstQuestion.isEmpty())
            QCOMPARE(platform().questions[0].text, firstQuestion);
        // The last question is the one about the translation only in the refused row, with one
        // answer and a first question expected. In the other rows the import question comes last.
        QVERIFY(platform().questions.last().text.startsWith(
            answers.size() == 1 && !firstQuestion.isEmpty() ? firstQuestion : QStringLiteral("Import notes from")));
        QCOMPARE(stored(101), imported ? QStringLiteral("a mark ") : QStringLiteral("<null>"));
        QCOMPARE(platform().messages.size(), 0);
    }

    void largeImportShowsProgressAndCanBeCancelled()
    {
        loadAt100();
        const QString path = fileIn(QStringLiteral("large.json"));
        QByteArray data = "{\"format\": \"lectoria-notes\", \"version\": 1, \"notes\": [";
        // The place repeats every 1500 notes (50 chapters of 30 verses). Notes 0 and 1500 both
        // fall on Genesis 1:1, which is ID 2, so the import also has to merge notes of the same
        // file.
        for (int n = 0; n < 20000; ++n)
            data += QStringLiteral("%1{\"book\": 1, \"chapter\": %2, \"verse\": %3, \"note\": \"note %4 on a verse, "
                                   "long enough for a large file \"}")
                        .arg(n ? QStringLiteral(",\n") : QString())
                        .arg(1 + n / 30 % 50)
                        .arg(1 + n % 30)
                        .arg(n)
                        .toUtf8();
        data += "]}";
        writeFile(path, data);
        platform().openFileAnswers = {path};
        // Cancel is pressed as soon as the progress window offers it.
        bool offered = false;
        // With an interval of 0 the timer fires whenever events are processed. It has to be
        // started before runCommand(), which returns only when the import is over.
        QTimer press;
        connect(&press, &QTimer::timeout, this, [&] {
            if (frmWorking* working = frmWorking::current(); working && !working->cmdCancel->isHidden()) {
                offered = true;
                working->cmdCancel->click();
                press.stop();
            }
        });
        press.start(0);
        w->runCommand(MainCommand::ImportNotes);
        press.stop();
        // Fails if the import ended without ever offering Cancel, in which case the checks below
        // would prove nothing.
        QVERIFY(offered);
        // The cancel came before the import had its numbers to ask with.
        QCOMPARE(platform().questions.size(), 0);
        QCOMPARE(platform().messages.size(), 1);
        QCOMPARE(platform().messages[0].text, QStringLiteral("Import Notes was cancelled; nothing was changed."));
        QCOMPARE(stored(2), QStringLiteral("<null>"));
        QVERIFY(!frmWorking::current());
        QCOMPARE(platform().busyDepth, 0);

        // Not cancelled, the same file is imported.
        platform().openFileAnswers = {path};
        platform().confirmAnswers = {true};
        w->runCommand(MainCommand::ImportNotes);
        QCOMPARE(platform().questions.size(), 1);
        QVERIFY(platform().questions[0].text.startsWith(QStringLiteral("Import notes from large.json? ")));
        // Note 0 went in first and note 1500 was added below it under the heading, the same form
        // as a merge with a note already stored.
        QVERIFY2(stored(2).startsWith(QStringLiteral("note 0 on a verse, long enough for a large file\n"
                                                     "--- imported from large.json ---\nnote 1500 ")),
                 qPrintable(stored(2).left(200)));
        QVERIFY(!frmWorking::current());
    }

    // With writes failing, the typed note cannot be stored. The import has to stop before its
    // chooser opens, so the queued file answer stays unused. cleanup() turns the writes on again.
    void importWaitsForTheNoteBeingTyped()
    {
        loadAt100();
        faults::failWrites(true);
        type(QStringLiteral("m"));
        // Drops whatever the failed write showed during typing, so that the one message counted is
        // the import's.
        platform().messages.clear();
        platform().openFileAnswers = {fileIn(QStringLiteral("in.json"))};
        w->runCommand(MainCommand::ImportNotes);
        QCOMPARE(platform().openFileTitles, QStringList());
        QCOMPARE(platform().messages.size(), 1);
        QVERIFY(platform().messages[0].text.startsWith(QStringLiteral("A note you typed is not stored yet")));
    }
};

// Supplies main() with an application object. The moc include below is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(TestNotesCommands)
#include "TestNotesCommands.moc"
