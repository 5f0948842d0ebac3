/*
 * Runs a window's messages through a queue and one current slot: an empty m_current means the bar
 * is free. present() queues, and showNext() moves the front message into the slot, fills the
 * widgets, places the bar and arranges its time. The timer, the action button, hideCurrent(),
 * withdraw() and clear() all end a message through close(), which empties the slot and calls
 * showNext() again. The bar hides itself once the queue is empty.
 */
#include "common_widgets/snack_bar.h"
#include "common_widgets/layout_intent.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/modal_overlay.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/status_icon.h"
#include "common_widgets/width_class.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace qev {

namespace {
constexpr int kMargin = 16;
constexpr int kMaxWidth = 600;
constexpr int kMinWidth = 344;
} // namespace

// Deep enough that the white text on them reads (at least 4.5:1).
QColor snackBarColor(SnackBarKind kind) {
    // Plain leaves the switch for the neutral grey at the end.
    switch (kind) {
    case SnackBarKind::failure: return QColor(0xD32F2F);
    case SnackBarKind::success: return QColor(0x2E7D32);
    case SnackBarKind::warning: return QColor(0xB35400);
    case SnackBarKind::plain: break;
    }
    return QColor(0x323232);
}

// Only direct children are searched, because the host is created as a direct child of the window.
// That parent also owns it, so callers never delete it. `context` must not be null.
SnackBarHost *SnackBarHost::of(QWidget *context) {
    QWidget *window = context->window();
    for (QObject *child : window->children()) {
        if (auto *host = qobject_cast<SnackBarHost *>(child)) return host;
    }
    return new SnackBarHost(window);
}

SnackBarHost::SnackBarHost(QWidget *window) : Refreshable<QFrame>(window) {
    setObjectName(QStringLiteral("snackBar"));
    // Screen readers announce a message as it comes up, and find it in the window while it shows.
    setAccessibleRole(this, QAccessible::AlertMessage);
    layoutintent::markOverlay(this);
    setAttribute(Qt::WA_StyledBackground);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(16, 12, 8, 12);
    m_layout->setSpacing(12);
    m_icon = new StatusIcon(StatusIcon::Kind::info, 20, this);
    m_spinner = new ProgressSpinner(18, this);
    m_spinner->setColor(Qt::white);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("snackBarText"));
    m_text->setWordWrap(true);
    // Markup in a message appears as typed and is not interpreted.
    m_text->setTextFormat(Qt::PlainText);
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("snackBarAction"));
    m_action->setFlat(true);
    m_action->setCursor(Qt::PointingHandCursor);
    m_layout->addWidget(m_icon);
    m_layout->addWidget(m_spinner);
    m_layout->addWidget(m_text, 1);
    m_layout->addWidget(m_action);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("snackBarTimer"));
    m_timer->setSingleShot(true);
    // A message's time is a promise (an outcome stays at least that long): never a little early.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &SnackBarHost::close);
    connect(m_action, &QPushButton::clicked, this, [this] {
        // Copied before close(), which destroys the current message and its callback with it. The
        // callback runs last, so a message it presents queues behind one that close() has just
        // brought up.
        auto onAction = m_current ? m_current->onAction : std::function<void()>();
        close();
        if (onAction) onAction();
    });
    // The bar is in no layout of the window, so it has to watch the window's resizes to keep its
    // place.
    window->installEventFilter(this);
    hide();
}

void SnackBarHost::present(SnackBarOptions options) {
    m_queue.push_back(std::move(options));
    if (!m_current) showNext();
}

void SnackBarHost::hideCurrent() {
    if (m_current && m_current->holds) return;
    close();
}

// The one way a message ends. The timer and the paint flag are reset first, or the old message's
// time could cut the next one short. The text is copied because the signal needs it after the slot
// is emptied.
void SnackBarHost::close() {
    m_timer->stop();
    m_timerOnPaint = false;
    if (m_current) {
        const QString text = m_current->text;
        m_current.reset();
        Q_EMIT messageHidden(text);
    }
    showNext();
}

void SnackBarHost::withdraw(const QString &text) {
    // The queue is cleaned before the close: with "A" on screen and "A", "B" waiting, closing
    // first would bring up the second "A". Every queued copy goes, without a messageHidden, and a
    // message that holds is taken off too.
    std::erase_if(m_queue, [&text](const SnackBarOptions &queued) { return queued.text == text; });
    if (m_current && m_current->text == text) close();
}

void SnackBarHost::clear() {
    // Emptied first, so that close() finds nothing to show next and hides the bar. This ends a
    // message that holds as well.
    m_queue.clear();
    close();
}

