#include "common/FontSizedStyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace varo {

int FontSizedStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    const int text = widget ? widget->fontMetrics().height() : QFontMetrics(QApplication::font()).height();
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        // As tall as three quarters of a line: the style's own size at the usual fonts.
        return std::max(base, text * 3 / 4);
    default: return base;
    }
}

void UseFontSizedStyle()
{
    if (dynamic_cast<FontSizedStyle*>(QApplication::style())) return;
    QApplication::setStyle(new FontSizedStyle(QApplication::style()->name()));
}

}  // namespace varo
