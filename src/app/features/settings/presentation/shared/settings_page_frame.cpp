/*
 * Caps the content of a settings page at a width that depends on the window's width class and
 * paints the background behind it. The cap is worked out in the constructor and again on every
 * resize and show, while applyTheme only fetches the theme's background and asks for a repaint.
 */
#include "features/settings/presentation/shared/settings_page_frame.h"

#include "core/theme/qt/app_theme_data.h"
#include "features/settings/presentation/shared/settings_viewport.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace qev {

SettingsPageFrame::SettingsPageFrame(QWidget *child, std::optional<QColor> backgroundColor, QWidget *parent)
    : Refreshable<QWidget>(parent), m_child(child), m_backgroundColor(std::move(backgroundColor)) {
    setObjectName(QStringLiteral("settingsPageFrame"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The child takes the width up to its maximum; what is left goes to both sides alike.
    row->addStretch(0);
    row->addWidget(child, 1);
    row->addStretch(0);
    follow();
    applyTheme();
}

QColor SettingsPageFrame::backgroundColor() const { return m_backgroundColor.value_or(m_themeBackground); }

// In a desktop frame 1400 wide the child gets 1180 and 110 stays free on each side; in one 1000
// wide it gets all 1000.
void SettingsPageFrame::follow() {
    switch (SettingsViewport::of(this)) {
    case SettingsDeviceType::desktop: m_child->setMaximumWidth(kDesktopMaxWidth); break;
    case SettingsDeviceType::tablet: m_child->setMaximumWidth(kTabletMaxWidth); break;
    // Qt's default maximum, so a change to mobile lifts an earlier cap.
    case SettingsDeviceType::mobile: m_child->setMaximumWidth(QWIDGETSIZE_MAX); break;
    }
}

void SettingsPageFrame::applyTheme() {
    m_themeBackground = AppThemeData(this).colors().background;
    update();
}

bool SettingsPageFrame::event(QEvent *event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) follow();
    return Refreshable<QWidget>::event(event);
}

void SettingsPageFrame::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), backgroundColor()); }

} // namespace qev
