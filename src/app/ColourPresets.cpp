#include "app/ColourPresets.h"

#include "platform/Platform.h"

#include <QPalette>
#include <array>
#include <cmath>

namespace {

struct PresetColours
{
    QRgb mainText;
    QRgb mainBack;
    QRgb noteText;
    QRgb noteBack;
    std::array<QRgb, QueryStyleCount> query;
};

// The light preset: red, blue, olive, green, dark red, crimson and slate blue query words, black
// on silver for the page, lavender on blue for the note box.
constexpr PresetColours Light = {
    0x000000, 0xC0C0C0, 0xEFD8FF, 0x0000FF, {0xFF0000, 0x0000FF, 0x808040, 0x00FF00, 0x800000, 0xC80532, 0x8080C0}};

// The dark preset: light grey on near-black for the page, light lavender on deep blue for the note
// box, and the query words in light tints of the light preset's hues, each at least 4.5:1 against
// the page's background and well apart from each other and from the page's text.
constexpr PresetColours Dark = {
    0xE6E6E6, 0x1E1E1E, 0xF0E8FF, 0x14283C, {0xFF7B72, 0x79C0FF, 0xD2C057, 0x7EE787, 0xFFA657, 0xFF8AD8, 0xB9A3FF}};

// The dark preset's index: the page's colours for the list, and the note box's for the verse.
constexpr QRgb DarkIndexVerseBack = 0x14283C;
constexpr QRgb DarkIndexVerseText = 0xF0E8FF;

const PresetColours& colours(ColourPreset preset)
{
    return preset == ColourPreset::Dark ? Dark : Light;
}

QString value(QRgb rgb)
{
    return valueFromNumber(double(valueFromColor(QColor(rgb))));
}

bool holds(const QString& field, QRgb rgb)
{
    const std::optional<qint32> number = valueAsInt32(field);
    return number && colorFromValue(*number) == QColor(rgb);
}

double linear(double channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

struct Lab
{
    double l, a, b;
};

Lab lab(const QColor& c)
{
    const double r = linear(c.red()), g = linear(c.green()), b = linear(c.blue());
    // sRGB to XYZ (D65), relative to the white point.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

} // namespace

void applyColourPreset(DisplaySettings& d, ColourPreset preset)
{
    const PresetColours& p = colours(preset);
    d.MainColor = value(p.mainText);
    d.BackColor = value(p.mainBack);
    d.NoteColor = value(p.noteText);
    d.NoteBackColor = value(p.noteBack);
    for (int i = 0; i < QueryStyleCount; ++i)
        d.QueryColor[i] = value(p.query[i]);
}

bool hasPresetColours(const DisplaySettings& d, ColourPreset preset)
{
    const PresetColours& p = colours(preset);
    bool same = holds(d.MainColor, p.mainText) && holds(d.BackColor, p.mainBack) && holds(d.NoteColor, p.noteText) &&
                holds(d.NoteBackColor, p.noteBack);
    for (int i = 0; i < QueryStyleCount; ++i)
        same = same && holds(d.QueryColor[i], p.query[i]);
    return same;
}

std::optional<IndexColours> indexColours(const DisplaySettings& d)
{
    const std::optional<qint32> back = valueAsInt32(d.BackColor);
    if (!back || colorFromValue(*back).lightness() >= 128)
        return std::nullopt;
    const std::optional<qint32> text = valueAsInt32(d.MainColor);
    return IndexColours{text ? colorFromValue(*text) : QColor(Dark.mainText), colorFromValue(*back),
                        QColor(DarkIndexVerseText), QColor(DarkIndexVerseBack)};
}

bool isDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

bool adoptDesktopColours(DisplaySettings& d, const QPalette& desktop)
{
    if (!isDarkPalette(desktop) || !hasPresetColours(d, ColourPreset::Light))
        return false;
    applyColourPreset(d, ColourPreset::Dark);
    return true;
}

DisplaySettings displaySettingsToSave(const DisplaySettings& d, bool adopted)
{
    DisplaySettings saved = d;
    if (adopted && hasPresetColours(d, ColourPreset::Dark))
        applyColourPreset(saved, ColourPreset::Light);
    return saved;
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double colourDistance(const QColor& a, const QColor& b)
{
    const Lab x = lab(a), y = lab(b);
    return std::hypot(x.l - y.l, x.a - y.a, x.b - y.b);
}
