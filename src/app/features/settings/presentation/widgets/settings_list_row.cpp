/*
 * Draws a settings row entirely in paintEvent, without child widgets or a style. Space is handed
 * out from the right: the chevron first, then the detail block, and the title gets what is left
 * and is elided to it. The size hints use the same two fonts as the painting, so a change to a
 * font size moves both together.
 */
#include "features/settings/presentation/widgets/settings_list_row.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/elided_label.h"
#include "core/theme/qt/app_theme_data.h"
#include "features/settings/presentation/widgets/store_setup_icons.h"

#include <QPainter>

namespace qev {

namespace {
constexpr int kPadding = 16;
// Upper bound only: paintEvent also holds the detail to half of the space left of the chevron.
constexpr int kDetailMaxWidth = 200;
constexpr int kChevron = 20;

QFont titleFont(const QFont &base) {
    QFont f = base;
    f.setPixelSize(16);
    return f;
}
QFont detailFont(const QFont &base) {
    QFont f = base;
    f.setPixelSize(13);
    return f;
}
} // namespace

SettingsListRow::SettingsListRow(QWidget *parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pressOnEnter(this);
}

// The row's height is fixed to its hint, and a detail can raise that hint, so the layout is told
// as well as the painter.
void SettingsListRow::setDetail(const QString &detail) {
    m_detail = detail;
    updateGeometry();
    update();
}

// Any detail counts as two lines, even one that fits on a single line. With a 16 px line the sum
// is 16 * 2 + 20 = 52, so the minimum of 56 wins; with 20 px lines it is 60.
QSize SettingsListRow::sizeHint() const {
    const int lines = m_detail.isEmpty() ? 1 : 2;
    const int height = std::max(56, QFontMetrics(detailFont(font())).height() * lines + 20);
    return {QFontMetrics(titleFont(font())).horizontalAdvance(text()) + 2 * kPadding + kChevron, height};
}

// Far narrower than the hint, 2 * 16 + 20 + 40 = 92, so that a long title is elided and doesn't
// force the list wider.
QSize SettingsListRow::minimumSizeHint() const { return {2 * kPadding + kChevron + 40, sizeHint().height()}; }

void SettingsListRow::paintEvent(QPaintEvent *) {
    const AppColors colors = AppThemeData(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), colors.surface);
    if (isDown() || underMouse()) {
        QColor veil = colors.textPrimary;
        veil.setAlphaF(isDown() ? 0.08 : 0.04);
        p.fillRect(rect(), veil);
    }
    if (hasFocus()) {
        p.setPen(QPen(colors.primary, 2));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // The last pixel row is left out because the divider is painted there.
    const QRect inner = rect().adjusted(kPadding, 0, -kPadding, -1);
    const QRect chevron(inner.right() - kChevron, inner.center().y() - kChevron / 2, kChevron, kChevron);
    paintStoreSetupIcon(p, StoreSetupIcon::chevronRight, chevron, colors.textSecondary);
    int right = chevron.left() - 8;
    if (!m_detail.isEmpty()) {
        const QFont detail = detailFont(font());
        // In a row 360 wide, `right` is 315 and inner.left() is 16, so the detail gets (315 - 16)
        // / 2 = 149 and the title ends up with 138. The inner max keeps a very narrow row from
        // giving a negative width.
        const int width = std::min(kDetailMaxWidth, std::max(0, (right - inner.left()) / 2));
        const QStringList lines = elidedLines(m_detail, detail, width, 2);
        const int lineHeight = QFontMetrics(detail).height();
        p.setFont(detail);
        p.setPen(colors.textSecondary);
        // Centres the block by the number of lines that came back, so one line sits in the middle
        // and two sit around it.
        int y = inner.center().y() - lineHeight * int(lines.size()) / 2;
        for (const QString &line : lines) {
            p.drawText(QRect(right - width, y, width, lineHeight), Qt::AlignRight | Qt::AlignVCenter, line);
            y += lineHeight;
        }
        right -= width + 12;
    }
    const QFont title = titleFont(font());
    p.setFont(title);
    p.setPen(colors.textPrimary);
    const QRect titleBox(inner.left(), inner.top(), right - inner.left(), inner.height());
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(title).elidedText(text(), Qt::ElideRight, titleBox.width()));
    p.fillRect(QRect(0, height() - 1, width(), 1), colors.divider);
}

} // namespace qev
