#include "common_widgets/window_control_buttons.h"

#include "common_widgets/drawn_icon.h"
#include "core/platform/qt_window_manager.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"

#include <QMouseEvent>
#include <QPainter>

namespace qev {

namespace {
const QColor kClose = QColor::fromRgba(0xFFED6A5E);
const QColor kMinimize = QColor::fromRgba(0xFFF4BF4F);
const QColor kMaximize = QColor::fromRgba(0xFF61C554);
constexpr int kMargin = 2;
} // namespace

WindowControlButtons::WindowControlButtons(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("windowControlButtons"));
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WindowControlButtons::setWindowManager(WindowManager *windowManager) { m_windowManager = windowManager; }

WindowManager *WindowControlButtons::windowManager() {
    // Made on first use: the window is known only once the buttons sit in it.
    if (!m_windowManager) m_windowManager = new QtWindowManager(window(), this);
    return m_windowManager;
}

QSize WindowControlButtons::sizeHint() const {
    return {3 * kDiameter + 2 * kSpacing + 2 * kMargin, kDiameter + 2 * kMargin};
}

QRect WindowControlButtons::buttonRect(Button button) const {
    const int index = static_cast<int>(button);
    const int top = (height() - kDiameter) / 2;
    return {kMargin + index * (kDiameter + kSpacing), top, kDiameter, kDiameter};
}

std::optional<WindowControlButtons::Button> WindowControlButtons::buttonAt(const QPoint &point) const {
    for (Button button : {Button::close, Button::minimize, Button::maximize}) {
        // A little slack around each circle: they are small targets.
        if (buttonRect(button).adjusted(-3, -3, 3, 3).contains(point)) return button;
    }
    return std::nullopt;
}

void WindowControlButtons::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void WindowControlButtons::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void WindowControlButtons::mousePressEvent(QMouseEvent *event) {
    // Presses between the circles belong to the buttons too, not to the title bar's drag area.
    event->accept();
    if (event->button() == Qt::LeftButton) m_pressed = buttonAt(event->position().toPoint());
}

void WindowControlButtons::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    const std::optional<Button> pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed) return;
    if (buttonAt(event->position().toPoint()) == pressed) activate(*pressed);
}

void WindowControlButtons::activate(Button button) {
    WindowManager *manager = windowManager();
    if (!manager) return;
    switch (button) {
    case Button::close: manager->close(); break;
    case Button::minimize: manager->minimize(); break;
    case Button::maximize: startDetached(toggleMaximized(), QStringLiteral("Window maximise")); break;
    }
}

QCoro::Task<void> WindowControlButtons::toggleMaximized() {
    const LifetimeGuard alive(this);
    QPointer<WindowManager> manager = windowManager();
    try {
        const bool maximized = co_await manager->isMaximized();
        if (!manager) co_return;
        if (maximized) {
            manager->unmaximize();
        } else {
            manager->maximize();
        }
    } catch (...) {
        // A window that cannot say or do it stays as it is; nothing to tell the user.
    }
    if (alive) Q_EMIT maximizeToggled();
}

void WindowControlButtons::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const std::pair<Button, QColor> circles[] = {
        {Button::close, kClose}, {Button::minimize, kMinimize}, {Button::maximize, kMaximize}};
    QColor symbol(Qt::black);
    symbol.setAlphaF(0.7);
    for (const auto &[button, color] : circles) {
        const QRectF circle = buttonRect(button);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(circle);
        if (!m_hovered) continue;
        const DrawnIcon icon = button == Button::close      ? DrawnIcon::close
                               : button == Button::minimize ? DrawnIcon::minus
                                                            : DrawnIcon::square;
        paintDrawnIcon(p, icon, circle.adjusted(2, 2, -2, -2), symbol);
    }
}

} // namespace qev
