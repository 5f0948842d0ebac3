#include "features/sales_history/data/dtos/invoice_dto.h"

#include "core/utils/iso_date_time.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"
#include "core/utils/lenient_json.h"
#include "core/utils/number_formatter.h"

#include <QJsonArray>

#include <algorithm>
#include <array>
#include <bitset>
#include <string_view>
#include <vector>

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

QList<QJsonObject> objectList(const QJsonValue &value, const QString &key) {
    QList<QJsonObject> out;
    if (value.isUndefined() || value.isNull()) return out;
    // Anything but a list fails as json::arrayOrNull fails it.
    if (!value.isArray()) json::arrayOrNull(QJsonObject{{key, value}}, key);
    const QJsonArray list = value.toArray();
    out.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue element = list.at(i);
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

// The values of the keys a reader knows, taken in one walk over an object: a lookup per name
// searches the object's keys again for each, and a line is read by some forty names, most of
// them absent. `Keys` lists the names; a name is addressed by its place, found at compile time.
template<const auto &Keys>
class KeyedValues {
public:
    static constexpr int slot(std::string_view key) {
        for (size_t i = 0; i < Keys.size(); ++i)
            if (Keys[i] == key) return int(i);
        throw "not a known key"; // a compile-time error where slot() is evaluated as a constant
    }

    explicit KeyedValues(const QJsonObject &object) {
        // The lines of one reply mostly hold the same few keys. Reading an object's keys makes a
        // string of each, so the keys of the last small object walked are kept (per thread, as
        // readers run on the pool), and an object of as many keys that holds each of them is read
        // by lookups that allocate nothing. A lookup searches the keys in halves: past a few
        // keys it costs more than the string, so larger objects are always walked.
        constexpr qsizetype fewKeys = 8;
        thread_local std::vector<std::pair<QString, int>> lastKeys;
        const qsizetype size = object.size();
        if (size <= fewKeys && size == qsizetype(lastKeys.size()) && readAs(object, lastKeys)) return;
        lastKeys.clear();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            QString key = it.key();
            const int slot = slotOf(key);
            if (slot >= 0) take(slot, it.value());
            if (size <= fewKeys) lastKeys.emplace_back(std::move(key), slot);
        }
    }

    // The value of `slot`: null when the object does not hold it.
    const QJsonValue &operator[](int slot) const { return m_values[size_t(slot)]; }
    bool contains(int slot) const { return m_present.test(size_t(slot)); }
    // The first of `slots` that holds a value (null counts as none).
    const QJsonValue &first(std::initializer_list<int> slots) const {
        for (const int s : slots)
            if (!isMissing(m_values[size_t(s)])) return m_values[size_t(s)];
        return m_null;
    }

private:
    static constexpr size_t kLongest = [] {
        size_t longest = 0;
        for (const std::string_view key : Keys) longest = std::max(longest, key.size());
        return longest;
    }();

    // The slot of a known name, else -1. A name is compared with the few known ones of its length,
    // which costs less than hashing it.
    static int slotOf(const QString &key) {
        static const auto byLength = [] {
            std::array<QList<int>, kLongest + 1> out;
            for (size_t i = 0; i < Keys.size(); ++i) out[Keys[i].size()].append(int(i));
            return out;
        }();
        if (size_t(key.size()) > kLongest) return -1;
        for (const int slot : byLength[size_t(key.size())])
            if (latin1Name(slot) == key) return slot;
        return -1;
    }

    static QLatin1StringView latin1Name(int slot) {
        const std::string_view name = Keys[size_t(slot)];
        return QLatin1StringView(name.data(), qsizetype(name.size()));
    }

    void take(int slot, const QJsonValue &value) {
        m_values[size_t(slot)] = value;
        m_present.set(size_t(slot));
    }

    // Reads an object whose keys are `keys` (as many as it holds); false, reading nothing, when it
    // lacks one of them.
    bool readAs(const QJsonObject &object, const std::vector<std::pair<QString, int>> &keys) {
        std::array<QJsonObject::const_iterator, Keys.size()> found;
        size_t known = 0;
        for (const auto &[key, slot] : keys) {
            // A known name is looked up in Latin-1, as the reply keeps such keys: compared byte
            // for byte.
            const auto it = slot >= 0 ? object.constFind(latin1Name(slot)) : object.constFind(QStringView(key));
            if (it == object.constEnd()) return false;
            if (slot >= 0) found[known++] = it;
        }
        known = 0;
        for (const auto &[key, slot] : keys)
            if (slot >= 0) take(slot, found[known++].value());
        return true;
    }

    std::array<QJsonValue, Keys.size()> m_values; // null where absent
    std::bitset<Keys.size()> m_present;
    const QJsonValue m_null;
};

