#include "output/ReportLayout.h"

#include <QDate>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QStringView>

#include <algorithm>
#include <cmath>

namespace {

// The widths of words. A word of Latin letters is measured as the sum of its letters' widths,
// each measured once (the text is set without kerning, so that is the width it is printed in);
// any other word is measured whole, once.
class WordWidths
{
public:
    // Letters below this are measured one by one; a word with any other character is shaped whole.
    static constexpr char16_t Letters = 0x0250;

    explicit WordWidths(const QFontMetricsF& metrics)
        : m_metrics(metrics)
        , m_letters(Letters, -1)
    {
    }
    // The width of letter `u` (below `Letters`).
    qreal letter(char16_t u)
    {
        qreal& width = m_letters[u];
        if (width < 0)
            width = m_metrics.horizontalAdvance(QChar(u));
        return width;
    }
    qreal of(QStringView word)
    {
        qreal sum = 0;
        for (const QChar c : word) {
            const char16_t u = c.unicode();
            if (u >= Letters)
                return shaped(word);
            sum += letter(u);
        }
        return sum;
    }
    qreal shaped(QStringView word)
    {
        const auto found = m_words.constFind(word);
        if (found != m_words.cend())
            return *found;
        const qreal width = m_metrics.horizontalAdvance(word.toString());
        m_words.insert(word, width);
        return width;
    }

private:
    const QFontMetricsF& m_metrics;
    std::vector<qreal> m_letters;
    QHash<QStringView, qreal> m_words;
};

// Makes control characters blanks, so that every line is one printed run of text.
bool isControl(QChar c)
{
    return c.unicode() < 32 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QString printable(const QString& line)
{
    // A line without one is shared, not copied.
    const auto* const begin = reinterpret_cast<const char16_t*>(line.utf16());
    const char16_t* const end = begin + line.size();
    const char16_t* control = begin;
    while (control != end && !isControl(QChar(*control)))
        ++control;
    if (control == end)
        return line;
    QString result = line;
    for (QChar& c : result)
        if (isControl(c))
            c = QLatin1Char(' ');
    return result;
}

// `font` sized for a painter on `device` so that it covers as many of the painter's units as it
// does on a device of `dpi` dots an inch.
QFont fontFor(const QFont& font, const QPaintDevice* device, int dpi)
{
    if (!device || device->logicalDpiY() == dpi || device->logicalDpiY() <= 0)
        return font;
    QFont scaled = font;
    scaled.setPointSizeF(font.pointSizeF() * dpi / device->logicalDpiY());
    return scaled;
}

// Breaks `text` into lines of `width` at blanks, the lines after the first indented by `indent`,
// and hands each line's start, length and left edge to `place`; a text without a word gives one
// empty line. A word wider than a line is broken between characters.
template<typename Place>
void breakText(const QString& text, WordWidths& widths, qreal blank, qreal width, qreal indent, Place place)
{
    const auto* const s = reinterpret_cast<const char16_t*>(text.utf16());
    const int n = int(text.size());
    int pos = 0;
    bool first = true;
    bool placedAny = false;
    while (pos < n) {
        const qreal room = first ? width : width - indent;
        qreal x = 0;
        int end = pos;
        int i = pos;
        bool any = false;
        while (i < n) {
            const int blanksFrom = i;
            while (i < n && s[i] == u' ')
                ++i;
            const qreal blanks = (i - blanksFrom) * blank;
            if (i >= n)
                break;
            // The word's width is summed as it is read, unless it holds a character that is
            // not measured letter by letter.
            const int wordFrom = i;
            qreal word = 0;
            bool letters = true;
            for (char16_t u; i < n && (u = s[i]) != u' '; ++i) {
                if (u < WordWidths::Letters)
                    word += widths.letter(u);
                else
                    letters = false;
            }
            if (!letters)
                word = widths.shaped(QStringView(text).mid(wordFrom, i - wordFrom));
            if (x + blanks + word <= room) {
                x += blanks + word;
                end = i;
                any = true;
                continue;
            }
            if (any) {
                i = blanksFrom;
                break;
            }
            // A word wider than the line: as many of its characters as fit, at least one.
            int fit = 1;
            int low = 2;
            int high = i - wordFrom - 1;
            while (low <= high) {
                const int k = (low + high) / 2;
                if (blanks + widths.of(QStringView(text).mid(wordFrom, k)) <= room) {
                    fit = k;
                    low = k + 1;
                } else {
                    high = k - 1;
                }
            }
            if (text[wordFrom + fit - 1].isHighSurrogate() && wordFrom + fit < i)
                ++fit;
            end = i = wordFrom + fit;
            any = true;
            break;
        }
        if (!any)
            break;
        place(pos, end - pos, first ? 0 : indent);
        placedAny = true;
        pos = i;
        while (pos < n && s[pos] == u' ')
            ++pos;
        first = false;
    }
    if (!placedAny)
        place(0, 0, 0);
}

} // namespace

ReportLayout::ReportLayout(const ReportDefinition& report, const QStringList& lines, const QPaintDevice& device,
                           QSizeF area)
    : m_report(report)
    , m_area(area)
    , m_date(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat))
{
    m_lines.reserve(lines.size());
    for (const QString& line : lines)
        m_lines.push_back(printable(line));

    // Faces with the widths of Times New Roman stand in for the report's face where it is missing.
    m_font.setFamilies({report.fontFamily, QStringLiteral("Liberation Serif"), QStringLiteral("Nimbus Roman"),
                        QStringLiteral("Tinos"), QStringLiteral("Times")});
    m_font.setStyleHint(QFont::Serif);
    m_font.setKerning(false);
    m_font.setPointSizeF(report.pointSize);
    m_bandFont = m_font;
    m_bandFont.setPointSizeF(std::max(6.0, report.pointSize * 0.8));
    m_bandFont.setItalic(true);

    m_dpi = device.logicalDpiY();
    const QFontMetricsF metrics(m_font, &device);
    const QFontMetricsF band(m_bandFont, &device);
    m_lineHeight = metrics.lineSpacing();
    m_ascent = metrics.ascent();
    m_bandHeight = band.lineSpacing();
    m_bandAscent = band.ascent();
    m_verseGap = report.verseSpacing * m_lineHeight;

    const bool header = !report.headerLeft.isEmpty() || !report.headerRight.isEmpty();
    const bool footer = !report.footer.isEmpty();
    m_bodyTop = header ? m_bandHeight * 1.8 : 0;
    m_bodyHeight = std::max(m_lineHeight, area.height() - m_bodyTop - (footer ? m_bandHeight * 1.8 : 0));

    const qreal width = area.width();
    const qreal indent = std::min(report.indentInches * device.logicalDpiX(), width / 2);
    WordWidths widths(metrics);
    const qreal blank = metrics.horizontalAdvance(QLatin1Char(' '));
    m_placed.reserve(size_t(m_lines.size()) * 2);
    m_pageStarts.push_back(0);

    std::vector<Line> verse;
    for (int source = 0; source < m_lines.size(); ++source) {
        verse.clear();
        breakText(m_lines[source], widths, blank, width, indent, [&verse, source](int start, int length, qreal x) {
            verse.push_back(Line{source, start, length, x, 0});
        });
        if (m_y > 0)
            m_y += m_verseGap;
        // A verse that fits on a page is not split between two.
        const qreal height = qreal(verse.size()) * m_lineHeight;
        if (m_y > 0 && m_y + height > m_bodyHeight + 0.01 && height <= m_bodyHeight)
            newPage();
        for (const Line& line : verse)
            place(line);
    }
}

