/*
 * Lays a dimmed layer over a window with a dialog or bottom sheet on it, and holds input back from
 * what lies behind until it closes. The constructor moves the content into a panel, installs the
 * event filters, shows the layer and takes the focus. From then on eventFilter follows resizes,
 * drags and focus and asks blocks what to hold back, while place works out the panel's geometry.
 * Buttons, Escape, a click outside or a long enough drag end in finish, which settles the shared
 * completion and deletes the overlay later.
 */
#include "common_widgets/modal_overlay.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/layout_intent.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/width_class.h"
#include "core/utils/context_lookup.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qev {

namespace {
// Room kept free around a dialog when the options give no insets of their own.
constexpr int kDialogMargin = 40;
constexpr int kMobileMargin = 16;

// The shortcut events are listed so that a key combination of the page behind does not fire while
// the overlay is open. Mouse moves are not listed and pass through.
bool isInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu: return true;
    default: return false;
    }
}

// An object counts as inside itself; a null object is inside nothing.
bool isInside(const QObject *object, const QObject *ancestor) {
    for (const QObject *o = object; o; o = o->parent()) {
        if (o == ancestor) return true;
    }
    return false;
}

// Events also go to objects that are not widgets, such as a QShortcut; the nearest widget among
// its parents then tells where it belongs.
QWidget *widgetOf(QObject *object) {
    for (QObject *o = object; o; o = o->parent()) {
        if (o->isWidgetType()) return static_cast<QWidget *>(o);
    }
    return nullptr;
}
} // namespace

