#pragma once

#include "app/Settings.h"

#include <QFont>
#include <QTextCharFormat>

#include <optional>

// The fonts and text formats that the display settings give the program's texts.

// The texts of the display settings that have a font of their own.
enum class DisplayText {
    Main,
    Note,
    Index,
};

// The font of `text` in `d`: its face, its size when a font can take it (above 0 and below 1000
// points; else the size stays the base's), and its bold, italic and underline. The base is
// `base` (a control's own font, so that what the settings do not name stays as it is), or a font
// of the face alone.
QFont displayFont(const DisplaySettings& d, DisplayText text, const std::optional<QFont>& base = std::nullopt);

// The format of query style `style` (0 to QueryStyleCount - 1) in `d`: face, size (as for
// displayFont; else left out), colour (black when the setting is no colour), bold, italic,
// underline and strike-through.
QTextCharFormat queryTextFormat(const DisplaySettings& d, int style);
