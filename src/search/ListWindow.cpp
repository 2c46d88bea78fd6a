/*
 * Shared pieces for windows that show a filter box above a list of verses. The window sets its
 * list up once, passes the filter box's events through filterBoxKey so that the list can be worked
 * without leaving the box, and calls selectRowOrFirst to give the list a current row.
 */
#include "search/ListWindow.h"

#include "platform/Platform.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>

void setUpRowList(QTreeView* list)
{
    list->setRootIsDecorated(false);
    // Lets the view measure one row and use that height for the rest, so rows must not differ in
    // height.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionsMovable(false);
}

bool filterBoxKey(QEvent* event, QAbstractItemView* list, const std::function<void()>& enter)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: enter(); return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    // Hands the same event straight to the list while the focus stays in the filter box; true
    // tells the caller that the box must not handle it too.
    case Qt::Key_PageDown: QCoreApplication::sendEvent(list, event); return true;
    default: return false;
    }
}

void selectRowOrFirst(QAbstractItemView* list, int row)
{
    // A row of 0 or more must exist in the model. An empty list is left without a current row.
    if (row >= 0)
        list->setCurrentIndex(list->model()->index(row, 0));
    else if (list->model()->rowCount() > 0)
        list->setCurrentIndex(list->model()->index(0, 0));
}

QPushButton* newGoToVerseButton(QWidget* window)
{
    auto* button = new QPushButton(QStringLiteral("&Go to Verse"), window);
    button->setObjectName(QStringLiteral("cmdGoTo"));
    button->setToolTip(QStringLiteral("Shows the page of the selected verse in the main window"));
    // Push buttons in a QDialog start as auto-default, so Enter in the filter box could press this
    // one as well.
    button->setAutoDefault(false);
    return button;
}

QPushButton* newCloseButton(QWidget* window)
{
    auto* button = new QPushButton(QStringLiteral("&Close"), window);
    button->setObjectName(QStringLiteral("cmdClose"));
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* buttonRow(QPushButton* goTo, QPushButton* close)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(goTo);
    row->addWidget(close);
    return row;
}

QSize firstListWindowSize(const QFontMetrics& metrics)
{
    // Two thirds of the screen width or 110 average characters, whichever is less: with 1920
    // pixels and 7-pixel characters, min(1280, 770) gives 770. The height is 28 lines of text.
    return {std::min(twipsToPixelsX(Platform::instance().screenWidthTwips()) * 2 / 3, metrics.averageCharWidth() * 110),
            metrics.height() * 28};
}
