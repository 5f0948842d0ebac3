/*
 * Sorts a logical width into mobile, tablet or desktop, testing the widest limit first: 1200 is
 * desktop, 1199 tablet, 767 mobile, and a null widget mobile.
 */
#include "features/pos/presentation/shared/pos_viewport.h"

#include <QWidget>

namespace qev {

PosDeviceType PosViewport::forWidth(int logicalWidth) {
    if (logicalWidth >= desktopMinWidth) return PosDeviceType::desktop;
    if (logicalWidth >= tabletMinWidth) return PosDeviceType::tablet;
    return PosDeviceType::mobile;
}

PosDeviceType PosViewport::of(const QWidget *widget) {
    if (!widget) return PosDeviceType::mobile;
    return forWidth(widget->window()->width());
}

} // namespace qev
