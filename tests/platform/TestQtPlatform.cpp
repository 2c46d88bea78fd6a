// The logic of the real host services: what the font chooser opens on and gives back, and how a
// mail hand-over that fails is told.

#include "app/AppState.h"
#include "platform/QtPlatform.h"

#include <QFontDialog>
#include <QPointer>
#include <QProcess>
#include <QTest>

namespace {

// The colour is the same in every choice. A QFont has no colour, so the comparisons with a whole
// FontChoice also prove that the result takes it from the initial choice.
FontChoice choice(const QString& name, double size, bool bold, bool italic, bool underline, bool strikeOut)
{
    FontChoice f;
    f.name = name;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    f.strikeOut = strikeOut;
    f.color = 255;
    return f;
}

} // namespace

// Lets a FontChoice be stored in a test table column and fetched again. It has to stand outside
// any namespace and ahead of the first use as a column.
Q_DECLARE_METATYPE(FontChoice)

class TestQtPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void chooserOpensOnTheFaceDrawn_data();
    void chooserOpensOnTheFaceDrawn();
    void okWithoutAChange_data();
    void okWithoutAChange();
    void okAfterAChange_data();
    void okAfterAChange();
    void mailHandOver_data();
    void mailHandOver();
    void mailHandOverDoesNotWait();
};

// The substitutes have to be in place before any test builds a font, since the table below expects
// names such as Arial to come out as another family.
void TestQtPlatform::initTestCase()
{
    installFontSubstitutes();
}

// Pairs the name that is saved with the family that is really drawn for it. The last row needs no
// substitute and has to come through under its own name.
void TestQtPlatform::chooserOpensOnTheFaceDrawn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("face"); // the family that the chooser shows begins so
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    QTest::newRow("MS Sans Serif, bold") << "MS Sans Serif"
                                         << "Nimbus Sans" << true << false;
    QTest::newRow("MS Sans Serif, regular") << "MS Sans Serif"
                                            << "Nimbus Sans" << false << false;
    QTest::newRow("Arial, bold italic") << "Arial"
                                        << "Nimbus Sans" << true << true;
    QTest::newRow("Times New Roman, italic") << "Times New Roman"
                                             << "Nimbus Roman" << false << true;
    QTest::newRow("an installed face") << "DejaVu Serif"
                                       << "DejaVu Serif" << true << false;
}

void TestQtPlatform::chooserOpensOnTheFaceDrawn()
{
    QFETCH(QString, name);
    QFETCH(QString, face);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    QFontDialog dialog;
    // Underline is on and strike-out off for every row, and the size is always 12, so only the
    // face, weight and slant vary.
    dialog.setCurrentFont(fontChooserStart(choice(name, 12, bold, italic, true, false)));
    const QFont shown = dialog.currentFont();
    // Only the beginning is compared, so a longer family name with the same start also passes.
    QVERIFY2(shown.family().startsWith(face), qPrintable(shown.family()));
    QCOMPARE(shown.bold(), bold);
    QCOMPARE(shown.italic(), italic);
    QCOMPARE(shown.pointSizeF(), 12.0);
    QVERIFY(shown.underline());
}

// Sizes with fractions, substituted names and a name that is not installed are the values a trip
// through the dialog could alter.
void TestQtPlatform::okWithoutAChange_data()
{
    QTest::addColumn<FontChoice>("initial");

    QTest::newRow("MS Sans Serif 9.75, bold") << choice("MS Sans Serif", 9.75, true, false, false, false);
    QTest::newRow("MS Sans Serif 13, bold, underlined") << choice("MS Sans Serif", 13, true, false, true, false);
    QTest::newRow("Arial 8.25, italic") << choice("Arial", 8.25, false, true, false, false);
    QTest::newRow("Times New Roman 12, bold italic, struck out")
        << choice("Times New Roman", 12, true, true, false, true);
    QTest::newRow("an installed face") << choice("DejaVu Sans", 11, false, false, false, false);
    QTest::newRow("a face this system does not have") << choice("Frobozz Grotesk", 10, true, false, false, false);
}

// Accepting the dialog untouched has to give back the very choice it opened on: "MS Sans Serif" at
// 9.75 stays so, although the dialog shows another family for it.
void TestQtPlatform::okWithoutAChange()
{
    QFETCH(FontChoice, initial);

    QFontDialog dialog;
    dialog.setCurrentFont(fontChooserStart(initial));
    // Read back from the dialog, not taken from what was put in, because the dialog may settle on
    // a slightly different font. This is the base against which a change by the user is told.
    const QFont shown = dialog.currentFont();
    QCOMPARE(fontChooserResult(initial, shown, dialog.currentFont()), initial);
}

