/*
 * Serves icons through an engine that looks for pixels stored for the exact size asked and
 * otherwise falls back to an SVG icon, made on first need and then kept. Measuring and painting
 * both go through pixmap, so that the size reported is the size drawn.
 */
#include "platform/Pictures.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <optional>

namespace {

const RenderedPicture* renderedPicture(const QString& name, const QSize& size)
{
    // Stored pictures are keyed by one side length, so only a square request can match: 24 by 16
    // goes straight to the SVG.
    if (size.width() != size.height())
        return nullptr;
    for (int i = 0; i < kRenderedPictureCount; ++i) {
        const RenderedPicture& p = kRenderedPictures[i];
        if (p.side == size.width() && name == QLatin1String(p.name))
            return &p;
    }
    return nullptr;
}

class PictureEngine final : public QIconEngine
{
public:
    PictureEngine(QString name, QString folder)
        : m_name(std::move(name))
        , m_folder(std::move(folder))
    {
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const RenderedPicture* rendered = renderedPicture(m_name, size);
        if (!rendered)
            return svg().pixmap(size, 1.0, mode, state); // the SVG engine itself, at this size
        // The image borrows the table's pixels without copying them; four-byte pixels keep each
        // line aligned as this constructor expects.
        const QImage image(reinterpret_cast<const uchar*>(rendered->pixels), rendered->width, rendered->height,
                           QImage::Format_ARGB32_Premultiplied);
        QPixmap picture = QPixmap::fromImage(image);
        if (mode != QIcon::Normal) {
            // As the SVG engine makes them: by the style, in the application's palette.
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap made = QApplication::style()->generatedIconPixmap(mode, picture, &option);
            // A style may make nothing for a mode; the normal picture then stands in.
            if (!made.isNull())
                picture = made;
        }
        return picture;
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmap(size, mode, state).size();
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // On a device with a pixel ratio of 2, a 16 by 16 rectangle asks for 32 by 32 pixels,
        // which drawPixmap fits back into the rectangle.
        QSize size = rect.size();
        if (painter->device())
            size *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(size, mode, state));
    }

    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("lectoria-picture"); }
    // The copy gets only name and folder, and makes its own SVG icon if needed.
    QIconEngine* clone() const override { return new PictureEngine(m_name, m_folder); }

private:
    const QIcon& svg()
    {
        if (!m_svg)
            m_svg = QIcon(m_folder + m_name + QStringLiteral(".svg"));
        return *m_svg;
    }

    QString m_name;
    QString m_folder;
    std::optional<QIcon> m_svg;
};

} // namespace

QIcon ownPicture(const QString& name, const QString& folder)
{
    return QIcon(new PictureEngine(name, folder));
}
