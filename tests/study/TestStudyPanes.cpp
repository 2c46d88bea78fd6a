// The panes of the Study window: the commentary on the page's verses, following the reader
// session by reference, and the topics of a topical dictionary, typed with completion; their
// passages open in the main window as a jump, and a file that cannot be read is named in the pane.

#include "Fixtures.h"
#include "MainWindowFixture.h"
#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"
#include "study/CommentaryPane.h"
#include "study/StudyCommands.h"
#include "study/TopicPane.h"
#include "study/frmStudy.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <sqlite3.h>

namespace {

void makeDatabase(const QString& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    const QByteArray message = error ? QByteArray(error) : QByteArray();
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(code == SQLITE_OK, message.constData());
}

const char* const WorkTable = "CREATE TABLE tblWork(Kind TEXT NOT NULL, Module TEXT, Name TEXT, Language TEXT, "
                              "Source TEXT, Licence TEXT);";

// Genesis 1:1-2 and 1:3-5 as ranges, nothing on 1:6, 1:7 alone with a link to Genesis 1:3.
QByteArray commentarySql()
{
    return QByteArray(WorkTable) +
           "INSERT INTO tblWork VALUES('commentary', 'TEST', 'Test Commentary', 'en', 'test', '');"
           "CREATE TABLE tblComment(ID INTEGER PRIMARY KEY, Book INTEGER, Chapter INTEGER, Verse INTEGER, "
           "LastBook INTEGER, LastChapter INTEGER, LastVerse INTEGER, Body TEXT);"
           "INSERT INTO tblComment VALUES(1, 1, 1, 1, 1, 1, 2, '<p>In the beginning</p>');"
           "INSERT INTO tblComment VALUES(2, 1, 1, 3, 1, 1, 5, '<p>Let there be light</p>');"
           "INSERT INTO tblComment VALUES(3, 1, 1, 7, 1, 1, 7, '<p>The firmament, as <a "
           "href=\"bible:Gen.1.3\">verse 3</a></p>');";
}

QByteArray topicSql()
{
    return QByteArray(WorkTable) +
           "INSERT INTO tblWork VALUES('topics', 'NAVE', 'Test Topics', 'en', 'test', '');"
           "CREATE TABLE tblTopic(ID INTEGER PRIMARY KEY, Topic TEXT, Body TEXT);"
           "CREATE TABLE tblTopicReference(TopicID INTEGER, Position INTEGER, Book INTEGER, Chapter INTEGER, "
           "Verse INTEGER, LastBook INTEGER, LastChapter INTEGER, LastVerse INTEGER);"
           "INSERT INTO tblTopic VALUES(1, 'LIGHT', '<p><a href=\"bible:Gen.1.3-Gen.1.5\">Ge 1:3-5</a>; "
           "<a href=\"bible:Rev.22.5\">Re 22:5</a>; <a href=\"topic:LIGHTNING\">Lightning</a></p>'),"
           " (2, 'LIGHTNING', '<p>Thunder</p>'), (3, 'LIFE', ''), (4, '100% PURE', ''), (5, '1X0', '');"
           "INSERT INTO tblTopicReference VALUES(1, 1, 1, 1, 3, 1, 1, 5), (1, 2, 66, 22, 5, 66, 22, 5);";
}

} // namespace

