#pragma once

#include "common_widgets/width_class.h"

#include <cmath>

class QWidget;

namespace qev {

// The width classes every settings wrapper, frame and screen picks its form by: the app's own,
// mobile < tablet < desktop in this order.
using SettingsDeviceType = WidthClass;

struct SettingsViewport {
    // The class of the window `context` is shown in.
    static SettingsDeviceType of(const QWidget *context) { return widthClassOf(context); }
    // Desktop from 1200 logical pixels, tablet from 768, mobile below (and for a width that is no
    // number).
    static SettingsDeviceType forWidth(double logicalWidth) {
        if (std::isnan(logicalWidth)) return SettingsDeviceType::mobile;
        if (logicalWidth >= kDesktopMinWidth) return SettingsDeviceType::desktop;
        if (logicalWidth >= kTabletMinWidth) return SettingsDeviceType::tablet;
        return SettingsDeviceType::mobile;
    }
};

} // namespace qev
