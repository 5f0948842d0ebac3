/*
 * Paints a catalog row by hand and works out how tall it must be at a given width. The measuring
 * is done in geometryFor: the size hints, heightForWidth and paintEvent take their numbers from
 * it, so what is painted agrees with the height the layout was told. setContent and setCompact
 * change what it reads, so both drop the remembered height and ask for a new layout and a repaint.
 * Clicking comes from QAbstractButton, to which keyPressEvent adds Enter.
 */
#include "features/products/presentation/widgets/catalog_row_card.h"

#include "core/theme/qt/app_theme_data.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

namespace qev {

namespace {

constexpr int kTile = 48;
constexpr int kGap = 12;
constexpr int kChevron = 18;
constexpr int kChipHeight = 22;
constexpr int kChipIcon = 13;

// `text` on at most two lines of `width`, the second cut with an ellipsis when the text goes on.
QStringList twoLines(const QString &text, const QFont &font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    // A line needs its width before its length can be read, since the width decides where it
    // breaks. The second line takes the whole rest of the text, not just its own share, so that
    // elidedText sees when too much is left and adds the ellipsis.
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(width, 1));
        if (lines.size() == 1) {
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight,
                                                   std::max(width, 1));
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

struct CatalogRowCard::Geometry {
    int padding = 0;
    int trailingWidth = 0;
    int textLeft = 0;
    int textWidth = 0;
    QStringList nameLines;
    int nameHeight = 0;
    bool chips = false;
    int height = 0;
};

CatalogRowCard::CatalogRowCard(Content content, QWidget *parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setContent(std::move(content));
}

void CatalogRowCard::setContent(Content content) {
    m_content = std::move(content);
    // What a screen reader says of the card.
    QStringList spoken{shownName()};
    for (const Chip &chip : std::as_const(m_content.chips))
        if (!chip.text.trimmed().isEmpty()) spoken << chip.text.trimmed();
    spoken << m_content.trailing;
    // The text is not painted; it is what the button offers as its accessible name. A card "Tea"
    // with one blank chip and the value "10" gives "Tea, 10".
    setText(spoken.join(QStringLiteral(", ")));
    // -1 marks the remembered height as stale: a new name or chip can change the height at an
    // unchanged width.
    m_heightWidth = -1;
    updateGeometry();
    update();
}

QString CatalogRowCard::shownName() const {
    const QString name = m_content.name.trimmed();
    return name.isEmpty() ? QStringLiteral("-") : name;
}

bool CatalogRowCard::hasChips() const {
    return std::any_of(m_content.chips.cbegin(), m_content.chips.cend(),
                       [](const Chip &chip) { return !chip.text.trimmed().isEmpty(); });
}

void CatalogRowCard::setCompact(bool compact) {
    if (compact == m_compact) return;
    m_compact = compact;
    m_heightWidth = -1;
    updateGeometry();
    update();
}

QFont CatalogRowCard::nameFont() const {
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont CatalogRowCard::chipFont() const {
    QFont f = font();
    f.setPixelSize(12);
    return f;
}

QFont CatalogRowCard::trailingFont() const {
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::Bold);
    return f;
}

// Example, not compact, 360 wide with a value 60 wide: the text starts at 14 + 48 + 12 = 74 and
// gets 360 - 74 - 12 - 60 - 14 = 200.
CatalogRowCard::Geometry CatalogRowCard::geometryFor(int width) const {
    Geometry g;
    g.padding = m_compact ? 12 : 14;
    // The chevron stands under the value, so this column keeps at least the chevron's 18 when the
    // value is short or empty.
    g.trailingWidth = std::max(QFontMetrics(trailingFont()).horizontalAdvance(m_content.trailing), kChevron);
    g.textLeft = g.padding + kTile + kGap;
    g.textWidth = std::max(width - g.textLeft - kGap - g.trailingWidth - g.padding, 40);
    const QFontMetrics name(nameFont());
    g.nameLines = twoLines(shownName().simplified(), nameFont(), g.textWidth);
    g.nameHeight = int(g.nameLines.size()) * name.lineSpacing();
    g.chips = hasChips();
    const int text = g.nameHeight + (g.chips ? 6 + kChipHeight : 0);
    const int trailing = QFontMetrics(trailingFont()).height() + 4 + kChevron;
    // The tallest of tile, text and value column decides. With fonts 18 high, one name line and
    // chips make 18 + 6 + 22 = 46 and the value column 18 + 4 + 18 = 40, so the tile's 48 wins: 2
    // * 14 + 48 = 76.
    g.height = 2 * g.padding + std::max({kTile, text, trailing});
    return g;
}

int CatalogRowCard::heightForWidth(int width) const {
    // Layouts ask again and again for the same widths; laying the name out is the dear part.
    if (width != m_heightWidth) {
        m_heightWidth = width;
        m_height = geometryFor(width).height;
    }
    return m_height;
}

QSize CatalogRowCard::sizeHint() const {
    const int width = 360;
    return {width, geometryFor(width).height};
}

// The width at which geometryFor leaves the text exactly its floor of 40; any narrower and the
// text would run into the value. The height is the one needed at 200.
QSize CatalogRowCard::minimumSizeHint() const {
    const Geometry g = geometryFor(200);
    return {g.textLeft + 40 + kGap + g.trailingWidth + g.padding, g.height};
}

void CatalogRowCard::paintEvent(QPaintEvent *) {
    const AppThemeData theme(this);
    const AppColors colors = theme.colors();
    const Geometry g = geometryFor(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const double radius = m_compact ? 14 : 16;
    // Half a pixel in on each side, so that an outline 1 wide fills whole pixels instead of
    // blurring over two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor background = theme.cardDecoration().color;
    // Pressed is tested before hovered, as a card held down with the mouse is usually both.
    if (isDown()) background = background.darker(106);
    else if (underMouse()) background = background.darker(102);
    QPainterPath card;
    card.addRoundedRect(box, radius, radius);
    p.fillPath(card, background);
    p.setPen(QPen(hasFocus() ? colors.primary : colors.divider, hasFocus() ? 2 : 1));
    p.drawPath(card);

    // The icon tile, centred on the card's height.
    const QRectF tile(g.padding, (height() - kTile) / 2.0, kTile, kTile);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, 12, 12);
    p.fillPath(tilePath, colors.surfaceVariant);
    paintCatalogIcon(p, m_content.tileIcon, tile.adjusted(12, 12, -12, -12), colors.textSecondary);

    // Name and chips, as one block centred on the card's height.
    const int block = g.nameHeight + (g.chips ? 6 + kChipHeight : 0);
    int y = (height() - block) / 2;
    p.setFont(nameFont());
    p.setPen(colors.textPrimary);
    const QFontMetrics name(nameFont());
    for (const QString &line : g.nameLines) {
        p.drawText(QRect(g.textLeft, y, g.textWidth, name.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += name.lineSpacing();
    }
    if (g.chips) {
        y += 6;
        int x = g.textLeft;
        const QFontMetrics chipMetrics(chipFont());
        p.setFont(chipFont());
        // Draws one chip at x and moves x past it. In a text column of 200, a first chip with text
        // 60 wide takes 8 + 13 + 4 + 60 + 8 = 93, so the next starts 99 further on and has 101
        // left, 68 of it for text.
        const auto drawChip = [&](CatalogIcon icon, const QString &text) {
            const int room = g.textLeft + g.textWidth - x;
            const int textRoom = room - 8 - kChipIcon - 4 - 8;
            // Too little room for a readable text: the chip is left out and x stays, so the chips
            // after it find the same room and are left out too.
            if (textRoom < 12) return;
            const QString shown = chipMetrics.elidedText(text, Qt::ElideRight, textRoom);
            const int w = 8 + kChipIcon + 4 + chipMetrics.horizontalAdvance(shown) + 8;
            QPainterPath path;
            path.addRoundedRect(QRectF(x, y, w, kChipHeight), 8, 8);
            p.fillPath(path, colors.background.darker(104));
            paintCatalogIcon(p, icon, QRectF(x + 8, y + (kChipHeight - kChipIcon) / 2.0, kChipIcon, kChipIcon),
                             colors.textSecondary);
            p.setPen(colors.textSecondary);
            p.drawText(QRect(x + 8 + kChipIcon + 4, y, w - 8 - kChipIcon - 4, kChipHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, shown);
            x += w + 6;
        };
        for (const Chip &chip : std::as_const(m_content.chips))
            if (!chip.text.trimmed().isEmpty()) drawChip(chip.icon, chip.text.trimmed());
    }

    // The value over a chevron, at the right end.
    const QFontMetrics trailing(trailingFont());
    const int right = width() - g.padding;
    const int trailingBlock = trailing.height() + 4 + kChevron;
    const int top = (height() - trailingBlock) / 2;
    p.setFont(trailingFont());
    p.setPen(colors.primary);
    p.drawText(QRect(right - g.trailingWidth, top, g.trailingWidth, trailing.height()),
               Qt::AlignRight | Qt::AlignVCenter, m_content.trailing);
    paintCatalogIcon(p, CatalogIcon::chevronRight,
                     QRectF(right - kChevron, top + trailing.height() + 4, kChevron, kChevron), colors.textDisabled);
}

void CatalogRowCard::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Shows the card pressed for a moment and then emits clicked, as a mouse click would.
        // Space is left to the base class.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace qev
