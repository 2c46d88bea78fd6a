#pragma once

#include "app/Settings.h"

#include <QColor>
#include <optional>

class QPalette;

// The colour presets of the display settings: the light colours that a new settings file has,
// and dark ones for a dark desktop or a dim room. A preset sets the colours only (the page's
// text and background, the note box's, the seven query words'); fonts, sizes and emphasis stay.

enum class ColourPreset {
    Light, // the colours of a new settings file
    Dark,
};

// Gives the colour fields of `d` the colours of `preset`.
void applyColourPreset(DisplaySettings& d, ColourPreset preset);
// Whether every colour field of `d` holds the colour of `preset`.
bool hasPresetColours(const DisplaySettings& d, ColourPreset preset);

// The colours of the index window's list and of its verse box, for a page whose background is
// dark (lightness below the middle); nothing for a light page, whose index keeps its own colours.
struct IndexColours
{
    QColor listText;
    QColor listBack;
    QColor verseText;
    QColor verseBack;
};
std::optional<IndexColours> indexColours(const DisplaySettings& d);

// Whether `palette` is a dark one: its window colour's lightness is below the middle.
bool isDarkPalette(const QPalette& palette);

// A dark desktop with colours that nobody has chosen: when `desktop` is dark and `d` holds the
// light preset's colours, gives `d` the dark preset's and answers true; else leaves `d` alone.
bool adoptDesktopColours(DisplaySettings& d, const QPalette& desktop);
// The display settings as they are written to the settings file: when this run took the dark
// colours from the desktop (`adopted`) and they are still unchanged, the light preset's colours,
// so that the file goes on saying that nobody has chosen any and a light desktop shows light ones.
DisplaySettings displaySettingsToSave(const DisplaySettings& d, bool adopted);

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it, from
// 1 (the same lightness) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);
// How far apart two colours look: the CIE 1976 distance in L*a*b* space (about 2.3 is the least
// that an eye tells apart; colours more than 20 apart are seen as different colours).
double colourDistance(const QColor& a, const QColor& b);
