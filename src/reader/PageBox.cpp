#include "reader/PageBox.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace {

// One tile of a wavy line `radius` high either side of its middle, drawn with `pen`, in points
// at `ratio` device pixels each: whole periods, so that tiles side by side join.
QPixmap waveTile(qreal radius, QPen pen, qreal ratio)
{
    radius = std::max<qreal>(1, qFloor(std::max<qreal>(1, radius) * 2) / 2.);
    const qreal period = 2 * std::max<qreal>(2, radius * 1.61803399);
    const int periods = qCeil(100 / period);
    const int width = std::max(1, qRound(periods * period));
    const qreal half = qreal(width) / (2 * periods);
    QPainterPath path;
    qreal x = 0;
    qreal y = radius;
    for (int i = 0; i < 2 * periods; ++i) {
        x += half;
        y = -y;
        path.quadTo(x - half / 2, y, x, 0);
    }
    QPixmap tile(qCeil(width * ratio), qCeil(2 * radius * ratio));
    tile.setDevicePixelRatio(ratio);
    tile.fill(Qt::transparent);
    pen.setCapStyle(Qt::SquareCap);
    pen.setWidthF(std::min(pen.widthF(), 0.8 * radius)); // no fatter than the wave is high
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.translate(0, radius);
    painter.drawPath(path);
    return tile;
}

// `colour` laid over the opaque `base`.
QColor laidOver(const QColor& colour, const QColor& base)
{
    const int a = colour.alpha();
    if (a == 255)
        return colour;
    const auto channel = [a](int c, int b) { return (c * a + b * (255 - a) + 127) / 255; };
    return QColor(channel(colour.red(), base.red()), channel(colour.green(), base.green()),
                  channel(colour.blue(), base.blue()));
}

} // namespace

PageBox::PageBox(QWidget* parent)
    : PasteGuard<QTextEdit>(parent)
{
    watchLayout();
}

QColor PageBox::noteMarkColour()
{
    return QColor(226, 84, 32);
}

void PageBox::watchLayout()
{
    // Any change of the layout (text, formats, fonts, wrapping width) moves the marks.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    if (layout == m_layout)
        return;
    m_layout = layout;
    m_placed = false;
    connect(layout, &QAbstractTextDocumentLayout::update, this, [this, layout] {
        if (layout == m_layout)
            m_placed = false;
    });
}

void PageBox::setMarks(std::vector<Mark> marks)
{
    if (marks == m_marks)
        return;
    m_marks = std::move(marks);
    m_placed = false;
    viewport()->update();
}

const std::vector<PageBox::Band>& PageBox::bands()
{
    placeMarks();
    return m_bands;
}

const std::vector<QRectF>& PageBox::waves()
{
    placeMarks();
    return m_waves;
}

void PageBox::placeMarks()
{
    watchLayout();
    if (m_placed)
        return;
    m_placed = true;
    m_bands.clear();
    m_waves.clear();
    QTextDocument* doc = document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    QFont waveFont;  // of the last reference marked
    qreal depth = 1; // of its wave: from a point under the baseline, no deeper than the descent
    bool waved = false;
    for (const Mark& mark : m_marks) {
        const QTextBlock block = doc->findBlock(mark.position);
        if (!block.isValid() || block.position() != mark.position)
            continue;
        const QPointF origin = layout->blockBoundingRect(block).topLeft(); // lays the block out
        const QTextLayout* lines = block.layout();
        if (!lines)
            continue;
        if (mark.highlight.isValid())
            for (int i = 0; i < lines->lineCount(); ++i)
                m_bands.push_back({lines->lineAt(i).rect().translated(origin), mark.highlight});
        const int length = std::min(mark.noteLength, block.length() - 1);
        if (length <= 0)
            continue;
        const QFont font = block.begin().fragment().charFormat().font().resolve(doc->defaultFont());
        if (!waved || font != waveFont) {
            waveFont = font;
            depth = std::max<qreal>(1, qFloor(QFontMetricsF(font).descent() - 1));
        }
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const int from = std::max(0, line.textStart());
            const int to = std::min(length, line.textStart() + line.textLength());
            if (from >= to)
                continue;
            const qreal left = line.cursorToX(from);
            const qreal right = line.cursorToX(to);
            const qreal top = line.y() + line.ascent() + 1;
            m_waves.push_back(QRectF(origin.x() + left, origin.y() + top, right - left, depth));
        }
        waved = true;
    }
    if (waved) {
        const QFontMetricsF metrics(waveFont);
        QPen pen(noteMarkColour());
        pen.setWidthF(std::max<qreal>(1, metrics.lineWidth()));
        const qreal maxRadius = (metrics.descent() - 1) / 2;
        const qreal radius = std::min(std::max(metrics.underlinePos(), pen.widthF()), maxRadius);
        const qreal ratio = viewport()->devicePixelRatioF();
        // The tile is drawn again only for another font or screen, not for every page.
        if (m_wave.isNull() || radius != m_waveRadius || pen.widthF() != m_wavePen ||
            ratio != m_wave.devicePixelRatio()) {
            m_wave = waveTile(radius, pen, ratio);
            m_waveRadius = radius;
            m_wavePen = pen.widthF();
        }
        for (QRectF& wave : m_waves)
            wave.setHeight(std::min(wave.height(), m_wave.height() / m_wave.devicePixelRatio()));
    }
}

void PageBox::paintEvent(QPaintEvent* event)
{
    if (m_marks.empty()) {
        QTextEdit::paintEvent(event);
        return;
    }
    if (!m_wave.isNull() && m_wave.devicePixelRatio() != viewport()->devicePixelRatioF())
        m_placed = false; // the tile drawn again for the screen's pixels
    placeMarks();
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const qreal edge = viewport()->width();
    if (!m_bands.empty()) {
        // Behind the text: the text and the selection are drawn over the bands. A band of a
        // colour not quite opaque is filled with that colour laid over the page's own: the same
        // to see, and a plain fill is much cheaper than a blend of every point.
        const QBrush base = viewport()->palette().brush(viewport()->backgroundRole());
        const bool plainBase = base.style() == Qt::SolidPattern && base.color().alpha() == 255;
        QPainter painter(viewport());
        for (const Band& band : m_bands) {
            QRectF r = band.rect.translated(offset);
            r.setRight(std::max(r.right(), edge));
            painter.fillRect(r, plainBase ? laidOver(band.colour, base.color()) : band.colour);
        }
    }
    QTextEdit::paintEvent(event);
    if (!m_waves.empty()) {
        QPainter painter(viewport());
        for (const QRectF& wave : m_waves)
            painter.drawTiledPixmap(wave.translated(offset), m_wave);
    }
}
