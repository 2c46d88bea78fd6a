/*
 * Drives the options dialog with scripted chooser answers and synthetic clicks, then compares the
 * dialog's working copy, the live settings in appState() and what the widgets show. A test first
 * calls load(), which builds the main window on a fresh fixture, and then opens the dialog through
 * a command; w and dialog are usable only from those calls on. Starting values are written into
 * appState() between the two, because the dialog copies the display settings as it opens. OK moves
 * that copy into the live settings and the other ways out drop it, while verses per page bypasses
 * the copy and is live at once.
 */
#include "Fixtures.h"
#include "LayoutCheck.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ColourPresets.h"
#include "app/ReaderSession.h"
#include "app/SettingsChanges.h"
#include "options/OptionsCommands.h"
#include "options/frmOptions.h"
#include "reader/Controls.h"
#include "reader/MainCommands.h"
#include "reader/frmMain.h"
#include "search/frmChapterVerse.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <QWindow>

#include <memory>

// Lets a FontChoice travel through the test table as a QVariant, which fontButtons_data() needs
// for its columns. The macro has to stand at global scope, ahead of the first addColumn and QFETCH
// that use the type.
Q_DECLARE_METATYPE(FontChoice)

namespace {

// These texts are compared character by character with the dialog's status line, so a change of
// wording has to be made in both places.
const QString VersesHint = QStringLiteral("Sets how many verses per pages will be shown as once.");
const QString IndexHint = QStringLiteral("Sets how many pages will be indexed when index is chosen");
const QString OpeningHint = QStringLiteral("Choose your settings");

// The text of a display setting by its name; flags as decimal numbers.
QString field(const DisplaySettings& d, const QString& name)
{
    // Built once, on the first call. The lambdas capture nothing and read the settings passed to
    // them, so the table serves the draft of whichever dialog is open. Numeric flags come out as
    // "-1" for on and "0" for off, the form the test rows use.
    static const std::map<QString, std::function<QString(const DisplaySettings&)>> fields = {
        {QStringLiteral("MainFontName"), [](const DisplaySettings& s) { return s.MainFontName; }},
        {QStringLiteral("MainFontSize"), [](const DisplaySettings& s) { return s.MainFontSize; }},
        {QStringLiteral("MainColor"), [](const DisplaySettings& s) { return s.MainColor; }},
        {QStringLiteral("MainBold"), [](const DisplaySettings& s) { return QString::number(s.MainBold); }},
        {QStringLiteral("MainItalic"), [](const DisplaySettings& s) { return QString::number(s.MainItalic); }},
        {QStringLiteral("MainUnderline"), [](const DisplaySettings& s) { return QString::number(s.MainUnderline); }},
        {QStringLiteral("BackColor"), [](const DisplaySettings& s) { return s.BackColor; }},
        {QStringLiteral("NoteFontName"), [](const DisplaySettings& s) { return s.NoteFontName; }},
        {QStringLiteral("NoteFontSize"), [](const DisplaySettings& s) { return s.NoteFontSize; }},
        {QStringLiteral("NoteColor"), [](const DisplaySettings& s) { return s.NoteColor; }},
        {QStringLiteral("NoteBold"), [](const DisplaySettings& s) { return QString::number(s.NoteBold); }},
        {QStringLiteral("NoteItalic"), [](const DisplaySettings& s) { return QString::number(s.NoteItalic); }},
        {QStringLiteral("NoteUnderline"), [](const DisplaySettings& s) { return QString::number(s.NoteUnderline); }},
        {QStringLiteral("NoteBackColor"), [](const DisplaySettings& s) { return s.NoteBackColor; }},
        {QStringLiteral("IndexFontName"), [](const DisplaySettings& s) { return s.IndexFontName; }},
        {QStringLiteral("IndexFontSize"), [](const DisplaySettings& s) { return s.IndexFontSize; }},
        {QStringLiteral("IndexBold"), [](const DisplaySettings& s) { return QString::number(s.IndexBold); }},
        {QStringLiteral("IndexItalic"), [](const DisplaySettings& s) { return QString::number(s.IndexItalic); }},
        {QStringLiteral("IndexUnderline"), [](const DisplaySettings& s) { return QString::number(s.IndexUnderline); }},
        {QStringLiteral("QueryColor0"), [](const DisplaySettings& s) { return s.QueryColor[0]; }},
        {QStringLiteral("QueryColor3"), [](const DisplaySettings& s) { return s.QueryColor[3]; }},
    };
    const auto found = fields.find(name);
    // A name missing from the table stops the whole run, since going on would dereference the end
    // iterator. A new data row may need a new entry above.
    if (found == fields.end())
        qFatal("no display setting %s in the test's table", qPrintable(name));
    return found->second(d);
}

// Builds the fonts that tests script as answers or expect as offers. The four flags run bold,
// italic, underline, strike-out, and the compiler cannot notice two of them swapped. The colour is
// a decimal number such as 255, which cancelledBackgroundAfterRedFont() checks to be red.
FontChoice font(const QString& name, double size, bool bold, bool italic, bool underline, bool strikeOut, qint64 color)
{
    FontChoice f;
    f.name = name;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    f.strikeOut = strikeOut;
    f.color = color;
    return f;
}

// The character format of the first occurrence of `word` in the preview, past its first character.
QTextCharFormat formatOf(QTextEdit* box, const QString& word)
{
    // The search starts at index 1, so a word at the very start of the text is passed over. Upper
    // and lower case count as the same.
    const qsizetype at = box->toPlainText().indexOf(word, 1, Qt::CaseInsensitive);
    // A word that is not there yields a format with no properties set, so a comparison of font
    // family or size fails in the caller instead of reading a wrong position.
    if (at < 0)
        return {};
    QTextCursor cursor(box->document());
    // QTextCursor::charFormat() describes the character before the cursor. Standing at the word's
    // first letter would give the format of the space in front of it, so the cursor goes one
    // further.
    cursor.setPosition(int(at + 1));
    return cursor.charFormat();
}

// The colours in which the characters of a text box are drawn.
QSet<QRgb> textColours(QTextEdit* box)
{
    QSet<QRgb> colours;
    // Goes through the fragments of each block, a fragment being a run of text in one format.
    // Fragments of white space are left out because their colour cannot be seen. A fragment
    // without a foreground of its own counts as black, the colour of a default brush.
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (!it.fragment().text().trimmed().isEmpty())
                colours.insert(it.fragment().charFormat().foreground().color().rgb());
    return colours;
}

} // namespace

