#pragma once
// Colours the program paints itself, taken from the palette and made readable:
// text keeps at least the contrast ratio to its background that WCAG 2 asks of
// normal text (4.5:1), in a light, a dark or a high-contrast palette alike.
#include <QColor>

class QPalette;

namespace varo {

constexpr double MinimumTextContrast = 4.5;

// WCAG 2 relative luminance (0 black .. 1 white) and contrast ratio (1 .. 21).
double RelativeLuminance(const QColor& c);
double ContrastRatio(const QColor& a, const QColor& b);

// Text on back: wanted when it is readable there, else wanted moved toward black
// or white (whichever stands out more from back) just far enough.
QColor ReadableOn(const QColor& back, const QColor& wanted, double minimum = MinimumTextContrast);
// A background for text: wanted when the text is readable on it, else wanted moved
// away from the text (toward black behind light text, white behind dark).
QColor BackgroundFor(const QColor& text, const QColor& wanted, double minimum = MinimumTextContrast);

// The colour of an error's text on the palette's base (a red of the palette's
// lightness: dark red on light lists, light red on dark ones).
QColor ErrorText(const QPalette& palette);
// Whether the palette's windows are dark (light text on dark backgrounds).
bool IsDarkPalette(const QPalette& palette);

}  // namespace varo
