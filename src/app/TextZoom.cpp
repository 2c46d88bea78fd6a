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

double zoomSize(const QString& setting)
{
    const double size = valueAsNumber(setting);
    return size > 0 && size < 1000 ? size : ZoomDefaultSize;
}

namespace {

bool stepSize(QString& setting, const std::function<std::optional<double>(double)>& next)
{
    const std::optional<double> size = next(zoomSize(setting));
    if (!size)
        return false;
    setting = valueFromNumber(*size);
    return true;
}

} // namespace

ZoomResult zoomIn(DisplaySettings& d)
{
    return {stepSize(d.MainFontSize, zoomedIn), stepSize(d.NoteFontSize, zoomedIn)};
}

ZoomResult zoomOut(DisplaySettings& d)
{
    return {stepSize(d.MainFontSize, zoomedOut), stepSize(d.NoteFontSize, zoomedOut)};
}
