/*
 * Paints a list row by hand on top of QAbstractButton, which supplies the click and press
 * handling. sizeHint() and paintEvent() work out the text block from the same two fonts and the
 * same gap of 2, so they must change together. Painting goes from the end towards the start: the
 * chevron and the trailing text each move `end` inwards, and the title and subtitle share what is
 * left.
 */
#include "features/customers/presentation/widgets/customer_list_row.h"

#include "common_widgets/catalog_icons.h"
#include "core/theme/qt/app_theme_data.h"

#include <QKeyEvent>
#include <QPainter>

namespace qev {

namespace {
constexpr int kEndPadding = 16;
constexpr int kChevron = 18;
constexpr int kGap = 12;
} // namespace

CustomerListRow::CustomerListRow(Content content, QWidget *parent)
    : QAbstractButton(parent), m_content(std::move(content)) {
    setFocusPolicy(m_content.actionable ? Qt::StrongFocus : Qt::NoFocus);
    if (m_content.actionable) setCursor(Qt::PointingHandCursor);
    // Assistive tools get the texts joined as one name, and an empty text adds no comma: title "A"
    // with trailing "C" and no subtitle gives "A, C".
    QString name = m_content.title;
    if (!m_content.subtitle.isEmpty()) name += QStringLiteral(", ") + m_content.subtitle;
    if (!m_content.trailing.isEmpty()) name += QStringLiteral(", ") + m_content.trailing;
    setText(m_content.title);
    setAccessibleName(name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Derived from the widget's font on each call, so a changed font counts at the next measure or
// paint.
QFont CustomerListRow::titleFont() const {
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont CustomerListRow::smallFont() const {
    QFont f = font();
    f.setPixelSize(13);
    return f;
}

QSize CustomerListRow::sizeHint() const {
    const int title = QFontMetrics(titleFont()).height();
    const int small = QFontMetrics(smallFont()).height();
    // With font heights of 18 and 16, a row with a subtitle is 12 + 18 + 2 + 16 + 12 = 60 high.
    // Without one it comes to 42 and is raised to 48.
    const int height = 12 + title + (m_content.subtitle.isEmpty() ? 0 : 2 + small) + 12;
    return {320, std::max(height, 48)};
}

// Only the width may shrink, as the texts are elided across but need their full height.
QSize CustomerListRow::minimumSizeHint() const { return {120, sizeHint().height()}; }

void CustomerListRow::paintEvent(QPaintEvent *) {
    const AppColors colors = AppThemeData(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // isDown() is tested too, because Space can hold the row down while the mouse is elsewhere. A
    // press tints twice as strongly as hovering, 28 against 14.
    if (m_content.actionable && (underMouse() || isDown())) {
        QColor hover = colors.primary;
        hover.setAlpha(isDown() ? 28 : 14);
        painter.fillRect(rect(), hover);
    }
    if (hasFocus()) {
        painter.setPen(QPen(colors.primary, 2));
        // The pen is 2 wide and centred on the outline, so the inset of 1 keeps the frame inside
        // the widget.
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    int end = width() - kEndPadding;
    if (m_content.chevron) {
        paintCatalogIcon(painter, CatalogIcon::chevronRight,
                         QRectF(end - kChevron, (height() - kChevron) / 2.0, kChevron, kChevron), colors.textSecondary);
        end -= kChevron + kGap;
    }
    if (!m_content.trailing.isEmpty()) {
        painter.setFont(smallFont());
        const QFontMetrics metrics(smallFont());
        // Holds back 80 for the title. With an indent of 16 and a chevron, a row 320 wide has
        // `end` at 274, and the 178 left is capped at 120; a row 200 wide has `end` at 154 and
        // leaves 58.
        const int room = std::max(0, std::min(kTrailingMaxWidth, end - m_content.indent - 80));
        const QString shown = metrics.elidedText(m_content.trailing, Qt::ElideRight, room);
        // The width of the text as shown, not the room allowed, is taken off `end`, so a short
        // text leaves more for the title.
        const int w = metrics.horizontalAdvance(shown);
        painter.setPen(colors.textSecondary);
        painter.drawText(QRect(end - w, 0, w, height()), Qt::AlignRight | Qt::AlignVCenter, shown);
        end -= w + kGap;
    }
    const int textWidth = std::max(0, end - m_content.indent);
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics smallMetrics(smallFont());
    const bool withSubtitle = !m_content.subtitle.isEmpty();
    const int blockHeight = titleMetrics.height() + (withSubtitle ? 2 + smallMetrics.height() : 0);
    int top = (height() - blockHeight) / 2;
    painter.setFont(titleFont());
    painter.setPen(colors.textPrimary);
    painter.drawText(QRect(m_content.indent, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_content.title, Qt::ElideRight, textWidth));
    if (withSubtitle) {
        top += titleMetrics.height() + 2;
        painter.setFont(smallFont());
        painter.setPen(colors.textSecondary);
        painter.drawText(QRect(m_content.indent, top, textWidth, smallMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         smallMetrics.elidedText(m_content.subtitle, Qt::ElideRight, textWidth));
    }
}

void CustomerListRow::keyPressEvent(QKeyEvent *event) {
    // Return and Enter become a click here; other keys, Space included, go to the base class.
    if (m_content.actionable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace qev
