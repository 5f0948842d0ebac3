#pragma once

#include <QLabel>

namespace qev {

// A one-line label that cuts its text with an ellipsis when it does not fit, instead of growing
// its parent. text() stays the full text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as now shown.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qev
