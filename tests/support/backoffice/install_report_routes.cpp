// The report endpoints under /api/report/revenue/: the six reports ("report2-product-data",
// "report2-topping", "report2-employee", "report2-customer", "report2-tax", "report2-payment") and
// five lookups ("…-lookup" of product, employee, customer, tax and payment), all POST with the
// store and the range of days in "params"."filter"."invoice_date". They aggregate the sales of
// FakeReportData, answered the way the back office does: snake_case rows and totals, the count
// beside them, the product report's rows and camelCase charts under "data"."data", the customer
// lookup's count as text; FakeReportData's switches play numbers as text, nested "data" and
// refusals ("success": false with HTTP 200). "report2-product" is not served (404).
#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_feature.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/report_fake_data.h"

#include <QJsonArray>
#include <QMap>

#include <functional>

namespace qev {

namespace {

const QString kPrefix = QStringLiteral("/api/report/revenue/");
// Both patterns are fixed width with the largest unit first, so times in this format sort as plain
// text. salesOf relies on that to compare sale times with the bounds of a request, and the daily
// groupings use the shorter pattern as a key.
const QString kDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kDate = QStringLiteral("yyyy-MM-dd");

// Whole values lose their decimals and others get exactly two: 8.0 becomes "8" and 12.5 becomes
// "12.50". The result doubles as the grouping key of the tax report, so changing the format also
// changes how rates are grouped.
QString numberText(double value) { return QString::number(value, 'f', value == qRound64(value) ? 0 : 2); }

// Numbers of a reply part as text, all the way down.
QJsonValue asText(const QJsonValue &value) {
    if (value.isDouble()) return numberText(value.toDouble());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray()) out.append(asText(v));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out = value.toObject();
        // The loop needs the mutable iterator, since each value is replaced in place while its key
        // stays. Strings, booleans and nulls come back from the recursion unchanged.
        for (auto it = out.begin(); it != out.end(); ++it) it.value() = asText(it.value());
        return out;
    }
    return value;
}

// What a report request asks for. Empty bounds mean that side of the range is open, and the whole
// filter object is kept because matchesExtra reads further optional keys from it.
struct Query {
    int locationId = 0;
    QString from;
    QString to;
    QJsonObject filter;
};

std::optional<Query> queryOf(const FakeRequest &request) {
    const QJsonObject params = request.jsonObject().value(QStringLiteral("params")).toObject();
    const QJsonValue location = params.value(QStringLiteral("locationId"));
    // A missing locationId reads as Undefined and fails here, and so does one sent as text such as
    // "5". The empty result is what serve turns into a 400.
    if (!location.isDouble()) return std::nullopt;
    Query q;
    q.locationId = location.toInt();
    q.filter = params.value(QStringLiteral("filter")).toObject();
    // Missing objects and strings turn into empty ones through QJsonValue's conversions, so a
    // request without a date range passes and selects sales of all days.
    const QJsonObject range = q.filter.value(QStringLiteral("invoice_date")).toObject();
    q.from = range.value(QStringLiteral("greaterEqual")).toString();
    q.to = range.value(QStringLiteral("lessEqual")).toString();
    return q;
}

// Sale amounts include their tax, so the tax is taken out of the amount, not added on top. At 8 %,
// an amount of 27000 gives 27000 - 27000 / 1.08 = 2000. A rate of 0 gives 0.
double taxOf(const FakeReportSale &s) { return s.amount - s.amount / (1 + s.taxPercent / 100); }

bool matchesExtra(const FakeReportSale &s, const QJsonObject &filter) {
    const QJsonValue payment = filter.value(QStringLiteral("payment_type"));
    // An absent key means no restriction. Going through QVariant to text lets a client send the
    // payment type as the number 2 or the string "2" with the same outcome.
    if (!payment.isUndefined() && payment.toVariant().toString() != QString::number(s.paymentType)) return false;
    const QJsonValue tax = filter.value(QStringLiteral("tax_percent"));
    if (!tax.isUndefined() && tax.toVariant().toString() != numberText(s.taxPercent)) return false;
    return true;
}

