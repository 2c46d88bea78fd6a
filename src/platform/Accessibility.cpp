/*
 * Gives controls names for assistive technology and puts the Tab order right, driven by one event
 * filter on the application. When a widget is shown or its tip changes, nameAccessibly() tries its
 * sources from the most explicit to a guess by position; when a window is shown,
 * orderTabsAlongLines() follows. Names and descriptions are written only where they are empty, so
 * repeated events do no harm, but a name given once is not updated later. The label guess and the
 * Tab order both depend on the geometry at the time of the call.
 */
#include "platform/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>

namespace {
// For example, "Save && &Close:" becomes "Save & Close". The placeholder character keeps the
// doubled ampersand while single ones are removed.
QString plain(const QString& text)
{
    QString t = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    // Mnemonic ampersands are no part of what is read out; a doubled one stands for itself.
    t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    t = t.simplified();
    while (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    // Trimmed again because "Name :" still ends in a space once the colon is gone.
    return t.trimmed();
}

// Decides which widgets get a name: those that take input. A group box counts only when it can be
// checked, since otherwise it is just a frame.
bool actedOn(const QWidget* w)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return false; // a part of one of Qt's own controls
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           (qobject_cast<const QGroupBox*>(w) && static_cast<const QGroupBox*>(w)->isCheckable());
}

// The label that names `control` by its place: the nearest one that ends to its left on the same
// line, else the nearest one just above it that overlaps it sideways.
QLabel* labelBefore(const QWidget* control)
{
    const QWidget* parent = control->parentWidget();
    if (!parent)
        return nullptr;
    // geometry() is relative to the parent, so only labels that are direct children of the same
    // parent can be compared with it.
    const QRect c = control->geometry();
    QLabel* best = nullptr;
    int bestDistance = 0;
    for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->isHidden() || plain(label->text()).isEmpty())
            continue;
        const QRect l = label->geometry();
        int distance = -1;
        const bool sameLine =
            l.top() < c.bottom() && l.bottom() > c.top() && std::abs(l.center().y() - c.center().y()) <= c.height();
        // Gaps above count double: a label 6 pixels to the left scores 6 and one 6 pixels above
        // scores 12, so at equal gaps the label on the line wins.
        if (sameLine && l.right() <= c.left() + 2)
            distance = c.left() - l.right();
        else if (l.bottom() <= c.top() + 2 && c.top() - l.bottom() <= 2 * l.height() && l.right() > c.left() &&
                 l.left() < c.right())
            distance = (c.top() - l.bottom()) * 2;
        // Labels too far away are ignored: for one 16 pixels high the score must be below 64. On a
        // tie the first one found stays.
        if (distance >= 0 && distance < 4 * qMax(l.height(), 8) && (!best || distance < bestDistance)) {
            best = label;
            bestDistance = distance;
        }
    }
    return best;
}

// Searches the whole window, because a buddy label may sit in another container than its control.
QString buddyText(const QWidget* control)
{
    const QWidget* window = control->window();
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == control)
            return plain(label->text());
    return QString();
}

// Controls that the Tab key stops at in `window`, in its order.
QList<QWidget*> tabChain(QWidget* window)
{
    QList<QWidget*> chain;
    // The focus chain is a ring that leads back to the window; the size limit and the check for
    // duplicates bound the list as well. Controls of other windows are skipped.
    for (QWidget* x = window->nextInFocusChain(); x && x != window && chain.size() < 2000; x = x->nextInFocusChain())
        if (x->isVisibleTo(window) && (x->focusPolicy() & Qt::TabFocus) && x->window() == window && !chain.contains(x))
            chain << x;
    return chain;
}

// Window coordinates make controls from different containers comparable.
QRect placeIn(const QWidget* window, const QWidget* control)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

class AccessibleNamer : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::ToolTipChange) && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            nameAccessibly(widget);
            if (event->type() == QEvent::Show && widget->isWindow())
                orderTabsAlongLines(widget);
        }
        // The event is only observed and goes on to the widget.
        return false;
    }
};
} // namespace

QString nameAccessibly(QWidget* control)
{
    if (!actedOn(control))
        return control->accessibleName();
    const QString tip = plain(control->toolTip());
    // Done before the check for an existing name, so that a control named in code still gets its
    // description.
    if (!tip.isEmpty() && control->accessibleDescription().isEmpty())
        control->setAccessibleDescription(control->toolTip());
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    QString name = buddyText(control);
    if (name.isEmpty()) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            name = plain(button->text());
        else if (const auto* box = qobject_cast<const QGroupBox*>(control))
            name = plain(box->title());
    }
    if (name.isEmpty())
        name = tip;
    // The guess by position comes last, as the least certain source.
    if (name.isEmpty()) {
        if (QLabel* label = labelBefore(control)) {
            name = plain(label->text());
            // Assistive technology on Linux reads a list box or drop-down list by its label
            // relation, which a buddy gives; a label without a mnemonic gains no shortcut by it.
            if (!label->buddy() && !label->text().contains(QLatin1Char('&')))
                label->setBuddy(control);
        }
    }
    if (!name.isEmpty())
        control->setAccessibleName(name);
    return name;
}

void orderTabsAlongLines(QWidget* window)
{
    // One swap of neighbours at a time, as in a bubble sort, only within a line.
    for (int pass = 0; pass < 50; ++pass) {
        // Read again after each swap, because setTabOrder() changes the chain. A pass makes one
        // swap at most, so a call makes no more than 50.
        const QList<QWidget*> chain = tabChain(window);
        bool swapped = false;
        for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
            const QRect a = placeIn(window, chain[i]);
            const QRect b = placeIn(window, chain[i + 1]);
            // The centres must differ by less than half the smaller height: under 10 pixels for
            // heights of 20 and 30.
            const bool sameLine = std::abs(a.center().y() - b.center().y()) * 2 < std::min(a.height(), b.height());
            if (sameLine && b.right() < a.left()) {
                QWidget::setTabOrder(chain[i + 1], chain[i]);
                swapped = true;
                break;
            }
        }
        if (!swapped)
            return;
    }
}

void installAccessibility()
{
    // Makes a second call do nothing, so the filter is not installed twice.
    static AccessibleNamer* namer = nullptr;
    if (namer || !qApp)
        return;
    namer = new AccessibleNamer(qApp);
    qApp->installEventFilter(namer);
    // Widgets already visible sent their Show event before the filter existed, so they are named
    // here.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->isVisible())
            nameAccessibly(widget);
}
