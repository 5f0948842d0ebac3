/*
 * Draws one store as a clickable card and reports what happens to it through signals that carry
 * the position given at construction. The setters only store state and ask for a repaint, and
 * paintEvent derives every rectangle, colour and font from that state and the current width.
 * sizeHint, nameLines and paintEvent share one set of measurements without sharing the constants,
 * so a changed padding, gap or icon size has to be changed in each of them. The card never
 * highlights itself: it emits focused, and its owner answers with setHighlighted.
 */
#include "features/initialization/presentation/widgets/store_card.h"

#include "common_widgets/sign_in_icons.h"
#include "core/theme/qt/app_theme_data.h"
#include "localization/texts/store_selection_texts.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace qev {

namespace {

// `text` in at most `maxLines` lines of `width`, the last one cut with an ellipsis when the text
// goes on.
QStringList wrapLines(const QString &text, const QFont &font, int width, int maxLines) {
    QStringList lines;
    QTextLayout layout(text, font);
    // A word longer than the line (a code, a street number run together) breaks rather than
    // running out of the card.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // The last permitted line takes all the text from its start, not just what the layout
        // fitted, so elidedText can tell whether anything is left over. With maxLines 3 this
        // happens when two lines are already stored; a remainder that fits comes back without an
        // ellipsis.
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            lines << QFontMetrics(font).elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

StoreCard::StoreCard(int position, QWidget *parent) : QAbstractButton(parent), m_position(position) {
    setObjectName(QStringLiteral("storeCard_%1").arg(position));
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT chosen(m_position); });
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Cards share the width of a row, while their height stays at what sizeHint asks for.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StoreCard::setLocation(const Location &location) {
    m_location = location;
    // The badge is drawn; screen readers hear it after the name.
    setAccessibleName(location.isDefault ? location.locationName + QStringLiteral(", ") +
                                               QString::fromUtf8(texts::storeselection::kDefaultBadge.vi)
                                         : location.locationName);
    setToolTip(location.locationName);
    // A repaint is enough: sizeHint does not depend on the store, so no new layout is needed.
    update();
}

void StoreCard::setHighlighted(bool highlighted) {
    if (m_highlighted == highlighted) return;
    m_highlighted = highlighted;
    update();
}

void StoreCard::setCompact(bool compact) {
    if (m_compact == compact) return;
    m_compact = compact;
    // The compact flag changes sizeHint, so the layout must ask for it again; update() alone would
    // repaint at the old height.
    updateGeometry();
    update();
}

namespace {
constexpr int kNameLines = 3;
// Room above and below the card's body (its shadow when raised included).
constexpr int kBodyMargins = 2 + 2 + 4;
} // namespace

QFont StoreCard::nameFont() const {
    QFont f = font();
    f.setPixelSize(m_compact ? 12 : 14);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont StoreCard::badgeFont() const {
    QFont f = font();
    f.setPixelSize(m_compact ? 10 : 11);
    f.setWeight(QFont::Medium);
    return f;
}

QStringList StoreCard::nameLines() const {
    const int padding = m_compact ? 6 : 12;
    // The 6 is the 3 pixels that paintEvent leaves free on each side of the body. A card 180 wide
    // gives 180 - 6 - 24 = 150 for text, or 162 when compact. The floor of 10 keeps the width
    // positive on a very narrow card.
    const int textWidth = qMax(10, width() - 6 - 2 * padding);
    return wrapLines(m_location.locationName, nameFont(), textWidth, kNameLines);
}

// Tall enough for the icon, three lines of name and the badge.
QSize StoreCard::sizeHint() const {
    const int top = m_compact ? 8 : 12;
    const int icon = m_compact ? 32 : 40;
    const int gap = m_compact ? 6 : 8;
    // Room for three lines is reserved even for a short name, and below for a badge even when the
    // store is not the default, so cards of one mode and font have equal heights.
    const int name = kNameLines * QFontMetrics(nameFont()).height();
    // Gap above the badge, its text, the pill's 4 extra pixels of height and the space to the
    // body's lower edge, as paintEvent places them.
    const int badge = 3 + QFontMetrics(badgeFont()).height() + 4 + 6;
    return {180, kBodyMargins + top + icon + gap + name + badge};
}
QSize StoreCard::minimumSizeHint() const { return {64, sizeHint().height()}; }

void StoreCard::paintEvent(QPaintEvent *) {
    // Read anew on each paint, which is why changeEvent needs nothing more than update().
    const AppThemeData theme(this);
    const AppColors colors = theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // Raised: a softer, deeper shadow under the highlighted card.
    const int lift = m_highlighted ? 4 : 1;
    // The lower edge gives way to the shadow: highlighting shortens the body by 3 pixels while the
    // widget keeps its size and the body's top stays put.
    const QRectF body = QRectF(rect()).adjusted(3, 2, -3, -2.0 - lift);
    const double radius = 12;
    // Each pass lays a 5% copy one pixel higher than the one before. The copies overlap, so the
    // shadow is darkest next to the body and fades downwards.
    for (int i = lift; i >= 1; --i) {
        QColor shadow = colors.textPrimary;
        shadow.setAlphaF(0.05);
        QPainterPath path;
        path.addRoundedRect(body.translated(0, i), radius, radius);
        p.fillPath(path, shadow);
    }
    QPainterPath card;
    card.addRoundedRect(body, radius, radius);
    p.fillPath(card, colors.surface);
    const double borderWidth = m_highlighted ? 2 : 1;
    p.setPen(QPen(m_highlighted ? colors.primary : colors.borderVariant, borderWidth));
    p.drawPath(card);

    // The icon square.
    const int iconBox = m_compact ? 32 : 40;
    const int padding = m_compact ? 6 : 12;
    const QRectF square(body.center().x() - iconBox / 2.0, body.top() + (m_compact ? 8 : 12), iconBox, iconBox);
    QPainterPath squarePath;
    squarePath.addRoundedRect(square, iconBox / 4.0, iconBox / 4.0);
    p.fillPath(squarePath, m_highlighted ? colors.primary : colors.primaryContainer);
    // Scales the icon with its square: 40 gives an inset of about 8.9 and an icon of about 22
    // pixels, 32 gives about 7.1 and 18.
    const double inset = iconBox / 4.5;
    paintSignInIcon(p, SignInIcon::store, square.adjusted(inset, inset, -inset, -inset),
                    m_highlighted ? colors.onPrimary : colors.primary);

    // The name, centred on at most three lines.
    const QFont name = nameFont();
    const QFontMetrics metrics(name);
    // Must agree with the width in nameLines, which has already broken the text; a narrower
    // rectangle here would clip its lines.
    const int textWidth = qMax(10, int(body.width()) - 2 * padding);
    const QStringList lines = nameLines();
    p.setFont(name);
    p.setPen(m_highlighted ? colors.primary : colors.textPrimary);
    double y = square.bottom() + (m_compact ? 6 : 8);
    for (const QString &line : lines) {
        p.drawText(QRectF(body.left() + padding, y, textWidth, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                   line);
        y += metrics.height();
    }

    if (m_location.isDefault) {
        const QFont badgeFont = this->badgeFont();
        const QString badge = QString::fromUtf8(texts::storeselection::kDefaultBadge.vi);
        const QFontMetrics badgeMetrics(badgeFont);
        const double w = qMin(body.width() - 8, badgeMetrics.horizontalAdvance(badge) + (m_compact ? 10.0 : 16.0));
        const double h = badgeMetrics.height() + 4;
        // The badge follows the last line actually drawn, so it moves up under a short name. On a
        // card too low for that, it is held 6 pixels above the body's lower edge and may overlap
        // the name.
        const QRectF pill(body.center().x() - w / 2, qMin(y + 3, body.bottom() - h - 6), w, h);
        QPainterPath pillPath;
        pillPath.addRoundedRect(pill, h / 2, h / 2);
        QColor fill = colors.success;
        fill.setAlphaF(0.14);
        p.fillPath(pillPath, fill);
        p.setFont(badgeFont);
        p.setPen(colors.success);
        p.drawText(pill, Qt::AlignCenter, badge);
    }
}

void StoreCard::focusInEvent(QFocusEvent *event) {
    // The base class handles the focus first, so listeners to focused find the button's own
    // handling done.
    QAbstractButton::focusInEvent(event);
    Q_EMIT focused(m_position);
}

void StoreCard::changeEvent(QEvent *event) {
    // Repaint with the new theme's colours.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) update();
    QAbstractButton::changeEvent(event);
}

} // namespace qev
