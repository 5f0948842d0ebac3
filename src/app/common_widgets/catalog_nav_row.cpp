/*
 * Sizes and paints a clickable row whose font, height, corners and colours follow from its look
 * and from the selected, hovered and pressed states. The setters and the enter and leave handlers
 * change that state and ask for a repaint; paintEvent then works everything out afresh. The size
 * hints and the painting share labelFont and the same paddings, so a change to one has to be made
 * in the other.
 */
#include "common_widgets/catalog_nav_row.h"

#include "common_widgets/catalog_icons.h"
#include "core/theme/qt/app_theme_data.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace qev {

namespace {
constexpr int kPadding = 16;
constexpr int kChevron = 20;
} // namespace

CatalogNavRow::CatalogNavRow(Look look, QWidget *parent) : QAbstractButton(parent), m_look(look) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CatalogNavRow::setLook(Look look) {
    if (look == m_look) return;
    m_look = look;
    // Tiles and hub entries differ in text size and least height, so the layout must ask for the
    // size hint again.
    updateGeometry();
    update();
}

void CatalogNavRow::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    // Selection turns a tile's label from medium to bold, which changes the width that sizeHint
    // reports.
    updateGeometry();
    update();
}

QFont CatalogNavRow::labelFont() const {
    QFont f = font();
    f.setPixelSize(m_look == Look::desktopTile ? 15 : 16);
    switch (m_look) {
    case Look::tabletEntry: f.setWeight(QFont::DemiBold); break;
    case Look::mobileEntry: f.setWeight(QFont::Medium); break;
    case Look::desktopTile: f.setWeight(m_selected ? QFont::Bold : QFont::Medium); break;
    }
    return f;
}

int CatalogNavRow::rowHeight() const {
    const int text = QFontMetrics(labelFont()).height();
    // The least height gives way to a tall font: with a text height of 40, a hub entry becomes 60
    // high instead of 56.
    return std::max(m_look == Look::desktopTile ? 44 : 56, text + 20);
}

QSize CatalogNavRow::sizeHint() const {
    // The 8 is the gap before the chevron. A label 100 wide asks for 160, and paintEvent then
    // leaves exactly 100 for the text.
    return {QFontMetrics(labelFont()).horizontalAdvance(text()) + 2 * kPadding + kChevron + 8, rowHeight()};
}

// Does not depend on the label, so a long one cannot hold the layout wide; paintEvent elides it.
QSize CatalogNavRow::minimumSizeHint() const { return {2 * kPadding + kChevron + 24, rowHeight()}; }

void CatalogNavRow::paintEvent(QPaintEvent *) {
    const AppThemeData theme(this);
    const AppColors colors = theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = m_look == Look::tabletEntry ? 18 : m_look == Look::desktopTile ? 10 : 0;

    // Stays invalid for a plain tile at rest, so the fill below is skipped and what lies behind
    // shows through.
    QColor background;
    if (m_look == Look::desktopTile) {
        if (m_selected) background = QColor(colors.primary.red(), colors.primary.green(), colors.primary.blue(), 31);
        else if (m_hovered || isDown()) background = QColor(0, 0, 0, 10);
    } else {
        background = theme.cardDecoration().color;
        // Pressed is tested before hovered, because under the mouse both usually hold and the
        // darker shade should win.
        if (isDown()) background = background.darker(106);
        else if (m_hovered) background = background.darker(103);
    }
    if (background.isValid()) {
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        p.fillPath(path, background);
    }
    if (hasFocus()) {
        p.setPen(QPen(colors.primary, 2));
        // A pen 2 wide reaches 1 to each side of its line, so the inset of 1 keeps the ring within
        // the box.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    }

    QColor chevron = colors.textSecondary;
    QColor label = colors.textPrimary;
    if (m_look == Look::desktopTile) {
        chevron = m_selected ? colors.primary : colors.textDisabled;
    }
    const QRect chevronBox(width() - kPadding - kChevron, (height() - kChevron) / 2, kChevron, kChevron);
    paintCatalogIcon(p, CatalogIcon::chevronRight, chevronBox, chevron);
    p.setFont(labelFont());
    p.setPen(label);
    const QRect textBox(kPadding, 0, chevronBox.left() - 8 - kPadding, height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
}

// Return and Enter are taken here and Space is left to the base class. animateClick shows the row
// pressed for a moment before it clicks, as a mouse press would.
void CatalogNavRow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CatalogNavRow::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CatalogNavRow::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace qev
