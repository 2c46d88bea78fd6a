#pragma once

#include "app/Settings.h"

#include <QString>
#include <array>
#include <optional>

// The sizes that the page and the note box step through when the reader zooms, and the sizes
// that zooming gives their settings.

// The steps, in points, smallest first.
inline constexpr std::array<double, 14> ZoomSteps = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48};

// The default sizes of the page and the note box (MainFontSize, NoteFontSize) and of the query
// words (QueryFontSize0 to 6): the normal size, and where a zoom starts from when a setting gives
// no size a font can take.
inline constexpr double ZoomDefaultSize = 12;
inline constexpr double ZoomDefaultQuerySize = 13;

// The next step above `size` (a size between two steps goes to the larger one); nothing at or
// above the largest step.
std::optional<double> zoomedIn(double size);
// The next step below `size`; nothing at or below the smallest step.
std::optional<double> zoomedOut(double size);

// The point size that a size setting gives a zoom: its number when a font can take it (above 0
// and below 1000 points), else `fallback`.
double zoomSize(const QString& setting, double fallback = ZoomDefaultSize);

// Whether a zoom changed a size.
struct ZoomResult
{
    bool pageChanged = false;
    bool noteChanged = false;
    bool queryChanged = false; // a query word's size
    bool changed() const { return pageChanged || noteChanged; }
};

// Steps MainFontSize and NoteFontSize of `d` one step in (or out), each on its own (one at its
// limit stays as it is), and with them the seven QueryFontSize, so that the query words grow with
// the page. When neither the page nor the note box can step, nothing changes.
ZoomResult zoomIn(DisplaySettings& d);
ZoomResult zoomOut(DisplaySettings& d);