// The options dialog over a loaded main window on the King James text: the tab each command
// opens, the counters and the status line at load, the working copy and the shared colour of the
// choosers, OK and Cancel, the hints, and the layout of every tab.
class TestOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this pair around each data row as well as around each plain test, so two rows
    // of one table do not share a fixture.
    void init();
    void cleanup();

    // Qt Test finds a table by the suffix _data on the test's name, so the two have to be renamed
    // together.
    void commandChoosesTab_data();
    void commandChoosesTab();
    void openAgainKeepsTheDraft();
    void countersAtOpen_data();
    void countersAtOpen();
    void versesBarThenCancel();
    void indexBar();
    void colourButtons_data();
    void colourButtons();
    void cancelledBackgroundAfterRedFont();
    void sharedColour_data();
    void sharedColour();
    void queryStyleFont();
    void previewQueryWordFace();
    void fontButtons_data();
    void fontButtons();
    void closing_data();
    void closing();
    void okTakesTheWholeDraft();
    void okInQueryMode();
    void hints_data();
    void hints();
    void missingSampleWord();
    void comesBackInFront();
    void layout_data();
    void layout();
    void colourPreset_data();
    void colourPreset();
    void darkDesktop();

private:
    void load();
    frmOptions* openOptions(MainCommand command = MainCommand::Options);
    QPushButton* button(const QString& name) const;
    void answer(const QString& step);

    // The fixture is owned here; w and dialog are borrowed and are not deleted by this class.
    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* w = nullptr;
    frmOptions* dialog = nullptr;
};

void TestOptions::init()
{
    // The window is not built yet. That leaves a test room to prepare things the window reads
    // while loading, as darkDesktop() does with the application palette.
    m_fixture = std::make_unique<MainWindowFixture>();
}

void TestOptions::cleanup()
{
    // Runs after a failed test too. The borrowed pointers are cleared before the fixture goes, so
    // neither is left pointing into it.
    dialog = nullptr;
    w = nullptr;
    m_fixture.reset();
}

void TestOptions::load()
{
    // The text has to lie in the fixture's folder before the window loads, since the page lines
    // counted by the tests come from it.
    copyKjvDatabase(m_fixture->folder());
    w = m_fixture->load();
    QVERIFY(w);
    // Needs the loaded window, as the commands are registered on it; the tests open the dialog
    // through these commands.
    registerOptions(*w);
    // Drops messages that came up during loading, so that missingSampleWord() can count exactly
    // those of the preview.
    m_fixture->platform().messages.clear();
}

frmOptions* TestOptions::openOptions(MainCommand command)
{
    // With a dialog already open, the same one comes back on the tab of the new command, as
    // openAgainKeepsTheDraft() checks. The result is null when no dialog came up, which is why
    // callers wrap the call in QVERIFY.
    w->runCommand(command);
    dialog = frmOptions::current();
    return dialog;
}

QPushButton* TestOptions::button(const QString& name) const
{
    // Looks the button up by object name, which for a member of a button array is the array's name
    // with the index appended: "cmdcolor1" for cmdcolor[1]. The dialog has to be open.
    auto* found = dialog->findChild<QPushButton*>(name);
    // Callers use the result at once, so a misspelt name ends the run here with the name in the
    // message.
    if (!found)
        qFatal("no button %s", qPrintable(name));
    return found;
}

// "button=cancel", "button=<colour>" or "button=font <colour>": scripts the chooser's answer and
// presses the button.
void TestOptions::answer(const QString& step)
{
    // For "cmdFontStyle5=font 8421376" the name is "cmdFontStyle5" and the reply "font 8421376";
    // mid(5) then leaves the number 8421376. The font answered is a plain Serif 12, as these steps
    // are about its colour.
    const QString name = step.section(QLatin1Char('='), 0, 0);
    const QString reply = step.section(QLatin1Char('='), 1);
    ScriptedPlatform& p = m_fixture->platform();
    // "cancel" scripts nothing: a chooser that finds no answer waiting counts as cancelled.
    if (reply.startsWith(QLatin1String("font ")))
        p.fontAnswers = {font(QStringLiteral("Serif"), 12, false, false, false, false, reply.mid(5).toLongLong())};
    else if (reply != QLatin1String("cancel"))
        p.colorAnswers = {reply.toLongLong()};
    // click() runs the button's handler before it returns, so the answer has to be in place
    // beforehand. Clearing afterwards keeps an unused answer from reaching the chooser of the next
    // step.
    button(name)->click();
    p.fontAnswers.clear();
    p.colorAnswers.clear();
}

void TestOptions::commandChoosesTab_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("caption");

    // "how" is a kind and an index: "button 9" is cmdMain[9], "menu 2" is mnuOptions[2] and "popup
    // 1" is mnuText[1]. The menu order is not the tab order: menu 1 opens tab 2 and menu 2 opens
    // tab 1.
    QTest::newRow("toolbar Options") << "button 9" << 0 << "Main Text";
    QTest::newRow("Main Text Font/Color") << "menu 0" << 0 << "Main Text";
    QTest::newRow("Note Text Font/Color") << "menu 1" << 2 << "Study Notes";
    QTest::newRow("Query Text Font Colors") << "menu 2" << 1 << "Query Text";
    QTest::newRow("General Output Settings") << "menu 3" << 3 << "General";
    QTest::newRow("Change How All Texts Look") << "popup 1" << 0 << "Main Text";
}

