/*
 * Fits a saved window rectangle to the present screens. The size is limited first, because both
 * later steps use it; then the screen with the largest overlap is picked, or the nearest one when
 * none overlaps, and each axis is clamped to that screen on its own.
 */
#include "platform/ScreenPlace.h"

#include <algorithm>
#include <limits>

namespace {

qint64 overlapArea(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The gap between two rectangles, 0 when they touch or overlap (squared, to compare only).
qint64 gapSquared(const QRect& a, const QRect& b)
{
    const qint64 dx = std::max<qint64>({0, qint64(b.left()) - a.right(), qint64(a.left()) - b.right()});
    const qint64 dy = std::max<qint64>({0, qint64(b.top()) - a.bottom(), qint64(a.top()) - b.bottom()});
    return dx * dx + dy * dy;
}

// `start` moved so that at least `margin` pixels of `length` stand within [origin, origin + extent).
int keepOn(int start, int length, int origin, int extent, int margin)
{
    // With origin 0, extent 1920, length 800 and margin 100, the start may lie from -700 to 1820.
    // A window shorter than the margin cannot start before the origin.
    const int lowest = origin + std::min(margin - length, 0);
    const int highest = origin + std::max(extent - margin, 0);
    return std::clamp(start, lowest, highest);
}

} // namespace

QRect placeOnScreens(const QRect& saved, const QList<QRect>& screens, int margin)
{
    if (screens.isEmpty())
        return saved;
    QRect desktop;
    for (const QRect& screen : screens)
        desktop = desktop.united(screen);
    const int width = std::clamp(saved.width(), 1, std::max(1, 2 * desktop.width()));
    const int height = std::clamp(saved.height(), 1, std::max(1, 2 * desktop.height()));
    const QRect wanted(saved.x(), saved.y(), width, height);

    const QRect* best = &screens.front();
    qint64 bestArea = -1;
    qint64 bestGap = std::numeric_limits<qint64>::max();
    for (const QRect& screen : screens) {
        const qint64 area = overlapArea(wanted, screen);
        const qint64 gap = gapSquared(wanted, screen);
        // The first screen always beats the starting -1. Equal overlaps keep the earlier screen,
        // and gaps decide only while nothing overlaps.
        if (area > bestArea || (area == 0 && bestArea == 0 && gap < bestGap)) {
            best = &screen;
            bestArea = area;
            bestGap = gap;
        }
    }
    const int left = keepOn(wanted.x(), width, best->x(), best->width(), margin);
    const int top = keepOn(wanted.y(), height, best->y(), best->height(), margin);
    return QRect(left, top, width, height);
}
