#include "common_widgets/width_class.h"

#include <QWidget>

namespace qev {

WidthClass widthClassOf(const QWidget *widget) { return widthClassFor(widget->window()->width()); }

const char *widthClassName(WidthClass widthClass) {
    switch (widthClass) {
    case WidthClass::mobile: return "mobile";
    case WidthClass::tablet: return "tablet";
    case WidthClass::desktop: return "desktop";
    }
    return "mobile";
}

} // namespace qev
