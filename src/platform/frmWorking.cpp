#include "platform/frmWorking.h"

#include "platform/Platform.h"
#include "platform/SingleWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace {

// The bar drawn flat, in the palette's colours: the operations that show it set it several times
// within a few milliseconds, and each paint of the style's bar, with its gradients and rounded
// corners, took about as long as a search of the whole Bible.
class FlatProgressBar : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        painter.fillRect(rect(), palette().base());
        const int range = std::max(1, maximum() - minimum());
        const int done = std::clamp(value() - minimum(), 0, range) * (width() - 2) / range;
        painter.fillRect(QRect(1, 1, done, height() - 2), palette().highlight());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(frame);
    }
};

// One progress window serves the whole run: it is hidden between operations, not made anew.
SingleWindow<frmWorking> g_working(SingleWindow<frmWorking>::Closed::ShownAgain);
} // namespace

frmWorking::frmWorking(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmWorking"));
    setWindowTitle(QStringLiteral("Working..."));
    setFixedSize(twipsToPixelsX(3765), twipsToPixelsY(1185));
    setModal(false);

    lblWorking = new QLabel(QStringLiteral("One Moment Please..."), this);
    lblWorking->setObjectName(QStringLiteral("lblWorking"));
    placeTwips(lblWorking, 240, 240, 3375, 375);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(13.5);
    lblWorking->setFont(font);

    pbWorking = new FlatProgressBar(this);
    pbWorking->setObjectName(QStringLiteral("pbWorking"));
    placeTwips(pbWorking, 120, 840, 3495, 255);
    pbWorking->setRange(0, 100);
    pbWorking->setValue(0);
    pbWorking->setTextVisible(false);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeTwips(cmdCancel, 3615 - 1215, 1260, 1215, 375);
    cmdCancel->hide();
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        cmdCancel->setEnabled(false);
    });
    CentreWindow(this);
}

void frmWorking::setCancellable(bool cancellable)
{
    m_cancellable = cancellable;
    m_cancelled = false;
    cmdCancel->setEnabled(true);
    cmdCancel->setVisible(cancellable);
    setFixedSize(twipsToPixelsX(3765), twipsToPixelsY(cancellable ? 1785 : 1185));
}

frmWorking* frmWorking::showWindow()
{
    if (frmWorking* shown = g_working.current())
        return shown;
    frmWorking* working = g_working.get([] { return new frmWorking(); });
    working->setCancellable(false);
    working->lblWorking->setText(QStringLiteral("One Moment Please..."));
    working->pbWorking->setValue(0);
    working->show();
    CentreWindow(working); // again, now that the window's frame is known
    working->raise();
    return working;
}

frmWorking* frmWorking::showCancellable()
{
    const bool shown = g_working.current() != nullptr;
    frmWorking* working = showWindow();
    working->setCancellable(true);
    if (shown)
        CentreWindow(working);
    return working;
}

bool frmWorking::cancelled()
{
    const frmWorking* shown = g_working.current();
    return shown && shown->m_cancelled;
}

frmWorking* frmWorking::current()
{
    return g_working.current();
}

void frmWorking::closeWindow()
{
    if (frmWorking* shown = g_working.current()) {
        shown->m_closing = true;
        g_working.close();
        shown->m_closing = false;
        shown->setCancellable(false);
    }
}

void frmWorking::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // Only the operation that showed the window closes it; the close box of one that can be
    // stopped asks it to stop.
    event->ignore();
    if (m_cancellable)
        cmdCancel->click();
}

void frmWorking::keyPressEvent(QKeyEvent* event)
{
    // Escape would close a dialog; this one is closed only by the operation that showed it, and
    // Escape asks one that can be stopped to stop.
    if (m_cancellable && event->key() == Qt::Key_Escape && cmdCancel->isEnabled()) {
        cmdCancel->click();
        event->accept();
        return;
    }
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
