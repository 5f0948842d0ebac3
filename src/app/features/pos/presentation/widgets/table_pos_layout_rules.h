#pragma once

#include "common_widgets/width_class.h"
#include "features/pos/domain/models/pos_customer.h"
#include "features/pos/domain/models/pos_discount.h"
#include "features/pos/domain/models/pos_order_item.h"

#include <QList>
#include <QString>

#include <optional>

class QTabBar;

namespace qev {

// Sizes and texts of the sale screen's desktop and tablet forms that follow from figures alone.
namespace tablepos {

// The order panel beside the catalog: 0.32 of the window's width within 300..460 on tablet, else
// 0.25 within 420..560.
int orderPanelWidth(int windowWidth, WidthClass widthClass);

// Columns of an area's tables grid: floor(width / 235) within 4..6 on desktop, always 5 on tablet.
int tableGridColumns(int availableWidth, WidthClass widthClass);

// A line's subtitle on the desktop and tablet panel: "Size <unit>" and the toppings
// ("<group>: <option>", or whichever of the two is not blank), joined by " • "; "" when both are
// missing.
QString orderLineSubtitle(const PosOrderItem &item);

// The line of `after` the list follows after a change from `before`: the last line when lines
// were added, else the first line that differs; none when lines went or nothing changed.
std::optional<int> changedOrderLine(const QList<PosOrderItem> &before, const QList<PosOrderItem> &after);

// "Phụ thu (2.5%)" for a surcharge given only as a percent, else "Phụ thu".
QString surchargeLabel(double surchargeAmount, double surchargePercent);

// "Khách lẻ" without a customer, "Khach le" for a customer without a name, else the name.
QString customerLabel(const std::optional<PosCustomer> &customer);

// The order menu ("Thao tác đơn") can be opened: without table management, with a table chosen,
// or with lines.
bool orderMenuEnabled(bool tableManagement, bool hasTable, bool hasLines);

// A percentage as the sale screen writes it: whole without decimals (10), else with one (12.5).
QString percentText(double value);

// Under a discount's name: "10%" for a percentage, else the amount as money.
QString discountSubtitle(const PosDiscount &discount);

// A tab bar's scroll buttons overlap by design; marks them so for the layout check.
void markTabScrollers(QTabBar *tabs);

} // namespace tablepos

} // namespace qev
