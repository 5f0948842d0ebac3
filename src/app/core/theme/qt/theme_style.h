#pragma once

#include <QProxyStyle>

namespace qev {

// The application's widget style: Fusion, with the small parts a style sheet cannot colour
// (check boxes, radio buttons, arrows) drawn flat from the widget's palette, so they follow the
// theme in force.
class ThemeStyle : public QProxyStyle {
    Q_OBJECT
public:
    ThemeStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};

} // namespace qev
