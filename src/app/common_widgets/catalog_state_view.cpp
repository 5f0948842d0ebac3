/*
 * Stacks an icon square above a wrapped text and colours both from a single colour. The
 * constructor settles the geometry and leaves both labels empty; set() fills them and can be
 * called again for another state, as each call replaces the picture, the text and both style
 * sheets.
 */
#include "common_widgets/catalog_state_view.h"

#include "common_widgets/accessibility.h"
#include "core/theme/qt/theme_style_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qev {

namespace {
constexpr int kSquare = 72;
constexpr int kIcon = 36;
} // namespace

CatalogStateView::CatalogStateView(QWidget *parent) : QWidget(parent) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto *row = new QHBoxLayout;
    auto *column = new QWidget(this);
    column->setMaximumWidth(kMaxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    m_icon = new QLabel(column);
    hideFromAccessibility(m_icon); // the text beside it says it all
    m_icon->setObjectName(QStringLiteral("catalogStateIcon"));
    m_icon->setFixedSize(kSquare, kSquare);
    m_icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_text = new QLabel(column);
    m_text->setObjectName(QStringLiteral("catalogStateText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = m_text->font();
    font.setPixelSize(15);
    m_text->setFont(font);
    layout->addWidget(m_text);
    row->addStretch(1);
    // The column takes nearly all the width until it reaches its maximum of 420. Beyond that the
    // two side stretches share the rest: a row 820 wide leaves 200 on each side.
    row->addWidget(column, 1000);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    // Twice the stretch above, so the block sits a little over the middle: of 300 spare, 100 goes
    // above and 200 below.
    outer->addStretch(2);
}

void CatalogStateView::set(CatalogIcon icon, const QString &text, const QColor &color) {
    m_icon->setPixmap(catalogIcon(icon, color, kIcon).pixmap(kIcon, kIcon));
    // A copy, so that the text and the icon keep the full colour while the square gets it at 28 of
    // 255, about 11 %.
    QColor tint = color;
    tint.setAlpha(28);
    m_icon->setStyleSheet(
        QStringLiteral("QLabel#catalogStateIcon { background-color: %1; border-radius: 20px; }").arg(cssColor(tint)));
    m_text->setText(text);
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
}

QString CatalogStateView::text() const { return m_text->text(); }

} // namespace qev
