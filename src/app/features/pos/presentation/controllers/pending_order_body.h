#pragma once

#include "features/pos/presentation/controllers/sale_order_state.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qev {

// The account and store a pending sales order is written for.
struct PendingOrderAccount {
    QString accountKey;
    qint64 accountId = 0;
    std::optional<QString> accountNo;
    qint64 locationId = 0;
    std::optional<QString> locationName;
    QString orderFullname;

    // "accountNo": the account number trimmed, else the account id as text.
    QString accountNumber() const;
};

// The figures of an order as its pending sales order carries them.
struct PendingOrderFigures {
    Money gross;                     // lines before their discounts
    Money discount;                  // sum of the line discounts
    Money net;                       // gross - discount, never below 0
    Money surcharge;                 // the amount, else the percent of the gross
    double surchargePercentSent = 0; // 0 when a fixed amount is set
    Money amount;                    // net + surcharge
    double reductionPercent = 0;     // discount / gross x 100
    double quantity = 0;             // sum of the line quantities

    static PendingOrderFigures of(const SaleOrder &order);
};

// One "details" row for a line.
QJsonObject pendingOrderDetailRow(const PosOrderItem &item);
// What a line's row says of the line in the pending order and in the invoice alike: product,
// unit, quantity, prices, its total, note and toppings.
QJsonObject orderLineFields(const PosOrderItem &item);
// The keys the pending order and the invoice share: "tableId", "tableName", "areaId", "areaName",
// "customerId" and "customerName" ("Khách lẻ" without a customer).
void insertTableAndCustomer(QJsonObject &body, const SaleOrder &order);
// POST "/api/order": the whole order with the order header (date, type, name, code, full name).
QJsonObject pendingOrderCreateBody(const SaleOrder &order, const PendingOrderAccount &account, QDate today);
// PUT "/api/order/<id>": the whole order without the header; the order keeps the one it was
// created with.
QJsonObject pendingOrderUpdateBody(const SaleOrder &order, const PendingOrderAccount &account);

} // namespace qev
