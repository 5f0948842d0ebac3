/*
 * Centres one child under a width limit and fills the space around it with a background colour.
 * follow() derives the limit and the side margins from the width class, in the constructor and
 * again at each resize or show. applyTheme() stores the theme's colour, which background() falls
 * back on when none was given.
 */
#include "common_widgets/catalog_page_frame.h"

#include "common_widgets/width_class.h"
#include "core/theme/qt/app_theme_data.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace qev {

CatalogPageFrame::CatalogPageFrame(QWidget *child, std::optional<QColor> background, QWidget *parent)
    : Refreshable<QWidget>(parent), m_child(child), m_background(std::move(background)) {
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(0);
    // The child takes the width up to its maximum; what is left goes to both sides alike.
    m_layout->addStretch(0);
    m_layout->addWidget(child, 1);
    m_layout->addStretch(0);
    follow();
    // A virtual call in a constructor does not reach a subclass's override; the qualified name
    // makes that plain.
    CatalogPageFrame::applyTheme();
}

QColor CatalogPageFrame::background() const { return m_background.value_or(m_themeBackground); }

void CatalogPageFrame::applyTheme() {
    m_themeBackground = AppThemeData(this).colors().scaffoldBackground;
    update();
}

void CatalogPageFrame::follow() {
    // Mobile keeps these values. QWIDGETSIZE_MAX is Qt's "no maximum", so it also lifts a limit
    // set while the window was wider.
    int maxWidth = QWIDGETSIZE_MAX;
    int padding = 0;
    switch (widthClassOf(this)) {
    case WidthClass::desktop:
        maxWidth = kDesktopMaxWidth;
        padding = 28;
        break;
    case WidthClass::tablet:
        maxWidth = kTabletMaxWidth;
        padding = 20;
        break;
    case WidthClass::mobile: break;
    }
    m_layout->setContentsMargins(padding, 0, padding, 0);
    m_child->setMaximumWidth(maxWidth);
}

bool CatalogPageFrame::event(QEvent *event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) follow();
    return Refreshable<QWidget>::event(event);
}

void CatalogPageFrame::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), background()); }

} // namespace qev
