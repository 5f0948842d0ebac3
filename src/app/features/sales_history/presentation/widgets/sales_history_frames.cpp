#include "features/sales_history/presentation/widgets/sales_history_frames.h"

#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/box_decoration_painter.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qev::saleshistory {

SalesHistoryDeviceType SalesHistoryViewport::fromWidthClass(WidthClass widthClass) {
    switch (widthClass) {
    case WidthClass::desktop: return SalesHistoryDeviceType::desktop;
    case WidthClass::tablet: return SalesHistoryDeviceType::tablet;
    case WidthClass::mobile: break;
    }
    return SalesHistoryDeviceType::mobile;
}

SalesHistoryDeviceType SalesHistoryViewport::of(const QWidget *context) {
    return fromWidthClass(widthClassOf(context));
}

SalesHistoryPageFrame::SalesHistoryPageFrame(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child) {
    setObjectName(QStringLiteral("salesHistoryPageFrame"));
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->addWidget(child, 1);
    setDeviceType(SalesHistoryDeviceType::mobile);
}

void SalesHistoryPageFrame::setBackground(const QColor &background) {
    m_background = background;
    update();
}

void SalesHistoryPageFrame::setDeviceType(SalesHistoryDeviceType type) {
    m_type = type;
    int margin = 0;
    int maxWidth = QWIDGETSIZE_MAX;
    switch (type) {
    case SalesHistoryDeviceType::desktop:
        margin = 28;
        maxWidth = 1240;
        break;
    case SalesHistoryDeviceType::tablet:
        margin = 20;
        maxWidth = 980;
        break;
    case SalesHistoryDeviceType::mobile: break;
    }
    // The surface draws its shadow in a band of its own: its card edge stays at the margin.
    const int room = type == SalesHistoryDeviceType::mobile ? 0 : kShadowRoom;
    m_layout->setContentsMargins(margin - room, 0, margin - room, 0);
    m_child->setMaximumWidth(maxWidth == QWIDGETSIZE_MAX ? maxWidth : maxWidth + 2 * room);
    m_layout->setAlignment(m_child, Qt::AlignHCenter);
    update();
}

void SalesHistoryPageFrame::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

SalesHistoryContentSurface::SalesHistoryContentSurface(QWidget *child, QWidget *parent)
    : Refreshable<QWidget>(parent), m_child(child) {
    setObjectName(QStringLiteral("salesHistoryContentSurface"));
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->addWidget(child);
    setDeviceType(SalesHistoryDeviceType::mobile);
}

double SalesHistoryContentSurface::cornerRadius() const {
    switch (m_type) {
    case SalesHistoryDeviceType::desktop: return 28;
    case SalesHistoryDeviceType::tablet: return 24;
    case SalesHistoryDeviceType::mobile: break;
    }
    return 0;
}

void SalesHistoryContentSurface::setDeviceType(SalesHistoryDeviceType type) {
    m_type = type;
    const int room = type == SalesHistoryDeviceType::mobile ? 0 : SalesHistoryPageFrame::kShadowRoom;
    int top = 0;
    int bottom = 0;
    if (type == SalesHistoryDeviceType::desktop) {
        top = 24;
        bottom = 28;
    } else if (type == SalesHistoryDeviceType::tablet) {
        top = 16;
        bottom = 20;
    }
    m_layout->setContentsMargins(room, room + top, room, room + bottom);
    update();
}

void SalesHistoryContentSurface::applyTheme() { update(); }

void SalesHistoryContentSurface::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppThemeData theme(this);
    const bool mobile = m_type == SalesHistoryDeviceType::mobile;
    const int room = mobile ? 0 : SalesHistoryPageFrame::kShadowRoom;
    AppBoxDecoration card;
    card.color = theme.colors().surface;
    card.borderRadius = AppBorderRadius::circular(cornerRadius());
    if (!mobile) card.boxShadow = theme.elevation().level3Shadow();
    paintBoxDecoration(p, QRectF(rect()).adjusted(room, room, -room, -room), card);
}

} // namespace qev::saleshistory