ModalOverlay::ModalOverlay(QWidget *context, QWidget *content, Kind kind, Options options)
    : Refreshable<QWidget>(context->window()), m_kind(kind), m_options(options),
      m_completion(std::make_shared<Completion>()) {
    setObjectName(kind == Kind::dialog ? QStringLiteral("dialogOverlay") : QStringLiteral("bottomSheetOverlay"));
    layoutintent::markOverlay(this);
    contextlookup::setContextParent(this, context);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleRole(this, QAccessible::Dialog);
    m_panel = new QFrame(this);
    m_panel->setObjectName(kind == Kind::dialog ? QStringLiteral("dialogPanel") : QStringLiteral("bottomSheetPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(m_panel);
    // A dialog has the options' padding on all four sides; a sheet has 16 px with 8 at the top, or
    // none at all when bare.
    const int padding = kind == Kind::dialog ? options.padding : options.bare ? 0 : 16;
    layout->setContentsMargins(padding, kind == Kind::dialog || options.bare ? padding : 8, padding, padding);
    layout->setSpacing(8);
    if (kind == Kind::bottomSheet && options.showDragHandle) {
        m_handle = new QWidget(m_panel);
        m_handle->setObjectName(QStringLiteral("sheetDragHandle"));
        m_handle->setFixedSize(36, 4);
        m_handle->setAttribute(Qt::WA_StyledBackground);
        layout->addWidget(m_handle, 0, Qt::AlignHCenter);
        layout->addSpacing(8);
    }
    content->setParent(m_panel);
    layout->addWidget(content);
    // Comes after the panel has its object name, since the style sheet selects the panel by it.
    applyTheme();

    QWidget *window = parentWidget();
    window->installEventFilter(this);
    // The application-wide filter sees events before their targets do, wherever in the window they
    // go. Blocking, sheet drags over child widgets, focus tracking and the panel's layout requests
    // all rest on it.
    qApp->installEventFilter(this);
    // Noted before the overlay takes the focus, so that finish can give it back.
    m_previousFocus = QApplication::focusWidget();
    place();
    show();
    raise();
    // A message on screen stays readable above the dimmed layer.
    for (QObject *child : window->children()) {
        if (auto *bar = qobject_cast<SnackBarHost *>(child); bar && bar->isShowingMessage()) bar->reposition();
    }
    // Looks for the first widget Tab can reach, from the content itself along the focus chain, and
    // gives up once the chain leaves the panel. With none found the overlay takes the focus
    // itself, so that Escape still arrives in keyPressEvent.
    QWidget *first = content;
    while (first && !(first->focusPolicy() & Qt::TabFocus)) {
        first = first->nextInFocusChain();
        if (!isInside(first, m_panel)) first = nullptr;
    }
    m_lastFocus = first;
    (first ? first : static_cast<QWidget *>(this))->setFocus(Qt::PopupFocusReason);
    nameAfterContent();
}

void ModalOverlay::retranslate() {
    // After the content has shown its texts in the new language.
    QTimer::singleShot(0, this, &ModalOverlay::nameAfterContent);
}

void ModalOverlay::nameAfterContent() {
    // Screen readers announce a dialog by its content's name, else by its first text: its title.
    QString name;
    for (QWidget *content : m_panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!content->accessibleName().isEmpty()) {
            name = content->accessibleName();
            break;
        }
    }
    if (name.isEmpty()) {
        for (const QLabel *label : m_panel->findChildren<QLabel *>()) {
            // isVisibleTo asks whether the label would show if the panel did, so a label hidden on
            // purpose is passed over whether or not the overlay is on screen.
            if (label->isVisibleTo(m_panel) && !label->text().trimmed().isEmpty()) {
                name = label->text().trimmed();
                break;
            }
        }
    }
    setAccessibleName(name);
}

// An overlay destroyed without finish, for instance along with its window, still reports its end,
// with the result left as it was, so that nobody waits for ever. After finish, done is already set
// and the signal is not sent twice.
ModalOverlay::~ModalOverlay() {
    qApp->removeEventFilter(this);
    if (m_completion && !m_completion->signal.done) {
        m_completion->signal.done = true;
        Q_EMIT m_completion->signal.finished();
    }
}

QWidget *ModalOverlay::panel() const { return m_panel; }

// Starts at the widget itself and returns the nearest overlay around it; null when there is none,
// or for a null widget.
ModalOverlay *ModalOverlay::containing(QWidget *widget) {
    for (QObject *o = widget; o; o = o->parent()) {
        if (auto *overlay = qobject_cast<ModalOverlay *>(o)) return overlay;
    }
    return nullptr;
}

void ModalOverlay::finish(const QVariant &result) {
    if (m_finished) return;
    // Set before anything else, as hiding, moving the focus or a receiver of the signal could lead
    // back here; a second call then does nothing.
    m_finished = true;
    qApp->removeEventFilter(this);
    // Result and done are in place before finished is emitted, so a receiver can read both at
    // once.
    m_completion->result = result;
    m_completion->signal.done = true;
    hide();
    for (QObject *child : parentWidget()->children()) {
        if (auto *bar = qobject_cast<SnackBarHost *>(child); bar && bar->isShowingMessage()) bar->reposition();
    }
    // Must follow the removal of the filter: while it is active, focus landing outside the panel
    // is fetched back into the dialog.
    if (m_previousFocus) m_previousFocus->setFocus(Qt::PopupFocusReason);
    Q_EMIT m_completion->signal.finished();
    // Deferred: the content's own button may be what closes it.
    deleteLater();
}

void ModalOverlay::applyTheme() {
    const QColor surface = palette().color(QPalette::Base);
    const QColor handle = palette().color(QPalette::Midlight);
    // A sheet stands on the window's bottom edge, so only its top corners are rounded.
    const QString corners = m_kind == Kind::dialog
                                ? QStringLiteral("border-radius: 12px;")
                                : QStringLiteral("border-top-left-radius: 16px; border-top-right-radius: 16px;");
    const QString sheet =
        QStringLiteral("#%1 { background: %2; %3 } #sheetDragHandle { background: %4;"
                       " border-radius: 2px; }")
            .arg(m_panel->objectName(), m_options.bare ? QStringLiteral("transparent") : surface.name(), corners,
                 handle.name());
    // Setting even the same sheet again styles the whole panel anew; a theme change brings
    // several palette changes, most of which leave these colours as they are.
    if (m_panel->styleSheet() != sheet) m_panel->setStyleSheet(sheet);
}

void ModalOverlay::changeEvent(QEvent *event) {
    Refreshable<QWidget>::changeEvent(event);
    // The panel is painted in its palette's colours: it follows a new palette at once, also in a
    // window without a refresh hub to tell its widgets of a new theme.
    if (event->type() == QEvent::PaletteChange && m_panel) applyTheme();
}

// Covers the window again and works out the panel's place from scratch, so it can be called at any
// time: at the start, on a resize, when the content changes size and for each step of a drag.
void ModalOverlay::place() {
    QWidget *window = parentWidget();
    setGeometry(window->rect());
    const bool mobile = widthClassOf(window) == WidthClass::mobile;
    QLayout *layout = m_panel->layout();
    if (m_kind == Kind::dialog) {
        const int margin = mobile ? kMobileMargin : kDialogMargin;
        const QMargins insets = m_options.insets.value_or(QMargins(margin, margin, margin, margin));
        const int available = qMax(0, width() - insets.left() - insets.right());
        const int availableHeight = qMax(0, height() - insets.top() - insets.bottom());
        int w = 0;
        if (m_options.widthFactor > 0) {
            // The upper bound is raised to at least minWidth because qBound needs its bounds in
            // order. A factor of 0.5 in a 1000 px window gives 500, cut to 450 if maxWidth is 450.
            w = qBound(m_options.minWidth, qRound(width() * m_options.widthFactor),
                       qMax(m_options.minWidth, m_options.maxWidth));
        } else {
            // Wide enough that a short question reads on a line or two, as the content needs.
            w = qMax(layout->sizeHint().width(), mobile ? 280 : 400);
        }
        // The room between the insets has the last word, even over minWidth. In a 320 px window
        // classed as mobile, margins of 16 leave 288; content asking for 200 gets 280 and starts
        // at x = 16 + (288 - 280) / 2 = 20.
        w = std::min({w, m_options.maxWidth, available});
        int h = 0;
        if (m_options.heightFactor > 0) {
            h = qMax(m_options.minHeight, qRound(height() * m_options.heightFactor));
            // A maxHeight of 0 means no limit. In a 900 px high window a factor of 0.8 gives 720,
            // which a maxHeight of 600 cuts to 600.
            if (m_options.maxHeight > 0) h = qMin(h, qMax(m_options.minHeight, m_options.maxHeight));
        } else {
            // Asked only now that the width is final, since wrapped text grows taller as it gets
            // narrower.
            h = layout->hasHeightForWidth() ? layout->totalHeightForWidth(w) : layout->sizeHint().height();
        }
        h = qMin(h, availableHeight);
        const int x = insets.left() + (available - w) / 2;
        const int y = insets.top() + (availableHeight - h) / 2;
        m_panel->setGeometry(x, y, w, h);
    } else {
        const int w = qMin(width(), m_options.maxWidth);
        const int hinted = layout->hasHeightForWidth() ? layout->totalHeightForWidth(w) : layout->sizeHint().height();
        const int h = qMin(hinted, static_cast<int>(height() * m_options.maxHeightFactor));
        // The sheet hangs from the bottom edge and a drag only shifts it down, its size unchanged:
        // 300 px high in an 800 px window it starts at y = 500, and at 560 after a drag of 60.
        m_panel->setGeometry((width() - w) / 2, height() - h + m_dragOffset, w, h);
    }
}

void ModalOverlay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The fraction becomes an alpha value, cut to a whole number (0.5 gives 127) and held within 0
    // to 255.
    painter.fillRect(rect(), QColor(0, 0, 0, qBound(0, static_cast<int>(m_options.barrierOpacity * 255), 255)));
}

