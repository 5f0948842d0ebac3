#include "features/sales_history/data/dtos/invoice_dto.h"

#include "core/utils/iso_date_time.h"
#include "core/utils/json_bytes.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"
#include "core/utils/lenient_json.h"
#include "core/utils/number_formatter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <string_view>
#include <variant>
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

// The value of a known key. A text read straight from a reply's bytes is kept as a QString: a
// QJsonValue of text would cost a container of its own, and readers mostly want the text.
class SlotValue {
public:
    SlotValue() = default; // null
    explicit SlotValue(QJsonValue value) : m_value(std::move(value)) {}
    explicit SlotValue(QString text) : m_value(std::move(text)) {}
    explicit SlotValue(const json::ByteReader::Number &number) {
        if (number.whole) m_value = number.integer;
        else m_value = number.real;
    }
    explicit SlotValue(bool flag) : m_value(flag) {}

    bool isMissing() const {
        if (std::holds_alternative<std::monostate>(m_value)) return true;
        const QJsonValue *json = std::get_if<QJsonValue>(&m_value);
        return json && qev::isMissing(*json);
    }
    bool isString() const {
        const QJsonValue *json = std::get_if<QJsonValue>(&m_value);
        return std::holds_alternative<QString>(m_value) || (json && json->isString());
    }
    QString toString() const {
        if (const QString *text = std::get_if<QString>(&m_value)) return *text;
        const QJsonValue *json = std::get_if<QJsonValue>(&m_value);
        return json ? json->toString() : QString();
    }
    // The value of a number, as QJsonValue::toDouble gives it; none for any other kind.
    std::optional<double> number() const {
        if (const qint64 *whole = std::get_if<qint64>(&m_value)) return double(*whole);
        if (const double *real = std::get_if<double>(&m_value)) return *real;
        const QJsonValue *json = std::get_if<QJsonValue>(&m_value);
        if (json && json->isDouble()) return json->toDouble();
        return std::nullopt;
    }
    // The value as the decoded object holds it (whole numbers as integers, as QJsonDocument
    // keeps them).
    QJsonValue json() const {
        return std::visit(
            [](const auto &v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) return QJsonValue(QJsonValue::Null);
                else return QJsonValue(v);
            },
            m_value);
    }

private:
    std::variant<std::monostate, QString, qint64, double, bool, QJsonValue> m_value;
};

// What json::lenientNumber and json::lenientMoney read of a value, without a QJsonValue made of
// a number.
double lenientNumberOf(const SlotValue &v) {
    if (const std::optional<double> number = v.number()) return *number;
    return json::lenientNumber(v.json());
}

Money lenientMoneyOf(const SlotValue &v) { return Money::fromAmount(lenientNumberOf(v)); }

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

    // Filled by put(), as a reader of a reply's bytes meets the keys.
    KeyedValues() = default;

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
    const SlotValue &operator[](int slot) const {
        const qint8 at = m_at[size_t(slot)];
        return at < 0 ? m_null : m_taken[at];
    }
    bool contains(int slot) const { return m_at[size_t(slot)] >= 0; }
    // The first of `slots` that holds a value (null counts as none).
    const SlotValue &first(std::initializer_list<int> slots) const {
        for (const int s : slots)
            if (const SlotValue &value = (*this)[s]; !value.isMissing()) return value;
        return m_null;
    }
    // Sets `slot`; false, setting nothing, when it is set already.
    bool put(int slot, SlotValue value) {
        if (contains(slot)) return false;
        m_at[size_t(slot)] = qint8(m_taken.size());
        m_taken.append(std::move(value));
        return true;
    }
    // The name of `slot`.
    static QString keyName(int slot) { return latin1Name(slot); }
    // The slot of a known name given as bytes, else -1.
    static int slotOf(QByteArrayView key) {
        if (size_t(key.size()) > kLongest) return -1;
        for (const int slot : byLength()[size_t(key.size())])
            if (Keys[size_t(slot)] == std::string_view(key.data(), size_t(key.size()))) return slot;
        return -1;
    }

