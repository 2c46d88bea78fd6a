/*
 * Places controls in twips through small helpers that read or set one coordinate and convert it
 * from or to pixels. MainFormResize is a chain of steps in which later ones measure what earlier
 * ones have just set, so their order matters. The splitter bar's place is kept as a percentage in
 * the shared display settings: a drag turns the pointer's position into that percentage and runs
 * the whole layout again from it.
 */
#include "reader/MainLayout.h"

#include "app/AppState.h"
#include "app/Settings.h"
#include "platform/Platform.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

namespace {

// Each step of the layout stands alone: a place the window system cannot take (a negative width
// or height when the window is very small) is skipped and the next step still runs.
void setLeft(QWidget* w, double twips)
{
    w->move(twipsToPixelsX(twips), w->y());
}
void setTop(QWidget* w, double twips)
{
    w->move(w->x(), twipsToPixelsY(twips));
}
void setWidth(QWidget* w, double twips)
{
    // A negative width leaves the old one in place; zero is still applied.
    if (twips >= 0)
        w->resize(twipsToPixelsX(twips), w->height());
}
void setHeight(QWidget* w, double twips)
{
    if (twips >= 0)
        w->resize(w->width(), twipsToPixelsY(twips));
}
double left(const QWidget* w)
{
    return pixelsToTwipsX(w->x());
}
double top(const QWidget* w)
{
    return pixelsToTwipsY(w->y());
}
double width(const QWidget* w)
{
    return pixelsToTwipsX(w->width());
}
double height(const QWidget* w)
{
    return pixelsToTwipsY(w->height());
}

} // namespace

MainLayout::MainLayout(frmMain& window)
    : m_window(window)
{
}

double MainLayout::outerWidth() const
{
    return pixelsToTwipsX(m_window.centralWidget()->width() + 8);
}

double MainLayout::outerHeight() const
{
    return pixelsToTwipsY(m_window.centralWidget()->height() + 48);
}

void MainLayout::MainFormResize()
{
    frmMain& f = m_window;
    const Platform& p = Platform::instance();
    const double W = outerWidth();
    const double H = outerHeight();
    const double dx = 4.0 * p.twipsPerPixelX();
    const double dy = 4.0 * p.twipsPerPixelY();
    // The bar's distance from the top as a percentage of the usable height, so a larger value
    // gives the page text more room and the note less.
    const double noteHeight = valueAsNumber(appState().Display.NoteHeight);

    setWidth(f.pnlMain, W - 2 * dx);                                                           // 1
    setTop(f.txtMain, top(f.pnlMain) + height(f.pnlMain) + dy);                                // 2
    setWidth(f.txtMain, (W - 2.5 * dx) - 1.1 * width(f.scrMain));                              // 3
    setWidth(f.cmdSplitterBar, width(f.txtMain));                                              // 4
    // 12 * dy is the 48 pixels that outerHeight adds, so the percentage applies to the central
    // widget's height. With 600 pixels there and NoteHeight 70, the bar goes to pixel 420.
    setTop(f.cmdSplitterBar, (H - 12 * dy) * noteHeight / 100);                                // 5
    setLeft(f.cmdSplitterBar, left(f.txtMain));                                                // 6
    setHeight(f.txtMain, top(f.cmdSplitterBar) - 7.5 * dy);                                    // 7
    // The wrap width is in pixels, unlike the other steps, and is kept at 1 or more however narrow
    // the text gets.
    f.txtMain->setLineWrapColumnOrWidth(std::max(1, twipsToPixelsX(0.95 * width(f.txtMain)))); // 8
    f.cmdSplitterBar->raise();                                                                 // 9
    setLeft(f.SpinQuery, left(f.txtMain) + width(f.txtMain));                                  // 10
    setTop(f.SpinQuery, top(f.txtMain));
    setLeft(f.scrMain, left(f.txtMain) + width(f.txtMain)); // 11
    setTop(f.scrMain, top(f.txtMain) + height(f.SpinQuery));
    setHeight(f.scrMain, H - height(f.SpinQuery) - 13 * dy - height(f.pnlMain)); // 12
    setLeft(f.lblCurrentNote, left(f.txtMain));                                  // 13
    setTop(f.lblCurrentNote, top(f.cmdSplitterBar) + height(f.cmdSplitterBar));
    setLeft(f.txtNote, left(f.txtMain)); // 14
    setWidth(f.txtNote, width(f.txtMain));
    setTop(f.txtNote, top(f.lblCurrentNote) + height(f.lblCurrentNote));
    // Needs the scroll bar's height from step 12 and the note's top from step 14. When the bar
    // sits so low that the result is negative, the old height stays.
    setHeight(f.txtNote, height(f.scrMain) - top(f.txtNote) + 530 + height(f.SpinQuery)); // 15
    setLeft(f.cmdFlyOut, left(f.scrMain) - width(f.cmdFlyOut));                           // 16
}

void MainLayout::splitterDragged(int y, Qt::MouseButtons buttons)
{
    frmMain& f = m_window;
    f.cmdSplitterBar->setCursor(Qt::SplitVCursor);
    if (buttons != Qt::LeftButton)
        return;
    f.txtMain->lower();
    f.txtNote->lower();
    const double newTop = top(f.cmdSplitterBar) + pixelsToTwipsY(y);
    setTop(f.cmdSplitterBar, newTop);
    // The inverse of step 5: the same 48 pixels come off, so MainFormResize puts the bar back
    // where the pointer left it, apart from rounding.
    const double usable = outerHeight() - 48.0 * Platform::instance().twipsPerPixelY();
    const float percent = float(newTop / usable * 100.0);
    appState().Display.NoteHeight = valueFromNumber(double(percent));
    MainFormResize();
    f.cmdSplitterBar->setCursor(Qt::SplitVCursor);
    // Measured after the layout, which may have moved or resized the scroll bar. The splitter
    // bar's top stays at least 200 twips above the scroll bar's lower end.
    const double lowest = top(f.scrMain) + height(f.scrMain) - 200;
    if (top(f.cmdSplitterBar) > lowest)
        setTop(f.cmdSplitterBar, lowest);
}

void MainLayout::splitterReleased()
{
    m_window.cmdSplitterBar->setCursor(Qt::ArrowCursor);
}
