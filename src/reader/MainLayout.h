#pragma once

#include <Qt>

class frmMain;

// Fits the main window's controls to its size, in twips, and moves the boundary between the
// page text and the note area when the splitter bar is dragged.
class MainLayout
{
public:
    explicit MainLayout(frmMain& window);

    void MainFormResize();
    // The pointer moved over the splitter bar at `y` pixels within it, with `buttons` held.
    void splitterDragged(int y, Qt::MouseButtons buttons);
    void splitterReleased();

    // The smallest outer size of the window, in twips.
    static constexpr double SmallestTwips = 5000;
    // The window's outer size in twips: its client area and the frame and menu bar around it,
    // which the arithmetic counts as 4 pixels each side and 48 pixels in height.
    double outerWidth() const;
    double outerHeight() const;

private:
    frmMain& m_window;
};
