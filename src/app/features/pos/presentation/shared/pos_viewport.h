#pragma once

class QWidget;

namespace qev {

// Width classes of the sale screen, narrowest first.
enum class PosDeviceType { mobile, tablet, desktop };

class PosViewport {
public:
    static constexpr int desktopMinWidth = 1200;
    static constexpr int tabletMinWidth = 768;

    // The width class of the window that holds `widget` (its logical width).
    static PosDeviceType of(const QWidget *widget);
    static PosDeviceType forWidth(int logicalWidth);
};

} // namespace qev
