// The Study window: the verses of the main window's page in every ticked translation, aligned by
// reference, with each translation's own note, following the reader session; translations that
// cannot be read say so in their column.

#include "Fixtures.h"
#include "MainWindowFixture.h"
#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/SettingsStore.h"
#include "app/VerseDatabaseFile.h"
#include "reader/Controls.h"
#include "reader/PageView.h"
#include "reader/frmMain.h"
#include "store/Database.h"
#include "study/StudyCommands.h"
#include "study/frmStudy.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTextTable>

namespace {

// "John 3:15" and so on of the page shown, row by row.
QStringList references(const frmStudy& w)
{
    QStringList list;
    for (const QString& r : w.page().referenceTexts)
        list << r;
    return list;
}

} // namespace

class TestStudy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<MainWindowFixture>();
        const QString folder = m_fixture->folder();
        makeSmallDatabase(m_fixture->databasePath(),
                          {QStringLiteral("43|3|15|That whosoever believeth in him should not perish"),
                           QStringLiteral("43|3|16|For God so loved the world"),
                           QStringLiteral("43|3|17|For God sent not his Son into the world|kjv note "),
                           QStringLiteral("43|3|18|He that believeth on him is not condemned"),
                           QStringLiteral("43|3|20|For every one that doeth evil hateth the light")});
        QDir(folder).mkpath(QStringLiteral("bibles"));
        // Without John 3:16 and 3:20, with John 3:19 that the other lacks.
        makeSmallDatabase(folder + QStringLiteral("bibles/aa.mdb"),
                          {QStringLiteral("43|3|15|Para que todo aquel que en él cree"),
                           QStringLiteral("43|3|17|Porque no envió Dios a su Hijo|nota en aa "),
                           QStringLiteral("43|3|18|El que en él cree no es condenado"),
                           QStringLiteral("43|3|19|Y esta es la condenación")});
        QFile bad(folder + QStringLiteral("bibles/zz-damaged.mdb"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a verse database");
        bad.close();
        QVERIFY(m_fixture->load());
        appState().Settings.DataPath = folder;
        appState().VersesPerPage = 3; // four verses a page
        registerStudy(*m_fixture->window());
        QVERIFY(m_fixture->session().goToId(2));
        m_fixture->window()->runCommand(MainCommand::Study);
        w = openStudy();
        QVERIFY(w);
        QVERIFY(w->isVisible());
    }
    void cleanup()
    {
        w = nullptr;
        m_fixture.reset();
    }

    // A step moves the rows that stay on the screen and paints only the rest: what the window
    // shows after each step, scrolled or not, is what painting it whole shows.
    void aStepShowsWhatAWholePaintShows()
    {
        frmMain& main = *m_fixture->window();
        w->resize(520, 480); // fewer rows shown than the page has
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QWidget* viewport = w->txtStudy->viewport();
        QVERIFY(w->txtStudy->document()->size().height() > viewport->height());
        const auto shownAsWhole = [&] {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            const QRect place(viewport->mapTo(w, QPoint(0, 0)), viewport->size());
            const QImage shown =
                w->screen()->grabWindow(w->winId()).toImage().copy(place).convertToFormat(QImage::Format_RGB32);
            const QImage whole = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return shown == whole;
        };
        QVERIFY2(shownAsWhole(), "opened");
        main.SpinQuery->downArrow->click();
        QVERIFY2(shownAsWhole(), "a step forward");
        main.SpinQuery->upArrow->click();
        QVERIFY2(shownAsWhole(), "a step back");
        w->txtStudy->verticalScrollBar()->setValue(w->txtStudy->verticalScrollBar()->maximum());
        main.SpinQuery->downArrow->click();
        QVERIFY2(shownAsWhole(), "a step forward, the rows scrolled to their end");
        main.SpinQuery->upArrow->click();
        QVERIFY2(shownAsWhole(), "a step back, the rows scrolled to their end");
    }

    // Every translation of the data folder is offered and, before any is unticked, shown; the
    // rows are the page's references, and a verse that a translation lacks is an empty cell.
    void alignsByReference()
    {
        QCOMPARE(w->lstTranslations->count(), 3);
        QCOMPARE(int(w->columns().size()), 3);
        QCOMPARE(references(*w), (QStringList{"John 3:15", "John 3:16", "John 3:17", "John 3:18"}));
        QCOMPARE(w->windowTitle(), QStringLiteral("Study [John 3:15]"));
        QVERIFY(w->columns()[0].isSessions());
        QCOMPARE(cell(1, 1), QStringLiteral("For God so loved the world"));
        QCOMPARE(cell(1, 2), QString()); // John 3:16 is not in aa
        QCOMPARE(cell(2, 2), QStringLiteral("Porque no envió Dios a su Hijo\nnota en aa"));
        QCOMPARE(cell(3, 2), QStringLiteral("El que en él cree no es condenado"));
        // A second command raises the same window.
        m_fixture->window()->runCommand(MainCommand::Study);
        QCOMPARE(m_fixture->window()->findChildren<frmStudy*>().size(), 1);
    }

    // Steps, jumps, queries and a switch of translation in the main window reach the window.
    void followsTheSession()
    {
        frmMain& main = *m_fixture->window();
        ReaderSession& s = m_fixture->session();
        // The window settled at its size (a change of width lays the columns out anew).
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QPointer<QTextTable> kept = table(1); // John 3:16
        main.SpinQuery->downArrow->click();         // a step: the rows move up, one comes in below
        QVERIFY(kept && table(0) == kept.data());   // kept as it was laid out
        QCOMPARE(references(*w), (QStringList{"John 3:16", "John 3:17", "John 3:18", "John 3:20"}));
        QCOMPARE(cell(3, 0), QStringLiteral("John 3:20"));
        QCOMPARE(cell(3, 1), QStringLiteral("For every one that doeth evil hateth the light"));
        QCOMPARE(cell(3, 2), QString());
        QCOMPARE(cell(2, 2), QStringLiteral("El que en él cree no es condenado"));
        main.SpinQuery->upArrow->click(); // and back: one comes in above
        QCOMPARE(references(*w), (QStringList{"John 3:15", "John 3:16", "John 3:17", "John 3:18"}));
        QCOMPARE(cell(0, 2), QStringLiteral("Para que todo aquel que en él cree"));
        QCOMPARE(cell(1, 2), QString());
        QCOMPARE(cell(3, 1), QStringLiteral("He that believeth on him is not condemned"));
        QVERIFY(s.goToId(5)); // a jump
        QCOMPARE(references(*w), (QStringList{"John 3:18", "John 3:20"}));
        QCOMPARE(cell(0, 2), QStringLiteral("El que en él cree no es condenado"));

        // A query: its words in their styles in every column where they occur.
        s.HighlightWords = {QStringLiteral("God"), QStringLiteral("Dios")};
        QVERIFY(s.runQuery(QStringLiteral("SELECT * FROM tblMain WHERE Body like \"*sent*\"")));
        QCOMPARE(references(*w), (QStringList{"John 3:17"}));
        QCOMPARE(styleAt(0, 1, QStringLiteral("God")), queryStyle(0).foreground().color());
        QCOMPARE(styleAt(0, 2, QStringLiteral("Dios")), queryStyle(1).foreground().color());
        QVERIFY(styleAt(0, 2, QStringLiteral("Porque")) != queryStyle(1).foreground().color());
        main.UnQuery();
        QCOMPARE(references(*w), (QStringList{"John 3:17", "John 3:18", "John 3:20"}));

        // The main window reads aa: its verses make the rows, the King James column follows them.
        switchVerseDatabase(s, m_fixture->folder() + QStringLiteral("bibles/aa.mdb"), 43, 3, 15);
        QCOMPARE(references(*w), (QStringList{"John 3:15", "John 3:17", "John 3:18", "John 3:19"}));
        QTRY_COMPARE(cell(0, 1), QStringLiteral("That whosoever believeth in him should not perish"));
        QVERIFY(!w->columns()[0].isSessions());
        QVERIFY(w->columns()[1].isSessions());
        // The window's own connection left the file that the main window read clean behind it.
        QVERIFY(!QFile::exists(m_fixture->databasePath() + QStringLiteral("-wal")));
        QCOMPARE(cell(1, 1), QStringLiteral("For God sent not his Son into the world\nkjv note"));
        QCOMPARE(cell(1, 2), QStringLiteral("Porque no envió Dios a su Hijo\nnota en aa"));
        QCOMPARE(cell(3, 1), QString()); // John 3:19 is not in the King James file
        QCOMPARE(cell(3, 2), QStringLiteral("Y esta es la condenación"));
    }

    // A note typed while reading one translation shows under its verse in that column, and stays
    // there when the main window reads another.
    void notesPerColumn()
    {
        frmMain& main = *m_fixture->window();
        ReaderSession& s = m_fixture->session();
        QVERIFY(s.goToId(3)); // John 3:16
        main.txtNote->setFocus();
        QTest::keyClicks(main.txtNote, QStringLiteral("love"));
        QCOMPARE(cell(0, 1), QStringLiteral("For God so loved the world\nlove"));
        switchVerseDatabase(s, m_fixture->folder() + QStringLiteral("bibles/aa.mdb"), 43, 3, 15);
        QTRY_VERIFY(!cell(0, 1).isEmpty());
        QVERIFY(s.goToId(3)); // John 3:17 of aa
        main.txtNote->moveCursor(QTextCursor::End);
        QTest::keyClicks(main.txtNote, QStringLiteral("!"));
        QCOMPARE(cell(0, 2), QStringLiteral("Porque no envió Dios a su Hijo\nnota en aa!"));
        QCOMPARE(cell(0, 1), QStringLiteral("For God sent not his Son into the world\nkjv note"));
        switchVerseDatabase(s, m_fixture->databasePath(), 43, 3, 16);
        QTRY_VERIFY(!cell(1, 2).isEmpty());
        QVERIFY(!QFile::exists(m_fixture->folder() + QStringLiteral("bibles/aa.mdb-wal")));
        QCOMPARE(cell(0, 1), QStringLiteral("For God so loved the world\nlove"));
        QCOMPARE(cell(1, 2), QStringLiteral("Porque no envió Dios a su Hijo\nnota en aa!"));
    }

    // A translation imported while the window is open (Import Bible then reads it) joins the list.
    void anImportedTranslationJoins()
    {
        const QString added = m_fixture->folder() + QStringLiteral("bibles/bb.mdb");
        makeSmallDatabase(added, {QStringLiteral("43|3|15|Damit alle, die an ihn glauben")});
        switchVerseDatabase(m_fixture->session(), added, 43, 3, 15);
        QTRY_COMPARE(w->lstTranslations->count(), 4);
        QCOMPARE(int(w->columns().size()), 4);
        QVERIFY(w->columns()[2].isSessions());
        QTRY_COMPARE(cell(0, 1), QStringLiteral("That whosoever believeth in him should not perish"));
        QCOMPARE(cell(0, 3), QStringLiteral("Damit alle, die an ihn glauben"));
    }

    // A damaged file and a missing one are named in their columns; the others read on.
    void damagedOrMissing()
    {
        const StudyColumn& damaged = w->columns()[2];
        QVERIFY(damaged.error().contains(QLatin1String("zz-damaged.mdb")));
        QVERIFY2(headerText(3).startsWith(QLatin1String("zz-damaged\nThis translation cannot be shown: Cannot read ")),
                 qPrintable(headerText(3)));
        QCOMPARE(cell(0, 3), QString());
        QCOMPARE(cell(0, 2), QStringLiteral("Para que todo aquel que en él cree"));

        StudyColumn missing({QStringLiteral("bibles/gone.mdb"), m_fixture->folder() + QStringLiteral("bibles/gone.mdb"),
                             QStringLiteral("gone")});
        missing.follow(m_fixture->session(), false);
        QVERIFY2(missing.error().startsWith(QLatin1String("The file ")) && missing.error().endsWith(" does not exist."),
                 qPrintable(missing.error()));
        QCOMPARE(int(missing.read({{43, 3, 16}}).size()), 1);
    }

    // Unticked translations are closed and left out; the ticks are kept by file name for the
    // next window, and so are its place and size.
    void ticksAndPlaceAreKept()
    {
        w->lstTranslations->item(2)->setCheckState(Qt::Unchecked);
        QCOMPARE(int(w->columns().size()), 2);
        QCOMPARE(settingsStore().read(QStringLiteral("StudyTranslations"), {}),
                 QStringLiteral("bible.mdb|bibles/aa.mdb"));
        w->lstTranslations->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(w->columns()[0].translation().key, QStringLiteral("bibles/aa.mdb"));
        QCOMPARE(cell(0, 1), QStringLiteral("Para que todo aquel que en él cree"));
        const QRect place(120, 90, 700, 500);
        w->setGeometry(place);
        w->close();
        QTRY_VERIFY(!openStudy());
        m_fixture->window()->runCommand(MainCommand::Study);
        w = openStudy();
        QVERIFY(w);
        QCOMPARE(int(w->columns().size()), 1);
        QCOMPARE(w->lstTranslations->item(1)->checkState(), Qt::Checked);
        QCOMPARE(w->geometry(), place);
    }

    // The first window stands beside the main window, wholly on the screen.
    void firstPlaceBesideTheMainWindow()
    {
        const QRect screen = Platform::instance().desktopScreens().value(0);
        const QRect main = m_fixture->window()->frameGeometry();
        const QRect study = w->frameGeometry();
        QVERIFY2(
            screen.contains(study),
            qPrintable(
                QStringLiteral("%1 %2 %3 %4").arg(study.x()).arg(study.y()).arg(study.width()).arg(study.height())));
        if (screen.right() - main.right() >= 420 || main.left() - screen.left() >= 420)
            QVERIFY(!study.intersects(main));
    }

private:
    // The table of page row `row` (-1 the titles): each verse is a table of one row.
    QTextTable* table(int row) const
    {
        const QList<QTextFrame*> frames = w->txtStudy->document()->rootFrame()->childFrames();
        return qobject_cast<QTextTable*>(frames.value(row + 1));
    }
    QString cellAt(int row, int column) const
    {
        QTextTable* t = table(row - 1);
        if (!t)
            return QStringLiteral("<no row>");
        const QTextTableCell c = t->cellAt(0, column);
        QTextCursor cursor = c.firstCursorPosition();
        cursor.setPosition(c.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cursor.selection().toPlainText();
    }
    // The text of page row `row` in column `column` (0 the references).
    QString cell(int row, int column) const { return cellAt(row + 1, column); }
    QString headerText(int column) const { return cellAt(0, column); }
    // The colour of the first `word` in that cell.
    QColor styleAt(int row, int column, const QString& word) const
    {
        const QTextTableCell c = table(row)->cellAt(0, column);
        const int at = int(cell(row, column).indexOf(word));
        if (at < 0)
            return {};
        QTextCursor cursor = c.firstCursorPosition();
        cursor.setPosition(cursor.position() + at + 1);
        return cursor.charFormat().foreground().color();
    }

    std::unique_ptr<MainWindowFixture> m_fixture;
    frmStudy* w = nullptr;
};

QTEST_MAIN(TestStudy)
#include "TestStudy.moc"