void TestOptions::commandChoosesTab()
{
    QFETCH(QString, how);
    QFETCH(int, tab);
    QFETCH(QString, caption);
    load();
    const int index = how.section(QLatin1Char(' '), 1).toInt();
    // A kind other than button or menu falls through to the text popup, so a new kind needs its
    // own branch.
    if (how.startsWith(QLatin1String("button")))
        w->cmdMain[index]->click();
    else if (how.startsWith(QLatin1String("menu")))
        w->commands().mnuOptions[index]->trigger();
    else
        w->commands().mnuText[index]->trigger();
    dialog = frmOptions::current();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Options"));
    QCOMPARE(dialog->tabOptions->currentIndex(), tab);
    QCOMPARE(dialog->tabOptions->tabText(tab), caption);
    // Opening the dialog marks the settings as being edited; closing() checks that the mark is
    // gone after each way out.
    QVERIFY(settingsChanges().isBeingEdited());
}

void TestOptions::openAgainKeepsTheDraft()
{
    load();
    QVERIFY(openOptions(MainCommand::OptionsGeneral));
    // Leaves a change in the draft that a second dialog, or a fresh copy of the live settings,
    // would lose.
    answer(QStringLiteral("cmdNote1=32768"));
    QCOMPARE(openOptions(MainCommand::OptionsQueryText), dialog);
    QCOMPARE(dialog->tabOptions->currentIndex(), int(frmOptions::QueryTextTab));
    QCOMPARE(dialog->DraftSettings.NoteColor, QStringLiteral("32768"));
}

void TestOptions::countersAtOpen_data()
{
    QTest::addColumn<int>("versesPerPage");
    QTest::addColumn<QString>("numIndexItems");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("versesLabel");
    QTest::addColumn<QString>("indexLabel");
    QTest::addColumn<int>("versesBar");
    QTest::addColumn<int>("indexBar");

    // The verses label is a space and the setting plus one, so 5 shows " 6". Both bars move here
    // and the status line ends on the verses hint, so the verses bar is the last to be set.
    QTest::newRow("defaults") << 5 << "50" << VersesHint << " 6"
                              << "50" << 5 << 50;
    // Both bars already stand at 1, so setting 1 changes no value and the steps tied to a change
    // do not run: the opening hint stays and the index label remains "0".
    QTest::newRow("no bar moves") << 1 << "1" << OpeningHint << " 2"
                                  << "0" << 1 << 1;
    QTest::newRow("only the index bar moves") << 1 << "50" << IndexHint << " 2"
                                              << "50" << 1 << 50;
    QTest::newRow("both at their largest") << 15 << "100" << VersesHint << " 16"
                                           << "100" << 15 << 100;
    // The bars end at 15 and 100. A larger value is not cut down to the end of the bar; the bar
    // stays at 1, while the verses label still counts from the stored value: 20 gives " 21".
    QTest::newRow("stored values outside the bars") << 20 << "500" << OpeningHint << " 21"
                                                    << "0" << 1 << 1;
    // Zero lies below the bars' lowest value of 1 and is treated like a value that is too large:
    // the bar stays at 1 and the label shows 0 + 1.
    QTest::newRow("no verses per page") << 0 << "0" << OpeningHint << " 1"
                                        << "0" << 1 << 1;
}

void TestOptions::countersAtOpen()
{
    QFETCH(int, versesPerPage);
    QFETCH(QString, numIndexItems);
    QFETCH(QString, status);
    QFETCH(QString, versesLabel);
    QFETCH(QString, indexLabel);
    QFETCH(int, versesBar);
    QFETCH(int, indexBar);
    load();
    // VersesPerPage sits beside Display in the application state, not inside it. It is therefore
    // checked in appState() below, while the index count, a part of Display, is checked in the
    // draft.
    appState().VersesPerPage = qint16(versesPerPage);
    appState().Display.NumIndexItems = numIndexItems;
    QVERIFY(openOptions());
    QCOMPARE(dialog->help->currentMessage(), status);
    QCOMPARE(dialog->lblNumVerses->text(), versesLabel);
    QCOMPARE(dialog->lblIndex->text(), indexLabel);
    QCOMPARE(dialog->scrNumVerses->value(), versesBar);
    QCOMPARE(dialog->scrIndex->value(), indexBar);
    QCOMPARE(dialog->Label2->text(), QStringLiteral("verses will be shown per page."));
    QCOMPARE(dialog->Label1->text(), QStringLiteral("pages will be in the index when you ask for it."));
    // Values the bars could not take stay as stored until the user moves a bar.
    QCOMPARE(int(appState().VersesPerPage), versesPerPage);
    QCOMPARE(dialog->DraftSettings.NumIndexItems, numIndexItems);
}

void TestOptions::versesBarThenCancel()
{
    load();
    // This copy does not hold VersesPerPage, so it can still match at the end although the number
    // of verses has changed.
    const DisplaySettings before = appState().Display;
    QVERIFY(openOptions(MainCommand::OptionsGeneral));
    // Puts a different hint into the status line first, so that the moment the verses hint
    // replaces it can be seen.
    sendMouse(dialog->Label1, QEvent::MouseMove, QPoint(2, 2));

    // While the thumb is dragged the live setting follows at once; the hint comes with the change.
    dialog->scrNumVerses->setSliderDown(true);
    dialog->scrNumVerses->setSliderPosition(9);
    QCOMPARE(int(appState().VersesPerPage), 9);
    QCOMPARE(dialog->lblNumVerses->text(), QStringLiteral(" 10"));
    QCOMPARE(dialog->help->currentMessage(), QStringLiteral("How many verses to index"));
    // Letting go makes the slider take its position, 9, as its value, and that change of value
    // brings the hint.
    dialog->scrNumVerses->setSliderDown(false);
    QCOMPARE(dialog->help->currentMessage(), VersesHint);

    // The same setting changed without a drag, up to the end of the bar.
    dialog->scrNumVerses->setValue(15);
    QCOMPARE(int(appState().VersesPerPage), 15);
    QCOMPARE(dialog->lblNumVerses->text(), QStringLiteral(" 16"));
    QCOMPARE(pageLines(*w).size(), 6); // the page is not shown again yet

    dialog->cdmOption[frmOptions::Cancel]->click();
    QVERIFY(!frmOptions::current());
    QVERIFY(!settingsChanges().isBeingEdited());
    // Cancel does not take the verses back: they went straight into the live state and were not
    // part of the draft.
    QCOMPARE(int(appState().VersesPerPage), 15);
    QVERIFY(appState().Display == before);

    // The click makes the window show a page anew with the live setting: 15 + 1 = 16 lines, where
    // the page drawn with the default had 5 + 1 = 6.
    w->SpinQuery->downArrow->click();
    QCOMPARE(pageLines(*w).size(), 16);
}

