/*
 * Maps a window's width class to a form of the sign-in page, starting from a widget or a plain
 * width.
 */
#include "features/authentication/presentation/authentication_viewport.h"

#include "common_widgets/width_class.h"

#include <QWidget>

namespace qev {

AuthenticationDeviceType AuthenticationViewport::forWidth(int logicalWidth) {
    switch (widthClassFor(logicalWidth)) {
    case WidthClass::desktop: return AuthenticationDeviceType::desktop;
    case WidthClass::tablet: return AuthenticationDeviceType::tablet;
    case WidthClass::mobile: break;
    }
    return AuthenticationDeviceType::mobile;
}

AuthenticationDeviceType AuthenticationViewport::of(const QWidget *context) {
    // The top-level window's width counts, so a narrow child in a desktop-wide window still gets
    // the desktop form.
    return forWidth(context->window()->width());
}

} // namespace qev
