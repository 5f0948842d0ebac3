/*
 * Paints the theme's scaffold background over the whole widget and keeps one child centred on it.
 * Setting a new child and resizing both run place(), which takes its width limits from the device
 * type; a theme change only repaints, since the colour is read anew at each paint.
 */
#include "features/authentication/presentation/widgets/login_page_frame.h"

#include "core/theme/qt/app_theme_data.h"
#include "features/authentication/presentation/authentication_viewport.h"

#include <QPainter>

namespace qev {

LoginPageFrame::LoginPageFrame(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("loginPageFrame"));
    applyTheme();
}

void LoginPageFrame::setChild(QWidget *child) {
    if (child == m_child) return;
    m_child = child;
    if (child) {
        if (child->parentWidget() != this) child->setParent(this);
        child->show();
    }
    place();
}

void LoginPageFrame::applyTheme() { update(); }

void LoginPageFrame::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

void LoginPageFrame::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), AppThemeData(this).colors().scaffoldBackground);
}

void LoginPageFrame::place() {
    if (!m_child) return;
    int maxWidth = width();
    int padding = 0;
    switch (AuthenticationViewport::of(this)) {
    case AuthenticationDeviceType::desktop:
        maxWidth = 1360;
        padding = 32;
        break;
    case AuthenticationDeviceType::tablet:
        maxWidth = 920;
        padding = 24;
        break;
    case AuthenticationDeviceType::mobile: break;
    }
    const int outer = qMin(width(), maxWidth);
    // A tablet 1000 wide gives outer 920, inner 872 and x 64. In a window narrower than both
    // paddings the width stops at 0 instead of going negative.
    const int inner = qMax(0, outer - 2 * padding);
    m_child->setGeometry((width() - inner) / 2, 0, inner, height());
}

} // namespace qev
