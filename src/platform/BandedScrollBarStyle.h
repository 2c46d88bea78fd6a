#pragma once

#include <QProxyStyle>

// The application's style for scroll bars that are repainted often (those of the Study window,
// which follow every step of the page), painting the same pixels in bands of a few dozen lines.
// Qt's raster engine splits a fill of more than about a hundred lines (the style's gradients and
// lines along a vertical bar) among the threads of its painting pool and waits for them; waking
// them costs far more than the fill of a bar's few thousand pixels, so that each band is filled
// on the painting thread itself.
class BandedScrollBarStyle : public QProxyStyle
{
public:
    BandedScrollBarStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

    // The most lines that one band covers (Qt fills fewer than 96 on the calling thread).
    static constexpr int BandLines = 90;
};