constexpr std::array<std::string_view, 45> kLineKeys{"productId",
                                                     "product_id",
                                                     "productName",
                                                     "product_name",
                                                     "productCode",
                                                     "product_code",
                                                     "price",
                                                     "productPrice",
                                                     "product_price",
                                                     "wholesalePrice",
                                                     "wholesale_price",
                                                     "unitName",
                                                     "unit_name",
                                                     "taxPercent",
                                                     "tax_percent",
                                                     "taxRate",
                                                     "tax_rate",
                                                     "productCategoryId",
                                                     "product_category_id",
                                                     "categoryName",
                                                     "category_name",
                                                     "manufactureId",
                                                     "manufacture_id",
                                                     "manufactureName",
                                                     "manufacture_name",
                                                     "invoice_detail_id",
                                                     "id",
                                                     "quantity",
                                                     "baseQuantity",
                                                     "base_quantity",
                                                     "reductionAmount",
                                                     "reduction_amount",
                                                     "reductionPrice",
                                                     "reduction_price",
                                                     "taxAmount",
                                                     "tax_amount",
                                                     "includeTaxAmount",
                                                     "include_tax_amount",
                                                     "amount",
                                                     "issueAmount",
                                                     "issue_amount",
                                                     "productUnitId",
                                                     "product_unit_id",
                                                     "description",
                                                     "toppings"};
using LineValues = KeyedValues<kLineKeys>;

// A line's slot by its key's name, checked when compiled.
consteval int L(std::string_view key) { return LineValues::slot(key); }

constexpr std::array<std::string_view, 34> kRowKeys{"invoice_id",
                                                    "invoice_code",
                                                    "invoice_name",
                                                    "invoice_full_name",
                                                    "invoiceFullname",
                                                    "invoice_fullname",
                                                    "disp_status",
                                                    "payment_status",
                                                    "details",
                                                    "payments",
                                                    "customer_id",
                                                    "customer_name",
                                                    "customer_phone",
                                                    "customer_address",
                                                    "customer_code",
                                                    "amount",
                                                    "pay_amount",
                                                    "change_amount",
                                                    "product_amount",
                                                    "total_amount",
                                                    "reduction_amount",
                                                    "product_reduction_amount",
                                                    "tax_amount",
                                                    "taxAmount",
                                                    "payment_by_cash",
                                                    "payment_by_bank",
                                                    "payment_by_prepaid",
                                                    "payment_by_voucher",
                                                    "payment_by_point",
                                                    "description",
                                                    "invoice_date",
                                                    "reg_dttm",
                                                    "account_id",
                                                    "location_id"};
using RowValues = KeyedValues<kRowKeys>;

// A row's slot by its key's name, checked when compiled.
consteval int R(std::string_view key) { return RowValues::slot(key); }

QString rowKey(int slot) {
    return QString::fromLatin1(kRowKeys[size_t(slot)].data(), qsizetype(kRowKeys[size_t(slot)].size()));
}

// Text or nothing, as json::textOrNull reads the row's key (and fails as it does).
std::optional<QString> textAt(const RowValues &row, int slot) {
    const QJsonValue &v = row[slot];
    if (isMissing(v)) return std::nullopt;
    if (v.isString()) return v.toString();
    const QString key = rowKey(slot);
    return json::textOrNull(QJsonObject{{key, v}}, key);
}

std::optional<QString> firstText(const LineValues &line, std::initializer_list<int> slots) {
    const QJsonValue &v = line.first(slots);
    if (isMissing(v)) return std::nullopt;
    return json::textForm(v);
}

double firstNumber(const LineValues &line, std::initializer_list<int> slots) {
    return json::lenientNumber(line.first(slots));
}