void TestOptions::indexBar()
{
    load();
    QVERIFY(openOptions(MainCommand::OptionsGeneral));
    // Does what a click beside the thumb does. The page step is 5, so the default of 50 becomes
    // 55.
    dialog->scrIndex->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(dialog->lblIndex->text(), QStringLiteral("55"));
    QCOMPARE(dialog->DraftSettings.NumIndexItems, QStringLiteral("55"));
    QCOMPARE(dialog->help->currentMessage(), IndexHint);
    // Unlike the verses, the index count belongs to the draft, so the live value stays at 50 until
    // OK.
    QCOMPARE(appState().Display.NumIndexItems, QStringLiteral("50"));
    dialog->cdmOption[frmOptions::Ok]->click();
    QCOMPARE(appState().Display.NumIndexItems, QStringLiteral("55"));
}

void TestOptions::colourButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<qint64>("chosen");
    QTest::addColumn<QString>("stored");

    // Choosing black (0) leaves the main text, background and query colours as they were, but is
    // stored for the two note colours. The first three rows therefore expect the earlier value and
    // not 0.
    QTest::newRow("main text colour refuses black") << "cmdcolor0"
                                                    << "MainColor" << qint64(0) << "255";
    QTest::newRow("main background refuses black") << "cmdcolor1"
                                                   << "BackColor" << qint64(0) << "12632256";
    QTest::newRow("query colour 4 refuses black") << "cmdQueryColor3"
                                                  << "QueryColor3" << qint64(0) << "65280";
    QTest::newRow("note colour takes black") << "cmdNote1"
                                             << "NoteColor" << qint64(0) << "0";
    QTest::newRow("note background takes black") << "cmdNote2"
                                                 << "NoteBackColor" << qint64(0) << "0";
    QTest::newRow("main text colour") << "cmdcolor0"
                                      << "MainColor" << qint64(32768) << "32768";
    QTest::newRow("main background") << "cmdcolor1"
                                     << "BackColor" << qint64(8421504) << "8421504";
    QTest::newRow("query colour 4") << "cmdQueryColor3"
                                    << "QueryColor3" << qint64(16711935) << "16711935";
    QTest::newRow("note colour") << "cmdNote1"
                                 << "NoteColor" << qint64(65535) << "65535";
    QTest::newRow("note background") << "cmdNote2"
                                     << "NoteBackColor" << qint64(16777215) << "16777215";
}

void TestOptions::colourButtons()
{
    QFETCH(QString, name);
    QFETCH(QString, fieldName);
    QFETCH(qint64, chosen);
    QFETCH(QString, stored);
    load();
    // The main colour is 0 by default, so without this a refused black could not be told from a
    // stored one.
    appState().Display.MainColor = QStringLiteral("255");
    const DisplaySettings before = appState().Display;
    QVERIFY(openOptions());
    answer(name + QLatin1Char('=') + QString::number(chosen));
    QCOMPARE(field(dialog->DraftSettings, fieldName), stored);
    QVERIFY(appState().Display == before);
    const QColor shown = colorFromValue(stored.toLongLong());
    // Each setting shows in a place of its own. Backgrounds and the note colour are in a widget's
    // palette, while the preview mixes several styles and carries text colours in its character
    // formats: "preview" has the main style and "four" the query style with index 3.
    if (fieldName == QLatin1String("MainColor"))
        QCOMPARE(formatOf(dialog->txtPreview, QStringLiteral("preview")).foreground().color(), shown);
    else if (fieldName == QLatin1String("BackColor"))
        QCOMPARE(dialog->txtPreview->palette().color(QPalette::Base), shown);
    else if (fieldName == QLatin1String("QueryColor3"))
        QCOMPARE(formatOf(dialog->txtPreview, QStringLiteral("four")).foreground().color(), shown);
    else if (fieldName == QLatin1String("NoteColor"))
        QCOMPARE(dialog->txtNote->palette().color(QPalette::Text), shown);
    else
        QCOMPARE(dialog->txtNote->palette().color(QPalette::Base), shown);
}

void TestOptions::cancelledBackgroundAfterRedFont()
{
    load();
    QVERIFY(openOptions());
    // The red of this font also becomes the colour the next chooser starts from; the steps below
    // follow it from there.
    m_fixture->platform().fontAnswers = {font(QStringLiteral("Serif"), 12, false, false, false, false, 255)};
    dialog->cmdFontStyle[0]->click();
    QCOMPARE(dialog->DraftSettings.MainColor, QStringLiteral("255"));
    dialog->cmdcolor[1]->click(); // the colour chooser is cancelled
    // The chooser was offered the red left by the font and not the background's own colour.
    // Cancelling gives the offered colour back, and the dialog stores it as the background.
    QCOMPARE(m_fixture->platform().colorsOffered, QList<qint64>{255});
    QCOMPARE(dialog->DraftSettings.BackColor, QStringLiteral("255"));
    QCOMPARE(dialog->txtPreview->palette().color(QPalette::Base), QColor(Qt::red));
    // Until OK the red is in the draft and the preview alone, and the reader's page keeps its
    // colour.
    QVERIFY(w->txtMain->palette().color(QPalette::Base) != QColor(Qt::red));
    dialog->cdmOption[frmOptions::Ok]->click();
    QCOMPARE(w->txtMain->palette().color(QPalette::Base), QColor(Qt::red));
}

