/*
 * Declares a fixed-size spinner that animates itself while shown and needs no start or stop call
 * from its owner.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace qev {

// A small indeterminate circular progress indicator.
class ProgressSpinner : public QWidget {
    Q_OBJECT
public:
    explicit ProgressSpinner(int diameter = 20, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The name the spinner last gave itself, by which showEvent() tells it from one set by the
    // owner.
    QString m_loadingName;
    int m_diameter;
    int m_angle = 0;
    QColor m_color;
    QTimer *m_timer;
};

} // namespace qev