void ReportLayout::newPage()
{
    m_pageStarts.push_back(int(m_placed.size()));
    m_y = 0;
}

void ReportLayout::place(Line line)
{
    const int onPage = int(m_placed.size()) - m_pageStarts.back();
    if (onPage > 0 && m_y + m_lineHeight > m_bodyHeight + 0.01)
        newPage();
    line.y = m_bodyTop + m_y;
    m_placed.push_back(line);
    m_y += m_lineHeight;
}

std::vector<ReportLayout::Line> ReportLayout::pageLines(int page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    const int from = m_pageStarts[page];
    const int to = page + 1 < pageCount() ? m_pageStarts[page + 1] : int(m_placed.size());
    return {m_placed.begin() + from, m_placed.begin() + to};
}

QStringList ReportLayout::pageText(int page) const
{
    QStringList texts;
    for (const Line& line : pageLines(page))
        texts.push_back(m_lines[line.source].mid(line.start, line.length));
    return texts;
}

void ReportLayout::paintPage(QPainter& painter, int page) const
{
    const qreal width = m_area.width();
    const int pages = pageCount();
    // On another device (a preview on screen) the fonts keep their size in the layout's pixels.
    const QFont font = fontFor(m_font, painter.device(), m_dpi);
    const QFont bandFont = fontFor(m_bandFont, painter.device(), m_dpi);
    painter.save();
    painter.setPen(Qt::black);
    if (m_bodyTop > 0) {
        painter.setFont(bandFont);
        const QRectF band(0, 0, width, m_bandHeight);
        painter.drawText(band, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         expandReportText(m_report.headerLeft, page + 1, pages, m_date));
        painter.drawText(band, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                         expandReportText(m_report.headerRight, page + 1, pages, m_date));
        QPen rule(QColor(96, 96, 96));
        rule.setWidthF(std::max(1.0, m_bandHeight / 24));
        painter.setPen(rule);
        const qreal y = m_bandHeight * 1.2;
        painter.drawLine(QPointF(0, y), QPointF(width, y));
        painter.setPen(Qt::black);
    }
    if (!m_report.footer.isEmpty()) {
        painter.setFont(bandFont);
        const QRectF band(0, m_area.height() - m_bandHeight, width, m_bandHeight);
        painter.drawText(band, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                         expandReportText(m_report.footer, page + 1, pages, m_date));
    }
    painter.setFont(font);
    for (const Line& line : pageLines(page))
        if (line.length > 0)
            painter.drawText(QPointF(line.x, line.y + m_ascent), m_lines[line.source].mid(line.start, line.length));
    painter.restore();
}

void applyReportMargins(QPrinter& printer, const ReportDefinition& report)
{
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF least = layout.minimumMargins();
    const qreal margin = report.marginInches * 72.0;
    const QMarginsF margins(std::max(margin, least.left()), std::max(margin, least.top()),
                            std::max(margin, least.right()), std::max(margin, least.bottom()));
    printer.setPageMargins(margins, QPageLayout::Point);
}

int printReport(QPrinter& printer, const ReportDefinition& report, const QStringList& lines, bool chosenPages)
{
    applyReportMargins(printer, report);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const ReportLayout layout(report, lines, printer, QSizeF(area.size()));
    int first = 0;
    int last = layout.pageCount() - 1;
    if (chosenPages && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::min(printer.fromPage() - 1, last);
        last = std::clamp(printer.toPage() - 1, first, last);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        layout.paintPage(painter, page);
    }
    painter.end();
    return last - first + 1;
}