void TestOptions::sharedColour_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("stored");

    // The dialog keeps one colour for its choosers. The first step sets it to 32768, and the
    // cancelled second one writes it into the note colour.
    QTest::newRow("a cancelled chooser stores the colour last chosen")
        << QStringList{"cmdcolor0=32768", "cmdNote1=cancel"} << "NoteColor"
        << "32768";
    // The note font chooser is offered the note colour, 16767215. Though cancelled, it leaves that
    // number as the shared colour, which the cancelled background chooser then stores.
    QTest::newRow("a cancelled font chooser passes on the colour it was given")
        << QStringList{"cmdNote0=cancel", "cmdcolor1=cancel"} << "BackColor"
        << "16767215";
    // Nothing was chosen before, so the shared colour is 0, and note colours accept black.
    QTest::newRow("the first colour chooser of the run holds black")
        << QStringList{"cmdNote2=cancel"} << "NoteBackColor"
        << "0";
    // The shared colour is again 0, but the main background refuses black and keeps 12632256.
    QTest::newRow("black held by the chooser is still refused")
        << QStringList{"cmdNote2=cancel", "cmdcolor1=cancel"} << "BackColor"
        << "12632256";
    // Button 5 edits query style 4, yet its colour ends up in query colour 0, because the shared
    // colour is not tied to a style.
    QTest::newRow("a colour chosen in a query font reaches a later chooser")
        << QStringList{"cmdFontStyle5=font 8421376", "cmdQueryColor0=cancel"} << "QueryColor0"
        << "8421376";
}

void TestOptions::sharedColour()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, fieldName);
    QFETCH(QString, stored);
    load();
    QVERIFY(openOptions());
    // The order matters: the answers are cleared after each step, so what one step passes to the
    // next is the colour held by the dialog.
    for (const QString& step : steps)
        answer(step);
    QCOMPARE(field(dialog->DraftSettings, fieldName), stored);
}

