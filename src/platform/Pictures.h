#pragma once

#include <QIcon>
#include <QString>

// The program's own pictures, data/icons/<name>.svg (":/icons/<name>.svg"). The sizes that the
// start draws (the toolbar's buttons at one and two pixels a point, the menu bar's overflow
// button, the window's icon) are rendered from the SVG when the program is built, with the
// pixels that the SVG gives, and are drawn from there; any other size is drawn from the SVG, whose
// engine is loaded only then. Pictures in another mode (disabled, active) are made from the
// normal one by the style, as for the SVG. `folder` holds the SVG files.
QIcon ownPicture(const QString& name, const QString& folder = QStringLiteral(":/icons/"));

// A picture rendered when the program was built (made by tools/RenderPictures.cpp): `name` drawn
// for a square of `side` pixels, `width` by `height` premultiplied ARGB pixels, line by line.
struct RenderedPicture
{
    const char* name;
    int side;
    int width;
    int height;
    const quint32* pixels;
};
extern const RenderedPicture kRenderedPictures[];
extern const int kRenderedPictureCount;
