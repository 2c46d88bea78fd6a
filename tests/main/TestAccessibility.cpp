/*
 * Gathers faults as text from the windows on screen and fails with the whole list, so one run
 * names every fault found in a row. One recursive walk goes down the accessibility tree looking
 * for missing names, and a second pass compares neighbours in the Tab order by their positions.
 * Two further tests read descriptions and text back through the same accessibility interfaces and
 * compare them with the widgets. A main window is loaded before each test or data row and closed
 * after it, so changes made to its widgets do not carry over.
 */
#include "EveryWindow.h"
#include "platform/Accessibility.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleTextInterface>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

// What a screen reader hears and a keyboard reaches: every window that the main window's commands
// open is walked through its accessibility tree, where every control that a user can act on must
// have a name, and through its Tab order, which goes left to right along each line.
class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs this slot with the test by its _data suffix, so the two names must change
    // together.
    void everyWindowIsAccessible_data();
    void everyWindowIsAccessible();
    void tipIsTheDescription();
    void pageAndNoteReportTheirText();

private:
    EveryWindow m_windows;
    // Borrowed from m_windows, which closes the window; set only between init() and cleanup().
    frmMain* w = nullptr;
};

namespace {
bool interactive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::ScrollBar:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Link:
    case QAccessible::MenuItem: return true;
    default: return false;
    }
}

// A scroll bar that a text box or list draws for itself belongs to that control, which is named.
bool partOfAnotherControl(QAccessibleInterface* iface)
{
    const QObject* object = iface->object();
    return object && object->parent() && object->parent()->objectName().startsWith(QLatin1String("qt_scrollarea_"));
}

// Identifies a control in a fault message; an interface with no QObject behind it shows "?" and
// its role in hexadecimal.
QString describe(QAccessibleInterface* iface)
{
    const QObject* object = iface->object();
    return QStringLiteral("%1 %2 (role 0x%3)")
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?"),
             object ? object->objectName() : QString(), QString::number(iface->role(), 16));
}

// Controls that the Tab key stops at, in its order.
QList<QWidget*> tabChain(QWidget* window)
{
    QList<QWidget*> chain;
    // The focus chain is a ring, so the walk ends on coming back to the window, or once 500
    // controls are collected.
    for (QWidget* x = window->nextInFocusChain(); x != window && chain.size() < 500; x = x->nextInFocusChain())
        if (x->isVisible() && (x->focusPolicy() & Qt::TabFocus) && x->window() == window && !chain.contains(x))
            chain << x;
    return chain;
}

// Two controls side by side on one line that the Tab key reaches right one first.
void collectTabOrderFaults(QWidget* window, QStringList& faults)
{
    const QList<QWidget*> chain = tabChain(window);
    // Stops one short of the end: the step from the last control back to the first goes left by
    // nature and is not compared.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
        const QRect a(chain[i]->mapTo(window, QPoint(0, 0)), chain[i]->size());
        const QRect b(chain[i + 1]->mapTo(window, QPoint(0, 0)), chain[i + 1]->size());
        // Centres must lie less than half the smaller height apart. With heights 20 and 30,
        // centres 4 apart count as one line (8 < 20), but 12 apart do not (24 > 20).
        const bool sameLine = std::abs(a.center().y() - b.center().y()) * 2 < std::min(a.height(), b.height());
        // Only a control wholly to the left is a fault; two that overlap sideways are passed over.
        if (sameLine && b.right() < a.left())
            faults << QStringLiteral("%1: Tab goes from %2 to %3, on its left")
                          .arg(window->objectName(), chain[i]->objectName(), chain[i + 1]->objectName());
    }
}

void collectNameless(QAccessibleInterface* iface, const QString& window, QStringList& faults, int depth = 0)
{
    // An invisible node ends the walk for its whole subtree, and the depth limit bounds the
    // recursion.
    if (!iface || depth > 40 || iface->state().invisible)
        return;
    // A name of blanks alone counts as missing. The children are visited whether or not this node
    // has a fault.
    if (interactive(iface->role()) && !partOfAnotherControl(iface) &&
        iface->text(QAccessible::Name).trimmed().isEmpty())
        faults << window + QStringLiteral(": no name for ") + describe(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        collectNameless(iface->child(i), window, faults, depth + 1);
}
} // namespace

void TestAccessibility::initTestCase()
{
    installAccessibility();
}

void TestAccessibility::init()
{
    w = m_windows.load();
    QVERIFY(w);
}

void TestAccessibility::cleanup()
{
    // Cleared first, because close() destroys the fixture that the window came from.
    w = nullptr;
    m_windows.close();
}

void TestAccessibility::everyWindowIsAccessible_data()
{
    EveryWindow::addRows();
}

void TestAccessibility::everyWindowIsAccessible()
{
    QFETCH(int, command);
    m_windows.open(command);
    QStringList faults;
    for (QWidget* window : EveryWindow::shown())
        collectNameless(QAccessible::queryAccessibleInterface(window), window->objectName(), faults);
    for (QWidget* window : EveryWindow::shown())
        for (QMenu* menu : window->findChildren<QMenu*>())
            collectNameless(QAccessible::queryAccessibleInterface(menu), menu->objectName(), faults);
    for (QWidget* window : EveryWindow::shown())
        collectTabOrderFaults(window, faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestAccessibility::tipIsTheDescription()
{
    // Counts the controls compared, so that the test cannot pass by finding no visible control
    // with a tip.
    int tipped = 0;
    for (QWidget* control : w->findChildren<QWidget*>()) {
        if (control->toolTip().isEmpty() || !control->isVisible())
            continue;
        ++tipped;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Description), control->toolTip());
    }
    QVERIFY(tipped > 0);
}

void TestAccessibility::pageAndNoteReportTheirText()
{
    w->txtNote->setPlainText(QStringLiteral("A note to hear"));
    const std::pair<QWidget*, QString> boxes[] = {{w->txtMain, w->txtMain->toPlainText()},
                                                  {w->txtNote, QStringLiteral("A note to hear")}};
    for (const auto& [box, content] : boxes) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        QVERIFY(iface);
        QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(box->objectName()));
        QAccessibleTextInterface* text = iface->textInterface();
        QVERIFY(text);
        // The end offset is exclusive, so this range covers the whole text.
        QCOMPARE(text->text(0, text->characterCount()), content);
    }
    // The page was compared with its own widget's text, which would also match if both were empty;
    // this shows that scripture was loaded.
    QVERIFY(w->txtMain->toPlainText().contains(QStringLiteral("In the beginning")));
}

QTEST_MAIN(TestAccessibility)
#include "TestAccessibility.moc"
