#include "platform/BandedScrollBarStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

BandedScrollBarStyle::BandedScrollBarStyle()
    : QProxyStyle(QApplication::style()->name())
{
}

void BandedScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || !painter) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The lines of the device that one logical pixel covers (the screen's ratio, any scaling).
    const QTransform& t = painter->deviceTransform();
    qreal scale = std::max(std::hypot(t.m12(), t.m22()), std::hypot(t.m11(), t.m21()));
    if (painter->device())
        scale = std::max(scale, painter->device()->devicePixelRatioF());
    const QRect r = option->rect;
    const int band = std::max(1, int(std::floor(BandLines / std::max(scale, 1.0))));
    if (r.height() <= band) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    for (int top = r.top(); top <= r.bottom(); top += band) {
        painter->save();
        painter->setClipRect(QRect(r.left(), top, r.width(), std::min(band, r.bottom() + 1 - top)), Qt::IntersectClip);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        painter->restore();
    }
}
