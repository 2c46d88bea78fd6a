/*
 * Drives the Go to Reference dialog through the main window, as a user would, and checks where the
 * shared verse cursor ends up. For each test row a fresh main window is loaded on a copy of the
 * King James database; the dialog is opened by its command, a reference is typed and a key
 * pressed. The outcome is read from the cursor's ID, the window caption, the page lines and the
 * messages that the fixture's platform has collected, so a refusal shows as one message with the
 * other three unchanged.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/ReaderSession.h"
#include "main/Wiring.h"
#include "reader/frmMain.h"
#include "search/frmGoToReference.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>

#include <memory>

// Go to Reference (Search menu, Ctrl+G) on the whole King James text: a typed reference shows
// the page from its verse as the locator's jump does; one that names no verse of the cursor
// moves nothing and is answered by one message, the dialog keeping the text.
class TestGoToReference : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opening();
    void jump_data();
    void jump();
    void refused_data();
    void refused();
    void notAmongTheVersesShown_data();
    void notAmongTheVersesShown();
    void cancel_data();
    void cancel();
    void completer();

private:
    frmGoToReference* openDialog();
    // Types `text` into the reference box, as a user does, and presses `key`.
    void typeAndPress(frmGoToReference* dialog, const QString& text, Qt::Key key = Qt::Key_Return);
    int idOf(int book, int chapter, int verse) const;

    std::unique_ptr<MainWindowFixture> m_fixture;
    // Obtained from m_fixture->load() and not owned here; cleanup clears it before the fixture
    // goes.
    frmMain* w = nullptr;
};

void TestGoToReference::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    // The database has to be in the fixture's folder before load(), so that the window starts on
    // the whole text.
    copyKjvDatabase(m_fixture->folder());
    w = m_fixture->load();
    QVERIFY(w);
    installCommands(*w);
    // Messages from loading are dropped, so the tests can count from zero.
    m_fixture->platform().messages.clear();
}

void TestGoToReference::cleanup()
{
    w = nullptr;
    m_fixture.reset();
}

// Returns null when the command has produced no dialog under the main window, so the tests verify
// the result before using it.
frmGoToReference* TestGoToReference::openDialog()
{
    w->runCommand(MainCommand::GoToReference);
    return w->findChild<frmGoToReference*>();
}

void TestGoToReference::typeAndPress(frmGoToReference* dialog, const QString& text, Qt::Key key)
{
    dialog->txtReference->setFocus();
    QTest::keyClicks(dialog->txtReference, text);
    // The completer's list, when it is open, would take the key first.
    if (QAbstractItemView* popup = dialog->txtReference->completer()->popup(); popup->isVisible())
        popup->hide();
    QTest::keyClick(dialog->txtReference, key);
}

// Looks the verse up in a recordset of its own, which leaves the session's cursor where it is. The
// result is -1 when there is no such verse.
int TestGoToReference::idOf(int book, int chapter, int verse) const
{
    auto rs = testSession().VerseDatabase()->openRecordset(QStringLiteral("tblMain"));
    rs->findFirst(QStringLiteral("Book=%1 and chapter=%2 and verse=%3").arg(book).arg(chapter).arg(verse));
    return rs->noMatch() ? -1 : int(rs->field(0).integer);
}

void TestGoToReference::opening()
{
    frmGoToReference* dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Go to Reference"));
    QVERIFY(dialog->txtReference->text().isEmpty());
    // QApplication::focusWidget() answers for the active window, so the focus check has to wait
    // until the dialog is active.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QCOMPARE(QApplication::focusWidget(), dialog->txtReference);
    // Being the default button, OK is pressed by Return in the text box, which is what
    // typeAndPress relies on.
    QVERIFY(dialog->cmdOk->isDefault());

    // The command again brings the same dialog forward.
    w->runCommand(MainCommand::GoToReference);
    QCOMPARE(w->findChildren<frmGoToReference*>().size(), 1);
}

void TestGoToReference::jump_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("verse");
    QTest::addColumn<QString>("caption");

    QTest::newRow("abbreviation, dot") << "jn 3.16" << 43 << 3 << 16 << "Lectoria [John 3:16] ";
    QTest::newRow("Lectoria's name") << "John I 1:9" << 62 << 1 << 9 << "Lectoria [John I 1:9] ";
    // A chapter without a verse leads to its verse 1.
    QTest::newRow("chapter") << "Ps 23" << 19 << 23 << 1 << "Lectoria [Psalms 23:1] ";
    // Of a range, the start alone counts: Romans 5:1.
    QTest::newRow("range") << "Romans 5:1-8:39" << 45 << 5 << 1 << "Lectoria [Romans 5:1] ";
    // No blank is needed between the book and the chapter.
    QTest::newRow("last verse") << "rev22:21" << 66 << 22 << 21 << "Lectoria [Revelation 22:21] ";
}

void TestGoToReference::jump()
{
    QFETCH(QString, text);
    QFETCH(int, book);
    QFETCH(int, chapter);
    QFETCH(int, verse);
    QFETCH(QString, caption);

    frmGoToReference* dialog = openDialog();
    QVERIFY(dialog);
    typeAndPress(dialog, text);
    QCOMPARE(currentId(), idOf(book, chapter, verse));
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(pageLines(*w).front(), pageLineOfId(idOf(book, chapter, verse)));
    QVERIFY(m_fixture->platform().messages.isEmpty());
    // The dialog may be deleted or just hidden after a jump; both count as closed, and the check
    // is repeated because this can happen a little later.
    QTRY_VERIFY(!w->findChild<frmGoToReference*>() || !w->findChild<frmGoToReference*>()->isVisible());
}

void TestGoToReference::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("chapter") << "John 22:1"
                             << "John has 21 chapters.";
    QTest::newRow("verse") << "John 3:37"
                           << "John 3 has 36 verses.";
    QTest::newRow("ambiguous") << "Ju 1:1"
                               << "\"Ju\" could be Judges or Jude.";
    QTest::newRow("no book") << "Xyz 1:1"
                             << "\"Xyz\" names no book of the Bible.";
    QTest::newRow("empty") << ""
                           << "Type a reference, such as John 3:16.";
    // The text comes back in the message exactly as typed, its own quotes inside the quotes of the
    // message.
    QTest::newRow("quotes") << "John \"3:16\""
                            << "Lectoria cannot read \"John \"3:16\"\" as a reference; write it as in "
                               "John 3:16 or 1 Cor 13:4-7.";
}

void TestGoToReference::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, message);

    // The position, page and caption are noted before the dialog opens, so the comparison covers
    // the opening as well as the refused reference.
    const int start = currentId();
    const QStringList page = pageLines(*w);
    const QString caption = w->windowTitle();
    frmGoToReference* dialog = openDialog();
    QVERIFY(dialog);
    typeAndPress(dialog, text);

    QCOMPARE(m_fixture->platform().messages.size(), 1);
    QCOMPARE(m_fixture->platform().messages.front().text, message);
    QCOMPARE(currentId(), start);
    QCOMPARE(pageLines(*w), page);
    QCOMPARE(w->windowTitle(), caption);
    QVERIFY(dialog->isVisible());
    // The text stays in the box, so that the user can correct it and try again.
    QCOMPARE(dialog->txtReference->text(), text);
}

// Book, chapter and verse name the place where the cursor must be afterwards. For the refused rows
// that is the starting row: Matthew 1:1 in the New Testament, John 11:35 in the query. An empty
// message means that the reference is accepted.
void TestGoToReference::notAmongTheVersesShown_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("verse");

    QTest::newRow("testament: outside") << false << "Gen 1:1"
                                        << "Genesis 1:1 is not in the testament shown." << 40 << 1 << 1;
    QTest::newRow("testament: inside") << false << "Jn 3:16" << QString() << 43 << 3 << 16;
    QTest::newRow("query: outside") << true << "Gen 1:1"
                                    << "Genesis 1:1 is not among the verses found." << 43 << 11 << 35;
    QTest::newRow("query: inside") << true << "Jn 11:35" << QString() << 43 << 11 << 35;
}

void TestGoToReference::notAmongTheVersesShown()
{
    QFETCH(bool, query);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, book);
    QFETCH(int, chapter);
    QFETCH(int, verse);

    // The cursor holds the New Testament, or the verses of a query; its first row is the start.
    if (query)
        QVERIFY(testSession().runQuery(QStringLiteral("Select * from tblMain where Body like '*Jesus wept*'")));
    else
        w->ChooseTestament(2);
    // ChooseTestament counts 2 as the New Testament, while scope 1 means it in the find criteria;
    // the two numberings must not be mixed.
    const int start = currentId();
    frmGoToReference* dialog = openDialog();
    QVERIFY(dialog);
    typeAndPress(dialog, text);

    QCOMPARE(currentId(), idOf(book, chapter, verse));
    if (message.isEmpty()) {
        QVERIFY(m_fixture->platform().messages.isEmpty());
    } else {
        // The check above has compared the cursor with the place named in the row; this one shows
        // that the place is indeed where the cursor started.
        QCOMPARE(currentId(), start);
        QCOMPARE(m_fixture->platform().messages.size(), 1);
        QCOMPARE(m_fixture->platform().messages.front().text, message);
        QVERIFY(dialog->isVisible());
    }
}

void TestGoToReference::cancel_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
}

void TestGoToReference::cancel()
{
    QFETCH(bool, escape);

    // The text typed below is a valid reference to another verse, so an unchanged ID proves that
    // leaving the dialog did not carry it out.
    const int start = currentId();
    frmGoToReference* dialog = openDialog();
    QVERIFY(dialog);
    if (escape) {
        // typeAndPress hides the completer's list first; an open list would take the Escape and
        // the dialog would stay.
        typeAndPress(dialog, QStringLiteral("John 3:16"), Qt::Key_Escape);
    } else {
        QTest::keyClicks(dialog->txtReference, QStringLiteral("John 3:16"));
        QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
    }
    QTRY_VERIFY(!w->findChild<frmGoToReference*>() || !w->findChild<frmGoToReference*>()->isVisible());
    QCOMPARE(currentId(), start);
    QVERIFY(m_fixture->platform().messages.isEmpty());
}

void TestGoToReference::completer()
{
    frmGoToReference* dialog = openDialog();
    QVERIFY(dialog);
    QCompleter* completer = dialog->txtReference->completer();
    QVERIFY(completer);
    QCOMPARE(completer->caseSensitivity(), Qt::CaseInsensitive);
    QCOMPARE(completer->completionMode(), QCompleter::PopupCompletion);
    completer->setCompletionPrefix(QStringLiteral("john"));
    QStringList offered;
    // setCurrentRow returns false past the last completion, which ends the loop.
    for (int i = 0; completer->setCurrentRow(i); ++i)
        offered << completer->currentCompletion();
    // The inner brackets keep the macro from splitting the list at its commas.
    QCOMPARE(offered, (QStringList{QStringLiteral("John"), QStringLiteral("John I"), QStringLiteral("John II"),
                                   QStringLiteral("John III")}));
    completer->setCompletionPrefix(QStringLiteral("1 c"));
    // Setting a prefix makes its first completion the current one, so this checks the first offer
    // and not the whole list.
    QCOMPARE(completer->currentCompletion(), QStringLiteral("1 Chronicles"));
}

QTEST_MAIN(TestGoToReference)
#include "TestGoToReference.moc"
