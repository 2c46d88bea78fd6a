/*
 * Measures the named controls of a shown window against their parents, their siblings and their
 * own texts, and returns one sentence for each fault found, so that a test can demand an empty
 * list and print the rest. Texts are measured with the font of the control itself, which ties the
 * result to the fonts and style of the running platform. A second helper saves a picture of the
 * same window on request.
 */
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

// Layout checks for the fixed windows placed in twips: every named, visible control lies inside
// its parent, named siblings do not overlap, and captions and label texts fit their controls.
inline QStringList layoutFaults(QWidget* window)
{
    QStringList faults;
    // Controls of the window itself, not the parts that Qt's own widgets are made of.
    const auto ours = [](const QWidget* w) {
        // Controls on a tab page that is not in front are not visible, so one call covers the
        // current tab alone.
        return w->isVisible() && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) &&
               !qobject_cast<const QTabBar*>(w->parentWidget());
    };
    // Matches an ampersand that no other follows: "&Ok" is measured as "Ok", and "A && B" as "A &
    // B", the way they are drawn.
    static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!ours(w))
            continue;
        const QString name = w->objectName();
        QWidget* parent = w->parentWidget();
        // Both rectangles are in the parent's coordinates, so no mapping is needed.
        if (!parent->rect().contains(w->geometry()))
            faults << name + QStringLiteral(" sticks out of its parent");
        // Comparing the names reports an overlapping pair once, under the name that sorts first.
        for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != w && ours(other) && name < other->objectName() && w->geometry().intersects(other->geometry()))
                faults << name + QStringLiteral(" overlaps ") + other->objectName();
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            const QString caption = QString(button->text()).remove(mnemonic);
            if (button->fontMetrics().horizontalAdvance(caption) + 8 > button->width())
                faults << name + QStringLiteral(" cuts its caption");
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A wrapped label is judged by the height its text needs at the present width; any
            // other label must hold its whole size hint.
            const bool cut = label->wordWrap() ? label->heightForWidth(label->width()) > label->height()
                                               : label->sizeHint().width() > label->width() ||
                                                     label->sizeHint().height() > label->height();
            if (cut)
                faults << name + QStringLiteral(" cuts its text");
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const QTabBar* bar = tabs->tabBar();
                // The style's own padding is part of a tab's width, so it is added to the text
                // before comparing.
                const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
                if (bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + space > bar->tabRect(i).width() ||
                    !bar->rect().contains(bar->tabRect(i)))
                    faults << name + QStringLiteral(" cuts the tab ") + bar->tabText(i);
            }
        }
        if (auto* box = qobject_cast<QAbstractScrollArea*>(w); box && box->verticalScrollBar()->isVisible())
            faults << name + QStringLiteral(" must be scrolled to show all of its text");
        if (auto* frame = qobject_cast<QGroupBox*>(w))
            if (frame->fontMetrics().horizontalAdvance(frame->title()) + 16 > frame->width())
                faults << name + QStringLiteral(" cuts its caption");
    }
    return faults;
}

// Saves a picture of `window` as <name>.png in the folder named by LECTORIA_SCREENSHOTS, if set.
inline void saveScreenshot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("LECTORIA_SCREENSHOTS");
    // Without the variable nothing is written.
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
