/*
 * Takes a picture of the target, lays it over the target as a child widget and lowers its opacity
 * from 1 to 0, then deletes itself. An event filter on the target keeps the picture on top and
 * matched in size while the content below changes.
 */
#include "core/theme/qt/theme_cross_fade.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace qev {

ThemeCrossFade::ThemeCrossFade(QWidget *target, QPixmap picture) : QWidget(target), m_picture(std::move(picture)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(target->rect());
    target->installEventFilter(this);
}

ThemeCrossFade *ThemeCrossFade::start(QWidget *target, std::chrono::milliseconds duration) {
    // The picture is taken here, so the caller must start the fade before it applies the new look.
    // A fade still running on the target is in the picture too.
    auto *fade = new ThemeCrossFade(target, target->grab());
    fade->show();
    fade->raise();
    auto *animation = new QVariantAnimation(fade);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setDuration(static_cast<int>(duration.count()));
    QObject::connect(animation, &QVariantAnimation::valueChanged, fade, [fade](const QVariant &value) {
        fade->m_opacity = value.toDouble();
        fade->update();
    });
    QObject::connect(animation, &QVariantAnimation::finished, fade, &QObject::deleteLater);
    animation->start();
    return fade;
}

void ThemeCrossFade::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_picture);
}

bool ThemeCrossFade::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parent()) {
        // New content built under the new theme must stay below the fading picture.
        if (event->type() == QEvent::ChildAdded) raise();
        // The picture is not scaled: area gained by growing shows the new look at once.
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qev
