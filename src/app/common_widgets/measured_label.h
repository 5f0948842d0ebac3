#pragma once

#include <QFont>
#include <QLabel>
#include <QList>
#include <QMargins>
#include <QSize>
#include <QSizePolicy>

#include <optional>
#include <utility>

namespace qev {

// A QLabel that remembers the sizes it worked out. A label lays its whole text out again for
// every size question (a word-wrapped one several times for one answer), and while a window is
// first shown and styled its layouts ask the same questions many times over; with a font rich in
// shaping rules that work is a large part of a page's first frame. The answers stand while all
// they depend on (text, font, margins, alignment, wrapping, size limits, policy) is unchanged.
class MeasuredLabel : public QLabel {
    Q_OBJECT
public:
    explicit MeasuredLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

private:
    // What a text label's sizes depend on.
    struct Inputs {
        QString text;
        QFont font;
        int dpi = 0;
        QMargins contents;
        int frameWidth = 0;
        int margin = 0;
        int indent = 0;
        int alignment = 0;
        bool wordWrap = false;
        int format = 0;
        int interaction = 0;
        bool buddy = false;
        int direction = 0;
        QSize minimum;
        QSize maximum;
        QSizePolicy policy;
        bool operator==(const Inputs &) const = default;
    };

    // False for a picture, pixmap or movie label (left to QLabel); otherwise forgets the answers
    // if an input changed since they were worked out.
    bool checkInputs() const;

    mutable Inputs m_inputs;
    mutable std::optional<QSize> m_sizeHint;
    mutable std::optional<QSize> m_minimumSizeHint;
    // (width, height) pairs, newest last.
    mutable QList<std::pair<int, int>> m_heights;
};

} // namespace qev
