/*
 * Writes the sales history's records as JSON and hashes them. Each toJson builds an object from
 * its own fields and calls toJson on the records inside it, so an invoice reaches down through its
 * cart and lines to their products. An optional field without a value keeps its key and is written
 * as null. The qHash overloads run a record's fields through a Hasher, which calls qHash again for
 * nested records. Both field lists are written by hand, so a field added to a record shows up in
 * neither until it is added there.
 */
#include "features/sales_history/domain/models/invoice.h"

#include <QHashFunctions>

namespace qev::saleshistory {

namespace {

// None becomes JSON null while a present but empty string stays "", so a reader can tell the two
// apart.
QJsonValue text(const std::optional<QString> &value) { return value ? QJsonValue(*value) : QJsonValue(); }

// Milliseconds are kept. The text carries a zone only if the value does: a UTC time ends in "Z", a
// local time has no offset.
QJsonValue time(const std::optional<QDateTime> &value) {
    return value ? QJsonValue(value->toString(Qt::ISODateWithMs)) : QJsonValue();
}

QJsonValue number(const std::optional<double> &value) { return value ? QJsonValue(*value) : QJsonValue(); }

// The value goes in as an integer and not through a double, so an id above 2^53 keeps all its
// digits.
QJsonValue integer(const std::optional<qint64> &value) { return value ? QJsonValue(*value) : QJsonValue(); }

// For an optional nested record: its own toJson when there is one, else null rather than an empty
// object.
template<typename R>
QJsonValue record(const std::optional<R> &value) {
    return value ? QJsonValue(value->toJson()) : QJsonValue();
}

// Hashes every field in turn, so that equal records hash alike.
class Hasher {
public:
    explicit Hasher(size_t seed) : m_seed(seed) {}

    template<typename T>
    Hasher &add(const T &value) {
        // The running hash feeds the next step, so the order of the add calls counts: the same two
        // values added the other way round usually give another result.
        m_seed = QtPrivate::QHashCombine()(m_seed, hashOf(value));
        return *this;
    }
    size_t result() const { return m_seed; }

private:
    // For these exact types the plain overloads win over the template below. An int or a qint64
    // takes the template instead of being converted to double or bool.
    static size_t hashOf(Money value) { return ::qHash(value.dong()); }
    static size_t hashOf(double value) { return ::qHash(value); }
    // Only the length is hashed. Equal arrays have equal lengths, so equal records still hash
    // alike; two different arrays of 3 entries merely collide here, and == tells them apart.
    static size_t hashOf(const QJsonArray &value) { return ::qHash(value.size()); }
    static size_t hashOf(bool value) { return value ? 1 : 0; }
    // Both using lines are needed. The records' qHash overloads in this namespace would hide the
    // global ones for plain types such as qint64, which have no namespace of their own to be
    // looked up in; naming only the global ones would in turn leave the records to argument lookup
    // alone.
    template<typename T>
    static size_t hashOf(const T &value) {
        using ::qHash;
        using qev::saleshistory::qHash;
        return qHash(value);
    }
    // A present value is combined with 1 and none gives 0, so an optional holding 0 takes another
    // path than an empty one.
    template<typename T>
    static size_t hashOf(const std::optional<T> &value) {
        return value ? QtPrivate::QHashCombine()(1, hashOf(*value)) : 0;
    }
    // Folds the entries from left to right, so the order of lines or payments matters, as it does
    // for ==. An empty list gives 0.
    template<typename T>
    static size_t hashOf(const QList<T> &values) {
        size_t seed = 0;
        for (const T &value : values) seed = QtPrivate::QHashCombine()(seed, hashOf(value));
        return seed;
    }

