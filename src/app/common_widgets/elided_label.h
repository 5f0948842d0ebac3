#pragma once

#include <QLabel>
#include <QStringList>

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

// `text` wrapped into at most `maxLines` lines of `width` (at word boundaries, else anywhere); the
// last line is cut with an ellipsis when the text goes on. For widgets that paint their own text.
QStringList elidedLines(const QString &text, const QFont &font, qreal width, int maxLines);

} // namespace qev