private:
    static constexpr size_t kLongest = [] {
        size_t longest = 0;
        for (const std::string_view key : Keys) longest = std::max(longest, key.size());
        return longest;
    }();

    // The slot of a known name, else -1. A name is compared with the few known ones of its length,
    // which costs less than hashing it.
    static const std::array<QList<int>, kLongest + 1> &byLength() {
        static const auto slots = [] {
            std::array<QList<int>, kLongest + 1> out;
            for (size_t i = 0; i < Keys.size(); ++i) out[Keys[i].size()].append(int(i));
            return out;
        }();
        return slots;
    }

    static int slotOf(const QString &key) {
        if (size_t(key.size()) > kLongest) return -1;
        for (const int slot : byLength()[size_t(key.size())])
            if (latin1Name(slot) == key) return slot;
        return -1;
    }

    static QLatin1StringView latin1Name(int slot) {
        const std::string_view name = Keys[size_t(slot)];
        return QLatin1StringView(name.data(), qsizetype(name.size()));
    }

    void take(int slot, const QJsonValue &value) {
        m_at[size_t(slot)] = qint8(m_taken.size());
        m_taken.append(SlotValue(value));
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

    // Only the values an object holds are made: a reader knows some forty names, most absent.
    static_assert(Keys.size() < 128);
    std::array<qint8, Keys.size()> m_at = [] {
        std::array<qint8, Keys.size()> none;
        none.fill(-1);
        return none;
    }(); // the place in m_taken of each slot's value, -1 where absent
    QVarLengthArray<SlotValue, std::min<size_t>(Keys.size(), 32)> m_taken;
    static inline const SlotValue m_null;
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

constexpr std::array<std::string_view, 7> kPaymentKeys{"paymentType", "payment_type", "invoice_payment_id", "id",
                                                       "amount",      "note",         "reference"};
using PaymentValues = KeyedValues<kPaymentKeys>;

// A payment line's slot by its key's name, checked when compiled.
consteval int P(std::string_view key) { return PaymentValues::slot(key); }

// What a payment code (a number, or whole-number text) paid with.
InvoicePaymentLineBucket bucketOfCode(const SlotValue &code) {
    std::optional<qint64> value;
    if (code.isString()) {
        bool ok = false;
        const qint64 parsed = code.toString().trimmed().toLongLong(&ok);
        if (ok) value = parsed;
    } else if (const QJsonValue number = code.json(); number.isDouble()) {
        value = json::checkedInteger(number);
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

// Text or nothing, as json::textOrNull reads the value of the key `keyName()` gives (and fails as
// it does). The name is only made for a value that is no text.
template<typename KeyName>
std::optional<QString> textOrNullOf(const SlotValue &v, KeyName keyName) {
    if (v.isMissing()) return std::nullopt;
    if (v.isString()) return v.toString();
    const QString key = keyName();
    return json::textOrNull(QJsonObject{{key, v.json()}}, key);
}

std::optional<QString> textAt(const RowValues &row, int slot) {
    return textOrNullOf(row[slot], [slot] { return RowValues::keyName(slot); });
}

std::optional<QString> firstText(const LineValues &line, std::initializer_list<int> slots) {
    const SlotValue &v = line.first(slots);
    if (v.isMissing()) return std::nullopt;
    if (v.isString()) return v.toString();
    return json::textForm(v.json());
}

double firstNumber(const LineValues &line, std::initializer_list<int> slots) {
    return lenientNumberOf(line.first(slots));
}

Money firstMoney(const LineValues &line, std::initializer_list<int> slots) { return lenientMoneyOf(line.first(slots)); }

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

// A line from its values; `row` gives the line's object, wanted only for a note.
template<typename Row>
CartItem lineFromValues(const LineValues &line, Row row) {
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
    if (line.contains(L("description")) || line.contains(L("toppings"))) item.note = buildDetailNote(row());
    item.unitId = firstText(line, {L("productUnitId"), L("product_unit_id")});
    item.unitName = unitName;
    item.product = std::move(product);
    return item;
}

CartItem lineFromRow(const QJsonObject &row) {
    return lineFromValues(LineValues(row), [&row] { return row; });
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

Payment paymentFromValues(const PaymentValues &line, const std::optional<QDateTime> &paidAt) {
    Payment payment;
    payment.method = methodOf(bucketOfCode(line.first({P("paymentType"), P("payment_type")})));
    const int idSlot = line[P("invoice_payment_id")].isMissing() ? P("id") : P("invoice_payment_id");
    payment.id = textOrNullOf(line[idSlot], [idSlot] { return PaymentValues::keyName(idSlot); }).value_or(QString());
    payment.amount = lenientMoneyOf(line[P("amount")]);
    const std::optional<QString> note = textOrNullOf(line[P("note")], [] { return PaymentValues::keyName(P("note")); });
    payment.reference = textOrNullOf(line[P("reference")], [] {
                            return PaymentValues::keyName(P("reference"));
                        }).value_or(note.value_or(QString()));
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

namespace {

// The payment lines with amounts sent as numeric text made numbers; nothing when none is text.
std::optional<QJsonArray> normalizedPaymentLines(const QJsonValue &payments) {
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
        return lines;
    }
    return std::nullopt;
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
    if (const std::optional<QJsonArray> lines = normalizedPaymentLines(payments)) out.insert(kPayments, *lines);
    return out;
}

namespace {

// What fromJson reads of a row, apart from its store id.
InvoiceDto dtoFromValues(const RowValues &row) {
    auto money = [&row](int slot) { return lenientMoneyOf(row[slot]); };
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
    dto.details = objectList(row[R("details")].json(), kDetails);
    dto.payments = objectList(row[R("payments")].json(), kPayments);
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
    dto.locationId = json::lenientIntOrNull(values[R("location_id")].json());
    return dto;
}

saleshistory::Invoice readInvoiceRecord(const QJsonObject &row) {
    // Amounts sent as text need no normalising copy of the row: lenientMoney reads text by the
    // same grammar (json::readDecimal) as normalizeInvoiceResponse, and so do the payment lines'
    // readers. Only the store id is read differently as text, so it is normalised here alone.
    const RowValues values(row);
    InvoiceDto dto = dtoFromValues(values);
    dto.locationId = json::lenientIntOrNull(normalizedStoreId(values[R("location_id")].json()));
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
    return bucketOfCode(PaymentValues(line).first({P("paymentType"), P("payment_type")}));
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

namespace {

// The record of `d` with its lines `items`, and its payment lines read by `payments`.
template<typename Payments>
Invoice recordOf(const InvoiceDto &d, QList<CartItem> items, Payments payments) {
    Invoice invoice;
    invoice.id = d.id.value_or(QString());
    invoice.invoiceNumber = d.invoiceNumber.value_or(QString());
    invoice.status = statusOf(d);
    // An unreadable registration time does not fall back to the invoice date.
    const std::optional<QString> &createdText = d.createdAt ? d.createdAt : d.invoiceDate;
    invoice.createdAt = readTime(createdText);
    // Most rows were paid when they were made: the same text is read once (each reading of a local
    // time asks the system for its time zone).
    if (invoice.status == InvoiceStatus::paid)
        invoice.paidAt = createdText == d.invoiceDate ? invoice.createdAt : readTime(d.invoiceDate);

    Cart &cart = invoice.cart;
    cart.id = invoice.id;
    Money tax;
    cart.items = std::move(items);
    for (const CartItem &item : cart.items) tax += item.taxAmount;
    cart.subtotal = d.productAmount;
    cart.totalDiscount = d.reductionAmount;
    // The lines' tax when they carry it; the sale screen's invoices carry it on the invoice only.
    if (tax == Money() && d.taxAmount > 0) tax = d.taxAmount;
    cart.totalTax = tax;
    if (d.amount > 0) cart.grandTotal = d.amount;
    else if (d.totalAmount > 0) cart.grandTotal = d.totalAmount;
    else cart.grandTotal = d.productAmount - d.reductionAmount + tax;

    if (d.customerId && !d.customerId->isEmpty()) {
        Customer customer;
        customer.id = *d.customerId;
        customer.name = d.customerName.value_or(QStringLiteral("Khách lẻ"));
        customer.phone = nonEmpty(d.customerPhone);
        customer.address = nonEmpty(d.customerAddress);
        customer.code = nonEmpty(d.customerCode);
        invoice.customer = std::move(customer);
    }
    invoice.payments = payments(invoice.paidAt);
    invoice.totalPaid = d.payAmount > 0 ? d.payAmount : Money();
    invoice.remainingAmount = d.remainingAmount;
    invoice.note = d.description;
    if (d.invoiceFullName) {
        invoice.createdBy = d.invoiceFullName;
    } else if (const auto name = notBlank(d.invoiceName); name && *name != kSaleDocumentTitle) {
        invoice.createdBy = name;
    }
    if (d.accountId) {
        bool ok = false;
        const qint64 value = d.accountId->trimmed().toLongLong(&ok);
        if (ok) invoice.accountId = value;
    }
    invoice.locationId = d.locationId;
    return invoice;
}

} // namespace

Invoice InvoiceDto::toDomain() const {
    // Lines before payment lines, as a row that does not read fails on its first fault.
    QList<CartItem> items;
    items.reserve(details.size());
    for (const QJsonObject &line : details) items.append(lineFromRow(line));
    return recordOf(*this, std::move(items), [this](const std::optional<QDateTime> &paidAt) {
        QList<Payment> out;
        for (const QJsonObject &line : payments) out.append(paymentFromValues(PaymentValues(line), paidAt));
        return out;
    });
}

namespace {

using json::ByteReader;

// The list or object at `span`, checked already, as QJsonDocument reads it.
QJsonValue decoded(QByteArrayView span) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(span.data(), span.size()));
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

// The texts of one reply, each made once while it repeats: a month's rows repeat a few statuses,
// staff, products and units tens of thousands of times, and a shared copy spares an allocation per
// value and the memory of the copies. A small table of the texts last met, by a hash of their
// bytes (which the reply's text keeps alive while it is read).
class RepeatedTexts {
public:
    QString text(QByteArrayView bytes) {
        constexpr qsizetype longest = 32;
        if (bytes.size() > longest) return QString::fromUtf8(bytes);
        size_t hash = size_t(bytes.size());
        for (const char c : bytes) hash = hash * 31 + uchar(c);
        Entry &entry = m_entries[hash % m_entries.size()];
        if (entry.bytes.data() && entry.bytes == bytes) return entry.text;
        entry.bytes = bytes;
        entry.text = QString::fromUtf8(bytes);
        return entry.text;
    }

private:
    struct Entry {
        QByteArrayView bytes;
        QString text;
    };
    std::array<Entry, 256> m_entries;
};

// Reads the object at the reader's cursor into `values`, passing over keys it does not know. A
// list or object under a known key goes to `nested(slot, value)`, which reads it into `value`
// (1), fails (-1) or leaves it (0) to be decoded whole.
template<const auto &Keys, typename Nested>
bool readObject(ByteReader &reader, KeyedValues<Keys> &values, RepeatedTexts &texts, Nested nested) {
    if (!reader.beginObject()) return false;
    bool first = true;
    for (;;) {
        const ByteReader::Step step = reader.step(true, first);
        if (step == ByteReader::Step::end) return true;
        QByteArrayView key;
        if (step == ByteReader::Step::bad || !reader.readKey(&key)) return false;
        const int slot = KeyedValues<Keys>::slotOf(key);
        if (slot < 0) {
            if (!reader.skipValue()) return false;
            continue;
        }
        // A repeated key: which one counts is for QJsonDocument to say.
        if (values.contains(slot)) return false;
        SlotValue value;
        switch (reader.next()) {
        case ByteReader::Kind::string: {
            if (QByteArrayView plain; reader.readPlainString(&plain)) {
                value = SlotValue(texts.text(plain));
                break;
            }
            QString text;
            if (!reader.readString(&text)) return false;
            value = SlotValue(std::move(text));
            break;
        }
        case ByteReader::Kind::number: {
            ByteReader::Number number;
            if (!reader.readNumber(&number)) return false;
            value = SlotValue(number);
            break;
        }
        case ByteReader::Kind::literal: {
            QJsonValue literal;
            if (!reader.readLiteral(&literal)) return false;
            if (literal.isBool()) value = SlotValue(literal.toBool());
            break; // null stays null
        }
        case ByteReader::Kind::object:
        case ByteReader::Kind::array: {
            const int read = nested(slot, value);
            if (read < 0) return false;
            if (read == 0) {
                QByteArrayView span;
                if (!reader.skipValue(&span)) return false;
                value = SlotValue(decoded(span));
            }
            break;
        }
        case ByteReader::Kind::none: return false;
        }
        values.put(slot, std::move(value));
    }
}

constexpr auto kNoNested = [](int, SlotValue &) { return 0; };

// Reads the list at the reader's cursor, each element an object read by `element`; false when an
// element is no object or does not read.
template<typename Element>
bool readObjectList(ByteReader &reader, Element element) {
    if (reader.next() != ByteReader::Kind::array || !reader.beginArray()) return false;
    bool first = true;
    for (;;) {
        const ByteReader::Step step = reader.step(false, first);
        if (step == ByteReader::Step::end) return true;
        if (step == ByteReader::Step::bad || reader.next() != ByteReader::Kind::object || !element()) return false;
    }
}

// The record of the row at the reader's cursor, as readInvoiceRecord reads it.
std::optional<Invoice> readRecord(ByteReader &reader, QByteArrayView text, RepeatedTexts &texts) {
    RowValues values;
    // The lines are gathered here and then moved into a list of their number: growing the list
    // line by line would move them again at each step.
    QVarLengthArray<CartItem, 4> lines;
    QVarLengthArray<PaymentValues, 2> paymentLines;
    const auto nested = [&](int slot, SlotValue &) {
        if (slot == R("details")) {
            return readObjectList(reader,
                                  [&] {
                                      const qsizetype start = reader.position();
                                      LineValues line;
                                      if (!readObject(reader, line, texts, kNoNested)) return false;
                                      const QByteArrayView span = text.sliced(start, reader.position() - start);
                                      lines.append(lineFromValues(line, [span] { return decoded(span).toObject(); }));
                                      return true;
                                  })
                       ? 1
                       : -1;
        }
        if (slot == R("payments")) {
            return readObjectList(reader,
                                  [&] {
                                      PaymentValues line;
                                      if (!readObject(reader, line, texts, kNoNested)) return false;
                                      paymentLines.append(std::move(line));
                                      return true;
                                  })
                       ? 1
                       : -1;
        }
        return 0;
    };
    if (!readObject(reader, values, texts, nested)) return std::nullopt;
    InvoiceDto dto = dtoFromValues(values);
    dto.locationId = json::lenientIntOrNull(normalizedStoreId(values[R("location_id")].json()));
    QList<CartItem> items;
    items.reserve(lines.size());
    for (CartItem &item : lines) items.append(std::move(item));
    return recordOf(dto, std::move(items), [&paymentLines](const std::optional<QDateTime> &paidAt) {
        QList<Payment> out;
        out.reserve(paymentLines.size());
        for (const PaymentValues &line : paymentLines) out.append(paymentFromValues(line, paidAt));
        return out;
    });
}

// The DTO of the row at the reader's cursor, as InvoiceDto::fromJson(normalizeInvoiceResponse(row))
// reads it. Its line and payment-line lists are decoded as the whole reply would be: they are
// kept as objects.
std::optional<InvoiceDto> readDto(ByteReader &reader, RepeatedTexts &texts) {
    RowValues values;
    const auto nested = [&reader](int slot, SlotValue &value) {
        if (slot != R("payments")) return 0;
        QByteArrayView span;
        if (!reader.skipValue(&span)) return -1;
        const QJsonValue lines = decoded(span);
        const std::optional<QJsonArray> normalized = normalizedPaymentLines(lines);
        value = SlotValue(normalized ? QJsonValue(*normalized) : lines);
        return 1;
    };
    if (!readObject(reader, values, texts, nested)) return std::nullopt;
    InvoiceDto dto = dtoFromValues(values);
    dto.locationId = json::lenientIntOrNull(normalizedStoreId(values[R("location_id")].json()));
    return dto;
}

// The rows of the list `rows`, each object read by `read` (other elements passed over), or nothing
// as readInvoiceRecordList says.
template<typename Row, typename Read>
std::optional<QList<Row>> readRowList(QByteArrayView rows, Read read) {
    try {
        ByteReader reader(rows);
        if (!reader.beginArray()) return std::nullopt;
        RepeatedTexts texts;
        QList<Row> out;
        // Rows of a search are rarely under 300 bytes: room for most lists without moving rows.
        out.reserve(rows.size() / 300 + 1);
        bool first = true;
        for (;;) {
            const ByteReader::Step step = reader.step(false, first);
            if (step == ByteReader::Step::end) break;
            if (step == ByteReader::Step::bad) return std::nullopt;
            // Elements other than objects are no rows.
            if (reader.next() != ByteReader::Kind::object) {
                if (!reader.skipValue()) return std::nullopt;
                continue;
            }
            std::optional<Row> row = read(reader, texts);
            if (!row) return std::nullopt;
            out.append(std::move(*row));
        }
        if (!reader.atEnd()) return std::nullopt;
        return out;
    } catch (...) {
        // A row that does not read fails as the decoded list's reading says.
        return std::nullopt;
    }
}

} // namespace

std::optional<QList<Invoice>> readInvoiceRecordList(QByteArrayView rows) {
    return readRowList<Invoice>(
        rows, [rows](ByteReader &reader, RepeatedTexts &texts) { return readRecord(reader, rows, texts); });
}

std::optional<QList<InvoiceDto>> readInvoiceDtoList(QByteArrayView rows) {
    return readRowList<InvoiceDto>(rows, readDto);
}

} // namespace qev