void ModalOverlay::mousePressEvent(QMouseEvent *event) {
    if (m_panel->geometry().contains(event->position().toPoint())) {
        // The top strip of a sheet is its drag handle.
        if (m_kind == Kind::bottomSheet && m_options.dismissible &&
            event->position().y() < m_panel->geometry().top() + 32) {
            m_dragStartY = qRound(event->position().y());
        }
        // A press that the panel's own widgets left unhandled ends up here; accepting it keeps it
        // from going on to the window, and returning keeps it from closing the overlay.
        event->accept();
        return;
    }
    event->accept();
    if (m_options.dismissible) finish(QVariant());
}

void ModalOverlay::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        // Accepted even when the overlay may not be dismissed, so that Escape does not travel on
        // to the window behind.
        event->accept();
        if (m_options.dismissible) finish(QVariant());
        return;
    }
    Refreshable<QWidget>::keyPressEvent(event);
}

bool ModalOverlay::focusNextPrevChild(bool next) {
    // Tab stays inside the dialog.
    QWidget *current = QApplication::focusWidget();
    QWidget *candidate = current ? current : m_panel;
    // The focus chain is a ring through the whole window, so widgets outside the panel are stepped
    // over. The search ends on coming back to the current widget, or after 1000 steps when there
    // was none to come back to.
    for (int guard = 0; guard < 1000; ++guard) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == current) break;
        if (isInside(candidate, m_panel) && (candidate->focusPolicy() & Qt::TabFocus) && candidate->isVisible() &&
            candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // Reports the key as handled even when no other widget can take the focus; false would let Tab
    // be treated as unused.
    return true;
}

