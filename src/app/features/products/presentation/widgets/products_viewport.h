#pragma once

#include "common_widgets/width_class.h"
#include "core/theme/qt/app_theme_data.h"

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

// What every catalog page stands on: the theme's page background.
inline QColor productsPageBackground(const QWidget *context) {
    return AppThemeData(context).colors().scaffoldBackground;
}
// The colour of the catalog's icon controls (the mobile add control, the add options): the
// theme's primary colour.
inline QColor productsAccentBlue(const QWidget *context) { return AppThemeData(context).colors().primary; }

} // namespace qev
