/*
 * Lays out and paints the hub's page with two widgets, next to small builders for failure rows and
 * dividers. The frame works out its child's place by hand, without a layout, and the surface
 * paints a card behind its own child. Neither passes its device type on, so each has to be told of
 * a change. They share the shadow band: the surface insets its card by kShadowRoom and the frame
 * widens its child's place by the same amount, so the two have to change together.
 */
#include "features/sales_history/presentation/widgets/sales_history_frames.h"

#include "common_widgets/failure_line.h"
#include "common_widgets/load_failure_parts.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/box_decoration_painter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QVBoxLayout>

#include <cmath>

namespace qev::saleshistory {

// Mobile leaves the switch for the return after it, so a value outside the three cases gives
// mobile too.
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

// No layout manages the child, so m_child has to be set before setDeviceType, which places it at
// once.
SalesHistoryPageFrame::SalesHistoryPageFrame(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child) {
    setObjectName(QStringLiteral("salesHistoryPageFrame"));
    child->setParent(this);
    setDeviceType(SalesHistoryDeviceType::mobile);
}

void SalesHistoryPageFrame::setBackground(const QColor &background) {
    m_background = background;
    update();
}

int SalesHistoryPageFrame::sideMargin() const {
    switch (m_type) {
    case SalesHistoryDeviceType::desktop: return 28;
    case SalesHistoryDeviceType::tablet: return 20;
    case SalesHistoryDeviceType::mobile: break;
    }
    return 0;
}

// QWIDGETSIZE_MAX means no limit; placeChild tests for it before adding the shadow band to the
// limit.
int SalesHistoryPageFrame::maximumContentWidth() const {
    switch (m_type) {
    case SalesHistoryDeviceType::desktop: return 1240;
    case SalesHistoryDeviceType::tablet: return 980;
    case SalesHistoryDeviceType::mobile: break;
    }
    return QWIDGETSIZE_MAX;
}

// The type decides both margins and limit, so the child is placed again and updateGeometry tells
// the parent's layout that the size hints have changed.
void SalesHistoryPageFrame::setDeviceType(SalesHistoryDeviceType type) {
    m_type = type;
    placeChild();
    updateGeometry();
    update();
}

QSize SalesHistoryPageFrame::minimumSizeHint() const {
    // The child's width already contains the shadow band, so only the margin outside it is added:
    // 2 * (28 - 8) = 40 on desktop.
    const QSize inner = m_child->minimumSizeHint().expandedTo(m_child->minimumSize());
    return {inner.width() + 2 * (sideMargin() - room()), inner.height()};
}

QWidget *salesHistoryFailurePage(QLabel *message, const QString &retryName, QWidget *parent,
                                 std::function<void()> retry) {
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    // The page now owns the label, so a caller's pointer to it is good only while the page lives.
    message->setParent(page);
    column->addWidget(message);
    auto *button = new RetryButton(retryName, page);
    // With `page` as context the connection ends with the page; what `retry` captures has to live
    // as long.
    QObject::connect(button, &QPushButton::clicked, page, std::move(retry));
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

FailureLine *addSalesHistoryFailureLine(QBoxLayout *column, const QString &prefix, QWidget *parent) {
    auto *line = new FailureLine(prefix, parent);
    // An empty row takes no room, margins included.
    auto *row = new QHBoxLayout();
    row->setContentsMargins(12, 8, 12, 0);
    row->addWidget(line);
    column->addLayout(row);
    return line;
}

QSize SalesHistoryPageFrame::sizeHint() const { return minimumSizeHint().expandedTo(m_child->sizeHint()); }

// The surface draws its shadow in a band of its own, so its card edge stays at the margin.
int SalesHistoryPageFrame::room() const { return m_type == SalesHistoryDeviceType::mobile ? 0 : kShadowRoom; }

void SalesHistoryPageFrame::placeChild() {
    // For a desktop frame 1400 wide, outside is 20, available 1360 and the limit 1240 + 16 = 1256,
    // so the child starts at 72 and its card, 8 further in, at 80. At 1250 the limit does not
    // bind: the child is 1210 wide from 20 and the card starts at 28.
    const int outside = sideMargin() - room();
    const int available = std::max(0, width() - 2 * outside);
    const int maxWidth = maximumContentWidth();
    const int w = maxWidth == QWIDGETSIZE_MAX ? available : std::min(available, maxWidth + 2 * room());
    m_child->setGeometry((width() - w) / 2, 0, w, height());
}

bool SalesHistoryPageFrame::event(QEvent *event) {
    // The page asks for another size: the frame passes it on, as a layout would.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // The frame's own size may stay the same, and then no resize event would place the child.
        placeChild();
    }
    return QWidget::event(event);
}

void SalesHistoryPageFrame::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeChild();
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
    // Sets the margins of m_layout, so the layout has to exist by now.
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
    // The band lies inside the margins: on desktop they are 8 at the sides, 32 above and 36 below.
    m_layout->setContentsMargins(room, room + top, room, room + bottom);
    // Radius and shadow follow the type while the widget's size may not change, so the size test
    // in paintEvent would keep the old picture.
    m_card = QPixmap();
    update();
}

