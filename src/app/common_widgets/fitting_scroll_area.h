#pragma once

#include <QScrollArea>

namespace qev {

// A scroll area that asks for the whole height of its content, so that a sheet grows to fit it
// (up to the sheet's limit) and scrolls only beyond that. When the content's height changes (a
// line added to a form), so does the area's.
class FittingScrollArea : public QScrollArea {
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace qev
