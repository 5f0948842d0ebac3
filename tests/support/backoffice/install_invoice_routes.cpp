// The sales history's invoices: POST /api/invoice/search (a store's invoices over a range of days
// with an optional text, never the cancelled ones unless asked; one page of "paging", "count" all), GET
// /api/invoice/<id>, the revenue by product POST /api/report/revenue/revenue-by-product-detail-data, and the home
// layout GET /api/home-layout/by-domain. The invoices are the rows of FakeInvoiceData and those the sale created
// through POST /api/invoice (install_sync_routes.cpp), answered the way the back office lists them: snake_case rows,
// codes as text, payment lines.
#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_feature.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/invoice_fake_data.h"
#include "backoffice/sync_fake_data.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>

#include <algorithm>
#include <iterator>

namespace qev {

namespace {

// Year first and zero-padded, so comparing two such texts as strings also compares them in time:
// "2024-03-05 06:00:00" sorts before "2024-03-05 06:00:30". The range filters and the sort in
// search rely on this.
const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Lets ids and codes compare equal whether a row holds them as a number or as text: 12 and "12"
// both give "12". Fractions are rounded away, and null, missing or other kinds of value give an
// empty string.
QString textOf(const QJsonValue &v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'f', 0);
    return {};
}

using fakekeys::snakeCase;

// "product_name" -> "productName".
QString camelCase(const QString &key) {
    QString out;
    bool upper = false;
    for (const QChar c : key) {
        // The underscore itself is dropped and only raises the letter after it, so a key that is
        // already in camelCase comes through unchanged.
        if (c == QLatin1Char('_')) {
            upper = true;
            continue;
        }
        out += upper ? c.toUpper() : c;
        upper = false;
    }
    return out;
}

// A line in one key style only.
QJsonObject styledLine(const QJsonObject &line, bool snake) {
    QJsonObject out;
    for (auto it = line.begin(); it != line.end(); ++it) {
        const QString key = snake ? snakeCase(it.key()) : camelCase(it.key());
        // A line may carry the same field in both spellings, which become one key here. The first
        // one met is kept and the second is ignored.
        if (!out.contains(key)) out.insert(key, it.value());
    }
    return out;
}

// The store id is in this list as well, so with amountsAsText it also leaves as text. Only
// lower-case "amount" matches, which fits the snake_case keys of the row itself.
bool isAmountKey(const QString &key) {
    return key.contains(QLatin1String("amount")) || key.startsWith(QLatin1String("payment_by")) ||
           key == QLatin1String("location_id");
}

// The invoice as the list answers it, with the switches applied.
QJsonObject wireRow(const FakeInvoiceData &data, QJsonObject row) {
    // Both lists are written back even when the row had none, so an answered row has "details" and
    // "payments" at least as empty arrays.
    for (const QString &listKey : {QStringLiteral("details"), QStringLiteral("payments")}) {
        QJsonArray lines;
        for (const QJsonValue &line : row.value(listKey).toArray()) {
            QJsonObject l = line.toObject();
            if (listKey == QLatin1String("details")) {
                // Detail lines are restyled whole, in either direction, while payment lines keep
                // their keys except for the one rename below.
                l = styledLine(l, data.snakeCaseLines);
            } else if (data.snakeCaseLines && l.contains(QStringLiteral("paymentType"))) {
                // take() removes the old key while handing over its value, so the line does not
                // end up with both spellings.
                l.insert(QStringLiteral("payment_type"), l.take(QStringLiteral("paymentType")));
            }
            if (data.amountsAsText) {
                // Searching for "mount" matches both "amount" and a camelCase key ending in
                // "Amount", since the lines can be in either style by now. Quantity and price stay
                // numbers.
                for (auto it = l.begin(); it != l.end(); ++it)
                    if (it.value().isDouble() && it.key().contains(QLatin1String("mount"))) it.value() = textOf(*it);
            }
            lines.append(l);
        }
        row.insert(listKey, lines);
    }
    if (data.amountsAsText) {
        // The rows' own amounts are changed after the lists, and the lists are not touched again
        // because they are arrays, not numbers. 70000 becomes "70000".
        for (auto it = row.begin(); it != row.end(); ++it)
            if (it.value().isDouble() && isAmountKey(it.key())) it.value() = textOf(*it);
    }
    // The row was taken by value, so removing the key changes this answer only and the kept
    // invoice still has its time.
    if (data.withoutRegisteredAt) row.remove(QStringLiteral("reg_dttm"));
    return row;
}

// An invoice the sale created, as the list shows it: codes as text, one payment line.
QJsonObject rowFromSale(const QJsonObject &created) {
    QJsonObject row;
    for (auto it = created.begin(); it != created.end(); ++it) {
        const QString snake = snakeCase(it.key());
        // When the sale stored a field under both spellings, only the snake_case one goes into the
        // row. A camelCase key without such a twin is kept under its own name.
        if (snake == it.key() || !created.contains(snake)) row.insert(it.key(), *it);
    }
    // The list writes its codes and ids as text.
    for (const char *key :
         {"invoice_id", "invoice_code", "disp_status", "customer_id", "customer_code", "account_id"}) {
        const QJsonValue v = row.value(QLatin1String(key));
        // Only numbers are converted. A key the sale did not store stays absent instead of
        // appearing as an empty text.
        if (v.isDouble()) row.insert(QLatin1String(key), textOf(v));
    }
    row.insert(QStringLiteral("payment_status"), QStringLiteral("2"));
    // A missing amount, or one that is not a JSON number, counts as 0 in the payment line.
    const double amount = created.value(QStringLiteral("amount")).toDouble();
    // This replaces any "payments" the sale had stored. The key stays "paymentType" here, and
    // wireRow renames it when lines are to be snake_case.
    row.insert(
        QStringLiteral("payments"),
        QJsonArray{QJsonObject{{QStringLiteral("invoice_payment_id"),
                                QString(QStringLiteral("P") + created.value(QStringLiteral("invoice_id")).toString())},
                               {QStringLiteral("paymentType"), created.value(QStringLiteral("paymentType"))},
                               {QStringLiteral("amount"), amount}}});
    return row;
}

// Seeded rows come first and created ones after them. That order decides ties in the stable sorts
// and which row byId finds first if two share an id. The list is built anew on each call, so
// callers may move from it or change it.
QList<QJsonObject> invoicesOf(FakeState &state, int accountId) {
    QList<QJsonObject> rows = state.feature<FakeInvoiceData>().rowsByAccount.value(accountId);
    for (const FakeSyncInvoice &created : state.feature<FakeSyncData>().account(accountId).invoices)
        rows.append(rowFromSale(created.row));
    return rows;
}

// Every date filter and the sort go through this, so a row without "invoice_date" is placed by its
// registration time. With neither, the text is empty and falls before any lower bound.
QString whenOf(const QJsonObject &row) {
    const QString date = row.value(QStringLiteral("invoice_date")).toString();
    return date.isEmpty() ? row.value(QStringLiteral("reg_dttm")).toString() : date;
}

// One matching field is enough, and part of it will do. Values are read as strings, so a number
// counts as empty. An empty search text would match every row, which is why search tests for it
// before calling.
bool matchesText(const QJsonObject &row, const QString &text) {
    for (const char *key : {"invoice_code", "customer_name", "customer_phone"})
        if (row.value(QLatin1String(key)).toString().contains(text, Qt::CaseInsensitive)) return true;
    return false;
}

FakeReply search(FakeState &state, const FakeRequest &request, const FakeUser &user) {
    bool ok = false;
    // The sales history names the store in the query, the store data counts in the body.
    int locationId = request.queryValue(QStringLiteral("locationId")).toInt(&ok);
    // Reached when the query has no usable number. A number in the body is accepted as it is,
    // while text must still parse: "12" gives store 12, but "abc" sets ok back to false and ends
    // in the 400 below.
    if (!ok) {
        const QJsonValue inBody = request.jsonObject().value(QStringLiteral("locationId"));
        ok = inBody.isDouble() || (inBody.isString() && !inBody.toString().isEmpty());
        locationId = inBody.isString() ? inBody.toString().toInt(&ok) : inBody.toInt();
    }
    if (!ok) return FakeReply::failure(400, QStringLiteral("locationId is required"));
    // Each missing level reads as an empty object, so an absent filter ends as empty texts below,
    // and an empty text means that no such condition applies.
    const QJsonObject params = request.jsonObject().value(QStringLiteral("params")).toObject();
    const QJsonObject filter = params.value(QStringLiteral("filter")).toObject();
    const QJsonObject range = filter.value(QStringLiteral("invoice_date")).toObject();
    const QString from = range.value(QStringLiteral("greaterEqual")).toString();
    const QString to = range.value(QStringLiteral("lessEqual")).toString();
    // Without a "notEqual" status the cancelled invoices are part of the answer. Leaving them out
    // is up to the caller.
    const QString notStatus =
        filter.value(QStringLiteral("disp_status")).toObject().value(QStringLiteral("notEqual")).toString();
    const QString text = params.value(QStringLiteral("searchText")).toString().trimmed();

    // Each row's time is read once, as an index would hold it, not at every comparison.
    QList<std::pair<QString, QJsonObject>> dated;
    const QString store = QString::number(locationId);
    for (const QJsonObject &row : invoicesOf(state, user.accountId)) {
        // Compared as text because seeded rows hold the store as a number and other rows may hold
        // it as text.
        if (textOf(row.value(QStringLiteral("location_id"))) != store) continue;
        QString when = whenOf(row);
        if (!from.isEmpty() && when < from) continue;
        // Both bounds are inclusive and compared as text, so the upper one needs its time of day:
        // a bare "2024-03-05" sorts before "2024-03-05 06:00:00" and would leave that invoice out.
        if (!to.isEmpty() && when > to) continue;
        if (!notStatus.isEmpty() && textOf(row.value(QStringLiteral("disp_status"))) == notStatus) continue;
        if (!text.isEmpty() && !matchesText(row, text)) continue;
        // The time is moved out here, so nothing after this line may read `when`.
        dated.append({std::move(when), row});
    }
    // Newest first. Rows of the same second keep the order invoicesOf gave them, which keeps pages
    // consistent from one request to the next.
    std::stable_sort(dated.begin(), dated.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<QJsonObject> found;
    found.reserve(dated.size());
    for (auto &[when, row] : dated) found.append(std::move(row));
    // One page of the rows found; "count" is all of them (a page size of 1 is how a count asks).
    const QJsonObject paging = params.value(QStringLiteral("paging")).toObject();
    // Without a page size practically everything fits on one page. The floor of 1 keeps a zero or
    // negative size from giving an empty or backward page.
    const qsizetype pageSize = std::max(1, paging.value(QStringLiteral("pageSize")).toInt(999999));
    // The page number is widened before the multiplication so that a large page times a large size
    // is not computed as int. Page 3 of 20 rows starts at index 40.
    const qsizetype first = qsizetype(std::max(1, paging.value(QStringLiteral("pageNumber")).toInt(1)) - 1) * pageSize;
    const FakeInvoiceData &data = state.feature<FakeInvoiceData>();
    QJsonArray rows;
    // Only the rows of the page are put in wire form. A page past the end skips the loop and
    // answers an empty list, still with the full count.
    for (qsizetype i = first; i < found.size() && i - first < pageSize; ++i) rows.append(wireRow(data, found.at(i)));
    const qsizetype count = found.size();
    if (data.nestedData)
        return FakeReply::success(QJsonObject{{QStringLiteral("data"), rows}, {QStringLiteral("count"), count}});
    QJsonObject body{
        {QStringLiteral("success"), true}, {QStringLiteral("data"), rows}, {QStringLiteral("count"), count}};
    return FakeReply::json(body);
}

FakeReply byId(FakeState &state, const FakeRequest &request, const FakeUser &user) {
    // `rest` holds the path segments after the prefix, so a longer path such as <id>/something is
    // answered as not found.
    if (request.rest.size() != 1) return FakeReply::failure(404, QStringLiteral("Invoice not found"));
    const QString location = request.queryValue(QStringLiteral("locationId"));
    for (const QJsonObject &row : invoicesOf(state, user.accountId)) {
        // The id is read as a string only. This works for created invoices because rowFromSale has
        // already turned a numeric "invoice_id" into text.
        if (row.value(QStringLiteral("invoice_id")).toString() != request.rest.first()) continue;
        // The store must match too, so an invoice of another store answers 404 exactly as an
        // unknown id does.
        if (textOf(row.value(QStringLiteral("location_id"))) != location) continue;
        return FakeReply::success(wireRow(state.feature<FakeInvoiceData>(), row));
    }
    return FakeReply::failure(404, QStringLiteral("Invoice not found"));
}

// The store's invoices of a range of days, by product name: quantity and amount, best sellers
// first, under "data"."data".
FakeReply revenueByProduct(FakeState &state, const FakeRequest &request, const FakeUser &user) {
    const QString location = request.queryValue(QStringLiteral("locationId"));
    const QJsonObject range = request.jsonObject()
                                  .value(QStringLiteral("params"))
                                  .toObject()
                                  .value(QStringLiteral("filter"))
                                  .toObject()
                                  .value(QStringLiteral("invoice_date"))
                                  .toObject();
    const QString from = range.value(QStringLiteral("greaterEqual")).toString();
    const QString to = range.value(QStringLiteral("lessEqual")).toString();
    // The hash has no order of its own, so the names are kept here as they were first met. After
    // the stable sort, products with equal quantities stay in that order.
    QStringList order;
    QHash<QString, std::pair<double, double>> totals;
    for (const QJsonObject &row : invoicesOf(state, user.accountId)) {
        if (textOf(row.value(QStringLiteral("location_id"))) != location) continue;
        // Status "3" marks a cancelled invoice. It is left out here whatever the request says,
        // whereas search leaves it out only when asked.
        if (textOf(row.value(QStringLiteral("disp_status"))) == QLatin1String("3")) continue;
        const QString when = whenOf(row);
        if ((!from.isEmpty() && when < from) || (!to.isEmpty() && when > to)) continue;
        for (const QJsonValue &value : row.value(QStringLiteral("details")).toArray()) {
            const QJsonObject line = value.toObject();
            QString name = line.value(QStringLiteral("productName")).toString();
            // Lines may come in either key style, so the second spelling is tried when the first
            // gives nothing. Otherwise one product would be split over two names.
            if (name.isEmpty()) name = line.value(QStringLiteral("product_name")).toString();
            // This test has to come before the sums, because totals[name] inserts the name and it
            // would then never reach `order`.
            if (!totals.contains(name)) order << name;
            totals[name].first += line.value(QStringLiteral("quantity")).toDouble();
            totals[name].second += line.value(QStringLiteral("amount")).toDouble();
        }
    }
    // Best sellers are ranked by quantity, not by amount. Every name in `order` already has a
    // total, so the lookups in the comparison insert nothing.
    std::stable_sort(order.begin(), order.end(),
                     [&](const QString &a, const QString &b) { return totals[a].first > totals[b].first; });
    QJsonArray rows;
    for (const QString &name : order)
        rows.append(QJsonObject{{QStringLiteral("product_name"), name},
                                {QStringLiteral("quantity"), totals[name].first},
                                {QStringLiteral("amount"), state.wireNumber(totals[name].second)}});
    return FakeReply::success(QJsonObject{{QStringLiteral("data"), rows}, {QStringLiteral("count"), rows.size()}});
}

// The handlers keep a reference to the state of `fake`, so that state has to outlive every request
// served. Search is a POST on an exact path and the single invoice a GET on a prefix, so the two
// do not compete.
void installInvoiceRoutes(FakeBackOffice &fake) {
    fake.authRoute(
        "POST", "/api/report/revenue/revenue-by-product-detail-data",
        [&state = fake.state()](const FakeRequest &r, FakeUser &user) { return revenueByProduct(state, r, user); });
    FakeState &state = fake.state();
    fake.authRoute("POST", "/api/invoice/search",
                   [&state](const FakeRequest &r, FakeUser &user) { return search(state, r, user); });
    fake.authRoutePrefix("GET", "/api/invoice/",
                         [&state](const FakeRequest &r, FakeUser &user) { return byId(state, r, user); });
    fake.authRoute("GET", "/api/home-layout/by-domain", [&state](const FakeRequest &, FakeUser &) {
        // An empty layout means that a test has set none. The default still has both keys, each
        // with an empty list.
        const QJsonObject layout = state.feature<FakeInvoiceData>().homeLayout;
        return FakeReply::success(layout.isEmpty() ? QJsonObject{{QStringLiteral("layout"), QJsonArray()},
                                                                 {QStringLiteral("widgets"), QJsonArray()}}
                                                   : layout);
    });
}

struct DemoItem {
    const char *name;
    qint64 price;
};

// demoInvoices picks items by position modulo the length of this table, so adding, removing or
// moving an entry changes the product of many demo invoices.
constexpr DemoItem kDemoMenu[] = {
    {"Cà phê đen đá", 22000},  {"Cà phê sữa đá", 25000},     {"Bạc xỉu", 29000},    {"Cà phê muối", 32000},
    {"Trà đào cam sả", 35000}, {"Trà sữa trân châu", 39000}, {"Sinh tố bơ", 45000}, {"Bánh croissant", 28000},
};

// Thirty days of sales in both stores up to `today`, a few an hour while the café is open; a
// cancelled one now and then, which the list leaves out.
QList<QJsonObject> demoInvoices(const QDate &today) {
    QList<QJsonObject> rows;
    // The counter runs through all days and both stores and drives the item, time, store, payment
    // type and customer. Nothing is random, so the same day always gives the same rows.
    int serial = 1;
    for (int dayBack = 29; dayBack >= 0; --dayBack) {
        const QDate day = today.addDays(-dayBack);
        for (int hour = 7; hour <= 21; ++hour) {
            // Gives 1 to 4 sales an hour and 2 more at the three busy hours. With dayBack 29, hour
            // 7 has 136 % 4 = 0, so 1 sale, and hour 8 has 143 % 4 = 3, so 1 + 3 + 2 = 6.
            const int sales = 1 + (hour * 7 + dayBack * 3) % 4 + ((hour == 8 || hour == 12 || hour == 17) ? 2 : 0);
            for (int n = 0; n < sales; ++n) {
                // For the first sale, serial 1 at hour 7, this is 12 % 8 = 4, the entry priced
                // 35000.
                const DemoItem &item = kDemoMenu[(serial * 5 + hour) % std::size(kDemoMenu)];
                // The remainders keep minute and second valid: the first sale is at 07:01:07.
                // Sales within an hour need not be in time order, and today's run to the evening
                // whatever the clock says.
                const QDateTime at(day, QTime(hour, (n * 13 + serial) % 60, (serial * 7) % 60));
                // Every fifth invoice goes to the second store, the others to the first.
                const int store = serial % 5 == 0 ? democafe::secondStoreId : democafe::firstStoreId;
                const int paymentType = serial % 4 == 0 ? 2 : 1;
                QJsonObject row = invoicefake::paidRow(store, QString::number(90000 + serial), at,
                                                       QString::fromUtf8(item.name), 1 + serial % 3, item.price,
                                                       paymentType);
                // Replaces the "2" that paidRow wrote. Only the status changes, so a cancelled
                // invoice keeps its amounts and lines.
                if (serial % 37 == 0) row.insert(QStringLiteral("disp_status"), QStringLiteral("3"));
                if (serial % 3 == 0) {
                    // The id and the name use the same number from 1 to 40, so a returning
                    // customer always has the same pair: serial 3 and serial 123 both give C4.
                    row.insert(QStringLiteral("customer_id"), QStringLiteral("C%1").arg(serial % 40 + 1));
                    row.insert(QStringLiteral("customer_name"), QStringLiteral("Khách quen %1").arg(serial % 40 + 1));
                }
                rows.append(row);
                ++serial;
            }
        }
    }
    return rows;
}

// Every fake back office of a run starts with these sales: they are built once a day and shared
// (rows are copied on write), since building them is a good part of starting an app under the
// sanitizers.
void seedInvoiceDemo(FakeState &state) {
    // The mutex guards both the day and the rows below, which all fakes in the process share.
    static QMutex guard;
    static QDate builtFor;
    static QList<QJsonObject> rows;
    // Read once, so the test and the build use the same day even when midnight passes between
    // them.
    const QDate today = QDate::currentDate();
    QList<QJsonObject> shared;
    {
        const QMutexLocker lock(&guard);
        // The date starts out null and so differs from any real day, which makes the first call
        // build the rows. A run that passes midnight builds them again.
        if (builtFor != today) {
            rows = demoInvoices(today);
            builtFor = today;
        }
        // Copying the list only shares its data, so the lock is held briefly and the rows are
        // added to this fake's own state after it is released.
        shared = rows;
    }
    FakeInvoiceData &data = state.feature<FakeInvoiceData>();
    for (const QJsonObject &row : std::as_const(shared)) data.add(democafe::accountId, row);
}

} // namespace

namespace invoicefake {

// Builds a paid invoice with one detail line and one payment, both for the full amount. The header
// keys are snake_case and the line keys camelCase, the mix that wireRow then settles according to
// the switches.
QJsonObject paidRow(int locationId, const QString &id, const QDateTime &at, const QString &productName, double quantity,
                    qint64 price, int paymentType) {
    // No discount or change is modelled, so every total equals this product: 2 x 35000 gives
    // 70000.
    const double amount = quantity * double(price);
    const QString when = at.toString(timeFormat);
    return QJsonObject{
        {QStringLiteral("invoice_id"), id},
        {QStringLiteral("invoice_code"), QString(QStringLiteral("HD") + id)},
        // The document's title; the cashier is in "invoice_full_name".
        {QStringLiteral("invoice_name"), QStringLiteral("Hóa đơn bán hàng")},
        {QStringLiteral("invoice_full_name"), QStringLiteral("Thu ngân")},
        {QStringLiteral("disp_status"), QStringLiteral("2")},
        {QStringLiteral("payment_status"), QStringLiteral("2")},
        {QStringLiteral("location_id"), locationId},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("pay_amount"), amount},
        {QStringLiteral("change_amount"), 0},
        {QStringLiteral("product_amount"), amount},
        {QStringLiteral("total_amount"), amount},
        {QStringLiteral("reduction_amount"), 0},
        {QStringLiteral("invoice_date"), when},
        {QStringLiteral("reg_dttm"), when},
        {QStringLiteral("details"),
         QJsonArray{QJsonObject{{QStringLiteral("invoice_detail_id"), QString(id + QStringLiteral("-1"))},
                                {QStringLiteral("productId"), QString::number(qHash(productName) % 1000)},
                                {QStringLiteral("productName"), productName},
                                {QStringLiteral("quantity"), quantity},
                                {QStringLiteral("price"), double(price)},
                                {QStringLiteral("amount"), amount},
                                {QStringLiteral("unitName"), QStringLiteral("Ly")}}}},
        {QStringLiteral("payments"),
         QJsonArray{QJsonObject{{QStringLiteral("invoice_payment_id"), QString(QStringLiteral("P") + id)},
                                {QStringLiteral("paymentType"), paymentType},
                                {QStringLiteral("amount"), amount}}}},
    };
}

QByteArray brokenSearchAnswer(int locationId, int rows) {
    QJsonArray data;
    // Rows are 30 seconds apart from 06:00:00, with ids from 500000 up, so each has its own id and
    // time.
    for (int i = 0; i < rows; ++i)
        data.append(paidRow(locationId, QString::number(500000 + i),
                            QDateTime(QDate(2024, 3, 5), QTime(6, 0)).addSecs(i * 30), QStringLiteral("Bạc xỉu"), 1,
                            29000));
    const QByteArray whole = QJsonDocument(QJsonObject{{QStringLiteral("success"), true},
                                                       {QStringLiteral("data"), data},
                                                       {QStringLiteral("count"), rows}})
                                 .toJson(QJsonDocument::Compact);
    // Half of a complete answer has lost its closing brackets, so a JSON parser has to reject it
    // however many rows were asked for. The cut goes by bytes and may fall inside a letter.
    return whole.left(whole.size() / 2);
}

} // namespace invoicefake

QEV_FAKE_FEATURE(invoice, installInvoiceRoutes, seedInvoiceDemo)

} // namespace qev