// Sales of the user's own account that match store, range and extra filters, in stored order. The
// reports take their row order from this list, since Groups keeps keys in the order they first
// appear.
QList<FakeReportSale> salesOf(FakeState &state, const FakeUser &user, const Query &q) {
    QList<FakeReportSale> found;
    for (const FakeReportSale &s : state.feature<FakeReportData>().salesByAccount.value(user.accountId)) {
        const QString when = s.at.toString(kDateTime);
        if (s.locationId != q.locationId) continue;
        // Both ends are inclusive and compared as text, so the bounds must carry a time in the
        // kDateTime format. A bare date as the upper bound would drop that day's sales, because
        // "2024-05-01 07:00:00" sorts after "2024-05-01".
        if ((!q.from.isEmpty() && when < q.from) || (!q.to.isEmpty() && when > q.to)) continue;
        if (!matchesExtra(s, q.filter)) continue;
        found.append(s);
    }
    return found;
}

// Rows summed by a key, in the order keys first appear.
class Groups {
public:
    // Finds the row of a key, or creates it with make, which runs for the first sale of the key
    // only; labels therefore come from that sale. The reference points into m_rows, so use it
    // before the next call to at on the same object, which may append and move the rows.
    QJsonObject &at(const QString &key, const std::function<QJsonObject()> &make) {
        if (!m_index.contains(key)) {
            // The index is taken before the append, when the current size is exactly the position
            // the new row will get.
            m_index.insert(key, m_rows.size());
            m_rows.append(make());
        }
        return m_rows[m_index.value(key)];
    }
    // A key the row lacks reads as 0, so callers can add to a field without setting it up first.
    // It is static so that totals objects, which belong to no group, can be summed the same way.
    static void add(QJsonObject &row, const QString &key, double value) {
        row.insert(key, row.value(key).toDouble() + value);
    }
    QJsonArray array() const {
        QJsonArray out;
        for (const QJsonObject &row : m_rows) out.append(row);
        return out;
    }
    qsizetype size() const { return m_rows.size(); }

private:
    QHash<QString, qsizetype> m_index;
    QList<QJsonObject> m_rows;
};

// What a builder hands to answer, still with real numbers and free of any wire shape. Builders
// fill it by position, so the order of the fields matters to every brace-initialised return below.
struct ReportReply {
    QJsonArray rows;
    QJsonObject subTotals;
    // Left out of the reply only if Undefined. A default-constructed QJsonValue is Null, which
    // would be sent as null, so the builders set it explicitly.
    QJsonValue count;
    QJsonArray chartByDay;
    QJsonArray chartByHour;
    QJsonObject extra; // further top-level keys (lookup counts)
};

// Turns a built report into the reply on the wire. The switches are read here on each request, so
// a test can flip them after the routes are installed.
FakeReply answer(FakeState &state, const ReportReply &r, bool productShape = false) {
    const FakeReportData &data = state.feature<FakeReportData>();
    if (!data.refusal.isEmpty())
        return FakeReply::json(
            QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("message"), data.refusal}});
    // Either switch is enough: the one of the reports alone or the one in the state's variants.
    const bool text = data.numbersAsText || state.variants.numbersAsText;
    const auto wire = [text](const QJsonValue &v) { return text ? asText(v) : v; };
    QJsonObject parts;
    parts.insert(QStringLiteral("data"), wire(r.rows));
    if (!r.subTotals.isEmpty()) parts.insert(QStringLiteral("sub_totals"), wire(r.subTotals));
    if (!r.count.isUndefined()) parts.insert(QStringLiteral("count"), wire(r.count));
    // Extra keys bypass the text conversion and keep the type the builder chose: customer_count is
    // text and employee_count a number, whichever way the switch stands.
    for (auto it = r.extra.begin(); it != r.extra.end(); ++it) parts.insert(it.key(), it.value());
    if (productShape) {
        // The product report answers everything under "data", the totals and charts in camelCase.
        parts.insert(QStringLiteral("subTotals"), parts.take(QStringLiteral("sub_totals")));
        // Both charts are sent here even when empty. This branch returns before nestedData is
        // looked at, so that switch has no effect on the product report.
        parts.insert(QStringLiteral("chartByDay"), wire(r.chartByDay));
        parts.insert(QStringLiteral("chartByHour"), wire(r.chartByHour));
        return FakeReply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), parts}});
    }
    // Of the builders that reach this point only the topping report fills the hourly chart, and
    // with no topping sold the key is missing altogether.
    if (!r.chartByHour.isEmpty()) parts.insert(QStringLiteral("chart_by_hour"), wire(r.chartByHour));
    if (data.nestedData)
        return FakeReply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), parts}});
    parts.insert(QStringLiteral("success"), true);
    return FakeReply::json(parts);
}