class TestStudyPanes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<MainWindowFixture>();
        const QString folder = m_fixture->folder();
        makeSmallDatabase(m_fixture->databasePath(),
                          {QStringLiteral("1|1|1|In the beginning God created"), QStringLiteral("1|1|2|And the earth"),
                           QStringLiteral("1|1|3|And God said, Let there be light"),
                           QStringLiteral("1|1|4|And God saw the light"), QStringLiteral("1|1|5|And God called"),
                           QStringLiteral("1|1|6|And God said, Let there be a firmament"),
                           QStringLiteral("1|1|7|And God made the firmament"),
                           QStringLiteral("1|1|8|And God called the firmament Heaven")});
        QVERIFY(QDir(folder).mkpath(QStringLiteral("commentaries")));
        QVERIFY(QDir(folder).mkpath(QStringLiteral("lexicons")));
        makeDatabase(folder + QStringLiteral("commentaries/test.sqlite"), commentarySql());
        makeDatabase(folder + QStringLiteral("lexicons/topics.sqlite"), topicSql());
        QVERIFY(m_fixture->load());
        appState().Settings.DataPath = folder;
        appState().VersesPerPage = 2; // three verses a page
        registerStudy(*m_fixture->window());
        m_fixture->window()->runCommand(MainCommand::Study);
        w = openStudy();
        QVERIFY(w);
        commentary = w->findChild<CommentaryPane*>();
        topics = w->findChild<TopicPane*>();
        QVERIFY(commentary && topics);
        QVERIFY(w->tabPanes->isVisible());
    }
    void cleanup()
    {
        w = nullptr;
        m_fixture.reset();
    }

    // The entries of the page, each once under the whole range it covers, the current verse's
    // marked; a step within a range keeps it, and a step and a jump in the main window move it.
    void followsThePage()
    {
        QCOMPARE(commentary->cboWork->currentText(), QStringLiteral("Test Commentary"));
        QCOMPARE(headings(), (QStringList{"Genesis 1:1-2", "Genesis 1:3-5"}));
        QCOMPARE(commentary->currentEntry(), 0);
        QVERIFY(commentary->txtEntry->toPlainText().contains(QLatin1String("Let there be light")));

        frmMain& main = *m_fixture->window();
        main.SpinQuery->downArrow->click(); // Genesis 1:2-4
        QCOMPARE(headings(), (QStringList{"Genesis 1:1-2", "Genesis 1:3-5"}));
        QCOMPARE(commentary->currentEntry(), 0);
        main.SpinQuery->downArrow->click(); // Genesis 1:3-5: the range once
        QCOMPARE(headings(), (QStringList{"Genesis 1:3-5"}));
        QCOMPARE(shownHeadings(), headings());
        QCOMPARE(commentary->currentEntry(), 0);
        main.SpinQuery->upArrow->click(); // and back: the entry of Genesis 1:1-2 comes in above
        QCOMPARE(shownHeadings(), (QStringList{"Genesis 1:1-2", "Genesis 1:3-5"}));
        QVERIFY2(commentary->txtEntry->toPlainText().trimmed().startsWith(
                     QLatin1String("Genesis 1:1-2\nIn the beginning\n")),
                 qPrintable(commentary->txtEntry->toPlainText()));
        main.SpinQuery->downArrow->click();
        main.SpinQuery->downArrow->click(); // Genesis 1:4-6: the entry of 1:7 not yet
        QCOMPARE(shownHeadings(), (QStringList{"Genesis 1:3-5"}));
        main.SpinQuery->downArrow->click(); // Genesis 1:5-7
        QCOMPARE(shownHeadings(), (QStringList{"Genesis 1:3-5", "Genesis 1:7"}));
        QVERIFY(m_fixture->session().goToId(7)); // a jump to Genesis 1:6, which has no entry
        QCOMPARE(headings(), (QStringList{"Genesis 1:7"}));
        QCOMPARE(shownHeadings(), headings());
        QCOMPARE(commentary->currentEntry(), -1);
        QVERIFY(commentary->txtEntry->toPlainText().startsWith(
            QLatin1String("Test Commentary has no entry for Genesis 1:6.")));
        main.SpinQuery->downArrow->click(); // Genesis 1:7
        QCOMPARE(commentary->currentEntry(), 0);
        QVERIFY(!commentary->txtEntry->toPlainText().contains(QLatin1String("no entry")));
    }

    // Steps forward and back, the entries that come again laid in from what they were: the pane
    // holds what a pane that lays out the page anew holds, and its scroll bar stays whether the
    // entries fit or not.
    void stepsShowWhatALayoutAnewShows()
    {
        frmMain& main = *m_fixture->window();
        QScrollBar* bar = commentary->txtEntry->verticalScrollBar();
        const int width = commentary->txtEntry->viewport()->width();
        for (QToolButton* arrow : {main.SpinQuery->downArrow, main.SpinQuery->downArrow, main.SpinQuery->upArrow,
                                   main.SpinQuery->upArrow, main.SpinQuery->downArrow}) {
            arrow->click();
            QApplication::processEvents();
            CommentaryPane fresh(main, nullptr);
            fresh.resize(commentary->size());
            fresh.refresh();
            QCOMPARE(commentary->txtEntry->toHtml(), fresh.txtEntry->toHtml());
            QVERIFY(bar->isVisible());
            QCOMPARE(commentary->txtEntry->viewport()->width(), width);
        }
        QCOMPARE(shownHeadings(), (QStringList{"Genesis 1:1-2", "Genesis 1:3-5"}));
    }

    // A passage link of an entry or a topic opens its verse in the main window as a jump that
    // Back undoes; one the Bible lacks is named in a message.
    void linksOpenInTheMainWindow()
    {
        ReaderSession& s = m_fixture->session();
        QVERIFY(s.goToId(8)); // Genesis 1:7
        Q_EMIT commentary->txtEntry->anchorClicked(QUrl(QStringLiteral("bible:Gen.1.3")));
        QCOMPARE(currentId(), 4); // Genesis 1:3
        QCOMPARE(headings(), (QStringList{"Genesis 1:3-5"}));
        m_fixture->window()->runCommand(MainCommand::Back);
        QCOMPARE(currentId(), 8);

        topics->txtTopic->setText(QStringLiteral("light"));
        Q_EMIT topics->txtTopic->returnPressed();
        QCOMPARE(topics->topicShown(), QStringLiteral("LIGHT"));
        Q_EMIT topics->txtEntry->anchorClicked(QUrl(QStringLiteral("bible:Gen.1.3-Gen.1.5")));
        QCOMPARE(currentId(), 4); // Genesis 1:3
        m_fixture->window()->runCommand(MainCommand::Back);
        QCOMPARE(currentId(), 8);

        Q_EMIT topics->txtEntry->anchorClicked(QUrl(QStringLiteral("bible:Rev.22.5")));
        QCOMPARE(currentId(), 8);
        QCOMPARE(m_fixture->platform().messages.size(), 1);
        QVERIFY2(m_fixture->platform().messages.last().text.startsWith(QLatin1String("Revelation 22:5 is not in ")),
                 qPrintable(m_fixture->platform().messages.last().text));
        // In query mode, a verse that the query did not find.
        QVERIFY(s.runQuery(QStringLiteral("SELECT * FROM tblMain WHERE Body like \"*firmament*\"")));
        QCOMPARE(headings(), (QStringList{"Genesis 1:7"})); // Genesis 1:6 to 1:8, the verses found
        Q_EMIT commentary->txtEntry->anchorClicked(QUrl(QStringLiteral("bible:Gen.1.3")));
        QCOMPARE(m_fixture->platform().messages.size(), 2);
        QCOMPARE(m_fixture->platform().messages.last().text,
                 QStringLiteral("Genesis 1:3 is not among the verses found."));
        m_fixture->window()->UnQuery();
        QCOMPARE(currentId(), 7);
        Q_EMIT topics->txtEntry->anchorClicked(QUrl(QStringLiteral("topic:LIGHTNING")));
        QCOMPARE(topics->topicShown(), QStringLiteral("LIGHTNING"));
        // A Strong's number goes to whoever shows the lexicon; the main window stays.
        QSignalSpy strongs(commentary, &StudyWorkPane::strongsLinkActivated);
        Q_EMIT commentary->txtEntry->anchorClicked(QUrl(QStringLiteral("strongs:H430")));
        QCOMPARE(strongs.value(0).value(0).toString(), QStringLiteral("H430"));
        QCOMPARE(currentId(), 7);
    }

    // Completion by prefix, case ignored, every character as typed.
    void topicCompletion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("prefix") << "LIGHT" << QStringList{"LIGHT", "LIGHTNING"};
        QTest::newRow("case ignored") << "li" << QStringList{"LIFE", "LIGHT", "LIGHTNING"};
        QTest::newRow("percent as typed") << "100%" << QStringList{"100% PURE"};
        QTest::newRow("underscore as typed") << "1_" << QStringList{};
        QTest::newRow("none") << "zz" << QStringList{};
    }
    void topicCompletion()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        w->tabPanes->setCurrentWidget(topics);
        topics->txtTopic->setFocus();
        QTest::keyClicks(topics->txtTopic, typed);
        QStringList shown;
        for (int i = 0; topics->completer->setCurrentRow(i); ++i)
            shown << topics->completer->currentCompletion();
        QCOMPARE(shown, offered);
    }

    // Nothing imported, a damaged file and one that went missing: the pane says so.
    void missingOrDamaged()
    {
        const QString folder = m_fixture->folder();
        QFile::remove(folder + QStringLiteral("commentaries/test.sqlite"));
        QFile::remove(folder + QStringLiteral("lexicons/topics.sqlite"));
        commentary->reloadWorks();
        topics->reloadWorks();
        QVERIFY(!commentary->cboWork->isVisible());
        QVERIFY(commentary->txtEntry->toPlainText().startsWith(QLatin1String("No commentary is imported.")));
        QVERIFY(commentary->txtEntry->toPlainText().contains(QLatin1String("lectoria-import --sword MHCC ")));
        QVERIFY(topics->txtEntry->toPlainText().startsWith(QLatin1String("No topical dictionary is imported.")));

        QFile bad(folder + QStringLiteral("commentaries/bad.sqlite"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(4096, 'x'));
        bad.close();
        commentary->reloadWorks();
        QCOMPARE(commentary->cboWork->currentText(), QStringLiteral("bad (cannot be read)"));
        QVERIFY2(commentary->txtEntry->toPlainText().startsWith(QLatin1String("This commentary cannot be read: ")),
                 qPrintable(commentary->txtEntry->toPlainText()));
        QVERIFY(commentary->txtEntry->toPlainText().contains(QLatin1String("bad.sqlite")));
        m_fixture->window()->SpinQuery->downArrow->click(); // and the pane follows on without a fault
        QVERIFY(commentary->txtEntry->toPlainText().startsWith(QLatin1String("This commentary cannot be read: ")));
    }

private:
    // The headings that the pane's text shows, in order.
    QStringList shownHeadings() const
    {
        QStringList list;
        for (const QString& line : commentary->txtEntry->toPlainText().split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Genesis 1:")))
                list << line;
        return list;
    }
    QStringList headings() const
    {
        QStringList list;
        for (int i = 0; i < commentary->entries().size(); ++i)
            list << commentary->heading(i);
        return list;
    }

    std::unique_ptr<MainWindowFixture> m_fixture;
    frmStudy* w = nullptr;
    CommentaryPane* commentary = nullptr;
    TopicPane* topics = nullptr;
};

QTEST_MAIN(TestStudyPanes)
#include "TestStudyPanes.moc"
