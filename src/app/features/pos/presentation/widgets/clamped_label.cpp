#include "features/pos/presentation/widgets/clamped_label.h"

#include "common_widgets/elided_label.h"

namespace qev {

ClampedLabel::ClampedLabel(int maxLines, QWidget *parent) : QLabel(parent), m_maxLines(maxLines) {
    setWordWrap(true);
    // The label takes the width it is given and never asks for more: the text is cut instead.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ClampedLabel::setFullText(const QString &text) {
    m_full = text;
    fit();
}

void ClampedLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    fit();
}

void ClampedLabel::fit() {
    const int width = contentsRect().width();
    const QString shown = width > 0 ? elidedLines(m_full, font(), width, m_maxLines).join(QLatin1Char('\n')) : m_full;
    if (shown != text()) setText(shown);
}

} // namespace qev
