#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"
#include "search/SearchCommands.h"
#include "search/frmNoteSearch.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

// Whatever the user pastes into the note box is kept exactly, and the same text typed into the
// note search and the quick find is searched for as typed: quotes literally, pattern characters
// with their meaning. Nothing crashes and no note or setting is lost on the way.
class TestBadInput : public QObject
{
    Q_OBJECT

    static constexpr int Verse = 1000;

private Q_SLOTS:
    void pastedNoteIsKeptAndFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("outcome"); // found, none, error
        QTest::newRow("empty: no note is written") << ""
                                                   << "none";
        QTest::newRow("single quote") << "the LORD's"
                                      << "found";
        QTest::newRow("double quote") << "he said \"come\""
                                      << "found";
        QTest::newRow("lone single quote") << "'"
                                           << "found";
        QTest::newRow("lone double quote") << "\""
                                           << "found";
        QTest::newRow("open bracket") << "["
                                      << "error";
        QTest::newRow("close bracket") << "]"
                                       << "found";
        QTest::newRow("star") << "*"
                              << "found";
        QTest::newRow("hash, no digit in the note") << "#"
                                                    << "none";
        QTest::newRow("10,000 characters") << QString(10000, QLatin1Char('w')) << "found";
        QTest::newRow("greek") << QStringLiteral("ἐν ἀρχῇ ἦν ὁ λόγος") << "found";
        QTest::newRow("hebrew") << QStringLiteral("בְּרֵאשִׁית בָּרָא") << "found";
        QTest::newRow("blanks around") << "   grace   "
                                       << "found";
        QTest::newRow("lines") << "first line\nsecond line"
                               << "found";
        QTest::newRow("sql") << "'); DROP TABLE tblMain; --"
                             << "found";
    }
    void pastedNoteIsKeptAndFound()
    {
        QFETCH(QString, text);
        QFETCH(QString, outcome);
        MainWindowFixture fixture;
        copyKjvDatabase(fixture.folder());
        frmMain* w = fixture.load();
        QVERIFY(w);
        registerNoteSearch(*w);
        registerQuickFind(*w);
        testSession().CurrentRecordset()->findFirst(QStringLiteral("ID=%1").arg(Verse));
        w->UpDateBibleText();

        // Paste into the empty note box; the paste writes it.
        w->txtNote->selectAll();
        w->txtNote->textCursor().removeSelectedText();
        QApplication::clipboard()->setText(text);
        w->txtNote->setFocus();
        QTest::keyClick(w->txtNote, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->txtNote->toPlainText(), text);
        // Pasting nothing changes nothing: the note stays Null.
        const QString stored = text.isEmpty() ? QStringLiteral("<null>") : text + QLatin1Char(' ');
        QCOMPARE(storedNote(fixture.databasePath(), Verse), stored);

        // The same text in the note search, from the first verse.
        testSession().CurrentRecordset()->moveFirst();
        w->UpDateBibleText();
        fixture.platform().messages.clear();
        w->cmdMain[3]->click();
        auto* search = w->findChild<frmNoteSearch*>();
        QVERIFY(search);
        search->txtNoteSearch->setText(text);
        search->cmdNoteSearch[frmNoteSearch::FindFirst]->click();
        const QList<ScriptedPlatform::Message>& messages = fixture.platform().messages;
        if (outcome == QStringLiteral("found")) {
            QCOMPARE(currentId(), Verse);
            QVERIFY(messages.isEmpty());
        } else if (outcome == QStringLiteral("none")) {
            QCOMPARE(messages.size(), 1);
            QVERIFY(messages.first().text.startsWith(QStringLiteral("No more notes contain the text: ")));
        } else {
            QCOMPARE(messages.size(), 1);
            QVERIFY(messages.first().text.startsWith(QStringLiteral("Error in Note Search: \n\n")));
        }

        // The quick find takes the text too: a sound search or a message, never a crash.
        if (!search->isHidden())
            search->cmdNoteSearch[frmNoteSearch::Close]->click();
        w->txtFind->setText(text);
        w->cmdMain[8]->click();
        w->cmdMain[7]->click();
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("Lectoria [")));

        // The note is still there, and closing keeps every setting.
        QCOMPARE(storedNote(fixture.databasePath(), Verse), stored);
        w->close();
        QSettings settings(fixture.settingsPath(), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("Lectoria/VersesPerPage")).toString(), QStringLiteral("5"));
        QCOMPARE(
            settings.value(QStringLiteral("Lectoria/Reportname"), settings.value(QStringLiteral("Lectoria/ReportName")))
                .toString(),
            QStringLiteral("12normal.rpt"));
    }
};

QTEST_MAIN(TestBadInput)
#include "TestBadInput.moc"