    size_t m_seed;
};

} // namespace

QString toString(InvoiceStatus status) {
    // No default case, so the compiler can warn when a status is added without its word. The
    // return after the switch is reached only by a value outside the enum and gives an empty
    // string.
    switch (status) {
    case InvoiceStatus::draft: return QStringLiteral("draft");
    case InvoiceStatus::paid: return QStringLiteral("paid");
    case InvoiceStatus::cancelled: return QStringLiteral("cancelled");
    case InvoiceStatus::refunded: return QStringLiteral("refunded");
    }
    return {};
}

QString toString(PaymentMethod method) {
    switch (method) {
    case PaymentMethod::cash: return QStringLiteral("cash");
    case PaymentMethod::card: return QStringLiteral("card");
    case PaymentMethod::qr: return QStringLiteral("qr");
    case PaymentMethod::prepaid: return QStringLiteral("prepaid");
    case PaymentMethod::transfer: return QStringLiteral("transfer");
    }
    return {};
}

// The keys are what readers of the JSON depend on; the order of the entries here is not, as
// QJsonObject sorts by key.
QJsonObject Product::toJson() const {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("code"), text(code)},
        {QStringLiteral("sku"), text(sku)},
        {QStringLiteral("barcode"), text(barcode)},
        {QStringLiteral("description"), text(description)},
        {QStringLiteral("price"), price.toJson()},
        {QStringLiteral("unit"), text(unit)},
        {QStringLiteral("imageUrl"), text(imageUrl)},
        {QStringLiteral("isActive"), isActive},
        {QStringLiteral("isTaxable"), isTaxable},
        {QStringLiteral("taxRate"), number(taxRate)},
        {QStringLiteral("taxCategoryId"), text(taxCategoryId)},
        {QStringLiteral("productCategoryId"), text(productCategoryId)},
        {QStringLiteral("manufactureId"), text(manufactureId)},
        {QStringLiteral("categoryName"), text(categoryName)},
        {QStringLiteral("manufactureName"), text(manufactureName)},
        {QStringLiteral("units"), units},
    };
}

// Fields that are not optional are written with whatever they hold, so a customer without points
// has loyaltyPoints 0 and not null.
QJsonObject Customer::toJson() const {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("phone"), text(phone)},
        {QStringLiteral("email"), text(email)},
        {QStringLiteral("address"), text(address)},
        {QStringLiteral("code"), text(code)},
        {QStringLiteral("imageUrl"), text(imageUrl)},
        {QStringLiteral("loyaltyTier"), text(loyaltyTier)},
        {QStringLiteral("loyaltyPoints"), loyaltyPoints},
        {QStringLiteral("taxCode"), text(taxCode)},
        {QStringLiteral("taxName"), text(taxName)},
        {QStringLiteral("taxAddress"), text(taxAddress)},
        {QStringLiteral("isActive"), isActive},
        {QStringLiteral("isDefault"), isDefault},
    };
}

// A null overridePrice means that the line has no override, which differs from an override to an
// amount of 0.
QJsonObject CartItem::toJson() const {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("product"), product.toJson()},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("unitPrice"), unitPrice.toJson()},
        {QStringLiteral("discountAmount"), discountAmount.toJson()},
        {QStringLiteral("taxAmount"), taxAmount.toJson()},
        {QStringLiteral("lineTotal"), lineTotal.toJson()},
        {QStringLiteral("note"), text(note)},
        {QStringLiteral("unitId"), text(unitId)},
        {QStringLiteral("unitName"), unitName},
        {QStringLiteral("overridePrice"), overridePrice ? overridePrice->toJson() : QJsonValue()},
    };
}

QJsonObject Cart::toJson() const {
    // Built first because the object takes a finished array. A cart without lines writes an empty
    // array, not null.
    QJsonArray lines;
    for (const CartItem &item : items) lines.append(item.toJson());
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("items"), lines},
        {QStringLiteral("customer"), record(customer)},
        {QStringLiteral("subtotal"), subtotal.toJson()},
        {QStringLiteral("totalDiscount"), totalDiscount.toJson()},
        {QStringLiteral("totalTax"), totalTax.toJson()},
        {QStringLiteral("grandTotal"), grandTotal.toJson()},
        {QStringLiteral("rounding"), rounding.toJson()},
        {QStringLiteral("couponCode"), text(couponCode)},
        {QStringLiteral("appliedPromotions"), appliedPromotions},
        {QStringLiteral("taxBreakdown"), taxBreakdown},
        {QStringLiteral("loyaltyPointsToRedeem"), loyaltyPointsToRedeem},
        {QStringLiteral("loyaltyDiscount"), loyaltyDiscount.toJson()},
        {QStringLiteral("createdAt"), time(createdAt)},
        {QStringLiteral("updatedAt"), time(updatedAt)},
    };
}

// The method is written as its word, such as "cash", so reordering the enum leaves the JSON
// unchanged.
QJsonObject Payment::toJson() const {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("method"), toString(method)},
        {QStringLiteral("amount"), amount.toJson()},
        {QStringLiteral("reference"), text(reference)},
        {QStringLiteral("note"), text(note)},
        {QStringLiteral("paidAt"), time(paidAt)},
    };
}

