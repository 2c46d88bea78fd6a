/*
 * Watches a dialog's activation and, once the focus has settled on another window, decides whether
 * to bring the dialog back. Windows marked through a dynamic property are left in front.
 */
#include "reader/StayInFront.h"

#include "platform/frmWorking.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {

const char* const StaysInFrontProperty = "lectoriaStaysInFront";

} // namespace

StayInFront::StayInFront(QWidget* dialog, std::function<bool()> paused)
    : m_dialog(dialog)
    , m_paused(std::move(paused))
{
    markStaysInFront(dialog);
    dialog->installEventFilter(this);
}

bool StayInFront::eventFilter(QObject* watched, QEvent* event)
{
    // ActivationChange comes on gaining and on losing the focus, so the active state is asked for.
    // The zero timer waits for the event loop, when the newly active window is known.
    if (watched == m_dialog && event->type() == QEvent::ActivationChange && !m_dialog->isActiveWindow() && !m_paused())
        QTimer::singleShot(0, this, &StayInFront::showAgain);
    return QObject::eventFilter(watched, event);
}

void StayInFront::showAgain()
{
    // Asked again, since things may have changed before the timer fired.
    if (m_paused() || !m_dialog->isVisible() || m_dialog->isMinimized() || QApplication::activeModalWidget())
        return;
    QWidget* active = QApplication::activeWindow();
    // No active window means that the focus went to another program.
    if (!active || active == m_dialog || active == frmWorking::current() || staysInFront(active))
        return;
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void markStaysInFront(QWidget* window)
{
    window->setProperty(StaysInFrontProperty, true);
}

bool staysInFront(const QWidget* window)
{
    return window && window->property(StaysInFrontProperty).toBool();
}

void bringForward(QWidget* window)
{
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
