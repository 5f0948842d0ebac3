#include "common_widgets/pull_to_refresh.h"

#include "common_widgets/layout_intent.h"
#include "common_widgets/progress_spinner.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

namespace qev {

namespace {
constexpr int kIndicatorSize = 36;
constexpr int kIndicatorTop = 8;
} // namespace

PullToRefresh::PullToRefresh(QAbstractScrollArea *area, Reload reload, QWidget *keyScope)
    : QObject(area), m_area(area), m_reload(std::move(reload)) {
    setObjectName(QStringLiteral("pullToRefresh"));
    // The indicator sits on the area, not in the scrolled content, so it stays at the top.
    m_indicator = new QFrame(area);
    m_indicator->setObjectName(QStringLiteral("pullToRefreshIndicator"));
    m_indicator->setFixedSize(kIndicatorSize, kIndicatorSize);
    m_indicator->setStyleSheet(QStringLiteral("QFrame#pullToRefreshIndicator { background: white; border: 1px solid "
                                              "rgba(0,0,0,30); border-radius: %1px; }")
                                   .arg(kIndicatorSize / 2));
    layoutintent::markOverlay(m_indicator);
    auto *layout = new QHBoxLayout(m_indicator);
    layout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new ProgressSpinner(20, m_indicator);
    m_spinner->setColor(area->palette().color(QPalette::Highlight));
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_indicator->hide();

    m_shortcut = new QShortcut(QKeySequence(Qt::Key_F5), keyScope ? keyScope : area);
    m_shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_shortcut, &QShortcut::activated, this, [this] {
        if (m_area && m_area->isVisible()) refresh();
    });

    area->installEventFilter(this);
    watch(area->viewport());
}

void PullToRefresh::watch(QObject *object) {
    if (!object->isWidgetType() || object == m_indicator) return;
    object->installEventFilter(this);
    for (QObject *child : object->children()) watch(child);
}

bool PullToRefresh::atTop() const {
    const QScrollBar *bar = m_area->verticalScrollBar();
    return bar->value() <= bar->minimum();
}

void PullToRefresh::refresh() {
    if (m_refreshing || !m_reload) return;
    startDetached(run(), QStringLiteral("Reloading a list"));
}

QCoro::Task<void> PullToRefresh::run() {
    const LifetimeGuard alive(this);
    m_refreshing = true;
    showIndicator(0);
    Q_EMIT refreshingChanged(true);
    // The reload belongs to the list; its failures are the list's to show.
    const Reload reload = m_reload;
    co_await reload();
    if (!alive) co_return;
    m_refreshing = false;
    m_indicator->hide();
    Q_EMIT refreshingChanged(false);
}

void PullToRefresh::showIndicator(int offset) {
    m_indicatorOffset = offset;
    placeIndicator();
    m_indicator->show();
    m_indicator->raise();
}

void PullToRefresh::placeIndicator() {
    if (!m_area) return;
    m_indicator->move((m_area->width() - kIndicatorSize) / 2, kIndicatorTop + m_indicatorOffset);
}

void PullToRefresh::endPull() {
    const bool pulled = m_pulled >= kDragDistance;
    m_pressed = false;
    m_pulled = 0;
    if (pulled) refresh();
    else if (!m_refreshing) m_indicator->hide();
    if (m_refreshing) showIndicator(0);
}

bool PullToRefresh::eventFilter(QObject *watched, QEvent *event) {
    // The area's children leave while it is being destroyed, when it is no longer a scroll area:
    // the pointer is only tested then, never turned into one.
    if (m_area.isNull() || event->type() == QEvent::ChildRemoved) return false;
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Rows added later are watched too, so a drag that starts on one is seen.
        if (watched != m_area) watch(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::Resize:
        if (watched == m_area) placeIndicator();
        break;
    case QEvent::Wheel: {
        // A wheel turn reaches the viewport after the rows let it through.
        if (watched != m_area->viewport()) break;
        const int angle = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (angle <= 0 || !atTop()) {
            m_wheel = 0;
            break;
        }
        m_wheel += angle;
        if (m_wheel >= kWheelAngle) {
            m_wheel = 0;
            refresh();
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->timestamp() == m_lastTimestamp && int(event->type()) == m_lastType) break;
        m_lastTimestamp = mouse->timestamp();
        m_lastType = int(event->type());
        if (event->type() == QEvent::MouseButtonPress) {
            if (mouse->button() != Qt::LeftButton) break;
            m_pressed = true;
            m_pressAtTop = atTop();
            m_pressY = mouse->globalPosition().y();
            m_pulled = 0;
            break;
        }
        if (!m_pressed) break;
        if (event->type() == QEvent::MouseButtonRelease) {
            endPull();
            break;
        }
        const int pulled = int(mouse->globalPosition().y() - m_pressY);
        if (!m_pressAtTop || m_refreshing || pulled < QApplication::startDragDistance()) break;
        // From here on the drag is a pull: the row under the press is let go without a click,
        // and it sees no more of the drag.
        if (auto *button = qobject_cast<QAbstractButton *>(watched); button && button->isDown()) button->setDown(false);
        m_pulled = pulled;
        showIndicator(std::min(pulled, kDragDistance) / 2);
        return true;
    }
    default: break;
    }
    return false;
}

} // namespace qev
