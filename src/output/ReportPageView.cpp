/*
 * Shows one page of a report at a time, laid out in the printer's pixels and scaled to the screen
 * only when painted. A change of printer settings needs a new layout through `updatePreview`;
 * turning pages and zooming reuse the one at hand. The zoom is either fixed or worked out afresh
 * from the view's size, and it sets the scroll ranges, whose values in turn place the sheet in
 * `paintEvent`.
 */
#include "output/ReportPageView.h"

#include "output/ReportLayout.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The grey border around the page, in screen pixels.
constexpr int Border = 10;

} // namespace

// The printer is held by reference, so it must outlive the view.
ReportPageView::ReportPageView(const ReportDefinition& report, const QStringList& lines, QPrinter& printer,
                               QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_report(report)
    , m_lines(lines)
    , m_printer(printer)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setObjectName(QStringLiteral("pageScrollAcross"));
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setObjectName(QStringLiteral("pageScrollDown"));
    verticalScrollBar()->setSingleStep(20);
    updatePreview();
}

ReportPageView::~ReportPageView() = default;

void ReportPageView::updatePreview()
{
    // Margins come first because they decide the printable area read below.
    applyReportMargins(m_printer, m_report);
    const QPageLayout page = m_printer.pageLayout();
    const int resolution = m_printer.resolution();
    const QRect area = page.paintRectPixels(resolution);
    m_paper = QRectF(page.fullRectPixels(resolution));
    m_printable = QPointF(area.topLeft());
    m_layout = std::make_unique<ReportLayout>(m_report, m_lines, m_printer, QSizeF(area.size()));
    // The new layout may be shorter: page 9 becomes page 6 when only 6 are left.
    m_page = std::clamp(m_page, 1, pageCount());
    updateScrollBars();
    viewport()->update();
    Q_EMIT previewChanged();
}

int ReportPageView::pageCount() const
{
    return m_layout->pageCount();
}

void ReportPageView::setCurrentPage(int page)
{
    page = std::clamp(page, 1, pageCount());
    if (page == m_page)
        return;
    m_page = page;
    verticalScrollBar()->setValue(0);
    viewport()->update();
    Q_EMIT previewChanged();
}

// Screen pixels per printer pixel at zoom 1: 96 dpi on screen and 1200 on the printer give 0.08,
// so 10200 printer pixels become 816.
qreal ReportPageView::realSizeScale() const
{
    return qreal(logicalDpiY()) / m_printer.resolution();
}

qreal ReportPageView::fitZoom() const
{
    const QSizeF real = m_paper.size() * realSizeScale();
    if (real.isEmpty())
        return 1;
    // The size without scroll bars, so that the fitted zoom does not depend on whether bars are
    // showing.
    const QSize room = maximumViewportSize() - QSize(2 * Border, 2 * Border);
    return std::max(0.01, std::min(room.width() / real.width(), room.height() / real.height()));
}

qreal ReportPageView::zoomFactor() const
{
    return m_fit ? fitZoom() : m_zoom;
}

QSizeF ReportPageView::pageOnScreen() const
{
    return m_paper.size() * (realSizeScale() * zoomFactor());
}

void ReportPageView::fitInView()
{
    m_fit = true;
    updateScrollBars();
    viewport()->update();
}

// Starts from the zoom in effect, so leaving the fitted state causes no jump.
void ReportPageView::zoomIn(qreal factor)
{
    setZoom(zoomFactor() * factor);
}

void ReportPageView::zoomOut(qreal factor)
{
    setZoom(zoomFactor() / factor);
}

void ReportPageView::setZoom(qreal zoom)
{
    // The point of the page at the middle of the view stays there.
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // The view's middle as a share of the whole scrolled length: value 300, page step 400 and
    // maximum 600 give 500 / 1000 = 0.5. It must be read before the ranges change; a bar without a
    // range counts as centred.
    const auto share = [](const QScrollBar* bar) {
        return bar->maximum() > 0 ? (bar->value() + bar->pageStep() / 2.0) / (bar->maximum() + bar->pageStep()) : 0.5;
    };
    const qreal across = share(h);
    const qreal down = share(v);
    m_fit = false;
    m_zoom = std::clamp(zoom, 0.05, 20.0);
    updateScrollBars();
    // The inverse of `share`: 0.5 with a maximum of 1600 and a step of 400 gives 1000 - 200 = 800.
    const auto place = [](QScrollBar* bar, qreal at) {
        bar->setValue(int(std::lround(at * (bar->maximum() + bar->pageStep()) - bar->pageStep() / 2.0)));
    };
    place(h, across);
    place(v, down);
    viewport()->update();
}

void ReportPageView::updateScrollBars()
{
    const QSizeF page = pageOnScreen();
    const QSize view = viewport()->size();
    const int width = int(std::ceil(page.width())) + 2 * Border;
    const int height = int(std::ceil(page.height())) + 2 * Border;
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
}

void ReportPageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A fitted page changes size with the view, and a fixed one needs new ranges.
    updateScrollBars();
}

void ReportPageView::scrollContentsBy(int, int)
{
    // Nothing is shifted here; painting reads the bars' values itself.
    viewport()->update();
}

void ReportPageView::paintEvent(QPaintEvent* event)
{
    const QSizeF size = pageOnScreen();
    const QSize view = viewport()->size();
    // Centred when it is smaller than the view, else where the scroll bars put it.
    const qreal left = size.width() + 2 * Border <= view.width() ? (view.width() - size.width()) / 2
                                                                 : Border - horizontalScrollBar()->value();
    const qreal top = size.height() + 2 * Border <= view.height() ? (view.height() - size.height()) / 2
                                                                  : Border - verticalScrollBar()->value();
    const QRectF sheet(QPointF(left, top), size);

    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    painter.fillRect(sheet.translated(3, 3), palette().shadow());
    painter.fillRect(sheet, Qt::white);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Intersecting keeps the event's clip while holding the text within the sheet.
    painter.setClipRect(sheet, Qt::IntersectClip);
    const qreal scale = size.width() / m_paper.width();
    painter.translate(sheet.topLeft());
    painter.scale(scale, scale);
    // Follows the scaling because the offset is in printer pixels; it moves the origin from the
    // paper's corner to the printable area's, where the layout starts.
    painter.translate(m_printable);
    m_layout->paintPage(painter, m_page - 1);
}
