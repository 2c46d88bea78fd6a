#pragma once

#include "output/ReportDefinition.h"

#include <QFont>
#include <QSizeF>
#include <QStringList>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;

// The lines of a report set on pages: each output line is broken at blanks into lines that fit
// the width (a word wider than the line is broken between characters), continuation lines are
// indented, and the lines run down the pages under an optional header and over an optional
// footer; a verse that fits on a page is not split between two. The words are measured once
// each, so a whole Bible is laid out in a fraction of a second. Units are the pixels of the paint device that the layout was made for.
class ReportLayout
{
public:
    // One printed line: `length` characters of output line `source` from `start`.
    struct Line
    {
        int source;
        int start;
        int length;
        qreal x;
        qreal y; // the top of the line within the page's printable area
    };

    // Lays `lines` out for `device` on a printable area of `area` (in the device's pixels).
    ReportLayout(const ReportDefinition& report, const QStringList& lines, const QPaintDevice& device, QSizeF area);

    int pageCount() const { return int(m_pageStarts.size()); }
    // The printed lines of page `page` (from 0), top to bottom.
    std::vector<Line> pageLines(int page) const;
    // The texts of the printed lines of page `page`.
    QStringList pageText(int page) const;

    // Paints page `page` with `painter`, whose origin is the printable area's top left corner and
    // whose units are the pixels of the layout's device (on another device, such as a screen,
    // the painter is scaled to them).
    void paintPage(QPainter& painter, int page) const;

    QFont textFont() const { return m_font; }
    qreal lineHeight() const { return m_lineHeight; }
    qreal bodyTop() const { return m_bodyTop; }
    qreal bodyHeight() const { return m_bodyHeight; }

private:
    void place(Line line);
    void newPage();

    ReportDefinition m_report;
    QStringList m_lines;
    QSizeF m_area;
    QFont m_font;
    QFont m_bandFont;
    int m_dpi = 0;
    qreal m_lineHeight = 0;
    qreal m_ascent = 0;
    qreal m_bandHeight = 0;
    qreal m_bandAscent = 0;
    qreal m_bodyTop = 0;
    qreal m_bodyHeight = 0;
    qreal m_verseGap = 0;
    qreal m_y = 0;
    QString m_date;
    std::vector<Line> m_placed;
    std::vector<int> m_pageStarts; // index into m_placed of each page's first line
};

// Gives `printer` the margins of `report`: the report's margin on every side, or the printer's
// own minimum where that is larger.
void applyReportMargins(QPrinter& printer, const ReportDefinition& report);

// Sets the report on `printer`, page after page, with the report's margins: every page, or with
// `chosenPages` the range of pages chosen in the print dialog, if any. Returns the number of pages
// printed, 0 when the printer cannot be started.
int printReport(QPrinter& printer, const ReportDefinition& report, const QStringList& lines, bool chosenPages = false);
