/*
 * Turns stored display settings into Qt fonts and character formats. Sizes and query flags arrive
 * as text and are converted to numbers first, while the flags of the main, note and index fonts
 * are already integers. Both public functions share one size check, so an unusable size is skipped
 * in the same way. Nothing is kept between calls.
 */
#include "app/DisplayStyle.h"

#include "platform/Platform.h"

namespace {

// A size that a font can take; nothing when the setting gives none.
std::optional<double> pointSize(const QString& size)
{
    const double points = valueAsNumber(size);
    // Both bounds are exclusive: "12" gives 12 points, while 0 and 1000 give nothing.
    if (points > 0 && points < 1000)
        return points;
    return std::nullopt;
}

bool isOn(const QString& flag)
{
    return valueAsNumber(flag) != 0;
}

} // namespace

QFont displayFont(const DisplaySettings& d, DisplayText text, const std::optional<QFont>& base)
{
    struct Style
    {
        // The names and sizes are references into `d`, so a Style must not outlive it.
        const QString& face;
        const QString& size;
        qint16 bold;
        qint16 italic;
        qint16 underline;
    };
    const Style s = text == DisplayText::Main
                        ? Style{d.MainFontName, d.MainFontSize, d.MainBold, d.MainItalic, d.MainUnderline}
                    : text == DisplayText::Note
                        ? Style{d.NoteFontName, d.NoteFontSize, d.NoteBold, d.NoteItalic, d.NoteUnderline}
                        : Style{d.IndexFontName, d.IndexFontSize, d.IndexBold, d.IndexItalic, d.IndexUnderline};
    QFont font = base ? *base : QFont(s.face);
    // Only the family list of the base is replaced, which keeps its other attributes, such as the
    // style hint.
    if (base)
        font.setFamilies({s.face});
    if (const auto points = pointSize(s.size))
        font.setPointSizeF(*points);
    font.setBold(s.bold != 0);
    font.setItalic(s.italic != 0);
    font.setUnderline(s.underline != 0);
    return font;
}

QTextCharFormat queryTextFormat(const DisplaySettings& d, int style)
{
    QTextCharFormat format;
    format.setForeground(colorFromValue(valueAsInt32(d.QueryColor[style]).value_or(0)));
    format.setFontFamilies({d.QueryFont[style]});
    // Without a usable size the property stays unset, so the text takes its size from the font it
    // is shown in.
    if (const auto points = pointSize(d.QueryFontSize[style]))
        format.setFontPointSize(*points);
    format.setFontWeight(isOn(d.QueryBold[style]) ? QFont::Bold : QFont::Normal);
    format.setFontStrikeOut(isOn(d.QueryStrikeThru[style]));
    format.setFontItalic(isOn(d.QueryItalic[style]));
    format.setFontUnderline(isOn(d.QueryUnderline[style]));
    return format;
}
