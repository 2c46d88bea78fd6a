#include "FakeReaderWindow.h"
#include "Fixtures.h"

#include "app/ReaderSession.h"
#include "platform/ScriptedPlatform.h"
#include "search/frmGoToReference.h"
#include "search/frmHolyTextFind.h"
#include "search/frmNoteSearch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <memory>

// The search windows see the main window only as a ReaderWindow, so they run here against a
// small fake of it and a session over a five-verse database, with no frmMain at all.
class TestWindowsOnAFakeMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // IDs 2 to 6; the notes of IDs 4 and 6 hold "lamb".
        const QString path = makeSmallDatabase(m_dir.filePath(QStringLiteral("bible.mdb")),
                                               {QStringLiteral("1|1|1|In the beginning|a first note"),
                                                QStringLiteral("1|1|2|And the earth"),
                                                QStringLiteral("2|1|1|Now these are the names|the lamb of God"),
                                                QStringLiteral("40|1|1|The book of the generation"),
                                                QStringLiteral("40|1|2|Abraham begat Isaac|a lamb again")});
        m_platform = std::make_unique<ScriptedPlatform>();
        m_session = std::make_unique<ReaderSession>();
        m_session->openDatabase(Database::open(path));
        m_main = std::make_unique<FakeReaderWindow>(*m_session);
    }
    void cleanup()
    {
        m_main.reset();
        m_session.reset();
        m_platform.reset();
    }

    void noteSearch_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("found");     // the current ID afterwards
        QTest::addColumn<QString>("selected"); // in the fake's note box
        QTest::addColumn<QString>("message");

        const QString none = QStringLiteral("No more notes contain the text: \n\n");
        QTest::newRow("first") << int(frmNoteSearch::FindFirst) << "lamb" << qint64(2) << qint64(4) << "lamb"
                               << "";
        QTest::newRow("next") << int(frmNoteSearch::FindNext) << "lamb" << qint64(4) << qint64(6) << "lamb"
                              << "";
        QTest::newRow("previous") << int(frmNoteSearch::FindPrevious) << "lamb" << qint64(6) << qint64(4) << "lamb"
                                  << "";
        QTest::newRow("none before") << int(frmNoteSearch::FindPrevious) << "lamb" << qint64(4) << qint64(4) << ""
                                     << none + "lamb";
        QTest::newRow("nowhere") << int(frmNoteSearch::FindFirst) << "zebra" << qint64(3) << qint64(3) << ""
                                 << none + "zebra";
    }
    void noteSearch()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        QFETCH(qint64, start);
        QFETCH(qint64, found);
        QFETCH(QString, selected);
        QFETCH(QString, message);
        QVERIFY(m_session->goToId(start));
        QPointer<frmNoteSearch> search = new frmNoteSearch(*m_main);
        QCOMPARE(search->parentWidget(), &m_main->widget());
        search->txtNoteSearch->setText(text);
        search->cmdNoteSearch[button]->click();

        QCOMPARE(m_session->currentId(), std::optional<qint64>(found));
        QCOMPARE(m_main->noteBox().textCursor().selectedText(), selected);
        QCOMPARE(m_platform->messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(m_platform->messages.first().text, message);
        // It needs of the main window only the session and the note box.
        QCOMPARE(m_main->calls, QStringList());
        delete search;
    }

    void goToReference_data()
    {
        QTest::addColumn<int>("testament"); // the cursor's testament
        QTest::addColumn<QString>("reference");
        QTest::addColumn<qint64>("current"); // afterwards
        QTest::addColumn<QString>("message");

        QTest::newRow("a verse") << 0 << "Exodus 1:1" << qint64(4) << "";
        QTest::newRow("a chapter") << 0 << "Matthew 1" << qint64(5) << "";
        QTest::newRow("outside the testament shown")
            << 1 << "Matthew 1:2" << qint64(2) << "Matthew 1:2 is not in the testament shown.";
    }
    void goToReference()
    {
        QFETCH(int, testament);
        QFETCH(QString, reference);
        QFETCH(qint64, current);
        QFETCH(QString, message);
        m_main->showTestament(testament);
        m_main->ChooseTestament(testament);
        QPointer<frmGoToReference> dialog = frmGoToReference::showDialog(*m_main);
        QVERIFY(dialog);
        dialog->txtReference->setText(reference);
        dialog->cmdOk->click();

        QCOMPARE(m_session->currentId(), std::optional<qint64>(current));
        // The fake's page followed the session's cursor, as the main window's does.
        QCOMPARE(m_main->pageBox().toPlainText(), m_session->CurrentRecordset()->field(VerseField::Body).text);
        if (message.isEmpty()) {
            QVERIFY(m_platform->messages.isEmpty());
            QTRY_VERIFY(!dialog);
        } else {
            QCOMPARE(m_platform->messages.size(), 1);
            QCOMPARE(m_platform->messages.first().text, message);
            QVERIFY(dialog && dialog->isVisible());
            delete dialog;
        }
    }

    // The advanced find reads and sets the main window's testament list through the interface,
    // finds on the session's cursor, and colours the word on the page box that it is given.
    void advancedFind()
    {
        m_main->showTestament(2);
        m_main->ChooseTestament(2);
        QPointer<frmHolyTextFind> find = new frmHolyTextFind(*m_main);
        QCOMPARE(find->cboScope->currentIndex(), 1); // the New Testament, as the list shows
        find->txtFind[0]->setText(QStringLiteral("begat"));
        find->cmdHolyTextFind[frmHolyTextFind::FindFirst]->click();
        QCOMPARE(m_session->currentId(), std::optional<qint64>(6));
        QCOMPARE(m_session->HighlightWords[0], QStringLiteral("begat"));
        QCOMPARE(m_main->pageBox().toPlainText(), QStringLiteral("Abraham begat Isaac"));
        QTextCursor word(m_main->pageBox().document());
        word.setPosition(9); // inside "begat"
        QTextCursor plain(m_main->pageBox().document());
        plain.setPosition(3); // inside "Abraham"
        QVERIFY(word.charFormat() != plain.charFormat());
        QVERIFY(m_platform->messages.isEmpty());

        // The whole Bible chosen in the window is applied to the main window, and its closing
        // puts the New Testament back.
        m_main->calls.clear();
        find->cboScope->setCurrentIndex(0);
        Q_EMIT find->cboScope->activated(0);
        QCOMPARE(m_main->testament(), 0);
        find->cmdHolyTextFind[frmHolyTextFind::Close]->click();
        QTRY_VERIFY(!find);
        QCOMPARE(m_main->calls,
                 QStringList({QStringLiteral("ChooseTestament 0"), QStringLiteral("ChooseTestament 2")}));
        QCOMPARE(m_main->testament(), 2);
    }

    void advancedRunsTheQueryCommand()
    {
        bool ran = false;
        m_main->setCommand(MainCommand::Query, [&ran] { ran = true; });
        QPointer<frmHolyTextFind> find = new frmHolyTextFind(*m_main);
        find->cmdHolyTextFind[frmHolyTextFind::Advanced]->click();
        QVERIFY(ran);
        QTRY_VERIFY(!find);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<ReaderSession> m_session;
    std::unique_ptr<FakeReaderWindow> m_main;
};

QTEST_MAIN(TestWindowsOnAFakeMain)
#include "TestWindowsOnAFakeMain.moc"
