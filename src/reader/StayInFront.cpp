#include "reader/StayInFront.h"

#include "app/frmWorking.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QTimer>
#include <QWidget>

StayInFront::StayInFront(QWidget* dialog, std::function<bool()> paused)
    : m_dialog(dialog)
    , m_paused(std::move(paused))
{
    dialog->installEventFilter(this);
}

bool StayInFront::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dialog && event->type() == QEvent::ActivationChange && !m_dialog->isActiveWindow()
        && !m_paused())
        QTimer::singleShot(0, this, &StayInFront::showAgain);
    return QObject::eventFilter(watched, event);
}

void StayInFront::showAgain()
{
    if (m_paused() || !m_dialog->isVisible() || m_dialog->isMinimized() || QApplication::activeModalWidget())
        return;
    QWidget* active = QApplication::activeWindow();
    if (!active || active == m_dialog || active == frmWorking::current())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_lastShownAgain >= 0 && now - m_lastShownAgain < 250)
        return;
    m_lastShownAgain = now;
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}
