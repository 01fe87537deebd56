#pragma once
// The toolbar's icons for the palette they are shown on: drawn as shipped on a
// light window; on a dark one each dark ink of the drawing (outlines, dark
// bodies) is lightened until it stands out from the window by the 3:1 that
// WCAG asks of graphics, so no icon fades into a dark toolbar.
#include <QIcon>
#include <QPalette>
#include <QSize>
#include <QString>

namespace varo {

constexpr double MinimumGraphicContrast = 3.0;

// The SVG resource (":/icons/new.svg") for the palette, at size and its multiples.
QIcon ThemedIcon(const QString& resource, const QPalette& palette, const QSize& size);
// The SVG text with its colours changed for the palette (unchanged on a light one).
QByteArray ThemedSvg(const QByteArray& svg, const QPalette& palette);

}  // namespace varo
