/*
 * Draws a turning three-quarter arc. A timer advances the angle and asks for a repaint; it runs
 * only between the show and hide events, so a hidden spinner costs no wake-ups.
 */
#include "common_widgets/progress_spinner.h"

#include "localization/texts/layout_texts.h"

#include <QPainter>
#include <QTimer>

namespace qev {

ProgressSpinner::ProgressSpinner(int diameter, QWidget *parent)
    : QWidget(parent), m_diameter(diameter), m_color(palette().color(QPalette::Highlight)), m_timer(new QTimer(this)) {
    setFixedSize(diameter, diameter);
    // Steps of 30 degrees every 40 ms make a full turn in 12 steps, about 480 ms.
    m_timer->setInterval(40);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void ProgressSpinner::setColor(const QColor &color) {
    m_color = color;
    update();
}

QSize ProgressSpinner::sizeHint() const { return {m_diameter, m_diameter}; }

void ProgressSpinner::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = qMax(2.0, m_diameter / 9.0);
    QPen pen(m_color, stroke, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // The pen is centred on the arc's line, so the inset keeps its outer half inside the widget.
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // Qt angles are in sixteenths of a degree, counter-clockwise.
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}

void ProgressSpinner::showEvent(QShowEvent *) {
    // Screen readers say what it stands for, unless its owner named it.
    if (accessibleName().isEmpty() || accessibleName() == m_loadingName) {
        m_loadingName = localizedText(this, texts::layout::kLoading);
        setAccessibleName(m_loadingName);
    }
    m_timer->start();
}

void ProgressSpinner::hideEvent(QHideEvent *) { m_timer->stop(); }

} // namespace qev