void SalesHistoryContentSurface::applyTheme() {
    m_card = QPixmap();
    update();
}

void SalesHistoryContentSurface::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    const AppThemeData theme(this);
    const bool mobile = m_type == SalesHistoryDeviceType::mobile;
    const int room = mobile ? 0 : SalesHistoryPageFrame::kShadowRoom;
    const QRect box = rect().adjusted(room, room, -room, -room);
    AppBoxDecoration card;
    card.color = theme.colors().surface;
    // A scrolled list repaints what lies under it: inside the card and clear of its rounded
    // corners an opaque card is its plain colour, so the shadow and the curves are not drawn again.
    const int corner = int(std::ceil(cornerRadius()));
    // Two overlapping bands form a cross that leaves out the four corner squares, 28 by 28 on
    // desktop; with a corner of 0 it is the whole box.
    const QRegion plain = QRegion(box.adjusted(corner, 0, -corner, 0)) | QRegion(box.adjusted(0, corner, 0, -corner));
    if (card.color.alpha() == 255 && (event->region() - plain).isEmpty()) {
        for (const QRect &r : event->region()) p.fillRect(r, card.color);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    card.borderRadius = AppBorderRadius::circular(cornerRadius());
    if (!mobile) card.boxShadow = theme.elevation().level3Shadow();
    // What lies beneath shows through a translucent card, so its inside is not one plain colour
    // and it is painted whole each time.
    if (card.color.alpha() != 255) {
        paintBoxDecoration(p, QRectF(box), card);
        return;
    }
    // The shadow's layers are each as large as the card: they are blended once into a picture
    // of the card, and a repaint takes from it only what the card's plain colour does not cover.
    const qreal ratio = devicePixelRatioF();
    // The picture is kept in device pixels, so a new screen ratio rebuilds it as a resize does:
    // 400 by 300 at 1.5 needs 600 by 450.
    if (m_card.isNull() || m_card.size() != size() * ratio) {
        m_card = QPixmap(size() * ratio);
        m_card.setDevicePixelRatio(ratio);
        // A new pixmap's content is undefined; transparent pixels let the frame's background show
        // around the corners.
        m_card.fill(Qt::transparent);
        QPainter cardPainter(&m_card);
        cardPainter.setRenderHint(QPainter::Antialiasing);
        paintBoxDecoration(cardPainter, QRectF(box), card);
    }
    p.setClipRegion(event->region() - plain);
    p.drawPixmap(0, 0, m_card);
    // The plain part lies wholly outside the clip just used, so the fills below would draw nothing
    // under it.
    p.setClipping(false);
    for (const QRect &r : event->region() & plain) p.fillRect(r, card.color);
}

QWidget *salesHistoryDivider(QWidget *parent) {
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain child widget paints no background by itself; this fills it from the palette.
    line->setAutoFillBackground(true);
    return line;
}

} // namespace qev::saleshistory
