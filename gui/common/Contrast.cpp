/*
 * Measures how well two colours stand apart and shifts one of them when they are too close.
 * ReadableOn and BackgroundFor both end in MoveApart, which keeps its first colour and may change
 * its second. ErrorText picks a red by the luminance of the base, then passes it through
 * ReadableOn.
 */
#include "common/Contrast.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace varo {

namespace {
double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor Mix(const QColor& from, const QColor& to, double t)
{
    const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

// from moved toward black or white until it contrasts with fixed by minimum; the
// smallest step that does, found by halving (the ratio grows along the way).
QColor MoveApart(const QColor& fixed, const QColor& from, double minimum)
{
    // A little headroom: screens and screenshots round each channel.
    const double goal = minimum + 0.05;
    if (ContrastRatio(fixed, from) >= goal) return from;
    const QColor black(0, 0, 0), white(255, 255, 255);
    // The better end gives at least about 4.58 on any fixed colour (the square root of 21), so the
    // default goal of 4.55 can be reached.
    const QColor to = ContrastRatio(fixed, black) >= ContrastRatio(fixed, white) ? black : white;
    double lo = 0, hi = 1;
    for (int i = 0; i < 16; ++i) {
        const double mid = (lo + hi) / 2;
        (ContrastRatio(fixed, Mix(from, to, mid)) >= goal ? hi : lo) = mid;
    }
    // hi only takes steps that met the goal, while lo may fall just short. If no step meets it, hi
    // stays 1 and the result is plain black or white.
    return Mix(from, to, hi);
}
}  // namespace

double RelativeLuminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The order of a and b does not matter; white and black give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& back, const QColor& wanted, double minimum)
{
    return MoveApart(back, wanted, minimum);
}

QColor BackgroundFor(const QColor& text, const QColor& wanted, double minimum)
{
    return MoveApart(text, wanted, minimum);
}

bool IsDarkPalette(const QPalette& palette)
{
    return RelativeLuminance(palette.color(QPalette::Window)) <
           RelativeLuminance(palette.color(QPalette::WindowText));
}

QColor ErrorText(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    const bool dark = RelativeLuminance(base) < 0.2;
    return ReadableOn(base, dark ? QColor(255, 120, 110) : QColor(190, 0, 0));
}

}  // namespace varo
