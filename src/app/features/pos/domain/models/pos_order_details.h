#pragma once

#include "features/pos/domain/models/pos_customer.h"
#include "features/pos/domain/models/pos_order_item.h"
#include "features/pos/domain/models/pos_topping_option.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

namespace qev {

// Mapping between a back-office sales order and the sale screen's lines and customer.

// The topping row of a sales-order detail for one chosen option.
QJsonObject posToppingOptionToApiJson(const PosToppingOption &option);
// One topping row of a sales-order detail read back into an option.
PosToppingOption posToppingOptionFromApiJson(const QJsonObject &row);
// Price of a topping row: "topping_amount" when it reads as a number, else "price", else 0;
// rounded half up to whole dong.
Money posToppingPriceFromApiJson(const QJsonObject &row);

// The order lines of a sales order's "details" (absent or null gives no lines). Entries that are
// not objects are skipped. Fails with JsonReadError when the details or a detail's "toppings" are
// present but not a list.
QList<PosOrderItem> parsePosOrderItemsFromOrderDetails(const QJsonValue &details);

// The customer of a sales order; nothing when "customer_id" is absent or empty.
std::optional<PosCustomer> parsePosCustomerFromOrderData(const QJsonObject &order);

} // namespace qev
