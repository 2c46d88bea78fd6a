/*
 * Keeps one hint for each watched control and, as an event filter on those controls, writes the
 * hint into a status bar when the pointer moves over one.
 */
#include "reader/StatusTips.h"

#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QWidget>

StatusTips::StatusTips(QWidget* dialog, const QString& opening)
    : QObject(dialog)
    , m_line(new QStatusBar(dialog))
{
    m_line->setObjectName(QStringLiteral("help"));
    m_line->setSizeGripEnabled(false);
    const int h = m_line->sizeHint().height();
    m_line->setGeometry(0, dialog->height() - h, dialog->width(), h);
    show(opening);
}

void StatusTips::watch(QWidget* control, const QString& hint)
{
    // Without tracking, a widget gets mouse moves only while a button is held down.
    control->setMouseTracking(true);
    control->installEventFilter(this);
    m_hints[control] = hint;
}

void StatusTips::show(const QString& hint)
{
    // Pointer moves come in streams; the line is written only when its text changes.
    if (m_line->currentMessage() != hint)
        m_line->showMessage(hint);
}

QString StatusTips::text() const
{
    return m_line->currentMessage();
}

bool StatusTips::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove || event->type() == QEvent::Enter) {
        const auto found = m_hints.find(watched);
        if (found != m_hints.end())
            show(found->second);
    }
    // The event is passed on, so the control still reacts to the pointer as usual.
    return QObject::eventFilter(watched, event);
}
