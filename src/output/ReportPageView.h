#pragma once

#include "output/ReportDefinition.h"

#include <QAbstractScrollArea>
#include <QStringList>
#include <memory>

class QPrinter;
class ReportLayout;

// One page of a report as it will be printed. The report is laid out once for the printer's
// paper and margins when the view is made (so the number of pages is known before a page is
// shown), and only the page on show is painted, each time it is drawn: scaled to fit the view,
// or at a zoom the user chooses with scroll bars when the page is larger than the view.
class ReportPageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // `printer` must outlive the view; `lines` are the report's output lines.
    ReportPageView(const ReportDefinition& report, const QStringList& lines, QPrinter& printer,
                   QWidget* parent = nullptr);
    ~ReportPageView() override;

    // Lays the report out again for the printer's paper and margins as they are now; the page
    // shown stays, or becomes the last one when there are fewer.
    void updatePreview();

    // The layout the view shows: the report's margins applied to the printer, in its pixels.
    const ReportLayout& layout() const { return *m_layout; }
    int pageCount() const;
    // The page shown, from 1.
    int currentPage() const { return m_page; }
    // Shows `page` (from 1), kept within the pages, from its top.
    void setCurrentPage(int page);

    // The scale of the page on screen: 1 shows the paper at its real size.
    qreal zoomFactor() const;
    bool fitsInView() const { return m_fit; }
    void fitInView();
    void zoomIn(qreal factor = 1.1);
    void zoomOut(qreal factor = 1.1);

Q_SIGNALS:
    // The number of pages or the page shown has changed.
    void previewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Screen pixels per printer pixel at zoom 1.
    qreal realSizeScale() const;
    qreal fitZoom() const;
    // The paper's size on screen at the zoom in force.
    QSizeF pageOnScreen() const;
    void setZoom(qreal zoom);
    void updateScrollBars();

    ReportDefinition m_report;
    QStringList m_lines;
    QPrinter& m_printer;
    std::unique_ptr<ReportLayout> m_layout;
    QRectF m_paper;      // the whole sheet, in printer pixels
    QPointF m_printable; // the printable area's top left corner on the sheet
    int m_page = 1;
    bool m_fit = true;
    qreal m_zoom = 1;
};
