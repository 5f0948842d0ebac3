#pragma once

#include "core/utils/money.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qev::saleshistory {

// The sales history's own records of the back office's invoices: a past invoice as the hub, its
// report and the invoice detail show it. They are apart from the sale screen's order records on
// purpose; the invoice reader is the one place that builds them. Amounts are whole dong, rounded
// once where the reader took them from a row.

enum class InvoiceStatus { draft, paid, cancelled, refunded };
enum class PaymentMethod { cash, card, qr, prepaid, transfer };

QString toString(InvoiceStatus status);
QString toString(PaymentMethod method);

struct Product {
    QString id;
    QString name;
    std::optional<QString> code;
    std::optional<QString> sku;
    std::optional<QString> barcode;
    std::optional<QString> description;
    Money price;
    std::optional<QString> unit;
    std::optional<QString> imageUrl;
    bool isActive = false;
    bool isTaxable = false;
    std::optional<double> taxRate;
    std::optional<QString> taxCategoryId;
    std::optional<QString> productCategoryId;
    std::optional<QString> manufactureId;
    std::optional<QString> categoryName;
    std::optional<QString> manufactureName;
    QJsonArray units; // never filled here

    bool operator==(const Product &) const = default;
    QJsonObject toJson() const;
};

struct Customer {
    QString id;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> address;
    std::optional<QString> code;
    std::optional<QString> imageUrl;
    std::optional<QString> loyaltyTier;
    qint64 loyaltyPoints = 0;
    std::optional<QString> taxCode;
    std::optional<QString> taxName;
    std::optional<QString> taxAddress;
    bool isActive = false;
    bool isDefault = false;

    bool operator==(const Customer &) const = default;
    QJsonObject toJson() const;
};

struct CartItem {
    QString id;
    Product product;
    double quantity = 0;
    Money unitPrice;
    Money discountAmount;
    Money taxAmount;
    Money lineTotal;
    // The line's note, or the compact JSON {"note": ..., "toppingLines": [...]} of a line with
    // toppings.
    std::optional<QString> note;
    std::optional<QString> unitId;
    QString unitName;
    std::optional<Money> overridePrice;

    bool operator==(const CartItem &) const = default;
    QJsonObject toJson() const;
};

struct Cart {
    QString id;
    QList<CartItem> items;
    std::optional<Customer> customer;
    Money subtotal;
    Money totalDiscount;
    Money totalTax;
    Money grandTotal;
    Money rounding;
    std::optional<QString> couponCode;
    QJsonArray appliedPromotions; // never filled here
    QJsonArray taxBreakdown;      // never filled here
    qint64 loyaltyPointsToRedeem = 0;
    Money loyaltyDiscount;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    bool operator==(const Cart &) const = default;
    QJsonObject toJson() const;
};

struct Payment {
    QString id;
    PaymentMethod method = PaymentMethod::cash;
    Money amount;
    std::optional<QString> reference;
    std::optional<QString> note;
    std::optional<QDateTime> paidAt;

    bool operator==(const Payment &) const = default;
    QJsonObject toJson() const;
};

struct Invoice {
    QString id;
    QString invoiceNumber;
    InvoiceStatus status = InvoiceStatus::draft;
    Cart cart;
    QList<Payment> payments;
    std::optional<Customer> customer; // none for a walk-in sale
    Money totalPaid;
    Money remainingAmount; // the change given
    std::optional<QString> note;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> paidAt; // paid invoices only
    std::optional<QString> createdBy;
    std::optional<qint64> accountId;
    std::optional<qint64> locationId;

    bool operator==(const Invoice &) const = default;
    QJsonObject toJson() const;
};

size_t qHash(const Product &value, size_t seed = 0);
size_t qHash(const Customer &value, size_t seed = 0);
size_t qHash(const CartItem &value, size_t seed = 0);
size_t qHash(const Cart &value, size_t seed = 0);
size_t qHash(const Payment &value, size_t seed = 0);
size_t qHash(const Invoice &value, size_t seed = 0);

} // namespace qev::saleshistory
