#pragma once

#include <QPixmap>
#include <QWidget>

#include <chrono>

class QVariantAnimation;

namespace qev {

// A picture of a widget's old look laid over it and faded out, so a theme change blends in
// rather than flashing. It keeps itself on top while the widget rebuilds, and removes itself.
class ThemeCrossFade : public QWidget {
    Q_OBJECT
public:
    static ThemeCrossFade *start(QWidget *target, std::chrono::milliseconds duration);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ThemeCrossFade(QWidget *target, QPixmap picture);

    QPixmap m_picture;
    double m_opacity = 1.0;
};

} // namespace qev
