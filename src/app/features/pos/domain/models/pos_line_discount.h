#pragma once

#include "core/utils/money.h"
#include "features/pos/domain/models/pos_discount.h"

#include <QList>
#include <QStringList>

namespace qev {

// Money one store discount takes off a line whose total before discounts is `baseTotal`: nothing
// when the base is not above 0; a percentage of the base, else the discount's value, rounded
// half up to whole dong. Never below 0 nor above the base. An amount is therefore taken once per line
// whatever the quantity, while a percentage follows the quantity.
Money tablePosLineDiscountForRule(const PosDiscount &discount, Money baseTotal);

// The line discount of the chosen discounts, in the order chosen: for each id the first discount
// of `discounts` with that id (an id no longer offered adds nothing), summed and kept within
// 0..baseTotal. Synchronous, so the configurator applies it on every change and again when the
// line is saved.
Money tablePosLineDiscountFor(const QStringList &selectedIds, const QList<PosDiscount> &discounts, Money baseTotal);

} // namespace qev
