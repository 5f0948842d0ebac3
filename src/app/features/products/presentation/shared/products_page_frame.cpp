/*
 * Keeps a catalog page centred under a width limit that depends on the window's device class. The
 * constructor puts the child between two stretches, and `follow()` then sets margins and limit,
 * once at construction and again on each resize or show.
 */
#include "features/products/presentation/shared/products_page_frame.h"

#include "features/products/presentation/widgets/products_viewport.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace qev {

ProductsPageFrame::ProductsPageFrame(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child) {
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(0);
    // The child takes the width up to its maximum; what is left goes to both sides alike.
    m_layout->addStretch(0);
    // On a desktop frame 1400 wide, 1344 remain inside the margins; the child stops at 1180 and
    // each stretch gets 82.
    m_layout->addWidget(child, 1);
    m_layout->addStretch(0);
    follow();
}

void ProductsPageFrame::follow() {
    // Mobile keeps this default, which lifts a limit left by a wider class.
    int maxWidth = QWIDGETSIZE_MAX;
    int padding = 0;
    switch (ProductsViewport::of(this)) {
    case ProductsDeviceType::desktop:
        maxWidth = 1180;
        padding = 28;
        break;
    case ProductsDeviceType::tablet:
        maxWidth = 960;
        padding = 20;
        break;
    case ProductsDeviceType::mobile: break;
    }
    m_layout->setContentsMargins(padding, 0, padding, 0);
    m_child->setMaximumWidth(maxWidth);
}

bool ProductsPageFrame::event(QEvent *event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) follow();
    return QWidget::event(event);
}

void ProductsPageFrame::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), productsPageBackground(this)); }

} // namespace qev
