/*
 * Shows one checkbox per back-office role in a card under a heading with a required mark, and
 * reports clicks to its owner. The owner keeps the chosen set: a click goes out through the
 * callback, and setSelectedRoleIds brings the resulting set back in. Boxes are matched to roles by
 * position, so m_boxes[i] belongs to kStaffBoRoleIds[i] throughout.
 */
#include "features/settings/presentation/widgets/staff_bo_role_checkboxes.h"

#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/settings/domain/staff_roles.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "localization/texts/staff_texts.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qev {

namespace {

// An id without a case of its own gets the manager label, so a role added to kStaffBoRoleIds needs
// a case here too.
LocalizedText labelOf(qint64 id) {
    namespace tx = texts::staff;
    switch (id) {
    case 3: return tx::kWarehouse;
    case 8: return tx::kCashier;
    case 1: return tx::kSales;
    case 4: return tx::kAccountant;
    default: return tx::kManager;
    }
}

} // namespace

StaffBoRoleCheckboxes::StaffBoRoleCheckboxes(std::function<void(qint64, bool)> onRoleChanged, QWidget *parent)
    : Refreshable<QFrame>(parent), m_onRoleChanged(std::move(onRoleChanged)) {
    setObjectName(QStringLiteral("staffRoleList"));
    setProperty(ThemeProperty::card.data(), true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 8);
    column->setSpacing(0);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("staffRolesHeading"));
    m_heading->setTextFormat(Qt::RichText);
    column->addWidget(m_heading);
    column->addSpacing(4);
    for (qsizetype i = 0; i < qsizetype(kStaffBoRoleIds.size()); ++i) {
        const qint64 id = kStaffBoRoleIds[size_t(i)];
        // Lines go between boxes, not above the first: five boxes would have four.
        if (i > 0) {
            auto *line = new QFrame(this);
            line->setFixedHeight(1);
            m_dividers.append(line);
            column->addWidget(line);
        }
        auto *box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("staffRole_%1").arg(id));
        box->setMinimumHeight(40);
        box->setCursor(Qt::PointingHandCursor);
        // A click reports the wish; the box shows what the owner's set says afterwards.
        connect(box, &QCheckBox::clicked, this, [this, id](bool ticked) {
            if (m_onRoleChanged) m_onRoleChanged(id, ticked);
        });
        m_boxes.append(box);
        column->addWidget(box);
    }
    retranslate();
    applyTheme();
}

// setChecked does not emit clicked, so setting the boxes does not call back into the owner. Ids
// without a box are ignored, and an empty list clears every box.
void StaffBoRoleCheckboxes::setSelectedRoleIds(const QList<qint64> &ids) {
    for (qsizetype i = 0; i < m_boxes.size(); ++i) m_boxes[i]->setChecked(ids.contains(kStaffBoRoleIds[size_t(i)]));
}

void StaffBoRoleCheckboxes::retranslate() {
    for (qsizetype i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(localizedText(this, labelOf(kStaffBoRoleIds[size_t(i)])));
    // The heading mixes text and colours in one HTML string that applyTheme builds, so a language
    // change has to rebuild it there.
    applyTheme();
}

// The heading is escaped because it goes into HTML, and the three values are filled in by one arg
// call, so a percent sign in one is not taken for a placeholder.
void StaffBoRoleCheckboxes::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    // The required mark in the error colour, semi-bold.
    m_heading->setText(QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:%3; font-weight:600\"> "
                                      "*</span>")
                           .arg(cssColor(colors.textPrimary), localizedText(this, texts::staff::kRoles).toHtmlEscaped(),
                                cssColor(readableOn(colors.error, colors.surface))));
    // Gives screen readers the plain heading, without markup or asterisk.
    m_heading->setAccessibleName(localizedText(this, texts::staff::kRoles));
    for (QFrame *line : std::as_const(m_dividers))
        line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssColor(colors.divider)));
}

} // namespace qev
