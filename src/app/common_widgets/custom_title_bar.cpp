#include "common_widgets/custom_title_bar.h"

#include "common_widgets/window_control_buttons.h"
#include "core/platform/window_manager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace qev {

CustomTitleBar::CustomTitleBar(QWidget *content, const QColor &background, QWidget *parent)
    : QWidget(parent), m_buttons(new WindowControlButtons(this)), m_content(content), m_background(background) {
    setObjectName(QStringLiteral("customTitleBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_buttons, 0, Qt::AlignVCenter);
    content->setParent(this);
    layout->addWidget(content, 1);
}

void CustomTitleBar::setBackground(const QColor &background) {
    m_background = background;
    update();
}

void CustomTitleBar::setWindowManager(WindowManager *windowManager) { m_buttons->setWindowManager(windowManager); }

void CustomTitleBar::paintEvent(QPaintEvent *) {
    if (!m_background.isValid() || m_background.alpha() == 0) return;
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

void CustomTitleBar::mousePressEvent(QMouseEvent *event) {
    // Presses that no button took land here: the bar is the window's handle. The move starts once
    // the pointer has gone a little way, so a double click stays a double click (the window
    // system takes the pointer over during a move).
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    m_pressAt = event->globalPosition();
}

void CustomTitleBar::mouseMoveEvent(QMouseEvent *event) {
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    event->accept();
    if ((event->globalPosition() - *m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
    m_pressAt.reset();
    if (WindowManager *manager = m_buttons->windowManager()) manager->startDragging();
}

void CustomTitleBar::mouseReleaseEvent(QMouseEvent *event) {
    m_pressAt.reset();
    QWidget::mouseReleaseEvent(event);
}

void CustomTitleBar::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    event->accept();
    m_pressAt.reset();
    // The same as the maximise button, which asks the window which way to go.
    m_buttons->button(WindowControlButtons::Button::maximize)->click();
}

} // namespace qev
