#include "common_widgets/adaptive_screen.h"

#include <QEvent>
#include <QVBoxLayout>

namespace qev {

AdaptiveScreen::AdaptiveScreen(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QWidget *AdaptiveScreen::currentForm() {
    if (!m_built) update(true);
    return m_form;
}

void AdaptiveScreen::rebuildForm() { update(true); }

void AdaptiveScreen::followWindow() {
    QWidget *window = this->window();
    if (window == m_watchedWindow) return;
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window;
    if (window != this) window->installEventFilter(this);
}

void AdaptiveScreen::update(bool force) {
    followWindow();
    const WidthClass next = widthClassOf(this);
    if (m_built && !force && next == m_widthClass) return;
    const bool changed = !m_built || next != m_widthClass;
    m_widthClass = next;
    m_built = true;
    // A form that moves state widgets into the new form takes the focus off them; it comes back.
    const QPointer<QWidget> focused = isAncestorOf(window()->focusWidget()) ? window()->focusWidget() : nullptr;
    QWidget *form = buildForm(next);
    if (m_form) {
        layout()->removeWidget(m_form);
        m_form->hide();
        m_form->deleteLater();
    }
    m_form = form;
    if (form) {
        form->setParent(this);
        layout()->addWidget(form);
        form->show();
    }
    if (focused && focused->isVisible() && isAncestorOf(focused) && !focused->hasFocus())
        focused->setFocus(Qt::OtherFocusReason);
    // A hidden screen (a routed page under the top one) still counts in its stack's minimum size,
    // but a hidden widget's change of size reaches no layout: the window would keep the old
    // form's minimum and could not be narrowed. Tell the first shown ancestor (also when the
    // screen is hidden only through an ancestor: a shell under a page pushed over it).
    for (QWidget *hidden = this; hidden && !hidden->isVisible(); hidden = hidden->parentWidget()) {
        QWidget *parent = hidden->parentWidget();
        if (!parent) break;
        if (parent->layout()) parent->layout()->invalidate();
        parent->updateGeometry();
    }
    if (changed) Q_EMIT widthClassChanged(next);
}

bool AdaptiveScreen::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::Show:
        if (!m_built) update(true);
        break;
    case QEvent::ParentChange:
        // Building waits for the first show: a subclass may still be constructing its state.
        if (m_built) update(false);
        else followWindow();
        break;
    case QEvent::Resize:
        // Only the window's width counts; this screen's own size matters when it is the window.
        if (m_built && window() == this) update(false);
        break;
    default: break;
    }
    return QWidget::event(event);
}

bool AdaptiveScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_watchedWindow && event->type() == QEvent::Resize && m_built) update(false);
    return QWidget::eventFilter(watched, event);
}

} // namespace qev
