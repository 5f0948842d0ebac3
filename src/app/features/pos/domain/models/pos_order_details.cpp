#include "features/pos/domain/models/pos_order_details.h"

#include "core/utils/money.h"
#include "core/utils/pos_row_fields.h"

#include <cmath>
#include <limits>

namespace qev {

QJsonObject posToppingOptionToApiJson(const PosToppingOption &option) {
    return QJsonObject{
        {QStringLiteral("topping_id"), option.id},
        {QStringLiteral("topping_option_id"), option.id},
        {QStringLiteral("topping_name"), option.toppingName},
        {QStringLiteral("topping_option_name"), option.toppingOptionName},
        {QStringLiteral("topping_amount"), option.price.toJson()},
        {QStringLiteral("price"), option.price.toJson()},
        {QStringLiteral("quantity"), 1},
    };
}

namespace {
// A number of a topping row when it is present and reads as one.
std::optional<double> presentNumber(const QJsonValue &value) {
    if (!posrow::isPresent(value)) return std::nullopt;
    const double sentinel = std::numeric_limits<double>::quiet_NaN();
    const double d = posrow::number(value, sentinel);
    if (std::isnan(d)) return std::nullopt;
    return d;
}

// Money off one detail row, rounded half up once here. q is the quantity, p the unit price and t
// the sum of the row's topping prices.
Money resolveLineDiscountAmount(const QJsonObject &row, double q, double p, double t) {
    const double a = posrow::number(posrow::firstPresent(row, {"reduction_amount", "reductionAmount"}), -1);
    if (a >= 0) return Money::fromAmount(a);
    const double r = posrow::number(posrow::firstPresent(row, {"reduction_price", "reductionPrice"}), 0);
    if (r > 0) return Money::fromAmount(r * q);
    const double g = p * q + t;
    const double pc = posrow::number(posrow::firstPresent(row, {"reduction_percent", "reductionPercent"}), 0);
    if (pc > 0 && g > 0) return Money::fromAmount(g * pc / 100);
    const double m = posrow::number(row.value(QLatin1String("amount")), g);
    return g - m > 0 ? Money::fromAmount(g - m) : Money();
}

// A quantity as the back office holds it (0.5 kg stays 0.5); not a number gives 0.
double readQuantity(double q) { return std::isfinite(q) ? q : 0; }
} // namespace

Money posToppingPriceFromApiJson(const QJsonObject &row) {
    if (auto amount = presentNumber(row.value(QLatin1String("topping_amount")))) return Money::fromAmount(*amount);
    if (auto price = presentNumber(row.value(QLatin1String("price")))) return Money::fromAmount(*price);
    return 0;
}

PosToppingOption posToppingOptionFromApiJson(const QJsonObject &row) {
    PosToppingOption option;
    option.id = posrow::text(posrow::firstPresent(row, {"topping_option_id", "topping_id"}));
    option.toppingName = posrow::text(row, "topping_name");
    option.toppingOptionName = posrow::text(row, "topping_option_name");
    option.price = posToppingPriceFromApiJson(row);
    return option;
}

QList<PosOrderItem> parsePosOrderItemsFromOrderDetails(const QJsonValue &details) {
    QList<PosOrderItem> items;
    // A "details" that is not a list is a malformed order, not an empty one: reading it as empty
    // would let the next save wipe the lines on the back office.
    for (const QJsonObject &row : posrow::objectList(QJsonObject{{QStringLiteral("details"), details}}, "details")) {
        const double q = posrow::number(posrow::firstPresent(row, {"quantity", "base_quantity"}), 0);
        const double p = posrow::number(posrow::firstPresent(row, {"price", "product_price"}), 0);

        PosOrderItem item;
        for (const QJsonObject &topping : posrow::objectList(row, "toppings")) {
            item.toppings.append(posToppingOptionFromApiJson(topping));
        }
        double t = 0;
        for (const PosToppingOption &topping : item.toppings) t += topping.price.toDouble();

        item.discountAmount = resolveLineDiscountAmount(row, q, p, t);
        item.productId = posrow::text(row, "product_id");
        item.productName = posrow::text(row, "product_name");
        item.productCode = posrow::text(row, "product_code");
        item.productType = posrow::text(row, "product_type");
        item.unitName = posrow::text(row, "unit_name");
        item.productUnitId = posrow::text(row, "product_unit_id");
        item.unitPrice = Money::fromAmount(p);
        item.quantity = readQuantity(q);
        const QString description = posrow::text(row, "description");
        if (!description.isEmpty()) item.note = description;
        // A stored discount above the line (or below 0) would make the order's totals disagree
        // with what the lines charge.
        items.append(item.withDiscountClamped());
    }
    return items;
}

std::optional<PosCustomer> parsePosCustomerFromOrderData(const QJsonObject &order) {
    const QString id = posrow::text(order, "customer_id");
    if (id.isEmpty()) return std::nullopt;
    PosCustomer customer;
    customer.customerId = id;
    customer.name = posrow::text(order, "customer_name");
    customer.phone = posrow::text(order, "customer_phone");
    return customer;
}

} // namespace qev