bool ModalOverlay::blocks(QObject *target) const {
    // A layer set aside (a page the router put over the window is in use) holds nothing back.
    if (isHidden()) return false;
    QWidget *widget = widgetOf(target);
    // A widget in another top-level window, such as a combo box's popup list, is not held back.
    if (!widget || widget->window() != parentWidget()) return false;
    if (isInside(widget, this)) return false;
    // Overlays opened above this one, and the message bar, take input.
    bool above = false;
    // Children are listed from bottom to top, raise moving one to the end, so an overlay found
    // after this one lies above it. Of two open overlays the lower lets the upper's input through,
    // while the upper blocks the lower's.
    for (QObject *child : parentWidget()->children()) {
        if (child == this) {
            above = true;
            continue;
        }
        if (qobject_cast<SnackBarHost *>(child) && isInside(widget, child)) return false;
        if (above && qobject_cast<ModalOverlay *>(child) && isInside(widget, child)) return false;
    }
    return true;
}

// Returning true keeps the event from its target. The drag is dealt with before the blocking,
// which concerns only widgets outside the overlay.
bool ModalOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
        return false;
    }
    // Content that grows or shrinks (a message shown under a field) gets its size again.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest && !m_finished) {
        // Queued because a filter runs before its target: the panel's layout first takes in the
        // request, and place then reads the new size hints.
        QMetaObject::invokeMethod(
            this, [this] { place(); }, Qt::QueuedConnection);
        return false;
    }
    // A start of 0 or more means a drag is under way; -1 ends it.
    if (m_dragStartY >= 0 && watched->isWidgetType() && isInside(watched, this)) {
        if (event->type() == QEvent::MouseMove) {
            auto *move = static_cast<QMouseEvent *>(event);
            // Measured in the overlay's coordinates, as the event's own position is relative to
            // whichever child received it. A press at y = 510 moved to 570 gives 60; upward
            // movement gives 0.
            m_dragOffset = qMax(0, qRound(mapFromGlobal(move->globalPosition()).y()) - m_dragStartY);
            place();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // Over a third of the height closes the sheet: at 300 px high, 101 does and 100 lets
            // it spring back. Decided before the offset is reset.
            const bool dismiss = m_dragOffset > m_panel->height() / 3;
            m_dragStartY = -1;
            m_dragOffset = 0;
            if (dismiss) {
                finish(QVariant());
            } else {
                place();
            }
            return true;
        }
    }
    // The filter on the window stays until the overlay is deleted, so events can still come in
    // after finish.
    if (m_finished) return false;
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        if (isInside(watched, m_panel)) {
            m_lastFocus = static_cast<QWidget *>(watched);
        } else if (blocks(watched)) {
            // A click behind the dialog may hand out focus before the click itself is held
            // back; the focus goes back to the dialog.
            QPointer<ModalOverlay> self(this);
            QMetaObject::invokeMethod(
                this,
                [self] {
                    // Checked again when the queued call runs, since the overlay may have finished
                    // in the meantime. With no widget remembered inside the panel, the overlay
                    // takes the focus itself.
                    if (self && !self->m_finished)
                        (self->m_lastFocus ? self->m_lastFocus.data() : self.data())->setFocus();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
    if (isInputEvent(event->type()) && blocks(watched)) {
        // Accepted as well as stopped, because Qt offers an unaccepted key or wheel event to the
        // parent widget next.
        event->accept();
        return true;
    }
    return false;
}

} // namespace qev
