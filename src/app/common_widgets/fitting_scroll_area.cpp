/*
 * Reports the content's full height plus the frame as its preferred height, and asks the parent
 * layout to measure again when the content's layout changes.
 */
#include "common_widgets/fitting_scroll_area.h"

#include <QEvent>

namespace qev {

QSize FittingScrollArea::sizeHint() const {
    const QSize base = QScrollArea::sizeHint();
    if (!widget()) return base;
    return {base.width(), widget()->sizeHint().height() + 2 * frameWidth()};
}

bool FittingScrollArea::eventFilter(QObject *watched, QEvent *event) {
    // QScrollArea installs itself as the event filter of its widget, so the content's layout
    // requests arrive here.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace qev
