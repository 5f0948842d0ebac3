/*
 * Builds a one-line prompt with an icon, a wrapping text and a button, and passes the button's
 * click on as chooseTableRequested(). It does not choose a table itself; the owner reacts to the
 * signal. Colours are set in applyTheme(), at construction and again through the theme hook.
 */
#include "features/pos/presentation/widgets/choose_table_hint.h"

#include "common_widgets/accessibility.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/pos/presentation/widgets/pos_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace qev {

ChooseTableHint::ChooseTableHint(const QString &namePrefix, QWidget *parent) : Refreshable<QFrame>(parent) {
    // Must be set before applyTheme() runs, because the style sheet there selects this frame by
    // its object name.
    setObjectName(namePrefix + QStringLiteral("HintRow"));
    auto *hint = new QHBoxLayout(this);
    hint->setContentsMargins(12, 6, 8, 6);
    hint->setSpacing(8);
    m_icon = new QLabel(this);
    // The mark adds nothing to the text beside it, so assistive tools skip it.
    hideFromAccessibility(m_icon);
    m_icon->setObjectName(namePrefix + QStringLiteral("HintIcon"));
    m_icon->setFixedSize(20, 20);
    auto *text = new QLabel(QStringLiteral("Vui lòng chọn bàn trước khi chọn hoặc thêm sản phẩm."), this);
    text->setObjectName(namePrefix + QStringLiteral("HintText"));
    text->setWordWrap(true);
    auto *chooseTable = new QPushButton(QStringLiteral("Chọn bàn"), this);
    chooseTable->setObjectName(namePrefix + QStringLiteral("HintChooseTable"));
    chooseTable->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("ghost"));
    chooseTable->setCursor(Qt::PointingHandCursor);
    hint->addWidget(m_icon);
    hint->addWidget(text, 1);
    hint->addWidget(chooseTable);
    connect(chooseTable, &QPushButton::clicked, this, &ChooseTableHint::chooseTableRequested);
    applyTheme();
}

void ChooseTableHint::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    // On the container the button's text takes the container's own ink: the primary colour is not
    // dark enough on it in every theme.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; }"
                                 "QPushButton:enabled { color: %3; }")
                      .arg(objectName(), cssColor(c.primaryContainer), cssColor(c.onPrimaryContainer)));
    // A pixmap keeps the colour it was drawn in, so it is made again here for each theme.
    m_icon->setPixmap(posIcon(PosIcon::info, c.primary, 20).pixmap(20, 20));
}

} // namespace qev