void TestOptions::queryStyleFont()
{
    load();
    QVERIFY(openOptions(MainCommand::OptionsQueryText));
    const DisplaySettings before = appState().Display;
    ScriptedPlatform& p = m_fixture->platform();
    p.fontAnswers = {font(QStringLiteral("Courier New"), 20, true, true, false, true, 32768)};
    // Button 0 belongs to the main font, so button n edits query style n - 1.
    dialog->cmdFontStyle[3]->click();

    // Style 3 of the buttons is query style 2: MS Sans Serif 13, bold, underlined, olive.
    QCOMPARE(p.fontsOffered,
             QList<FontChoice>{font(QStringLiteral("MS Sans Serif"), 13, true, false, true, false, 4227200)});
    const DisplaySettings& d = dialog->DraftSettings;
    QCOMPARE(d.QueryFont[2], QStringLiteral("Courier New"));
    QCOMPARE(d.QueryFontSize[2], QStringLiteral("20"));
    // The query flags are texts, "-1" for on and "0" for off. Bold and italic follow the chosen
    // font, and the underline of the old font is switched off.
    QCOMPARE(d.QueryBold[2], QStringLiteral("-1"));
    QCOMPARE(d.QueryItalic[2], QStringLiteral("-1"));
    QCOMPARE(d.QueryUnderline[2], QStringLiteral("0"));
    QCOMPARE(d.QueryStrikeThru[2], QStringLiteral("-1"));
    QCOMPARE(d.QueryColor[2], QStringLiteral("32768"));
    QVERIFY(appState().Display == before);

    // A style button wears the font it stands for. The neighbouring button is checked as well, to
    // show that style 1 was left alone.
    QCOMPARE(dialog->cmdFontStyle[3]->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(dialog->cmdFontStyle[2]->font().family(), QStringLiteral("MS Sans Serif"));
    // The sample words follow the styles in order: "two" shows style 1 and "three" style 2.
    const QTextCharFormat three = formatOf(dialog->txtPreview, QStringLiteral("three"));
    QCOMPARE(three.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
    QCOMPARE(three.fontPointSize(), 20.0);
    QVERIFY(three.fontItalic());
    QVERIFY(three.fontStrikeOut());
    QVERIFY(!three.fontUnderline());
    QCOMPARE(three.foreground().color(), colorFromValue(32768));
    const QTextCharFormat two = formatOf(dialog->txtPreview, QStringLiteral("two"));
    QCOMPARE(two.fontFamilies().toStringList(), QStringList{QStringLiteral("MS Sans Serif")});
    QCOMPARE(two.foreground().color(), colorFromValue(16711680));
    QVERIFY(two.fontUnderline());
}

void TestOptions::previewQueryWordFace()
{
    // The face drawn: over a bold main font the bold sample words of the stand-in of
    // "MS Sans Serif" are drawn bold, and the regular one regular.
    load();
    // The main flag is a number, the query flag a text. Index 1 is the style of the word "two",
    // which is to be drawn regular between bold words.
    appState().Display.MainBold = -1;
    appState().Display.QueryBold[1] = QStringLiteral("0");
    QVERIFY(openOptions());
    QTextDocument* document = dialog->txtPreview->document();
    // Glyph runs exist only once the text has been laid out, and asking for the size forces that.
    document->documentLayout()->documentSize(); // lays the preview out
    // Reads the weight from the raw font of the glyphs, so it reports the face really used and not
    // the one the format asked for. The text layout counts from the start of its block, hence the
    // subtraction. There is one entry per glyph run, so a word split over two fonts would fail the
    // comparison as well.
    const auto weightsDrawn = [document](const QString& word) {
        const int at = int(document->toPlainText().indexOf(word, 1));
        const QTextBlock block = document->findBlock(at);
        QList<int> weights;
        for (const QGlyphRun& run : block.layout()->glyphRuns(at - block.position(), int(word.size())))
            weights.append(run.rawFont().weight());
        return weights;
    };
    QCOMPARE(weightsDrawn(QStringLiteral("one")), QList<int>{QFont::Bold});
    QCOMPARE(weightsDrawn(QStringLiteral("two")), QList<int>{QFont::Normal});
    QCOMPARE(weightsDrawn(QStringLiteral("preview")), QList<int>{QFont::Bold});
}

void TestOptions::fontButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<FontChoice>("chosen");
    QTest::addColumn<FontChoice>("offered");
    QTest::addColumn<QStringList>("fields"); // "Field=text" in the working copy afterwards
    QTest::addColumn<QString>("status");

    // The size has a fraction, to show that 10.3 reaches the draft as "10.3" without rounding.
    const FontChoice serif = font(QStringLiteral("Serif"), 10.3, true, true, true, false, 128);
    QTest::newRow("main font") << "cmdFontStyle0" << false << serif
                               << font(QStringLiteral("MS Sans Serif"), 12.5, false, false, false, false, 0)
                               << QStringList{"MainFontName=Serif", "MainFontSize=10.3", "MainBold=-1",
                                              "MainItalic=-1",      "MainUnderline=-1",  "MainColor=128"}
                               << "Change main font settings";
    // Even a cancelled chooser writes its font back: fontButtons() stores the size as "12.50", and
    // the draft holds "12.5" afterwards.
    QTest::newRow("main font cancelled gives back what it was given")
        << "cmdFontStyle0" << true << FontChoice{}
        << font(QStringLiteral("MS Sans Serif"), 12.5, false, false, false, false, 0)
        << QStringList{"MainFontName=MS Sans Serif", "MainFontSize=12.5", "MainBold=0", "MainColor=0"}
        << "Change main font settings";
    // The note and index buttons set no hint when clicked, so the verses hint from the opening of
    // the dialog is still there.
    QTest::newRow("note font") << "cmdNote0" << false << serif
                               << font(QStringLiteral("MS Sans Serif"), 12, true, false, false, false, 16767215)
                               << QStringList{"NoteFontName=Serif", "NoteFontSize=10.3", "NoteBold=-1",
                                              "NoteItalic=-1",      "NoteUnderline=-1",  "NoteColor=128"}
                               << VersesHint;
    // The font chosen has colour 128, which must go nowhere, so the row also checks that the main
    // and note colours keep their defaults.
    QTest::newRow("index font takes no colour")
        << "cmdIndex" << false << serif << font(QStringLiteral("MS Sans Serif"), 10, false, false, false, false, 0)
        << QStringList{"IndexFontName=Serif", "IndexFontSize=10.3", "IndexBold=-1",      "IndexItalic=-1",
                       "IndexUnderline=-1",   "MainColor=0",        "NoteColor=16767215"}
        << VersesHint;
}

void TestOptions::fontButtons()
{
    QFETCH(QString, name);
    QFETCH(bool, cancelled);
    QFETCH(FontChoice, chosen);
    QFETCH(FontChoice, offered);
    QFETCH(QStringList, fields);
    QFETCH(QString, status);
    load();
    appState().Display.MainFontSize = QStringLiteral("12.50");
    QVERIFY(openOptions());
    ScriptedPlatform& p = m_fixture->platform();
    if (!cancelled)
        p.fontAnswers = {chosen};
    button(name)->click();
    // Comparing the whole list also shows that one click opened exactly one chooser.
    QCOMPARE(p.fontsOffered, QList<FontChoice>{offered});
    for (const QString& expected : fields)
        QCOMPARE(field(dialog->DraftSettings, expected.section(QLatin1Char('='), 0, 0)),
                 expected.section(QLatin1Char('='), 1));
    QCOMPARE(dialog->help->currentMessage(), status);

    const DisplaySettings& d = dialog->DraftSettings;
    // Looks for the font where the user sees it. The last branch serves both main font rows and
    // takes its expected values from the draft, as the chosen and the cancelled row end with
    // different fonts.
    if (name == QLatin1String("cmdIndex")) {
        QCOMPARE(dialog->lblIndexFont->font().family(), QStringLiteral("Serif"));
        QCOMPARE(dialog->lblIndexFont->font().pointSizeF(), 10.3);
        QVERIFY(dialog->lblIndexFont->font().underline());
    } else if (name == QLatin1String("cmdNote0")) {
        QCOMPARE(dialog->txtNote->font().family(), d.NoteFontName);
        QCOMPARE(dialog->txtNote->palette().color(QPalette::Text), colorFromValue(d.NoteColor.toLongLong()));
    } else {
        const QTextCharFormat preview = formatOf(dialog->txtPreview, QStringLiteral("preview"));
        QCOMPARE(preview.fontFamilies().toStringList(), QStringList{d.MainFontName});
        QCOMPARE(preview.fontPointSize(), d.MainFontSize.toDouble());
    }
}

void TestOptions::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("taken");

    // "taken" tells whether the draft is expected in the live settings afterwards: OK and Enter do
    // that, the other three ways drop it.
    QTest::newRow("Ok") << "ok" << true;
    QTest::newRow("Enter") << "enter" << true;
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("close box") << "close" << false;
}