// The minutes and seconds are literal zeros in the pattern, so 14:35:20 becomes "14:00:00" of the
// same day and all sales of that hour share one key.
QString hourKey(const QDateTime &at) { return at.toString(QStringLiteral("yyyy-MM-dd HH:00:00")); }

// One pass over the sales fills the product rows, both charts and the totals. The three Groups are
// separate objects, so the calls on byDay and byHour leave the row reference valid.
ReportReply productReport(const QList<FakeReportSale> &sales) {
    Groups rows, byDay, byHour;
    // Starting with zeros keeps both keys in the reply when no sale matches; an empty object would
    // make answer leave the totals out.
    QJsonObject totals{{QStringLiteral("amount"), 0}, {QStringLiteral("quantity"), 0}};
    QSet<QString> invoices;
    for (const FakeReportSale &s : sales) {
        QJsonObject &row = rows.at(s.productName, [&] { return QJsonObject{{"product_name", s.productName}}; });
        // All three fields carry the same tax-included amount; product_amount below is the one
        // without tax.
        for (const char *key : {"amount", "include_tax_amount", "total_amount"}) Groups::add(row, key, s.amount);
        Groups::add(row, "product_amount", s.amount - taxOf(s));
        Groups::add(row, "quantity", s.quantity);
        const QString day = s.at.toString(kDate);
        Groups::add(byDay.at(day + s.productName,
                             [&] {
                                 return QJsonObject{{"invoice_date", day}, {"product_name", s.productName}};
                             }),
                    "quantity", s.quantity);
        const QString hour = hourKey(s.at);
        // The key holds the date as well as the hour, so 09:00 on two days gives two points for
        // the same product.
        Groups::add(byHour.at(hour + s.productName,
                              [&] {
                                  return QJsonObject{{"invoice_date", hour},
                                                     {"invoice_hour", s.at.time().hour()},
                                                     {"product_name", s.productName}};
                              }),
                    "quantity", s.quantity);
        for (const char *key : {"amount", "include_tax_amount", "total_amount"}) Groups::add(totals, key, s.amount);
        Groups::add(totals, "product_amount", s.amount - taxOf(s));
        Groups::add(totals, "quantity", s.quantity);
        // The set makes the count one of distinct invoices: three sales that share an invoiceId
        // count once.
        invoices.insert(s.invoiceId);
    }
    totals.insert(QStringLiteral("reduction_amount"), 0);
    return {rows.array(), totals, QJsonValue(invoices.size()), byDay.array(), byHour.array(), {}};
}

// Sums toppings by topping and option together. The hourly chart adds up the same hour over all
// days, unlike the product report's, whose points are dated.
ReportReply toppingReport(const QList<FakeReportSale> &sales) {
    Groups rows, byHour;
    QJsonObject totals{{QStringLiteral("amount"), 0}, {QStringLiteral("quantity"), 0}};
    for (const FakeReportSale &s : sales) {
        // Sales without a topping add nothing, neither to the rows nor to the totals.
        if (s.toppingId.isEmpty()) continue;
        const QString key = s.toppingId + QLatin1Char('-') + s.toppingOptionId;
        QJsonObject &row = rows.at(key, [&] {
            // The row is built before it is appended, so size() + 1 numbers the rows from 1 in the
            // order the toppings first appear.
            return QJsonObject{{"stt", rows.size() + 1},
                               {"topping_id", s.toppingId},
                               {"topping_option_id", s.toppingOptionId},
                               {"topping_name", s.toppingName}};
        });
        Groups::add(row, "quantity", s.toppingQuantity);
        Groups::add(row, "amount", s.toppingAmount);
        Groups::add(byHour.at(key + QString::number(s.at.time().hour()),
                              [&] {
                                  return QJsonObject{{"topping_id", s.toppingId},
                                                     {"topping_option_id", s.toppingOptionId},
                                                     {"invoice_hour", s.at.time().hour()}};
                              }),
                    "quantity", s.toppingQuantity);
        Groups::add(totals, "quantity", s.toppingQuantity);
        Groups::add(totals, "amount", s.toppingAmount);
    }
    totals.insert(QStringLiteral("topping_count"), rows.size());
    return {rows.array(), totals, QJsonValue(rows.size()), {}, byHour.array(), {}};
}

