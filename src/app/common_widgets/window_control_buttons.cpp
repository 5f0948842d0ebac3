/*
 * Draws and runs the close, minimise and maximise circles as child buttons of one fixed-size group
 * widget. The group places them, tracks whether the pointer is over it and repaints them when that
 * changes, since each circle reads the group's hover state while painting. A click goes through
 * `activate` to the window manager, which is set from outside or made on first use. Close and
 * minimise are plain calls; maximise is a coroutine that first asks for the window's state, so the
 * group or the manager may be gone when it resumes.
 */
#include "common_widgets/window_control_buttons.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/drawn_icon.h"
#include "core/platform/qt_window_manager.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "localization/texts/layout_texts.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>

namespace qev {

namespace {

// Equal to kSlack, so the enlarged hit areas of the outer circles end exactly at the widget's
// edge; a larger slack alone would get them clipped.
constexpr int kMargin = 3;
// A little slack around each circle: they are small targets.
constexpr int kSlack = 3;

using Button = WindowControlButtons::Button;

struct Face {
    const char *objectName;
    QColor color;
    DrawnIcon symbol;
    LocalizedText name;
};

Face faceOf(Button button) {
    switch (button) {
    case Button::close:
        return {"windowCloseButton", QColor::fromRgba(0xFFED6A5E), DrawnIcon::close, texts::layout::kWindowClose};
    case Button::minimize:
        return {"windowMinimizeButton", QColor::fromRgba(0xFFF4BF4F), DrawnIcon::minus, texts::layout::kWindowMinimize};
    case Button::maximize: break;
    }
    return {"windowMaximizeButton", QColor::fromRgba(0xFF61C554), DrawnIcon::square, texts::layout::kWindowMaximize};
}

// One circle. It shows its symbol while the pointer is over the group or it has the keyboard
// focus, and a ring while it has the focus.
class CircleButton final : public QAbstractButton {
public:
    CircleButton(Button button, WindowControlButtons *group) : QAbstractButton(group), m_face(faceOf(button)) {
        setObjectName(QString::fromLatin1(m_face.objectName));
        // Tab reaches it; a click does not take the focus from the field being typed in.
        setFocusPolicy(Qt::TabFocus);
        pressOnEnter(this);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        // The cast relies on the constructor having made the group the parent, so a circle must
        // not be given another parent.
        const auto *group = static_cast<const WindowControlButtons *>(parentWidget());
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // At 18 pixels square the button leaves a 12 pixel circle. The focus ring lies 2 pixels
        // outside it with a 1.5 pixel pen, so it reaches 2.75 pixels out and stays within the
        // slack of 3.
        const QRectF circle = QRectF(rect()).adjusted(kSlack, kSlack, -kSlack, -kSlack);
        p.setPen(Qt::NoPen);
        p.setBrush(m_face.color);
        p.drawEllipse(circle);
        if (hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle.adjusted(-2, -2, 2, 2));
        }
        if (!group->isHovered() && !hasFocus()) return;
        QColor symbol(Qt::black);
        symbol.setAlphaF(0.7);
        paintDrawnIcon(p, m_face.symbol, circle.adjusted(2, 2, -2, -2), symbol);
    }

private:
    Face m_face;
};

} // namespace

WindowControlButtons::WindowControlButtons(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("windowControlButtons"));
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // m_buttons has no initial values: all three must be set before `retranslate` below looks them
    // up.
    for (Button which : {Button::close, Button::minimize, Button::maximize}) {
        auto *circle = new CircleButton(which, this);
        m_buttons[static_cast<int>(which)] = circle;
        connect(circle, &QAbstractButton::clicked, this, [this, which] { activate(which); });
    }
    resize(sizeHint());
    retranslate();
}

void WindowControlButtons::setWindowManager(WindowManager *windowManager) { m_windowManager = windowManager; }

// A manager that was set and has since been destroyed reads as null through the QPointer, so it
// too is replaced by a default one.
WindowManager *WindowControlButtons::windowManager() {
    // Made on first use: the window is known only once the buttons sit in it.
    if (!m_windowManager) m_windowManager = new QtWindowManager(window(), this);
    return m_windowManager;
}

QSize WindowControlButtons::sizeHint() const {
    return {3 * kDiameter + 2 * kSpacing + 2 * kMargin, kDiameter + 2 * kMargin};
}

// The enum values are the positions from the left: at the hinted size of 58 by 18, close starts at
// x 3, minimise at 23 and maximise at 43, all at y 3.
QRect WindowControlButtons::buttonRect(Button button) const {
    const int index = static_cast<int>(button);
    const int top = (height() - kDiameter) / 2;
    return {kMargin + index * (kDiameter + kSpacing), top, kDiameter, kDiameter};
}

QAbstractButton *WindowControlButtons::button(Button button) const { return m_buttons[static_cast<int>(button)]; }

void WindowControlButtons::retranslate() {
    for (Button which : {Button::close, Button::minimize, Button::maximize})
        button(which)->setAccessibleName(localizedText(this, faceOf(which).name));
}

void WindowControlButtons::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    // With the slack the buttons cover x 0 to 18, 20 to 38 and 40 to 58. They stay apart only
    // while the spacing is at least twice the slack.
    for (Button which : {Button::close, Button::minimize, Button::maximize})
        button(which)->setGeometry(buttonRect(which).adjusted(-kSlack, -kSlack, kSlack, kSlack));
}

void WindowControlButtons::setHovered(bool hovered) {
    m_hovered = hovered;
    for (QAbstractButton *circle : m_buttons) circle->update();
}

void WindowControlButtons::enterEvent(QEnterEvent *event) {
    setHovered(true);
    Refreshable<QWidget>::enterEvent(event);
}

// Qt sends a parent no leave event when the pointer moves onto its child, so the symbols stay
// visible while it crosses the circles.
void WindowControlButtons::leaveEvent(QEvent *event) {
    setHovered(false);
    Refreshable<QWidget>::leaveEvent(event);
}

void WindowControlButtons::mousePressEvent(QMouseEvent *event) {
    // Presses between the circles belong to the buttons too, not to the title bar's drag area.
    event->accept();
}

void WindowControlButtons::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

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
    // Held weakly because the manager can be destroyed during the wait below; it is checked again
    // before use, and if it is gone the coroutine ends without the signal.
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
    // Also reached after a caught failure. The guard comes first because emitting touches this
    // widget, which may have been deleted during the wait.
    if (alive) Q_EMIT maximizeToggled();
}

} // namespace qev
