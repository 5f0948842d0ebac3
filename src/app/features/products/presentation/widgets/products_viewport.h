#pragma once

#include "common_widgets/width_class.h"

#include <QColor>

class QWidget;

namespace qev {

// The width class of the catalog section: the application's own (desktop from 1200 logical
// pixels, tablet from 768, mobile below).
using ProductsDeviceType = WidthClass;

struct ProductsViewport {
    // The class of the window that `context` is shown in; every catalog screen picks its layout by it.
    static ProductsDeviceType of(const QWidget *context) { return widthClassOf(context); }
};

// The light grey every catalog page stands on.
inline QColor productsPageBackground() { return QColor::fromRgba(0xFFF2F2F7); }
// The blue of the catalog's icon controls (the mobile add control, the add options).
inline QColor productsAccentBlue() { return QColor::fromRgba(0xFF007AFF); }

} // namespace qev