void SnackBarHost::showNext() {
    if (m_queue.empty()) {
        hide();
        setAccessibleName(QString());
        return;
    }
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    const SnackBarOptions &o = *m_current;
    const QColor background = o.background.value_or(snackBarColor(o.kind));
    setStyleSheet(QStringLiteral("#snackBar { background: %1; border-radius: 6px; }"
                                 "#snackBar QLabel { color: white; font-size: 14px; }"
                                 "#snackBar QPushButton { color: white; font-weight: 600; border: none;"
                                 " padding: 6px 10px; background: transparent; }")
                      .arg(background.name()));
    // The button has 10 px of side padding of its own, so the bar's right margin is smaller when
    // there is one.
    m_layout->setContentsMargins(16, 12, o.actionLabel.isEmpty() ? 16 : 8, 12);
    m_text->setText(o.text);
    m_icon->setVisible(o.icon == SnackBarIcon::error || o.icon == SnackBarIcon::check || o.icon == SnackBarIcon::info);
    if (o.icon == SnackBarIcon::error) m_icon->setKind(StatusIcon::Kind::error);
    if (o.icon == SnackBarIcon::check) m_icon->setKind(StatusIcon::Kind::check);
    if (o.icon == SnackBarIcon::info) m_icon->setKind(StatusIcon::Kind::info);
    m_spinner->setVisible(o.icon == SnackBarIcon::progress);
    m_action->setVisible(!o.actionLabel.isEmpty());
    m_action->setText(o.actionLabel);
    setAccessibleName(o.text);
    // Measures the bar, so it comes after the style, margins, text and visible parts are set.
    place();
    show();
    raise();
    announceAlert(this);
    // The message's time runs from the first frame that shows it: a busy window may paint it a
    // good part of a second after this. A window that is not on screen paints nothing; there the
    // time runs from now.
    m_timerOnPaint = window()->isVisible();
    if (!m_timerOnPaint) m_timer->start(o.duration);
    Q_EMIT messageShown(o.text);
}

void SnackBarHost::paintEvent(QPaintEvent *event) {
    Refreshable<QFrame>::paintEvent(event);
    if (m_timerOnPaint && m_current) {
        // Cleared before the start, so later repaints of the same message do not begin its time
        // again.
        m_timerOnPaint = false;
        m_timer->start(m_current->duration);
    }
}

void SnackBarHost::place() {
    QWidget *window = parentWidget();
    if (!window) return;
    const int available = window->width() - 2 * kMargin;
    int width = available;
    if (widthClassOf(window) != WidthClass::mobile) {
        // As wide as the text on one line needs, within bounds; longer texts wrap.
        m_text->setWordWrap(false);
        // Measured with wrapping off, as a wrapping label's size hint may already be broken over
        // several lines.
        const int oneLine = sizeHint().width();
        m_text->setWordWrap(true);
        // In a window 1000 wide, a one-line width of 200 becomes 344, 450 stays and 900 becomes
        // 600. The outer qMin wins over the minimum: a window 350 wide gives 318.
        width = qMin(qBound(kMinWidth, oneLine, kMaxWidth), available);
    }
    // Wrapped text gets taller as the bar gets narrower, so the height is asked for the width just
    // chosen.
    const int height = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    // Over an open bottom sheet the message sits above the sheet, so it hides none of its controls.
    int bottom = window->height() - kMargin;
    for (QObject *child : window->children()) {
        auto *overlay = qobject_cast<ModalOverlay *>(child);
        if (overlay && overlay->isVisible() && overlay->objectName() == QLatin1String("bottomSheetOverlay"))
            bottom = qMin(bottom, overlay->panel()->geometry().top() - kMargin);
    }
    // Centred across the window. A message taller than the room above `bottom` starts at the top
    // edge and runs further down instead.
    setGeometry((window->width() - width) / 2, qMax(0, bottom - height), width, height);
}

void SnackBarHost::reposition() {
    if (!m_current) return;
    place();
    raise();
}

bool SnackBarHost::eventFilter(QObject *watched, QEvent *event) {
    // Only observed: the window still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_current) place();
    return Refreshable<QFrame>::eventFilter(watched, event);
}

void showSnackBar(QWidget *context, const QString &text, SnackBarKind kind) {
    SnackBarOptions options;
    options.text = text;
    options.kind = kind;
    showSnackBar(context, std::move(options));
}

void showSnackBar(QWidget *context, SnackBarOptions options) { SnackBarHost::of(context)->present(std::move(options)); }

// Goes through of() like the others, so a window without a bar gets a hidden one here.
void hideCurrentSnackBar(QWidget *context) { SnackBarHost::of(context)->hideCurrent(); }

} // namespace qev