// Invoices and value per person (staff or customer).
ReportReply peopleReport(const QList<FakeReportSale> &sales, bool staff) {
    Groups rows;
    QJsonObject totals{{QStringLiteral("amount"), 0}};
    for (const FakeReportSale &s : sales) {
        const QString name = staff ? s.staffName : s.customerName;
        // Customers are grouped by code and staff by name. Walk-ins have an empty code in the demo
        // data, so they all land in a single row with an empty name.
        QJsonObject &row = rows.at(staff ? name : s.customerCode, [&] {
            if (staff) return QJsonObject{{"user_full_name", name}, {"invoice_full_name", name}};
            return QJsonObject{{"customer_name", name}, {"customer_code", s.customerCode}};
        });
        Groups::add(row, "count", 1);
        Groups::add(row, "amount", s.amount);
        Groups::add(row, "total_amount", s.amount);
        Groups::add(totals, "amount", s.amount);
        Groups::add(totals, "total_amount", s.amount);
    }
    // Two different counts leave this report: the one in the totals is the number of people, the
    // one beside the rows is the number of sales.
    totals.insert(QStringLiteral("count"), rows.size());
    return {rows.array(), totals, QJsonValue(sales.size()), {}, {}, {}};
}

ReportReply taxReport(const QList<FakeReportSale> &sales) {
    Groups rows;
    QJsonObject totals{{QStringLiteral("tax_amount"), 0}};
    for (const FakeReportSale &s : sales) {
        QJsonObject &row = rows.at(numberText(s.taxPercent), [&] {
            return QJsonObject{{"tax_percent", s.taxPercent}};
        });
        // Row and totals take the same three sums, so in both of them pre_tax_amount plus
        // tax_amount makes total_amount, up to floating-point rounding.
        for (QJsonObject *target : {&row, &totals}) {
            Groups::add(*target, "pre_tax_amount", s.amount - taxOf(s));
            Groups::add(*target, "tax_amount", taxOf(s));
            Groups::add(*target, "total_amount", s.amount);
        }
    }
    return {rows.array(), totals, QJsonValue(sales.size()), {}, {}, {}};
}

ReportReply paymentReport(const QList<FakeReportSale> &sales) {
    static const QHash<int, QString> names{
        {1, QStringLiteral("Tiền mặt")}, {2, QStringLiteral("Thẻ ngân hàng")}, {3, QStringLiteral("Phiếu quà tặng")}};
    Groups rows;
    QJsonObject totals{{QStringLiteral("amount"), 0}};
    for (const FakeReportSale &s : sales) {
        QJsonObject &row = rows.at(QString::number(s.paymentType), [&] {
            // The id is sent as text even when the number switches are off. A payment type outside
            // the table still gets its row, with an empty name.
            return QJsonObject{{"payment_type_id", QString::number(s.paymentType)},
                               {"payment_method_name", names.value(s.paymentType)}};
        });
        Groups::add(row, "invoice_count", 1);
        Groups::add(row, "amount", s.amount);
        Groups::add(totals, "invoice_count", 1);
        Groups::add(totals, "amount", s.amount);
    }
    return {rows.array(), totals, QJsonValue(sales.size()), {}, {}, {}};
}

// One lookup row per invoice, as the payment and tax lookups list them.
QJsonObject invoiceRow(const FakeReportSale &s) {
    return QJsonObject{
        {"invoice_id", s.invoiceId},
        {"invoice_code", QString(QStringLiteral("HD") + s.invoiceId)},
        {"invoice_date", s.at.toString(kDateTime)},
        {"customer_name", s.customerName},
        {"customer_code", s.customerCode},
        {"invoice_full_name", s.staffName},
        {"payment_type", QString::number(s.paymentType)},
        {"pay_amount", s.amount},
        {"amount", s.amount},
        {"total_amount", s.amount},
        {"tax_percent", s.taxPercent},
        {"tax_amount", taxOf(s)},
    };
}

