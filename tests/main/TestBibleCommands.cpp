// File, Open Bible: the translations of the data folder are offered by their names, the one
// chosen is read at the verse being read (or the nearest one before it), the scroll bar and the
// testament list follow it, and a file that cannot be read leaves the reading as it was.

#include "Fixtures.h"
#include "MainWindowFixture.h"
#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/ScriptureReference.h"
#include "main/BibleCommands.h"
#include "reader/PlaceKeeper.h"
#include "reader/frmMain.h"
#include "search/frmGoToReference.h"
#include "store/Database.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <sqlite3.h>

namespace {

constexpr int John3v16 = 26137; // in the King James Version

} // namespace

class TestBibleCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<MainWindowFixture>();
        copyKjvDatabase(m_fixture->folder());
        QDir(m_fixture->folder()).mkpath(QStringLiteral("bibles"));
        // The New Testament only, without John 3:16.
        makeSmallDatabase(m_fixture->folder() + QStringLiteral("bibles/nt.mdb"),
                          {QStringLiteral("40|1|1|Libro de la genealogía"), QStringLiteral("43|3|15|para que todo"),
                           QStringLiteral("43|3|17|Porque no envió Dios"), QStringLiteral("66|22|21|Amén.")});
        QFile bad(m_fixture->folder() + QStringLiteral("bibles/zz-damaged.mdb"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a verse database");
        bad.close();
        QVERIFY(m_fixture->load());
        appState().Settings.DataPath = m_fixture->folder();
        registerBibles(*m_fixture->window());
        QVERIFY(m_fixture->session().goToId(John3v16));
    }
    void cleanup() { m_fixture.reset(); }

    void openSwitchesAtTheNearestVerse()
    {
        frmMain& window = *m_fixture->window();
        m_fixture->platform().itemAnswers = {1};
        window.runCommand(MainCommand::OpenBible);
        QCOMPARE(m_fixture->platform().itemsOffered.value(0),
                 (QStringList{"KJV  King James Version", "nt", "zz-damaged"}));
        QVERIFY(m_fixture->session().VerseDatabase()->path().endsWith(QLatin1String("bibles/nt.mdb")));
        QCOMPARE(currentId(), 3); // John 3:15, the nearest before John 3:16
        QVERIFY2(pageLines(window).value(0).startsWith(QLatin1String("John 3:15para que todo")),
                 qPrintable(pageLines(window).value(0)));
        QCOMPARE(window.scrMain->maximum(), 5);
        QCOMPARE(window.scrMain->value(), 3);
        QCOMPARE(window.lblTranslation->text(), QStringLiteral("nt"));
        QCOMPARE(appState().Settings.Bible, QStringLiteral("bibles/nt.mdb"));

        // No Old Testament in it: choosing it says so and the whole Bible stays chosen.
        window.cmbTestament->setCurrentIndex(1);
        window.ChooseTestament(1);
        QCOMPARE(m_fixture->platform().messages.value(0).text, QStringLiteral("This Bible has no Old Testament."));
        QCOMPARE(window.cmbTestament->currentIndex(), 0);
        QCOMPARE(currentId(), 3);

        m_fixture->platform().itemAnswers = {0};
        window.runCommand(MainCommand::OpenBible);
        QCOMPARE(m_fixture->platform().itemsOffered.value(1).size(), 3);
        QCOMPARE(referenceOfId(currentId()), QStringLiteral("John 3:15"));
        QCOMPARE(window.lblTranslation->text(), QStringLiteral("KJV  King James Version"));
        QCOMPARE(appState().Settings.Bible, QString());
    }

    // A typed reference is read against the translation in use, never the one read before.
    void referenceAfterASwitch()
    {
        frmMain& window = *m_fixture->window();
        ReaderSession& s = m_fixture->session();
        QVERIFY(s.verseLayout().verseId(43, 3, 17) > 1000); // read in the King James Version
        m_fixture->platform().itemAnswers = {1};
        window.runCommand(MainCommand::OpenBible);
        QVERIFY(s.VerseDatabase()->path().endsWith(QLatin1String("bibles/nt.mdb")));
        for (const auto& [typed, id] : {std::pair{"John 3:17", 4}, std::pair{"Rev 22:21", 5}}) {
            frmGoToReference* dialog = frmGoToReference::showDialog(window);
            dialog->txtReference->setText(QLatin1String(typed));
            dialog->cmdOk->click();
            QVERIFY2(m_fixture->platform().messages.isEmpty(),
                     qPrintable(m_fixture->platform().messages.value(0).text));
            QCOMPARE(currentId(), id);
        }
    }

    // The history names its places by reference: after a switch Back finds them in the new
    // translation, and one that it lacks is named and left out. The window starts on John 3:15.
    void historyAfterASwitch()
    {
        frmMain& window = *m_fixture->window();
        ReaderSession& s = m_fixture->session();
        QVERIFY(s.goToId(s.verseLayout().verseId(66, 22, 21)));
        QVERIFY(s.goToId(s.verseLayout().verseId(43, 3, 17)));
        m_fixture->platform().itemAnswers = {1};
        window.runCommand(MainCommand::OpenBible);
        QCOMPARE(currentId(), 4); // John 3:17 in the New Testament file

        window.places().goBack();
        QCOMPARE(currentId(), 5); // Revelation 22:21
        QVERIFY(m_fixture->platform().messages.isEmpty());
        window.places().goBack(); // John 3:15 of the King James Version, where it started: in it
        QCOMPARE(currentId(), 3);
        window.places().goBack(); // Genesis 1:1: not in it
        QCOMPARE(currentId(), 3);
        QCOMPARE(m_fixture->platform().messages.size(), 1);
        QVERIFY2(m_fixture->platform().messages[0].text.startsWith(QLatin1String("Genesis 1:1 is not in this Bible")),
                 qPrintable(m_fixture->platform().messages[0].text));
        QVERIFY(!window.places().cmdBack->isEnabled());
        window.places().goForward();
        QCOMPARE(currentId(), 5);
    }

    // The name at the right of the menu bar is shown whole where it fits, else elided; its tip
    // is always the whole name.
    void translationNameFitsOrIsElided()
    {
        frmMain& window = *m_fixture->window();
        sqlite3* db = nullptr;
        QCOMPARE(
            sqlite3_open(QFile::encodeName(m_fixture->folder() + QStringLiteral("bibles/nt.mdb")).constData(), &db),
            SQLITE_OK);
        const int rc = sqlite3_exec(db,
                                    "CREATE TABLE tblTranslation(Name TEXT, Abbreviation TEXT, Language TEXT, "
                                    "Source TEXT, Licence TEXT);"
                                    "INSERT INTO tblTranslation VALUES ('World English Bible', 'WEB', 'en', '', '');",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);
        const QString title = QStringLiteral("WEB  World English Bible");
        QLabel* label = window.lblTranslation;
        const auto fits = [&] {
            int menusRight = 0;
            for (QAction* menu : window.menuBar()->actions())
                menusRight = std::max(menusRight, window.menuBar()->actionGeometry(menu).right());
            const QMargins m = label->contentsMargins();
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()) + m.left() + m.right(),
                     qPrintable(QStringLiteral("%1 px for \"%2\"").arg(label->width()).arg(label->text())));
            QVERIFY(label->geometry().left() > menusRight);
            QVERIFY(label->geometry().right() < window.menuBar()->width());
        };

        window.resize(1000, window.height());
        m_fixture->platform().itemAnswers = {1};
        window.runCommand(MainCommand::OpenBible);
        QCOMPARE(label->text(), title);
        QCOMPARE(label->toolTip(), title);
        fits();

        window.resize(window.minimumWidth(), window.height());
        QTRY_COMPARE(window.width(), window.minimumWidth());
        QVERIFY2(label->text().endsWith(QChar(0x2026)) && label->text() != title, qPrintable(label->text()));
        QCOMPARE(label->toolTip(), title);
        fits();
    }

    void damagedFileLeavesTheReading()
    {
        frmMain& window = *m_fixture->window();
        const QString before = m_fixture->session().VerseDatabase()->path();
        m_fixture->platform().itemAnswers = {2};
        window.runCommand(MainCommand::OpenBible);
        QCOMPARE(m_fixture->platform().messages.size(), 1);
        QVERIFY2(m_fixture->platform().messages[0].text.startsWith(QLatin1String("Error opening Bible: \n\n")),
                 qPrintable(m_fixture->platform().messages[0].text));
        QCOMPARE(m_fixture->session().VerseDatabase()->path(), before);
        QCOMPARE(currentId(), John3v16);
        QCOMPARE(window.lblTranslation->text(), QStringLiteral("KJV  King James Version"));
    }

    void cancelChangesNothing()
    {
        const Database* before = m_fixture->session().VerseDatabase();
        m_fixture->window()->runCommand(MainCommand::OpenBible);
        QCOMPARE(m_fixture->session().VerseDatabase(), before);
        QCOMPARE(currentId(), John3v16);
        QVERIFY(m_fixture->platform().messages.isEmpty());
    }

private:
    std::unique_ptr<MainWindowFixture> m_fixture;
};

QTEST_MAIN(TestBibleCommands)
#include "TestBibleCommands.moc"
