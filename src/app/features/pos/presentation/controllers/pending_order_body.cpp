/*
 * Turns a sale order into the JSON bodies that create and update its pending sales order. Both
 * bodies take their amounts from one PendingOrderFigures::of result and their rows from
 * pendingOrderDetailRow, which adds the discount keys to the line fields the invoice shares. The
 * create body alone carries the order header, the update body alone the snake_case product,
 * wholesale and total amounts. Nothing is kept between calls: a body depends on the arguments
 * only.
 */
#include "features/pos/presentation/controllers/pending_order_body.h"

#include "features/pos/domain/models/order_totals.h"
#include "features/pos/domain/models/pos_order_details.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace qev {

namespace {

// A missing value becomes JSON null while a present but empty one stays "", so the receiver can
// tell them apart.
QJsonValue textOrNull(const std::optional<QString> &text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// A whole quantity as an integer, one sold by weight (0.5 kg) as it is.
QJsonValue quantityJson(double quantity) {
    // 2.0 goes out as 2 and 0.5 as 0.5. The bound keeps the cast within qint64, where a larger or
    // infinite value would be undefined behaviour; such values, and NaN, take the double path
    // below.
    if (quantity == std::trunc(quantity) && std::abs(quantity) < 1e15) return QJsonValue(qint64(quantity));
    return QJsonValue(quantity);
}

} // namespace

// Missing ids go out as null but missing names as text, so the name keys hold a string in every
// case. Inserting replaces a key already in `body`.
void insertTableAndCustomer(QJsonObject &body, const SaleOrder &order) {
    body.insert(QStringLiteral("tableId"),
                order.table ? QJsonValue(order.table->tableId) : QJsonValue(QJsonValue::Null));
    body.insert(QStringLiteral("tableName"), order.table ? order.table->tableName : QString());
    body.insert(QStringLiteral("areaId"), textOrNull(order.areaId));
    body.insert(QStringLiteral("areaName"), order.areaName.value_or(QString()));
    body.insert(QStringLiteral("customerId"),
                order.customer ? QJsonValue(order.customer->customerId) : QJsonValue(QJsonValue::Null));
    body.insert(QStringLiteral("customerName"),
                order.customer ? order.customer->displayName() : QStringLiteral("Khách lẻ"));
}

namespace {

// The figures under both their camelCase and snake_case names (the create body has no snake_case
// product, wholesale and total amounts).
void insertFigures(QJsonObject &body, const PendingOrderFigures &f, bool withSnakeCaseTotals) {
    // The two gross keys hold the lines before their discounts, while "amount" and "totalAmount"
    // hold what is due after discounts and surcharge. A new figure has to be added under both
    // spellings to keep them in step.
    body.insert(QStringLiteral("quantity"), quantityJson(f.quantity));
    body.insert(QStringLiteral("amount"), f.amount.toJson());
    if (withSnakeCaseTotals) {
        body.insert(QStringLiteral("product_amount"), f.gross.toJson());
        body.insert(QStringLiteral("wholesale_amount"), f.gross.toJson());
        body.insert(QStringLiteral("total_amount"), f.amount.toJson());
    }
    body.insert(QStringLiteral("productAmount"), f.gross.toJson());
    body.insert(QStringLiteral("wholesaleAmount"), f.gross.toJson());
    body.insert(QStringLiteral("totalAmount"), f.amount.toJson());
    body.insert(QStringLiteral("productReductionAmount"), f.discount.toJson());
    body.insert(QStringLiteral("reductionAmount"), f.discount.toJson());
    body.insert(QStringLiteral("reductionPercent"), f.reductionPercent);
    body.insert(QStringLiteral("product_reduction_amount"), f.discount.toJson());
    body.insert(QStringLiteral("reduction_amount"), f.discount.toJson());
    body.insert(QStringLiteral("reduction_percent"), f.reductionPercent);
    body.insert(QStringLiteral("surchargeAmount"), f.surcharge.toJson());
    body.insert(QStringLiteral("surchargePercent"), f.surchargePercentSent);
    body.insert(QStringLiteral("surcharge_amount"), f.surcharge.toJson());
    body.insert(QStringLiteral("surcharge_percent"), f.surchargePercentSent);
}

// Rows keep the order of the lines, and two lines of the same product stay two rows. An order
// without lines gives an empty array.
QJsonArray detailRows(const SaleOrder &order) {
    QJsonArray rows;
    for (const PosOrderItem &item : order.items) rows.append(pendingOrderDetailRow(item));
    return rows;
}

} // namespace

// A number that is missing, empty or only blanks falls back to the id, so the result is never
// empty: " 0123 " gives "0123", and "  " with id 42 gives "42".
QString PendingOrderAccount::accountNumber() const {
    const QString trimmed = accountNo.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QString::number(accountId) : trimmed;
}

// Lines of 100000 with 10000 off and a fixed surcharge of 5000 give net 90000, amount 95000 and a
// reduction of 10 percent.
PendingOrderFigures PendingOrderFigures::of(const SaleOrder &order) {
    // The sale screen's own totals (without VAT, which the pending order does not carry), so the
    // back office stores the figures the panel shows.
    const OrderTotals totals = OrderTotals::of(order.items, order.surchargeAmount, order.surchargePercent, false, 0);
    PendingOrderFigures f;
    // Quantities are added whatever their units: 2 pieces and 0.5 kg make 2.5.
    for (const PosOrderItem &item : order.items) f.quantity += item.quantity;
    f.gross = totals.subtotal;
    f.discount = totals.discount;
    // The floor is applied before the surcharge is added: a discount of 120 on a gross of 100 with
    // a surcharge of 5 gives an amount of 5, not -15.
    f.net = std::max(Money(), f.gross - f.discount);
    f.surcharge = totals.surcharge;
    // A fixed amount wins over a percent, and the percent is then sent as 0 so that the body never
    // states two surcharges at once.
    f.surchargePercentSent = order.surchargeAmount > 0 ? 0 : order.surchargePercent;
    f.amount = f.net + f.surcharge;
    f.reductionPercent = f.discount.percentOf(f.gross);
    return f;
}

// "amount" is the line's total after its discount, while both price keys hold the unit price.
// "baseQuantity" repeats the quantity without converting units, and the category and manufacturer
// keys hold the same values for every line.
QJsonObject orderLineFields(const PosOrderItem &item) {
    QJsonArray toppings;
    for (const PosToppingOption &option : item.toppings) toppings.append(posToppingOptionToApiJson(option));
    return QJsonObject{
        {QStringLiteral("productId"), item.productId},
        {QStringLiteral("productCode"), item.productCode},
        {QStringLiteral("productName"), item.productName},
        {QStringLiteral("productType"), item.productType},
        {QStringLiteral("productCategoryId"), QStringLiteral("0")},
        {QStringLiteral("categoryName"), QString()},
        {QStringLiteral("manufactureId"), QStringLiteral("0")},
        {QStringLiteral("manufactureName"), QString()},
        {QStringLiteral("productUnitId"), textOrNull(item.productUnitId)},
        {QStringLiteral("unitName"), item.unitName},
        {QStringLiteral("quantity"), quantityJson(item.quantity)},
        {QStringLiteral("baseQuantity"), quantityJson(item.quantity)},
        {QStringLiteral("productPrice"), item.unitPrice.toJson()},
        {QStringLiteral("price"), item.unitPrice.toJson()},
        {QStringLiteral("amount"), item.lineTotal().toJson()},
        {QStringLiteral("description"), item.note.value_or(QString())},
        {QStringLiteral("toppings"), toppings},
    };
}

// The line total already has the discount taken off, so adding it back gives the base of the
// percentage: a total of 90 with 10 off is 10 percent of 100.
QJsonObject pendingOrderDetailRow(const PosOrderItem &item) {
    const Money total = item.lineTotal();
    const Money discount = item.discountAmount;
    QJsonObject row = orderLineFields(item);
    // The discount per unit: 12 off 4 pieces is 3 each. Below a quantity of 1 it is sent as 0,
    // since dividing by 0.5 would state twice the discount given; the test also keeps a zero
    // quantity out of the division. "reduction_amount" still carries the whole discount.
    row.insert(QStringLiteral("reduction_price"),
               (item.quantity >= 1 ? discount.dividedBy(item.quantity) : Money()).toJson());
    row.insert(QStringLiteral("reduction_percent"), discount.percentOf(total + discount));
    row.insert(QStringLiteral("reduction_amount"), discount.toJson());
    row.insert(QStringLiteral("receiveIssue"), QStringLiteral("2"));
    return row;
}

QJsonObject pendingOrderCreateBody(const SaleOrder &order, const PendingOrderAccount &account, QDate today) {
    const PendingOrderFigures figures = PendingOrderFigures::of(order);
    QJsonObject body{
        {QStringLiteral("accountId"), account.accountId},
        {QStringLiteral("accountNo"), account.accountNumber()},
        {QStringLiteral("locationId"), account.locationId},
        {QStringLiteral("locationName"), account.locationName.value_or(QString())},
        {QStringLiteral("details"), detailRows(order)},
        {QStringLiteral("description"), order.note},
    };
    insertTableAndCustomer(body, order);
    // The order header.
    body.insert(QStringLiteral("orderFullname"),
                account.orderFullname.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(account.orderFullname));
    // The caller passes the date in, so building the body reads no clock.
    body.insert(QStringLiteral("orderDate"), today.toString(QStringLiteral("yyyy-MM-dd")));
    body.insert(QStringLiteral("orderType"), QStringLiteral("3"));
    body.insert(QStringLiteral("orderName"), QStringLiteral("Bán hàng"));
    body.insert(QStringLiteral("orderCode"), QString());
    body.insert(QStringLiteral("receiveIssue"), QStringLiteral("2"));
    insertFigures(body, figures, false);
    return body;
}

// Besides the order header, this body also leaves out "locationName", which only the create body
// sends.
QJsonObject pendingOrderUpdateBody(const SaleOrder &order, const PendingOrderAccount &account) {
    const PendingOrderFigures figures = PendingOrderFigures::of(order);
    QJsonObject body{
        {QStringLiteral("accountId"), account.accountId},       {QStringLiteral("locationId"), account.locationId},
        {QStringLiteral("accountNo"), account.accountNumber()}, {QStringLiteral("description"), order.note},
        {QStringLiteral("details"), detailRows(order)},
    };
    insertFigures(body, figures, true);
    insertTableAndCustomer(body, order);
    return body;
}

} // namespace qev
