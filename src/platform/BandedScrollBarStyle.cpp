#include "platform/BandedScrollBarStyle.h"

#include <QApplication>
#include <QImage>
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
    const QRect r = option->rect;
    // Bands only where a pixel of the bar is a pixel of the device (no scaling, whole pixels of
    // offset): on a screen of another density an image of a band and the bar painted whole differ
    // in their last bits.
    const QTransform device = painter ? painter->deviceTransform() : QTransform();
    const bool whole = control != CC_ScrollBar || !bar || !painter || r.height() <= BandLines ||
                       device.type() > QTransform::TxTranslate || device.dx() != std::round(device.dx()) ||
                       device.dy() != std::round(device.dy());
    if (whole) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Each band is painted into an image of its own (the style sets clips of its own, which a clip
    // of the band would not bound) and copied into place. The style fills the whole bar first, so
    // that a band's pixels do not depend on what lay beneath them.
    QImage image(QSize(r.width(), BandLines), QImage::Format_ARGB32_Premultiplied);
    QPainter band(&image);
    band.setRenderHints(painter->renderHints());
    for (int top = r.top(); top <= r.bottom(); top += BandLines) {
        const int height = std::min(BandLines, r.bottom() + 1 - top);
        band.save();
        band.setCompositionMode(QPainter::CompositionMode_Source);
        band.fillRect(image.rect(), Qt::transparent);
        band.restore();
        band.save();
        band.translate(-r.left(), -top);
        QProxyStyle::drawComplexControl(control, option, &band, widget);
        band.restore();
        painter->drawImage(QPoint(r.left(), top), image, QRect(0, 0, r.width(), height));
    }
}
