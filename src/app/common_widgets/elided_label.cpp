/*
 * Cuts text to the room available, both for a label that paints its own shortened line and for
 * widgets that lay out several lines themselves. The full text is kept, and the shortened form is
 * worked out afresh from the current width whenever it is needed.
 */
#include "common_widgets/elided_label.h"

#include "common_widgets/layout_intent.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

namespace qev {

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent) {
    // The ignored width policy, with the minimum width of 0 below, lets a layout make the label
    // narrower than its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layoutintent::markElided(this);
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    style()->drawItemText(&p, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

QStringList elidedLines(const QString &text, const QFont &font, qreal width, int maxLines) {
    QStringList lines;
    // Keeps the line width positive for a widget that has no width yet.
    const qreal lineWidth = std::max<qreal>(width, 1);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(lineWidth);
        // The last allowed line takes all the remaining text, not just its wrapped part; otherwise
        // elidedText could not tell that more follows. simplified() turns line breaks into spaces.
        // With maxLines 1, the whole text is cut to one line.
        if (lines.size() + 1 == maxLines) {
            lines << QFontMetricsF(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, lineWidth);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace qev