// Each expected value is the initial choice with one aspect altered, so a row also fails if
// anything else changes. In the size row, for instance, the name must still be "MS Sans Serif" and
// not the family drawn for it.
void TestQtPlatform::okAfterAChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<FontChoice>("expected");

    // Has to match the initial choice in okAfterAChange, which builds its own.
    const FontChoice initial = choice("MS Sans Serif", 9.75, true, false, true, false);
    FontChoice family = initial;
    family.name = QStringLiteral("DejaVu Serif");
    FontChoice size = initial;
    size.size = 14;
    FontChoice style = initial;
    style.bold = false;
    style.italic = true;
    FontChoice effects = initial;
    effects.underline = false;
    effects.strikeOut = true;

    QTest::newRow("face") << "face" << family;
    QTest::newRow("size") << "size" << size;
    QTest::newRow("style") << "style" << style;
    QTest::newRow("effects") << "effects" << effects;
}

// Plays the user's part: it alters the font that the dialog shows, hands it back to the dialog,
// and passes the base and the new font to fontChooserResult.
void TestQtPlatform::okAfterAChange()
{
    QFETCH(QString, change);
    QFETCH(FontChoice, expected);

    const FontChoice initial = choice("MS Sans Serif", 9.75, true, false, true, false);
    QFontDialog dialog;
    dialog.setCurrentFont(fontChooserStart(initial));
    const QFont shown = dialog.currentFont();
    QFont chosen = shown;
    if (change == QLatin1String("face"))
        chosen.setFamilies({QStringLiteral("DejaVu Serif")});
    else if (change == QLatin1String("size"))
        chosen.setPointSizeF(14);
    else if (change == QLatin1String("style")) {
        // A style name left in the font would take precedence over the weight and slant set next,
        // so it is cleared first.
        chosen.setStyleName(QString());
        chosen.setBold(false);
        chosen.setItalic(true);
    } else {
        chosen.setUnderline(false);
        chosen.setStrikeOut(true);
    }
    dialog.setCurrentFont(chosen);
    QCOMPARE(fontChooserResult(initial, shown, dialog.currentFont()), expected);
}

// A shell stands in for the mail launcher, so that each script can end with a chosen status.
// Statuses 3 and 4 have messages of their own, while 1 gets the general one that quotes the
// number.
void TestQtPlatform::mailHandOver_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("why"); // empty: no failure is told

    QTest::newRow("the mail program takes the message") << "/bin/sh"
                                                        << "exit 0"
                                                        << "";
    QTest::newRow("no mail program is set up") << "/bin/sh"
                                               << "exit 3"
                                               << "No mail program is set up on this computer.";
    QTest::newRow("the mail program refuses") << "/bin/sh"
                                              << "exit 4"
                                              << "The mail program could not take the message.";
    QTest::newRow("another status") << "/bin/sh"
                                    << "exit 1"
                                    << "The mail program could not be started (status 1).";
    // The shell sends the signal to itself, so the process ends by a crash and not with an exit
    // status.
    QTest::newRow("the launcher crashes") << "/bin/sh"
                                          << "kill -SEGV $$"
                                          << "The mail program stopped unexpectedly.";
    // No process ever runs here. The expected text stops after the colon, and whatever reason
    // follows is not compared.
    QTest::newRow("the launcher cannot be started") << "/nonexistent/xdg-email"
                                                    << ""
                                                    << "The mail program could not be started: ";
}

void TestQtPlatform::mailHandOver()
{
    QFETCH(QString, program);
    QFETCH(QString, script);
    QFETCH(QString, why);

    QStringList told;
    QPointer<QProcess> process =
        handOverMail(program, {QStringLiteral("-c"), script}, [&told](const QString& reason) { told.append(reason); });
    // The process object is deleted once it is done, which clears the pointer. Waiting for that
    // means that the report, if there is one, has been made by the time it is checked.
    QTRY_VERIFY_WITH_TIMEOUT(!process, 10000);
    if (why.isEmpty()) {
        QVERIFY(told.isEmpty());
        return;
    }
    // Exactly one report: QProcess signals a crash both as an error and as an end, and the user
    // must not be told twice.
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].startsWith(why), qPrintable(told[0]));
}

// The script sleeps for a second, so right after the call the process must still exist and nothing
// may have been told.
void TestQtPlatform::mailHandOverDoesNotWait()
{
    // The launcher that is still looking for a mail program does not hold the caller; its
    // failure is told when it ends.
    QStringList told;
    QPointer<QProcess> process =
        handOverMail(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 1; exit 3")},
                     [&told](const QString& reason) { told.append(reason); });
    QVERIFY(process);
    QVERIFY(told.isEmpty());
    // Comparing the whole list checks the text and also that it was told only once.
    QTRY_COMPARE_WITH_TIMEOUT(told, QStringList{mailFailureReason(3)}, 10000);
}

// The font dialog is a widget, so these tests need the full application object.
QTEST_MAIN(TestQtPlatform)
#include "TestQtPlatform.moc"