// The invoice and its cart each have a customer of their own. Both are written as they stand, the
// cart's inside "cart", and nothing here checks that they agree.
QJsonObject Invoice::toJson() const {
    QJsonArray paymentRows;
    for (const Payment &payment : payments) paymentRows.append(payment.toJson());
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("invoiceNumber"), invoiceNumber},
        {QStringLiteral("status"), toString(status)},
        {QStringLiteral("cart"), cart.toJson()},
        {QStringLiteral("payments"), paymentRows},
        {QStringLiteral("customer"), record(customer)},
        {QStringLiteral("totalPaid"), totalPaid.toJson()},
        {QStringLiteral("remainingAmount"), remainingAmount.toJson()},
        {QStringLiteral("note"), text(note)},
        {QStringLiteral("createdAt"), time(createdAt)},
        {QStringLiteral("paidAt"), time(paidAt)},
        {QStringLiteral("createdBy"), text(createdBy)},
        {QStringLiteral("accountId"), integer(accountId)},
        {QStringLiteral("locationId"), integer(locationId)},
    };
}

// Must agree with the defaulted ==: whatever is hashed here has to be compared there too, or equal
// products could hash apart. A field left out here would only cause more collisions.
size_t qHash(const Product &v, size_t seed) {
    return Hasher(seed)
        .add(v.id)
        .add(v.name)
        .add(v.code)
        .add(v.sku)
        .add(v.barcode)
        .add(v.description)
        .add(v.price)
        .add(v.unit)
        .add(v.imageUrl)
        .add(v.isActive)
        .add(v.isTaxable)
        .add(v.taxRate)
        .add(v.taxCategoryId)
        .add(v.productCategoryId)
        .add(v.manufactureId)
        .add(v.categoryName)
        .add(v.manufactureName)
        .add(v.units)
        .result();
}

size_t qHash(const Customer &v, size_t seed) {
    return Hasher(seed)
        .add(v.id)
        .add(v.name)
        .add(v.phone)
        .add(v.email)
        .add(v.address)
        .add(v.code)
        .add(v.imageUrl)
        .add(v.loyaltyTier)
        .add(v.loyaltyPoints)
        .add(v.taxCode)
        .add(v.taxName)
        .add(v.taxAddress)
        .add(v.isActive)
        .add(v.isDefault)
        .result();
}

// The product is hashed first with the default seed 0 and the result is mixed in, so the caller's
// seed reaches it only through the combining.
size_t qHash(const CartItem &v, size_t seed) {
    return Hasher(seed)
        .add(v.id)
        .add(v.product)
        .add(v.quantity)
        .add(v.unitPrice)
        .add(v.discountAmount)
        .add(v.taxAmount)
        .add(v.lineTotal)
        .add(v.note)
        .add(v.unitId)
        .add(v.unitName)
        .add(v.overridePrice)
        .result();
}

// The items list takes one step however many lines it has, and the hash of each line includes its
// whole product.
size_t qHash(const Cart &v, size_t seed) {
    return Hasher(seed)
        .add(v.id)
        .add(v.items)
        .add(v.customer)
        .add(v.subtotal)
        .add(v.totalDiscount)
        .add(v.totalTax)
        .add(v.grandTotal)
        .add(v.rounding)
        .add(v.couponCode)
        .add(v.appliedPromotions)
        .add(v.taxBreakdown)
        .add(v.loyaltyPointsToRedeem)
        .add(v.loyaltyDiscount)
        .add(v.createdAt)
        .add(v.updatedAt)
        .result();
}

size_t qHash(const Payment &v, size_t seed) {
    // The enum goes in as its int, so it follows the order of declaration: cash is 0 and transfer
    // is 4.
    return Hasher(seed).add(v.id).add(int(v.method)).add(v.amount).add(v.reference).add(v.note).add(v.paidAt).result();
}

// Walks the whole invoice on every call, with its lines, products and payments, and keeps no
// result; the cost grows with the number of lines.
size_t qHash(const Invoice &v, size_t seed) {
    return Hasher(seed)
        .add(v.id)
        .add(v.invoiceNumber)
        .add(int(v.status))
        .add(v.cart)
        .add(v.payments)
        .add(v.customer)
        .add(v.totalPaid)
        .add(v.remainingAmount)
        .add(v.note)
        .add(v.createdAt)
        .add(v.paidAt)
        .add(v.createdBy)
        .add(v.accountId)
        .add(v.locationId)
        .result();
}

} // namespace qev::saleshistory
