#include "common_widgets/width_class.h"

#include <QWidget>
#include <QWindow>

namespace qev {

WidthClass widthClassOf(const QWidget *widget) {
    const QWidget *window = widget->window();
    // The window system may have given the window its new size already (a maximise, a resize
    // from the host) while the widget learns of it only a turn of the event loop later: going by
    // the platform window's size builds the form the first frame shows once, not twice.
    if (const QWindow *handle = window->windowHandle(); handle && handle->handle())
        return widthClassFor(handle->width());
    return widthClassFor(window->width());
}

const char *widthClassName(WidthClass widthClass) {
    switch (widthClass) {
    case WidthClass::mobile: return "mobile";
    case WidthClass::tablet: return "tablet";
    case WidthClass::desktop: return "desktop";
    }
    return "mobile";
}

} // namespace qev