// Lookup rows per day and product, staff or customer.
ReportReply dailyLookup(const QList<FakeReportSale> &sales, const QString &kind) {
    Groups rows;
    QJsonObject totals{{QStringLiteral("amount"), 0}};
    QSet<QString> people;
    for (const FakeReportSale &s : sales) {
        const QString day = s.at.toString(kDate);
        QString who = kind == QLatin1String("product") ? s.productName
                      : kind == QLatin1String("staff") ? s.staffName
                                                       : s.customerCode;
        people.insert(who);
        // The day is part of the key, so a person active on two days gets two rows. Walk-ins share
        // one row per day through their empty code.
        QJsonObject &row = rows.at(day + QLatin1Char('|') + who, [&] {
            QJsonObject r{{"invoice_date", day}};
            if (kind == QLatin1String("product")) r.insert("product_name", s.productName);
            else if (kind == QLatin1String("staff")) r.insert("user_full_name", s.staffName);
            else {
                r.insert("customer_name", s.customerName);
                r.insert("customer_code", s.customerCode);
            }
            return r;
        });
        if (kind == QLatin1String("product")) {
            Groups::add(row, "quantity", s.quantity);
            Groups::add(row, "include_tax_amount", s.amount);
            Groups::add(totals, "include_tax_amount", s.amount);
            Groups::add(totals, "quantity", s.quantity);
        } else {
            Groups::add(row, "count", 1);
        }
        Groups::add(row, "amount", s.amount);
        Groups::add(totals, "amount", s.amount);
    }
    ReportReply reply{rows.array(), totals, QJsonValue(rows.size()), {}, {}, {}};
    // The reply's count is the number of rows, these extra ones the number of different people.
    // Two staff who both sell on two days give a count of 4 and an employee_count of 2.
    if (kind == QLatin1String("customer")) reply.extra.insert("customer_count", QString::number(people.size()));
    if (kind == QLatin1String("staff")) reply.extra.insert("employee_count", people.size());
    return reply;
}

// Nothing is grouped here: each sale becomes a row of its own, and the totals are summed
// alongside.
ReportReply invoiceLookup(const QList<FakeReportSale> &sales) {
    QJsonArray rows;
    QJsonObject totals{{QStringLiteral("amount"), 0}, {QStringLiteral("tax_amount"), 0}};
    for (const FakeReportSale &s : sales) {
        rows.append(invoiceRow(s));
        Groups::add(totals, "amount", s.amount);
        Groups::add(totals, "tax_amount", taxOf(s));
    }
    return {rows, totals, QJsonValue(rows.size()), {}, {}, {}};
}

using Builder = std::function<ReportReply(const QList<FakeReportSale> &)>;

// Registers one endpoint. A request runs through queryOf, salesOf, the builder and answer, in that
// order, so a missing locationId gets its 400 even while a refusal is set.
void serve(FakeBackOffice &fake, const QString &name, Builder build, bool productShape = false) {
    fake.authRoute("POST", kPrefix + name,
                   [&state = fake.state(), build, productShape](const FakeRequest &request, FakeUser &user) {
                       const auto q = queryOf(request);
                       if (!q) return FakeReply::failure(400, QStringLiteral("locationId is required"));
                       return answer(state, build(salesOf(state, user, *q)), productShape);
                   });
}

void installReportRoutes(FakeBackOffice &fake) {
    // The only route with the product shape. The lambdas further down fix the extra argument of a
    // shared builder so that it fits Builder.
    serve(fake, QStringLiteral("report2-product-data"), productReport, true);
    serve(fake, QStringLiteral("report2-topping"), toppingReport);
    serve(fake, QStringLiteral("report2-employee"), [](const auto &s) { return peopleReport(s, true); });
    serve(fake, QStringLiteral("report2-customer"), [](const auto &s) { return peopleReport(s, false); });
    serve(fake, QStringLiteral("report2-tax"), taxReport);
    serve(fake, QStringLiteral("report2-payment"), paymentReport);
    serve(fake, QStringLiteral("report2-product-lookup"), [](const auto &s) { return dailyLookup(s, "product"); });
    serve(fake, QStringLiteral("report2-employee-lookup"), [](const auto &s) { return dailyLookup(s, "staff"); });
    serve(fake, QStringLiteral("report2-customer-lookup"), [](const auto &s) { return dailyLookup(s, "customer"); });
    serve(fake, QStringLiteral("report2-tax-lookup"), invoiceLookup);
    serve(fake, QStringLiteral("report2-payment-lookup"), invoiceLookup);
}

