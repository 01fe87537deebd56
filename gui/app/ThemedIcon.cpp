/*
 * Rewrites the six-digit hex colours in an SVG's text for a dark palette and renders the result
 * into an icon. On a light palette the drawing passes through untouched.
 */
#include "app/ThemedIcon.h"

#include "common/Contrast.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace varo {

namespace {
// Colours darker than this are inks that a dark window swallows.
constexpr double DarkInk = 0.2;
}  // namespace

QByteArray ThemedSvg(const QByteArray& svg, const QPalette& palette)
{
    if (!IsDarkPalette(palette)) return svg;
    const QColor window = palette.color(QPalette::Window);
    QString text = QString::fromUtf8(svg);
    static const QRegularExpression colour(QStringLiteral("#[0-9a-fA-F]{6}\\b"));
    QString out;
    qsizetype last = 0;
    // Text between matches is copied verbatim, so last has to advance to the end of each match or
    // parts would repeat.
    for (QRegularExpressionMatchIterator it = colour.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        QColor c(m.captured());
        // Only a luminance below 0.2 is changed: black (0) is adjusted, white (1) stays.
        if (RelativeLuminance(c) < DarkInk) c = ReadableOn(window, c, MinimumGraphicContrast);
        out += c.name();
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out.toUtf8();
}

QIcon ThemedIcon(const QString& resource, const QPalette& palette, const QSize& size)
{
    if (!IsDarkPalette(palette)) return QIcon(resource);  // Qt's SVG engine draws it at any size
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) return QIcon(resource);
    QSvgRenderer renderer(ThemedSvg(file.readAll(), palette));
    QIcon icon;
    // A 24x24 request gives pixmaps of 24, 48 and 72 pixels, so scaled displays need not enlarge
    // the small one.
    for (int scale = 1; scale <= 3; ++scale) {
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        renderer.render(&p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace varo
