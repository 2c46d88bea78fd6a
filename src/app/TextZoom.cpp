/*
 * Moves font size settings, kept as text, along the fixed steps of ZoomSteps. zoomIn() and
 * zoomOut() differ only in the step function they hand to zoom(), which applies it to the page,
 * the note box and then the query words.
 */
#include "app/TextZoom.h"

#include <functional>

std::optional<double> zoomedIn(double size)
{
    for (double step : ZoomSteps)
        if (step > size)
            return step;
    return std::nullopt;
}

std::optional<double> zoomedOut(double size)
{
    for (auto step = ZoomSteps.rbegin(); step != ZoomSteps.rend(); ++step)
        if (*step < size)
            return *step;
    return std::nullopt;
}

double zoomSize(const QString& setting, double fallback)
{
    const double size = valueAsNumber(setting);
    return size > 0 && size < 1000 ? size : fallback;
}

namespace {

using Next = std::function<std::optional<double>(double)>;

// Leaves the setting's text untouched when there is no further step. A setting of "0" counts as
// the fallback, so zooming in from 12 stores 14.
bool stepSize(QString& setting, const Next& next, double fallback = ZoomDefaultSize)
{
    const std::optional<double> size = next(zoomSize(setting, fallback));
    if (!size)
        return false;
    setting = valueFromNumber(*size);
    return true;
}

ZoomResult zoom(DisplaySettings& d, const Next& next)
{
    ZoomResult result{stepSize(d.MainFontSize, next), stepSize(d.NoteFontSize, next)};
    if (!result.pageChanged && !result.noteChanged)
        return result; // the query words follow the page and the note box, not on their own
    // stepSize() stands before the || so that it runs for each word; the other way round, the
    // first change would skip the rest.
    for (QString& size : d.QueryFontSize)
        result.queryChanged = stepSize(size, next, ZoomDefaultQuerySize) || result.queryChanged;
    return result;
}

} // namespace

ZoomResult zoomIn(DisplaySettings& d)
{
    return zoom(d, zoomedIn);
}

ZoomResult zoomOut(DisplaySettings& d)
{
    return zoom(d, zoomedOut);
}
