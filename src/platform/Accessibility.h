#pragma once

#include <QString>

class QWidget;

// Makes every window, also windows made later, readable by assistive technology (screen readers,
// AT-SPI) and walkable with the Tab key:
// - when a control is shown, one without an accessible name takes the text of its buddy label,
//   its own caption, its tip, or the label just before it (to its left on the same line, or above
//   it); a control with a tip takes the tip as its accessible description. A name or description
//   set in code is kept.
// - when a window is shown, two controls side by side on one line that the Tab key would reach
//   right one first are reached left one first. The order between lines and columns is kept.
void installAccessibility();

// Puts the Tab order of `window` left to right along each line, as above.
void orderTabsAlongLines(QWidget* window);

// The same for `control` now; returns the name it ends with (empty when none was found).
QString nameAccessibly(QWidget* control);