struct DemoLine {
    const char *product;
    // Per piece and with tax included, since taxOf later takes the tax out of quantity times
    // price.
    double price;
    double taxPercent;
};

constexpr DemoLine kDemoLines[] = {
    {"Cà phê sữa đá", 25000, 8},   {"Trà đào cam sả", 35000, 8}, {"Bạc xỉu", 29000, 10},
    {"Bánh croissant", 28000, 10}, {"Nước suối", 10000, 0},
};
constexpr const char *kDemoStaff[] = {"Nguyễn Thu Hà", "Trần Minh Quân", "Lê Bảo Ngọc"};
// Empty entries stand for walk-ins. The position in this array also becomes the number in the
// customer code, so reordering it changes the codes.
constexpr const char *kDemoCustomers[] = {"", "Phạm Gia Huy", "Võ Thanh Tâm", "", "Đặng Mai Anh"};

// Five days of a few sales an hour in the first store, ending today: three members of staff,
// three regulars and walk-ins, all three ways to pay, rates of 0, 8 and 10 %, a topping now and
// then.
void seedReportDemo(FakeState &state) {
    FakeReportData &data = state.feature<FakeReportData>();
    const QDate today = QDate::currentDate();
    int serial = 1;
    for (int dayBack = 4; dayBack >= 0; --dayBack) {
        for (int hour : {7, 9, 12, 15, 18, 20}) {
            // Gives one to three sales: hour 7 four days back has 11 % 3 = 2 and so three sales,
            // hour 20 on that day has 24 % 3 = 0 and so one.
            const int sales = 1 + (hour + dayBack) % 3;
            // serial keeps rising across hours and days, which makes every invoice number unique.
            for (int n = 0; n < sales; ++n, ++serial) {
                const DemoLine &line = kDemoLines[(serial * 3 + hour) % std::size(kDemoLines)];
                FakeReportSale s;
                s.invoiceId = QString::number(70000 + serial);
                s.at = QDateTime(today.addDays(-dayBack), QTime(hour, (serial * 11) % 60, (serial * 7) % 60));
                s.locationId = democafe::firstStoreId;
                s.productName = QString::fromUtf8(line.product);
                s.quantity = 1 + serial % 3;
                s.amount = s.quantity * line.price;
                s.taxPercent = line.taxPercent;
                s.staffName = QString::fromUtf8(kDemoStaff[serial % std::size(kDemoStaff)]);
                const int customer = serial % std::size(kDemoCustomers);
                s.customerName = QString::fromUtf8(kDemoCustomers[customer]);
                s.customerCode = s.customerName.isEmpty()
                                     ? QString()
                                     : QStringLiteral("KH%1").arg(customer, 3, 10, QLatin1Char('0'));
                // The test for 5 comes first, so serial 15 pays by type 3 although it also divides
                // by 3. Serial 6 gives type 2 and serial 7 type 1.
                s.paymentType = serial % 5 == 0 ? 3 : (serial % 3 == 0 ? 2 : 1);
                if (serial % 4 == 0) {
                    const bool pearls = serial % 8 == 0;
                    s.toppingId = pearls ? QStringLiteral("TP1") : QStringLiteral("TP2");
                    s.toppingOptionId = pearls ? QStringLiteral("1") : QStringLiteral("2");
                    s.toppingName = pearls ? QStringLiteral("Trân châu đen") : QStringLiteral("Thạch dừa");
                    s.toppingQuantity = 1;
                    s.toppingAmount = pearls ? 8000 : 6000;
                    // The topping is part of the sale's amount and is taxed at the product's rate.
                    // Serial 4 sells two at 35000 plus a topping of 6000, which makes 76000. This
                    // has to happen before the sale is handed to data.add.
                    s.amount += s.toppingAmount;
                }
                data.add(democafe::accountId, s);
            }
        }
    }
}

} // namespace

QEV_FAKE_FEATURE(report, installReportRoutes, seedReportDemo)

} // namespace qev
