/*
 * Fills a layer with one swappable child, stretched by a zero-margin layout.
 */
#include "app/desktop_window_layers.h"

#include <QVBoxLayout>

namespace qev {

ChildLayer::ChildLayer(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void ChildLayer::setChild(QWidget *child) {
    if (child == m_child) return;
    if (m_child) {
        layout()->removeWidget(m_child);
        m_child->hide();
        // Leaving the layout keeps the layer as parent, and its destructor would then delete the
        // replaced child.
        m_child->setParent(nullptr);
    }
    m_child = child;
    if (child) {
        layout()->addWidget(child);
        child->show();
    }
}

} // namespace qev
