#include "features/sales_history/data/dtos/invoice_dto.h"

#include "core/utils/iso_date_time.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"
#include "core/utils/lenient_json.h"
#include "core/utils/number_formatter.h"

#include <QJsonArray>

#include <algorithm>

namespace qev {

using saleshistory::Cart;
using saleshistory::CartItem;
using saleshistory::Customer;
using saleshistory::Invoice;
using saleshistory::InvoiceStatus;
using saleshistory::Payment;
using saleshistory::PaymentMethod;
using saleshistory::Product;

namespace {

const QString kDetails = QStringLiteral("details");
const QString kPayments = QStringLiteral("payments");

QList<QJsonObject> objectList(const QJsonObject &row, const QString &key) {
    QList<QJsonObject> out;
    const auto list = json::arrayOrNull(row, key);
    if (!list) return out;
    out.reserve(list->size());
    for (qsizetype i = 0; i < list->size(); ++i) {
        const QJsonValue element = list->at(i);
        if (!element.isObject())
            throw JsonReadError(QStringLiteral("%1[%2]").arg(key).arg(i),
                                QStringLiteral("expected object, got %1").arg(json::kindName(element)));
        out.append(element.toObject());
    }
    return out;
}

QJsonArray toArray(const QList<QJsonObject> &rows) {
    QJsonArray out;
    for (const QJsonObject &row : rows) out.append(row);
    return out;
}

QJsonValue text(const std::optional<QString> &value) { return value ? QJsonValue(*value) : QJsonValue(); }

bool isMissing(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

// The first of `keys` that the line holds with a value.
QJsonValue firstPresent(const QJsonObject &line, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue v = line.value(QLatin1String(key));
        if (!isMissing(v)) return v;
    }
    return QJsonValue(QJsonValue::Undefined);
}

std::optional<QString> firstText(const QJsonObject &line, std::initializer_list<const char *> keys) {
    const QJsonValue v = firstPresent(line, keys);
    if (isMissing(v)) return std::nullopt;
    return json::textForm(v);
}

double firstNumber(const QJsonObject &line, std::initializer_list<const char *> keys) {
    return json::lenientNumber(firstPresent(line, keys));
}

Money firstMoney(const QJsonObject &line, std::initializer_list<const char *> keys) {
    return json::lenientMoney(firstPresent(line, keys));
}

std::optional<QString> nonEmpty(const std::optional<QString> &value) {
    if (!value || value->isEmpty()) return std::nullopt;
    return value;
}

std::optional<QDateTime> readTime(const std::optional<QString> &value) {
    if (!value) return std::nullopt;
    return parseIsoDateTime(*value);
}

// The sale screen's own title for the invoices it writes: never a salesperson's name.
const QString kSaleDocumentTitle = QStringLiteral("Hóa đơn bán hàng");

std::optional<QString> notBlank(const std::optional<QString> &value) {
    if (!value) return std::nullopt;
    const QString trimmed = value->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

CartItem lineFromRow(const QJsonObject &line) {
    Product product;
    product.id = firstText(line, {"productId", "product_id"}).value_or(QString());
    product.name = firstText(line, {"productName", "product_name"}).value_or(QString());
    product.code = nonEmpty(firstText(line, {"productCode", "product_code"}));
    product.price = firstMoney(line, {"price", "productPrice", "product_price", "wholesalePrice", "wholesale_price"});
    const QString unitName = firstText(line, {"unitName", "unit_name"}).value_or(QStringLiteral("Unit"));
    product.unit = unitName;
    const double taxRate = firstNumber(line, {"taxPercent", "tax_percent", "taxRate", "tax_rate"});
    if (taxRate > 0) product.taxRate = taxRate;
    product.productCategoryId = firstText(line, {"productCategoryId", "product_category_id"});
    product.categoryName = firstText(line, {"categoryName", "category_name"});
    product.manufactureId = firstText(line, {"manufactureId", "manufacture_id"});
    product.manufactureName = firstText(line, {"manufactureName", "manufacture_name"});

    CartItem item;
    item.id = firstText(line, {"invoice_detail_id", "id"}).value_or(product.id);
    item.quantity = firstNumber(line, {"quantity", "baseQuantity", "base_quantity"});
    item.unitPrice = product.price;
    item.discountAmount = firstMoney(line,
                                     {"reductionAmount", "reduction_amount", "reductionPrice", "reduction_price"});
    item.taxAmount = firstMoney(line, {"taxAmount", "tax_amount", "includeTaxAmount", "include_tax_amount"});
    item.lineTotal = firstMoney(line, {"amount", "issueAmount", "issue_amount"});
    item.note = buildDetailNote(line);
    item.unitId = firstText(line, {"productUnitId", "product_unit_id"});
    item.unitName = unitName;
    item.product = std::move(product);
    return item;
}

PaymentMethod methodOf(InvoicePaymentLineBucket bucket) {
    switch (bucket) {
    case InvoicePaymentLineBucket::bank: return PaymentMethod::card;
    case InvoicePaymentLineBucket::voucher:
    case InvoicePaymentLineBucket::point:
    case InvoicePaymentLineBucket::prepaid: return PaymentMethod::prepaid;
    case InvoicePaymentLineBucket::cash:
    case InvoicePaymentLineBucket::other: return PaymentMethod::cash;
    }
    return PaymentMethod::cash;
}

Payment paymentFromLine(const QJsonObject &line, const std::optional<QDateTime> &paidAt) {
    Payment payment;
    payment.method = methodOf(invoicePaymentLineBucket(line));
    const QString idKey = isMissing(line.value(QStringLiteral("invoice_payment_id")))
                              ? QStringLiteral("id")
                              : QStringLiteral("invoice_payment_id");
    payment.id = json::textOr(line, idKey);
    payment.amount = json::lenientMoney(line.value(QStringLiteral("amount")));
    const std::optional<QString> note = json::textOrNull(line, QStringLiteral("note"));
    payment.reference = json::textOrNull(line, QStringLiteral("reference")).value_or(note.value_or(QString()));
    payment.note = note;
    payment.paidAt = paidAt;
    return payment;
}

InvoiceStatus statusOf(const InvoiceDto &dto) {
    if (!dto.status) return dto.paymentStatus == QLatin1String("2") ? InvoiceStatus::paid : InvoiceStatus::draft;
    if (*dto.status == QLatin1String("2")) return InvoiceStatus::paid;
    if (*dto.status == QLatin1String("3")) return InvoiceStatus::cancelled;
    return InvoiceStatus::draft;
}

} // namespace

QJsonObject normalizeInvoiceResponse(const QJsonObject &row) {
    static const char *const keys[] = {"amount",
                                       "pay_amount",
                                       "change_amount",
                                       "location_id",
                                       "tax_amount",
                                       "pre_tax_amount",
                                       "cash_amount",
                                       "product_amount",
                                       "total_amount",
                                       "reduction_amount",
                                       "product_reduction_amount",
                                       "payment_by_cash",
                                       "payment_by_bank",
                                       "payment_by_prepaid",
                                       "payment_by_voucher",
                                       "payment_by_point"};
    QJsonObject out = row;
    for (const char *key : keys) {
        const QString name = QLatin1String(key);
        const QJsonValue v = out.value(name);
        if (!v.isString()) continue;
        const bool decimal = name.contains(QLatin1String("amount")) || name.contains(QLatin1String("tax")) ||
                             name.contains(QLatin1String("payment"));
        if (decimal) {
            if (const auto d = json::readDecimal(v.toString())) out.insert(name, *d);
        } else {
            bool ok = false;
            const qint64 i = v.toString().trimmed().toLongLong(&ok);
            if (ok) out.insert(name, i);
        }
    }
    const QJsonValue payments = out.value(kPayments);
    // Lines whose amounts are numbers already are left as they are: rewriting them would copy
    // every row of a long search for nothing.
    const auto textAmount = [](const QJsonValue &element) {
        return element.isObject() && element.toObject().value(QStringLiteral("amount")).isString();
    };
    const QJsonArray paymentLines = payments.toArray();
    if (payments.isArray() && std::any_of(paymentLines.begin(), paymentLines.end(), textAmount)) {
        QJsonArray lines;
        for (const QJsonValue &element : paymentLines) {
            if (!element.isObject()) {
                lines.append(element);
                continue;
            }
            QJsonObject line = element.toObject();
            const QJsonValue amount = line.value(QStringLiteral("amount"));
            if (amount.isString()) {
                if (const auto d = json::readDecimal(amount.toString())) line.insert(QStringLiteral("amount"), *d);
            }
            lines.append(line);
        }
        out.insert(kPayments, lines);
    }
    return out;
}

InvoiceDto InvoiceDto::fromJson(const QJsonObject &row) {
    auto money = [&row](const char *key) { return json::lenientMoney(row.value(QLatin1String(key))); };
    auto textOf = [&row](const char *key) { return json::textOrNull(row, QLatin1String(key)); };
    InvoiceDto dto;
    dto.id = textOf("invoice_id");
    dto.invoiceNumber = textOf("invoice_code");
    dto.invoiceName = textOf("invoice_name");
    for (const char *key : {"invoice_full_name", "invoiceFullname", "invoice_fullname"}) {
        dto.invoiceFullName = notBlank(textOf(key));
        if (dto.invoiceFullName) break;
    }
    dto.status = textOf("disp_status");
    dto.paymentStatus = textOf("payment_status");
    dto.details = objectList(row, kDetails);
    dto.payments = objectList(row, kPayments);
    dto.customerId = textOf("customer_id");
    dto.customerName = textOf("customer_name");
    dto.customerPhone = textOf("customer_phone");
    dto.customerAddress = textOf("customer_address");
    dto.customerCode = textOf("customer_code");
    dto.amount = money("amount");
    dto.payAmount = money("pay_amount");
    dto.remainingAmount = money("change_amount");
    dto.productAmount = money("product_amount");
    dto.totalAmount = money("total_amount");
    dto.reductionAmount = money("reduction_amount");
    dto.productReductionAmount = money("product_reduction_amount");
    dto.taxAmount = row.contains(QStringLiteral("tax_amount")) ? money("tax_amount") : money("taxAmount");
    dto.paymentByCash = money("payment_by_cash");
    dto.paymentByBank = money("payment_by_bank");
    dto.paymentByPrepaid = money("payment_by_prepaid");
    dto.paymentByVoucher = money("payment_by_voucher");
    dto.paymentByPoint = money("payment_by_point");
    dto.description = textOf("description");
    dto.invoiceDate = textOf("invoice_date");
    dto.createdAt = textOf("reg_dttm");
    dto.accountId = textOf("account_id");
    dto.locationId = json::lenientIntOrNull(row.value(QStringLiteral("location_id")));
    return dto;
}

QJsonObject InvoiceDto::toJson() const {
    return QJsonObject{
        {QStringLiteral("invoice_id"), text(id)},
        {QStringLiteral("invoice_code"), text(invoiceNumber)},
        {QStringLiteral("invoice_name"), text(invoiceName)},
        {QStringLiteral("invoice_full_name"), text(invoiceFullName)},
        {QStringLiteral("disp_status"), text(status)},
        {QStringLiteral("payment_status"), text(paymentStatus)},
        {kDetails, toArray(details)},
        {kPayments, toArray(payments)},
        {QStringLiteral("customer_id"), text(customerId)},
        {QStringLiteral("customer_name"), text(customerName)},
        {QStringLiteral("customer_phone"), text(customerPhone)},
        {QStringLiteral("customer_address"), text(customerAddress)},
        {QStringLiteral("customer_code"), text(customerCode)},
        {QStringLiteral("amount"), amount.toJson()},
        {QStringLiteral("pay_amount"), payAmount.toJson()},
        {QStringLiteral("change_amount"), remainingAmount.toJson()},
        {QStringLiteral("product_amount"), productAmount.toJson()},
        {QStringLiteral("total_amount"), totalAmount.toJson()},
        {QStringLiteral("reduction_amount"), reductionAmount.toJson()},
        {QStringLiteral("product_reduction_amount"), productReductionAmount.toJson()},
        {QStringLiteral("tax_amount"), taxAmount.toJson()},
        {QStringLiteral("payment_by_cash"), paymentByCash.toJson()},
        {QStringLiteral("payment_by_bank"), paymentByBank.toJson()},
        {QStringLiteral("payment_by_prepaid"), paymentByPrepaid.toJson()},
        {QStringLiteral("payment_by_voucher"), paymentByVoucher.toJson()},
        {QStringLiteral("payment_by_point"), paymentByPoint.toJson()},
        {QStringLiteral("description"), text(description)},
        {QStringLiteral("invoice_date"), text(invoiceDate)},
        {QStringLiteral("reg_dttm"), text(createdAt)},
        {QStringLiteral("account_id"), text(accountId)},
        {QStringLiteral("location_id"), locationId ? QJsonValue(*locationId) : QJsonValue()},
    };
}

InvoicePaymentLineBucket invoicePaymentLineBucket(const QJsonObject &line) {
    QJsonValue code = line.value(QStringLiteral("paymentType"));
    if (isMissing(code)) code = line.value(QStringLiteral("payment_type"));
    std::optional<qint64> value;
    if (code.isDouble()) {
        value = json::checkedInteger(code);
    } else if (code.isString()) {
        bool ok = false;
        const qint64 parsed = code.toString().trimmed().toLongLong(&ok);
        if (ok) value = parsed;
    }
    switch (value.value_or(0)) {
    case 1: return InvoicePaymentLineBucket::cash;
    case 2: return InvoicePaymentLineBucket::bank;
    case 3: return InvoicePaymentLineBucket::voucher;
    case 4: return InvoicePaymentLineBucket::prepaid;
    case 5: return InvoicePaymentLineBucket::point;
    default: return InvoicePaymentLineBucket::other;
    }
}

std::optional<QString> buildDetailNote(const QJsonObject &line) {
    const QString base = json::textForm(line.value(QStringLiteral("description"))).trimmed();
    QJsonArray toppingLines;
    const QJsonValue toppings = line.value(QStringLiteral("toppings"));
    if (toppings.isArray()) {
        for (const QJsonValue &element : toppings.toArray()) {
            if (!element.isObject()) continue;
            const QJsonObject topping = element.toObject();
            QStringList parts;
            for (const char *key : {"topping_name", "topping_option_name"}) {
                const QString part = json::textForm(topping.value(QLatin1String(key))).trimmed();
                if (!part.isEmpty()) parts << part;
            }
            if (parts.isEmpty()) continue;
            const double quantity = json::lenientNumber(topping.value(QStringLiteral("quantity")));
            const double amount = json::lenientNumber(topping.value(QStringLiteral("topping_amount")));
            toppingLines.append(QStringLiteral("%1 x%2 (+%3)")
                                    .arg(parts.join(QStringLiteral(" - ")),
                                         NumberFormatter::formatDecimalPattern(quantity),
                                         NumberFormatter::formatNumber(Money::fromAmount(amount))));
        }
    }
    if (!toppingLines.isEmpty()) {
        return QString::fromUtf8(
            JsonWriter::orderedObject({{u"note", QJsonValue(base)}, {u"toppingLines", QJsonValue(toppingLines)}}));
    }
    if (base.isEmpty()) return std::nullopt;
    return base;
}

Invoice InvoiceDto::toDomain() const {
    Invoice invoice;
    invoice.id = id.value_or(QString());
    invoice.invoiceNumber = invoiceNumber.value_or(QString());
    invoice.status = statusOf(*this);
    // An unreadable registration time does not fall back to the invoice date.
    const std::optional<QString> &createdText = createdAt ? createdAt : invoiceDate;
    invoice.createdAt = readTime(createdText);
    // Most rows were paid when they were made: the same text is read once (each reading of a local
    // time asks the system for its time zone).
    if (invoice.status == InvoiceStatus::paid)
        invoice.paidAt = createdText == invoiceDate ? invoice.createdAt : readTime(invoiceDate);

    Cart &cart = invoice.cart;
    cart.id = invoice.id;
    Money tax;
    cart.items.reserve(details.size());
    for (const QJsonObject &line : details) {
        cart.items.append(lineFromRow(line));
        tax += cart.items.last().taxAmount;
    }
    cart.subtotal = productAmount;
    cart.totalDiscount = reductionAmount;
    // The lines' tax when they carry it; the sale screen's invoices carry it on the invoice only.
    if (tax == Money() && taxAmount > 0) tax = taxAmount;
    cart.totalTax = tax;
    if (amount > 0) cart.grandTotal = amount;
    else if (totalAmount > 0) cart.grandTotal = totalAmount;
    else cart.grandTotal = productAmount - reductionAmount + tax;

    if (customerId && !customerId->isEmpty()) {
        Customer customer;
        customer.id = *customerId;
        customer.name = customerName.value_or(QStringLiteral("Khách lẻ"));
        customer.phone = nonEmpty(customerPhone);
        customer.address = nonEmpty(customerAddress);
        customer.code = nonEmpty(customerCode);
        invoice.customer = std::move(customer);
    }
    for (const QJsonObject &line : payments) invoice.payments.append(paymentFromLine(line, invoice.paidAt));
    invoice.totalPaid = payAmount > 0 ? payAmount : Money();
    invoice.remainingAmount = remainingAmount;
    invoice.note = description;
    if (invoiceFullName) {
        invoice.createdBy = invoiceFullName;
    } else if (const auto name = notBlank(invoiceName); name && *name != kSaleDocumentTitle) {
        invoice.createdBy = name;
    }
    if (accountId) {
        bool ok = false;
        const qint64 value = accountId->trimmed().toLongLong(&ok);
        if (ok) invoice.accountId = value;
    }
    invoice.locationId = locationId;
    return invoice;
}

} // namespace qev