Money firstMoney(const LineValues &line, std::initializer_list<int> slots) {
    return json::lenientMoney(line.first(slots));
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

CartItem lineFromRow(const QJsonObject &row) {
    const LineValues line(row);
    Product product;
    product.id = firstText(line, {L("productId"), L("product_id")}).value_or(QString());
    product.name = firstText(line, {L("productName"), L("product_name")}).value_or(QString());
    product.code = nonEmpty(firstText(line, {L("productCode"), L("product_code")}));
    product.price = firstMoney(
        line, {L("price"), L("productPrice"), L("product_price"), L("wholesalePrice"), L("wholesale_price")});
    const QString unitName = firstText(line, {L("unitName"), L("unit_name")}).value_or(QStringLiteral("Unit"));
    product.unit = unitName;
    const double taxRate = firstNumber(line, {L("taxPercent"), L("tax_percent"), L("taxRate"), L("tax_rate")});
    if (taxRate > 0) product.taxRate = taxRate;
    product.productCategoryId = firstText(line, {L("productCategoryId"), L("product_category_id")});
    product.categoryName = firstText(line, {L("categoryName"), L("category_name")});
    product.manufactureId = firstText(line, {L("manufactureId"), L("manufacture_id")});
    product.manufactureName = firstText(line, {L("manufactureName"), L("manufacture_name")});

    CartItem item;
    item.id = firstText(line, {L("invoice_detail_id"), L("id")}).value_or(product.id);
    item.quantity = firstNumber(line, {L("quantity"), L("baseQuantity"), L("base_quantity")});
    item.unitPrice = product.price;
    item.discountAmount = firstMoney(
        line, {L("reductionAmount"), L("reduction_amount"), L("reductionPrice"), L("reduction_price")});
    item.taxAmount = firstMoney(line,
                                {L("taxAmount"), L("tax_amount"), L("includeTaxAmount"), L("include_tax_amount")});
    item.lineTotal = firstMoney(line, {L("amount"), L("issueAmount"), L("issue_amount")});
    // Most lines carry neither, and then have no note.
    if (line.contains(L("description")) || line.contains(L("toppings"))) item.note = buildDetailNote(row);
    item.unitId = firstText(line, {L("productUnitId"), L("product_unit_id")});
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

namespace {

// What fromJson reads of a row, apart from its store id.
InvoiceDto dtoFromValues(const RowValues &row) {
    auto money = [&row](int slot) { return json::lenientMoney(row[slot]); };
    auto textOf = [&row](int slot) { return textAt(row, slot); };
    InvoiceDto dto;
    dto.id = textOf(R("invoice_id"));
    dto.invoiceNumber = textOf(R("invoice_code"));
    dto.invoiceName = textOf(R("invoice_name"));
    for (const int slot : {R("invoice_full_name"), R("invoiceFullname"), R("invoice_fullname")}) {
        dto.invoiceFullName = notBlank(textOf(slot));
        if (dto.invoiceFullName) break;
    }
    dto.status = textOf(R("disp_status"));
    dto.paymentStatus = textOf(R("payment_status"));
    dto.details = objectList(row[R("details")], kDetails);
    dto.payments = objectList(row[R("payments")], kPayments);
    dto.customerId = textOf(R("customer_id"));
    dto.customerName = textOf(R("customer_name"));
    dto.customerPhone = textOf(R("customer_phone"));
    dto.customerAddress = textOf(R("customer_address"));
    dto.customerCode = textOf(R("customer_code"));
    dto.amount = money(R("amount"));
    dto.payAmount = money(R("pay_amount"));
    dto.remainingAmount = money(R("change_amount"));
    dto.productAmount = money(R("product_amount"));
    dto.totalAmount = money(R("total_amount"));
    dto.reductionAmount = money(R("reduction_amount"));
    dto.productReductionAmount = money(R("product_reduction_amount"));
    dto.taxAmount = row.contains(R("tax_amount")) ? money(R("tax_amount")) : money(R("taxAmount"));
    dto.paymentByCash = money(R("payment_by_cash"));
    dto.paymentByBank = money(R("payment_by_bank"));
    dto.paymentByPrepaid = money(R("payment_by_prepaid"));
    dto.paymentByVoucher = money(R("payment_by_voucher"));
    dto.paymentByPoint = money(R("payment_by_point"));
    dto.description = textOf(R("description"));
    dto.invoiceDate = textOf(R("invoice_date"));
    dto.createdAt = textOf(R("reg_dttm"));
    dto.accountId = textOf(R("account_id"));
    return dto;
}

// A store id sent as whole-number text, as normalizeInvoiceResponse turns it into a number.
QJsonValue normalizedStoreId(const QJsonValue &value) {
    if (!value.isString()) return value;
    bool ok = false;
    const qint64 id = value.toString().trimmed().toLongLong(&ok);
    return ok ? QJsonValue(id) : value;
}

} // namespace

InvoiceDto InvoiceDto::fromJson(const QJsonObject &row) {
    const RowValues values(row);
    InvoiceDto dto = dtoFromValues(values);
    dto.locationId = json::lenientIntOrNull(values[R("location_id")]);
    return dto;
}

saleshistory::Invoice readInvoiceRecord(const QJsonObject &row) {
    // Amounts sent as text need no normalising copy of the row: lenientMoney reads text by the
    // same grammar (json::readDecimal) as normalizeInvoiceResponse, and so do the payment lines'
    // readers. Only the store id is read differently as text, so it is normalised here alone.
    const RowValues values(row);
    InvoiceDto dto = dtoFromValues(values);
    dto.locationId = json::lenientIntOrNull(normalizedStoreId(values[R("location_id")]));
    return dto.toDomain();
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