void TestOptions::closing()
{
    QFETCH(QString, how);
    QFETCH(bool, taken);
    load();
    const DisplaySettings before = appState().Display;
    QVERIFY(openOptions());
    answer(QStringLiteral("cmdcolor0=32768"));
    QVERIFY(settingsChanges().isBeingEdited());
    // The keys are sent to the dialog itself and not to a button, so the dialog has to turn Return
    // into OK and Escape into Cancel.
    if (how == QLatin1String("ok"))
        dialog->cdmOption[frmOptions::Ok]->click();
    else if (how == QLatin1String("enter"))
        QTest::keyClick(dialog, Qt::Key_Return);
    else if (how == QLatin1String("cancel"))
        dialog->cdmOption[frmOptions::Cancel]->click();
    else if (how == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        dialog->close();
    // From here on the checks ask frmOptions::current() and the main window and leave dialog
    // alone, since it has been closed.
    QVERIFY(!settingsChanges().isBeingEdited());
    QVERIFY(!frmOptions::current());
    QCOMPARE(appState().Display.MainColor, taken ? QStringLiteral("32768") : before.MainColor);
    // Holds for both outcomes: the reader's page shows whatever the live settings say once the
    // dialog is gone.
    QCOMPARE(w->txtMain->palette().color(QPalette::Text), colorFromValue(appState().Display.MainColor.toLongLong()));
}

void TestOptions::okTakesTheWholeDraft()
{
    load();
    const DisplaySettings before = appState().Display;
    const QStringList page = pageLines(*w);
    const int splitterTop = w->cmdSplitterBar->y();
    QVERIFY(openOptions());
    // The splitter is dragged while the dialog is open; OK puts back the value the dialog copied.
    appState().Display.NoteHeight = QStringLiteral("40");
    // Applies the new note height to the window. The check after it makes sure the splitter really
    // moved; otherwise finding it back at its old place would prove nothing.
    w->MainFormResize();
    QVERIFY(w->cmdSplitterBar->y() != splitterTop);
    dialog->cdmOption[frmOptions::Ok]->click();
    // OK writes back the copy as a whole and not just the fields the user touched, so the note
    // height changed in the meantime is replaced too.
    QVERIFY(appState().Display == before);
    QCOMPARE(w->cmdSplitterBar->y(), splitterTop);
    QCOMPARE(pageLines(*w), page);
}

void TestOptions::okInQueryMode()
{
    load();
    ReaderSession& s = testSession();
    // Sets up a search result by hand: rows that hold the word, query mode switched on and the
    // word to highlight. The redraw then colours the page as after a search.
    s.showRows(QStringLiteral("SELECT * FROM tblMain WHERE body like \"*God*\""));
    s.QueryActive = true;
    s.HighlightWords[0] = QStringLiteral("God");
    w->UpDateBibleText();
    const QStringList page = pageLines(*w);
    // Makes sure a highlight is there before OK, as its disappearance is what the test checks
    // next.
    QVERIFY(textColours(w->txtMain).contains(QColor(Qt::red).rgb()));

    QVERIFY(openOptions());
    dialog->cdmOption[frmOptions::Ok]->click();
    QCOMPARE(pageLines(*w), page);
    // The page was shown again, then the whole of it took the main style.
    QCOMPARE(textColours(w->txtMain), QSet<QRgb>{QColor(Qt::black).rgb()});
    QVERIFY(s.QueryActive);
}

void TestOptions::hints_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");

    // The controls are named by object name, and the texts are compared as the dialog shows them.
    QTest::newRow("index label") << "Label1"
                                 << "How many verses to index";
    QTest::newRow("verses label") << "Label2"
                                  << "How many verses to show per page";
    QTest::newRow("index font") << "cmdIndex"
                                << "Changes index font settings";
    // Resting the mouse on button 0 gives the same hint as button 7, whereas clicking it sets
    // "Change main font settings", as fontButtons() checks.
    QTest::newRow("main text style") << "cmdFontStyle0"
                                     << "Change search font settings";
    QTest::newRow("text style 7") << "cmdFontStyle7"
                                  << "Change search font settings";
    QTest::newRow("text color 1") << "cmdQueryColor0"
                                  << "Change search font color settings";
    QTest::newRow("note text style") << "cmdNote0"
                                     << "Change study note font settings";
    QTest::newRow("note text color") << "cmdNote1"
                                     << "Change studt note font color settings";
    QTest::newRow("note background") << "cmdNote2"
                                     << "Change studt note font color settings";
    QTest::newRow("main text color") << "cmdcolor0"
                                     << "Change main font color settings";
    QTest::newRow("main background") << "cmdcolor1"
                                     << "Change main font background color settings";
    QTest::newRow("preview pressed") << "txtPreview"
                                     << "An example of how the main text will look";
}

void TestOptions::hints()
{
    QFETCH(QString, control);
    QFETCH(QString, hint);
    load();
    QVERIFY(openOptions());
    // The preview is a text edit, whose mouse events arrive at its viewport. A move over it must
    // leave the hint alone; the press is what changes it.
    if (control == QLatin1String("txtPreview")) {
        sendMouse(dialog->txtPreview->viewport(), QEvent::MouseMove, QPoint(5, 5));
        QCOMPARE(dialog->help->currentMessage(), VersesHint);
        sendMouse(dialog->txtPreview->viewport(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton,
                  Qt::LeftButton);
    } else {
        auto* widget = dialog->findChild<QWidget*>(control);
        QVERIFY(widget);
        sendMouse(widget, QEvent::MouseMove, QPoint(2, 2));
    }
    QCOMPARE(dialog->help->currentMessage(), hint);
}

void TestOptions::missingSampleWord()
{
    load();
    QVERIFY(openOptions());
    // Two of the sample words are left out on purpose. "five" comes after the missing "four", so
    // its colour shows that the preview goes on past a word it cannot find.
    dialog->txtPreview->setPlainText(QStringLiteral("Search text one, two, three, five and seven."));
    // Index 4 is the style of "five". The value goes straight into the draft, from which
    // ShowPreview() takes its colours.
    dialog->DraftSettings.QueryColor[4] = QStringLiteral("32768");
    dialog->ShowPreview();
    const QList<ScriptedPlatform::Message>& messages = m_fixture->platform().messages;
    QCOMPARE(messages.size(), 2); // "four" and "six"
    for (const ScriptedPlatform::Message& m : messages)
        QCOMPARE(m.text, QStringLiteral("preview text bad"));
    QCOMPARE(formatOf(dialog->txtPreview, QStringLiteral("five")).foreground().color(), colorFromValue(32768));
}

void TestOptions::comesBackInFront()
{
    load();
    // The window system activates windows in its own time, so the test waits for the main window
    // first and uses the retrying checks afterwards.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(openOptions());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(dialog));
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(dialog));
    // Another dialog of the program takes the focus: the options come back in front of it too.
    QList<QWindow*> activated;
    // The other dialog may have the focus too briefly for a repeated look at the active window to
    // catch it, so the changes are recorded as they happen.
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [&activated](QWindow* window) { activated.append(window); });
    QDialog other(w);
    other.show();
    other.activateWindow();
    QTRY_VERIFY(activated.contains(other.windowHandle()));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(dialog));
    // The lambda refers to the local list, so the connection must end before the list goes out of
    // scope. Passing this as receiver removes just the connection made here.
    disconnect(qApp, &QGuiApplication::focusWindowChanged, this, nullptr);
    other.close();

    // Another dialog that keeps itself in front is left in front: the two never pass the
    // focus to and fro.
    QPointer<frmChapterVerse> locator = frmChapterVerse::showLocator(*w);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(locator.data()));
    // Gives the two dialogs time to start taking the focus from each other; the check after the
    // wait shows that they did not.
    QTest::qWait(200);
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(locator.data()));
    QVERIFY(dialog->isVisible());
    locator->close();
    // The QPointer turns null when the locator is deleted, which can happen some time after
    // close().
    QTRY_VERIFY(!locator);
    dialog->cdmOption[frmOptions::Cancel]->click();
    // With the options closed, nothing takes the focus back and the main window can keep it.
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w));
}

