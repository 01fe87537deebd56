#pragma once
// The application's style with the sizes a style keeps fixed taken from the font:
// check box and radio button indicators grow with a larger desktop font, as the
// text beside them does (the toolbar sizes its icons itself).
#include <QProxyStyle>

namespace varo {

class FontSizedStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

// Puts FontSizedStyle over the application's style (once).
void UseFontSizedStyle();

}  // namespace varo
