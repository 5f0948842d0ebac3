#include "features/products/presentation/widgets/product_card.h"

#include "core/theme/app_theme_data.h"
#include "features/products/presentation/widgets/catalog_icons.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace qev {

namespace {

constexpr int kTile = 48;
constexpr int kGap = 12;
constexpr int kChevron = 18;
constexpr int kPillHeight = 22;
constexpr int kPillIcon = 13;

// `text` on at most two lines of `width`, the second cut with an ellipsis when the text goes on.
QStringList twoLines(const QString &text, const QFont &font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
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

struct ProductCard::Geometry {
    int padding = 0;
    int priceWidth = 0;
    int textLeft = 0;
    int textWidth = 0;
    QStringList nameLines;
    int nameHeight = 0;
    bool pills = false;
    int height = 0;
};

ProductCard::ProductCard(Fields fields, QWidget *parent) : QAbstractButton(parent), m_fields(std::move(fields)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // What a screen reader says of the card.
    QStringList spoken{shownName()};
    if (!m_fields.code.trimmed().isEmpty()) spoken << m_fields.code.trimmed();
    if (!m_fields.unit.trimmed().isEmpty()) spoken << m_fields.unit.trimmed();
    spoken << m_fields.price;
    setText(spoken.join(QStringLiteral(", ")));
}

QString ProductCard::shownName() const {
    const QString name = m_fields.name.trimmed();
    return name.isEmpty() ? QStringLiteral("-") : name;
}

void ProductCard::setCompact(bool compact) {
    if (compact == m_compact) return;
    m_compact = compact;
    m_heightWidth = -1;
    updateGeometry();
    update();
}

QFont ProductCard::nameFont() const {
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont ProductCard::pillFont() const {
    QFont f = font();
    f.setPixelSize(12);
    return f;
}

QFont ProductCard::priceFont() const {
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::Bold);
    return f;
}

ProductCard::Geometry ProductCard::geometryFor(int width) const {
    Geometry g;
    g.padding = m_compact ? 12 : 14;
    g.priceWidth = std::max(QFontMetrics(priceFont()).horizontalAdvance(m_fields.price), kChevron);
    g.textLeft = g.padding + kTile + kGap;
    g.textWidth = std::max(width - g.textLeft - kGap - g.priceWidth - g.padding, 40);
    const QFontMetrics name(nameFont());
    g.nameLines = twoLines(shownName().simplified(), nameFont(), g.textWidth);
    g.nameHeight = int(g.nameLines.size()) * name.lineSpacing();
    g.pills = !m_fields.code.trimmed().isEmpty() || !m_fields.unit.trimmed().isEmpty();
    const int text = g.nameHeight + (g.pills ? 6 + kPillHeight : 0);
    const int price = QFontMetrics(priceFont()).height() + 4 + kChevron;
    g.height = 2 * g.padding + std::max({kTile, text, price});
    return g;
}

int ProductCard::heightForWidth(int width) const {
    // Layouts ask again and again for the same widths; laying the name out is the dear part.
    if (width != m_heightWidth) {
        m_heightWidth = width;
        m_height = geometryFor(width).height;
    }
    return m_height;
}

QSize ProductCard::sizeHint() const {
    const int width = 360;
    return {width, geometryFor(width).height};
}

QSize ProductCard::minimumSizeHint() const {
    const Geometry g = geometryFor(200);
    return {g.textLeft + 40 + kGap + g.priceWidth + g.padding, g.height};
}

void ProductCard::paintEvent(QPaintEvent *) {
    const AppThemeData theme(this);
    const AppColors colors = theme.colors();
    const Geometry g = geometryFor(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const double radius = m_compact ? 14 : 16;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor background = theme.cardDecoration().color;
    if (isDown()) background = background.darker(106);
    else if (underMouse()) background = background.darker(102);
    QPainterPath card;
    card.addRoundedRect(box, radius, radius);
    p.fillPath(card, background);
    p.setPen(QPen(hasFocus() ? colors.primary : colors.divider, hasFocus() ? 2 : 1));
    p.drawPath(card);

    // The product icon tile, centred on the card's height.
    const QRectF tile(g.padding, (height() - kTile) / 2.0, kTile, kTile);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, 12, 12);
    p.fillPath(tilePath, colors.surfaceVariant);
    paintCatalogIcon(p, CatalogIcon::box, tile.adjusted(12, 12, -12, -12), colors.textSecondary);

    // Name and pills, as one block centred on the card's height.
    const int block = g.nameHeight + (g.pills ? 6 + kPillHeight : 0);
    int y = (height() - block) / 2;
    p.setFont(nameFont());
    p.setPen(colors.textPrimary);
    const QFontMetrics name(nameFont());
    for (const QString &line : g.nameLines) {
        p.drawText(QRect(g.textLeft, y, g.textWidth, name.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += name.lineSpacing();
    }
    if (g.pills) {
        y += 6;
        int x = g.textLeft;
        const QFontMetrics pill(pillFont());
        p.setFont(pillFont());
        const auto drawPill = [&](CatalogIcon icon, const QString &text) {
            const int room = g.textLeft + g.textWidth - x;
            const int textRoom = room - 8 - kPillIcon - 4 - 8;
            if (textRoom < 12) return;
            const QString shown = pill.elidedText(text, Qt::ElideRight, textRoom);
            const int w = 8 + kPillIcon + 4 + pill.horizontalAdvance(shown) + 8;
            QPainterPath path;
            path.addRoundedRect(QRectF(x, y, w, kPillHeight), 8, 8);
            p.fillPath(path, colors.background.darker(104));
            paintCatalogIcon(p, icon, QRectF(x + 8, y + (kPillHeight - kPillIcon) / 2.0, kPillIcon, kPillIcon),
                             colors.textSecondary);
            p.setPen(colors.textSecondary);
            p.drawText(QRect(x + 8 + kPillIcon + 4, y, w - 8 - kPillIcon - 4, kPillHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       shown);
            x += w + 6;
        };
        if (!m_fields.code.trimmed().isEmpty()) drawPill(CatalogIcon::code, m_fields.code.trimmed());
        if (!m_fields.unit.trimmed().isEmpty()) drawPill(CatalogIcon::ruler, m_fields.unit.trimmed());
    }

    // Price over a chevron, at the right end.
    const QFontMetrics price(priceFont());
    const int right = width() - g.padding;
    const int priceBlock = price.height() + 4 + kChevron;
    const int top = (height() - priceBlock) / 2;
    p.setFont(priceFont());
    p.setPen(colors.primary);
    p.drawText(QRect(right - g.priceWidth, top, g.priceWidth, price.height()), Qt::AlignRight | Qt::AlignVCenter,
               m_fields.price);
    paintCatalogIcon(p, CatalogIcon::chevronRight, QRectF(right - kChevron, top + price.height() + 4, kChevron, kChevron),
                     colors.textDisabled);
}

void ProductCard::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace qev
