/*
 * Answers a text label's size questions from memory where it can. Each of the three size methods
 * first calls checkInputs, which compares the label's present state with the state the answers
 * were worked out for and drops them all if anything differs. Only then is a remembered answer
 * used, or QLabel asked and its answer kept.
 */
#include "common_widgets/measured_label.h"

#include <QMovie>
#include <QPicture>
#include <QPixmap>

namespace qev {

namespace {
// Widths remembered at once: a layout asks for a few (the current one, its minimum, a trial).
constexpr qsizetype kRememberedWidths = 8;
} // namespace

MeasuredLabel::MeasuredLabel(QWidget *parent) : QLabel(parent) {}

bool MeasuredLabel::checkInputs() const {
    // Inputs holds nothing about a movie, pixmap or picture, so a change in one would go
    // unnoticed; such labels are measured afresh.
    if (movie() || !pixmap().isNull() || !picture().isNull()) return false;
    Inputs now{text(),
               font(),
               logicalDpiY(),
               contentsMargins(),
               frameWidth(),
               margin(),
               indent(),
               int(alignment()),
               wordWrap(),
               int(textFormat()),
               int(textInteractionFlags()),
               buddy() != nullptr,
               int(layoutDirection()),
               minimumSize(),
               maximumSize(),
               sizePolicy()};
    if (!(now == m_inputs)) {
        // The new state is stored and all answers dropped together, so an answer kept from here on
        // belongs to m_inputs.
        m_inputs = std::move(now);
        m_sizeHint.reset();
        m_minimumSizeHint.reset();
        m_heights.clear();
    }
    return true;
}

QSize MeasuredLabel::sizeHint() const {
    if (!checkInputs()) return QLabel::sizeHint();
    if (!m_sizeHint) m_sizeHint = QLabel::sizeHint();
    return *m_sizeHint;
}

QSize MeasuredLabel::minimumSizeHint() const {
    if (!checkInputs()) return QLabel::minimumSizeHint();
    if (!m_minimumSizeHint) m_minimumSizeHint = QLabel::minimumSizeHint();
    return *m_minimumSizeHint;
}

int MeasuredLabel::heightForWidth(int width) const {
    if (!checkInputs()) return QLabel::heightForWidth(width);
    for (const auto &[w, h] : std::as_const(m_heights))
        if (w == width) return h;
    const int height = QLabel::heightForWidth(width);
    // Entries stay in the order they were added, and a hit does not move one: a ninth width pushes
    // out the one measured first.
    if (m_heights.size() == kRememberedWidths) m_heights.removeFirst();
    m_heights.append({width, height});
    return height;
}

} // namespace qev
