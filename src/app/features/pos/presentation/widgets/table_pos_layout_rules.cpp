/*
 * Computes panel widths, column counts and label texts for the sale screen from plain values. The
 * functions keep no state and can be called in any order; markTabScrollers is the one that touches
 * widgets. The labels for surcharges and percentage discounts share percentText, so a percentage
 * reads the same in each.
 */
#include "features/pos/presentation/widgets/table_pos_layout_rules.h"

#include "common_widgets/layout_intent.h"
#include "core/utils/number_formatter.h"

#include <QTabBar>
#include <QToolButton>

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace qev {

namespace tablepos {

// On tablet a 1024 px window gives 327.68, floored to 327; otherwise 1440 px gives 360, raised to
// the minimum of 420.
int orderPanelWidth(int windowWidth, WidthClass widthClass) {
    if (widthClass == WidthClass::tablet) return std::clamp(int(std::floor(windowWidth * 0.32)), 300, 460);
    return std::clamp(int(std::floor(windowWidth * 0.25)), 420, 560);
}

// Integer division does the flooring: 1200 / 235 is 5, while a width of 0 or less gives 0 and is
// raised to 4.
int tableGridColumns(int availableWidth, WidthClass widthClass) {
    if (widthClass == WidthClass::tablet) return 5;
    return std::clamp(std::max(availableWidth, 0) / 235, 4, 6);
}

// Growth is judged by size alone: going from 2 lines to 3 gives index 2, even if the new line was
// inserted earlier.
std::optional<int> changedOrderLine(const QList<PosOrderItem> &before, const QList<PosOrderItem> &after) {
    if (after.size() < before.size()) return std::nullopt;
    if (after.size() > before.size()) return int(after.size() - 1);
    for (int i = 0; i < after.size(); ++i)
        if (!(after.at(i) == before.at(i))) return i;
    return std::nullopt;
}

QString orderLineSubtitle(const PosOrderItem &item) {
    QStringList parts;
    const QString unit = item.unitName.trimmed();
    if (!unit.isEmpty()) parts << QStringLiteral("Size ") + unit;
    QStringList options;
    for (const PosToppingOption &topping : item.toppings) {
        const QString group = topping.toppingName.trimmed();
        const QString option = topping.toppingOptionName.trimmed();
        if (!group.isEmpty() && !option.isEmpty()) {
            options << group + QStringLiteral(": ") + option;
        } else if (!group.isEmpty() || !option.isEmpty()) {
            options << (group.isEmpty() ? option : group);
        }
    }
    if (!options.isEmpty()) parts << options.join(QStringLiteral(", "));
    return parts.join(QStringLiteral(" • "));
}

// One decimal is rounded, so 9.96 is not whole and reads "10.0".
QString percentText(double value) {
    if (std::floor(value) == value) return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 1);
}

// A positive amount wins over a percent, which is then left out of the label.
QString surchargeLabel(double surchargeAmount, double surchargePercent) {
    if (surchargePercent > 0 && !(surchargeAmount > 0))
        return QStringLiteral("Phụ thu (") + percentText(surchargePercent) + QStringLiteral("%)");
    return QStringLiteral("Phụ thu");
}

QString customerLabel(const std::optional<PosCustomer> &customer) {
    if (!customer) return QStringLiteral("Khách lẻ");
    if (customer->name.isEmpty()) return QStringLiteral("Khach le");
    return customer->name;
}

bool orderMenuEnabled(bool tableManagement, bool hasTable, bool hasLines) {
    return !tableManagement || hasTable || hasLines;
}

QString discountSubtitle(const PosDiscount &discount) {
    if (discount.isPercent()) return percentText(discount.value) + QStringLiteral("%");
    return NumberFormatter::formatCurrency(discount.value);
}

// Marks the buttons that exist at the time of the call; tabs must not be null.
void markTabScrollers(QTabBar *tabs) {
    for (QToolButton *button : tabs->findChildren<QToolButton *>()) layoutintent::markOverlay(button);
}

} // namespace tablepos

} // namespace qev
