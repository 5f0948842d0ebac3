#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QFont;

namespace qev {

// A text style of the theme: family, size and line height in logical pixels, weight on the
// 100..900 scale, letter spacing in logical pixels. Fields left empty inherit from the context.
struct AppTextStyle {
    std::optional<QString> fontFamily;
    double fontSize = 14;
    int fontWeight = 400;
    std::optional<double> letterSpacing;
    // Line height as a multiple of the font size.
    std::optional<double> height;
    std::optional<QColor> color;

    AppTextStyle withColor(const QColor &value) const;

    // The Qt font for this style; `fallbackFamily` stands in when the style names none.
    QFont toFont(const QString &fallbackFamily = QString()) const;
    // Line box height in logical pixels (the font size when no line height is set).
    double lineHeightPixels() const { return fontSize * height.value_or(1.0); }

    // Sizes, spacing and colour blend; family and the other discrete fields switch halfway.
    static AppTextStyle lerp(const AppTextStyle &a, const AppTextStyle &b, double t);

    bool operator==(const AppTextStyle &) const = default;
};

} // namespace qev
