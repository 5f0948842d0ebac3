#pragma once

class QWidget;

namespace qev {

// How wide the window is: every screen picks its form by this.
enum class WidthClass { mobile, tablet, desktop };

inline constexpr int kTabletMinWidth = 768;
inline constexpr int kDesktopMinWidth = 1200;

// Desktop from 1200 logical pixels, tablet from 768, mobile below.
constexpr WidthClass widthClassFor(int logicalWidth) {
    if (logicalWidth >= kDesktopMinWidth) return WidthClass::desktop;
    if (logicalWidth >= kTabletMinWidth) return WidthClass::tablet;
    return WidthClass::mobile;
}

// The class of the window that `widget` is shown in.
WidthClass widthClassOf(const QWidget *widget);

const char *widthClassName(WidthClass widthClass);

} // namespace qev
