#include "platform/frmWorking.h"

#include "platform/Platform.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace {
// One progress window serves the whole run: it is hidden between operations, not made anew.
QPointer<frmWorking> g_working;
bool g_shown = false;
}

frmWorking::frmWorking(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmWorking"));
    setWindowTitle(QStringLiteral("Working..."));
    setFixedSize(twipsToPixelsX(3765), twipsToPixelsY(1185));
    setModal(false);

    lblWorking = new QLabel(QStringLiteral("One Moment Please..."), this);
    lblWorking->setObjectName(QStringLiteral("lblWorking"));
    lblWorking->setGeometry(twipsToPixelsX(240), twipsToPixelsY(240), twipsToPixelsX(3375), twipsToPixelsY(375));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(13.5);
    lblWorking->setFont(font);

    pbWorking = new QProgressBar(this);
    pbWorking->setObjectName(QStringLiteral("pbWorking"));
    pbWorking->setGeometry(twipsToPixelsX(120), twipsToPixelsY(840), twipsToPixelsX(3495), twipsToPixelsY(255));
    pbWorking->setRange(0, 100);
    pbWorking->setValue(0);
    pbWorking->setTextVisible(false);
    CentreWindow(this);
}

frmWorking* frmWorking::showWindow()
{
    if (g_shown && g_working)
        return g_working;
    if (!g_working)
        g_working = new frmWorking();
    g_working->lblWorking->setText(QStringLiteral("One Moment Please..."));
    g_working->pbWorking->setValue(0);
    g_working->show();
    CentreWindow(g_working); // again, now that the window's frame is known
    g_working->raise();
    g_shown = true;
    return g_working;
}

frmWorking* frmWorking::current()
{
    return g_shown ? g_working.data() : nullptr;
}

void frmWorking::closeWindow()
{
    if (g_working && g_shown) {
        g_working->m_closing = true;
        g_working->close();
        g_working->m_closing = false;
    }
    g_shown = false;
}

void frmWorking::closeEvent(QCloseEvent* event)
{
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

void frmWorking::keyPressEvent(QKeyEvent* event)
{
    // Escape would close a dialog; this one is closed only by the operation that showed it.
    event->ignore();
}

void ShowProgress(const QString& text, int value)
{
    frmWorking* w = frmWorking::showWindow();
    w->pbWorking->setValue(std::clamp(value, 0, 100));
    w->lblWorking->setText(text);
    if (value < 50)
        Platform::instance().processEvents();
}

void CentreWindow(QWidget* window)
{
    if (!window || window->isMaximized())
        return;
    Platform& p = Platform::instance();
    const QSize outer = window->frameGeometry().size();
    const double widthTwips = pixelsToTwipsX(outer.width());
    const double heightTwips = pixelsToTwipsY(outer.height());
    const double left = (p.screenWidthTwips() - widthTwips) / 2;
    window->move(twipsToPixelsX(left), window->y());
    const double top = (p.screenHeightTwips() - heightTwips) / 2;
    window->move(window->x(), twipsToPixelsY(top));
}