void TestOptions::layout_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("Main Text") << 0;
    QTest::newRow("Query Text") << 1;
    QTest::newRow("Study Notes") << 2;
    QTest::newRow("General") << 3;
}

void TestOptions::layout()
{
    QFETCH(int, tab);
    load();
    QVERIFY(openOptions());
    dialog->tabOptions->setCurrentIndex(tab);
    // Sizes are final, and a picture is worth taking, only once the window is on screen with the
    // chosen tab.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QStringList faults = layoutFaults(dialog);
    // The faults become the failure message, one to a line. A failure returns here, so the picture
    // is saved only for a tab without faults, as options-tab0 to options-tab3.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    saveScreenshot(dialog, QStringLiteral("options-tab%1").arg(tab));
}

void TestOptions::colourPreset_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("dark"); // the preset the button chooses
    QTest::addColumn<bool>("ok");

    QTest::newRow("Dark, then OK") << "cmdPreset1" << true << true;
    QTest::newRow("Dark, then Cancel") << "cmdPreset1" << true << false;
    QTest::newRow("Light, then OK") << "cmdPreset0" << false << true;
}

void TestOptions::colourPreset()
{
    QFETCH(QString, button);
    QFETCH(bool, dark);
    QFETCH(bool, ok);
    load();
    // Colours of the user's own, and a font size that no preset touches.
    appState().Display.BackColor = QStringLiteral("8454143");
    appState().Display.QueryColor[4] = QStringLiteral("33023");
    appState().Display.MainFontSize = QStringLiteral("14");
    // The snapshot is taken after the commit, so that it holds the settings as they stand when the
    // dialog opens.
    settingsChanges().commit(appState().Display);
    const DisplaySettings before = appState().Display;
    const ColourPreset preset = dark ? ColourPreset::Dark : ColourPreset::Light;
    QVERIFY(openOptions());
    // Inside this test the fetched text hides the method button(), so the press goes through
    // answer(). No chooser needs an answer here, and "cancel" scripts none.
    answer(button + QStringLiteral("=cancel"));

    // The dialog's colours, and its preview, are the preset's.
    QVERIFY(hasPresetColours(dialog->DraftSettings, preset));
    QCOMPARE(dialog->DraftSettings.MainFontSize, QStringLiteral("14"));
    QCOMPARE(dialog->txtPreview->palette().color(QPalette::Base),
             colorFromValue(dialog->DraftSettings.BackColor.toLongLong()));
    QCOMPARE(dialog->txtNote->palette().color(QPalette::Base),
             colorFromValue(dialog->DraftSettings.NoteBackColor.toLongLong()));
    // Both sides are bool: a background with a lightness under 128 has to go with the dark preset,
    // and a lighter one with the light preset.
    QCOMPARE(dialog->txtPreview->palette().color(QPalette::Base).lightness() < 128, dark);
    QVERIFY(appState().Display == before);

    dialog->cdmOption[ok ? frmOptions::Ok : frmOptions::Cancel]->click();
    // The live settings match the preset exactly when OK was pressed; after Cancel the user's own
    // colours are back.
    QCOMPARE(hasPresetColours(appState().Display, preset), ok);
    if (!ok)
        QVERIFY(appState().Display == before);
    // The main window is compared with the live settings, so the same two checks serve both OK and
    // Cancel.
    QCOMPARE(w->txtMain->palette().color(QPalette::Base), colorFromValue(appState().Display.BackColor.toLongLong()));
    QCOMPARE(w->txtNote->palette().color(QPalette::Text), colorFromValue(appState().Display.NoteColor.toLongLong()));
}

void TestOptions::darkDesktop()
{
    // A dark desktop and a new settings file: the page, the note box and the note label are dark
    // or light on dark; the file keeps the light colours, which nobody chose.
    const QPalette light = QApplication::palette();
    QPalette darkPalette = light;
    darkPalette.setColor(QPalette::Window, QColor(0x2A2A2A));
    darkPalette.setColor(QPalette::WindowText, QColor(0xE0E0E0));
    darkPalette.setColor(QPalette::Base, QColor(0x202020));
    darkPalette.setColor(QPalette::Text, QColor(0xE0E0E0));
    // Has to come before load(), because the window takes the desktop's colours while it loads.
    QApplication::setPalette(darkPalette);
    load();
    // Put back before the first check, since a failed check returns at once and would leave the
    // dark palette to the tests that follow.
    QApplication::setPalette(light);
    QVERIFY(w);
    QVERIFY(appState().DesktopColours);
    QVERIFY(hasPresetColours(appState().Display, ColourPreset::Dark));
    const QPalette page = w->txtMain->palette();
    QVERIFY(contrastRatio(page.color(QPalette::Text), page.color(QPalette::Base)) >= 4.5);
    QVERIFY(page.color(QPalette::Base).lightness() < 128);
    // Measured against the saved dark palette, as the application's own palette is light again by
    // now.
    QVERIFY(contrastRatio(w->lblCurrentNote->palette().color(QPalette::WindowText),
                          darkPalette.color(QPalette::Window)) >= 4.5);

    // The file is read after the window has closed, so that it holds what a whole run leaves
    // behind.
    w->close();
    const QSettings file(m_fixture->settingsPath(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Lectoria/BackColor")).toString(), QStringLiteral("12632256"));
    QCOMPARE(file.value(QStringLiteral("Lectoria/QueryColor0")).toString(), QStringLiteral("255"));
}

// Creates the application object and runs the test slots. The include after it brings in the
// generated meta-object code, which is needed there because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(TestOptions)
#include "TestOptions.moc"
