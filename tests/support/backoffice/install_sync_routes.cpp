// What the sync engine reaches: the paged pulls GET /api/product, /api/customer and
// /api/promotion (filter on "upd_dttm") and the invoice create POST /api/invoice. The other
// outbox writes (POST /api/<entity>, PUT and DELETE /api/<entity>/<id> for products and
// customers) are the catalog's and the customers' own endpoints (install_catalog_routes.cpp,
// install_customer_routes.cpp), which record every change here for the pulls.
//
// Like a careful back office, the invoice create is idempotent: a request that repeats an
// "Idempotency-Key" header, or a sale's "refTransactionCode", gets the invoice made the first time
// and creates nothing.
#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_feature.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/sync_fake_data.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace qev {

namespace {
// Declared ahead because put() below calls it, while its definition stands further down beside the
// time and row helpers it needs.
const QByteArray &writtenRow(const FakeSyncRecord &record);
}

void FakeSyncData::put(int accountId, const QString &entity, const QJsonObject &row, qint64 updatedAt) {
    // The row must carry its id as text. A number would read as empty text here, and all such rows
    // would share one key and replace each other.
    const QString id = row.value(idMember(entity)).toString();
    FakeSyncAccount &account = accounts[accountId];
    // Inserting under an id already present replaces that record, so an entity has one row per id,
    // with its latest time. writtenRow is called only for its effect: it fills the record's stored
    // JSON now, so the first pull needn't write it.
    writtenRow(*account.records[entity].insert(id, FakeSyncRecord{row, updatedAt, {}}));
    // Tells byUpdateTime that its order is stale. The size alone wouldn't show this when a row
    // replaces one with the same id.
    ++account.generation;
}

// Sorts pointers to the records once and keeps the list per entity, so reading page after page
// doesn't sort again. The pointers lead into the account's map and are good only while its records
// stay in place.
const QList<const FakeSyncRecord *> &FakeSyncAccount::byUpdateTime(const QString &entity) {
    const QMap<QString, FakeSyncRecord> &all = records[entity];
    TimeOrder &order = m_timeOrder[entity];
    // The generation is shared by all entities of the account, so a changed customer also has the
    // product order rebuilt on the next pull. The size catches records added or removed without
    // put(). Code that changes a record's time in place must raise the generation itself.
    if (order.generation == generation && order.size == all.size()) return order.rows;
    order.rows.clear();
    order.rows.reserve(all.size());
    for (const FakeSyncRecord &record : all) order.rows.append(&record);
    // The map hands out records in id order and the sort is stable, so records with equal times
    // stay in id order. Page borders then fall in the same place after a rebuild.
    std::stable_sort(order.rows.begin(), order.rows.end(),
                     [](const FakeSyncRecord *a, const FakeSyncRecord *b) { return a->updatedAt < b->updatedAt; });
    order.generation = generation;
    order.size = all.size();
    return order.rows;
}

namespace fakekeys {
// Puts "_" before each capital and lowers it: "refTransactionCode" becomes "ref_transaction_code".
// A key already in snake_case comes back unchanged. Capitals in a row are split one by one, so
// "orderID" gives "order_i_d".
QString snakeCase(const QString &key) {
    QString out;
    for (const QChar c : key) {
        if (c.isUpper()) out += QLatin1Char('_') + c.toLower();
        else out += c;
    }
    return out;
}
} // namespace fakekeys

int FakeSyncData::invoiceCount(int accountId) const {
    // Looks the account up without creating it, so an account that has had no sync data yet counts
    // as 0 and stays absent.
    const auto it = accounts.constFind(accountId);
    return it == accounts.constEnd() ? 0 : int(it->invoices.size());
}

// Returns copies, or an empty list for an unknown account. createInvoice stores the reference
// trimmed and adds no second invoice for one it has, so of the invoices made through it at most
// one is found.
QList<FakeSyncInvoice> FakeSyncData::invoicesWithReference(int accountId, const QString &refTransactionCode) const {
    QList<FakeSyncInvoice> found;
    const auto it = accounts.constFind(accountId);
    if (it == accounts.constEnd()) return found;
    for (const FakeSyncInvoice &invoice : it->invoices)
        if (invoice.refTransactionCode == refTransactionCode) found.append(invoice);
    return found;
}

// Most ids follow the entity's name, as "customer" gives "customer_id"; promotions don't, hence
// the exception. put() relies on this to find a row's key.
QString FakeSyncData::idMember(const QString &entity) {
    if (entity == QLatin1String("promotion")) return QStringLiteral("promotion_program_id");
    return entity + QStringLiteral("_id");
}

namespace syncseed {

// The same number gives the same product, so a test can tell the row beforehand: 12 gives
// "P000012", code "SP00012", the third name followed by 12, and price 20000 + 12 * 1000 = 32000.
// The number must not be negative, as its remainder picks the name.
QJsonObject product(int n) {
    static const char *names[] = {"Cà phê sữa đá", "Bạc xỉu",      "Trà đào cam sả", "Trà sữa trân châu",
                                  "Sinh tố bơ",    "Bánh mì thịt", "Croissant bơ",   "Nước ép cam",
                                  "Americano",     "Matcha latte"};
    return QJsonObject{{"product_id", QStringLiteral("P%1").arg(n, 6, 10, QLatin1Char('0'))},
                       {"product_code", QStringLiteral("SP%1").arg(n, 5, 10, QLatin1Char('0'))},
                       {"product_name", QStringLiteral("%1 %2").arg(QString::fromUtf8(names[n % 10])).arg(n)},
                       {"barcode", QStringLiteral("893%1").arg(n, 10, 10, QLatin1Char('0'))},
                       {"unit_name", QStringLiteral("Ly")},
                       {"price", QString::number(20000 + (n % 20) * 1000)},
                       {"is_active", true},
                       {"description", QStringLiteral("Pha theo công thức của quán")},
                       {"reg_dttm", "2024-01-02 08:00:00"}};
}

// Family and given names repeat every 8 and every 7 customers, so 56 in a row have different
// names. Customer 9 takes the second family name and the third given name, with phone "0900000009"
// and 9 points.
QJsonObject customer(int n) {
    static const char *families[] = {"Nguyễn", "Trần", "Lê", "Phạm", "Hoàng", "Võ", "Đặng", "Bùi"};
    static const char *given[] = {"Văn An", "Thị Bình", "Minh Châu", "Quốc Dũng", "Thu Hà", "Gia Huy", "Ngọc Lan"};
    return QJsonObject{{"customer_id", QStringLiteral("C%1").arg(n, 6, 10, QLatin1Char('0'))},
                       {"customer_code", QStringLiteral("KH%1").arg(n, 6, 10, QLatin1Char('0'))},
                       {"customer_name", QStringLiteral("%1 %2").arg(QString::fromUtf8(families[n % 8]),
                                                                     QString::fromUtf8(given[n % 7]))},
                       {"phone", QStringLiteral("09%1").arg(n, 8, 10, QLatin1Char('0'))},
                       {"email", QJsonValue::Null},
                       {"point", QString::number(n % 500)},
                       {"reg_dttm", "2024-02-03 09:15:00"}};
}

// The discount runs through 5, 10, 15 and 20 percent: number 6 gives 5 + 2 * 5 = 15. Name and
// "discount_percent" use the same sum and must be changed together.
QJsonObject promotion(int n) {
    return QJsonObject{{"promotion_program_id", QStringLiteral("KM%1").arg(n, 4, 10, QLatin1Char('0'))},
                       {"promotion_name", QStringLiteral("Giảm %1% cuối tuần").arg(5 + n % 4 * 5)},
                       {"discount_percent", QString::number(5 + n % 4 * 5)},
                       {"from_date", "2025-01-01"},
                       {"to_date", "2025-12-31"},
                       {"status", "1"}};
}

// Gives the records consecutive numbers and times one second apart: a count of 3 from number 5 and
// time 1000 makes 5, 6 and 7 at 1000, 1001 and 1002. Distinct times let a filter cut between any
// two of them. An entity other than product or customer gets promotion rows.
void addRecords(FakeSyncData &data, int accountId, const QString &entity, int count, qint64 firstUpdatedAt, int first) {
    for (int i = 0; i < count; ++i) {
        const int n = first + i;
        const QJsonObject row = entity == QLatin1String("product")    ? product(n)
                                : entity == QLatin1String("customer") ? customer(n)
                                                                      : promotion(n);
        data.put(accountId, entity, row, firstUpdatedAt + i);
    }
}

} // namespace syncseed

namespace {

// Carries no time zone, so the reader has to know it: rows are written in local time, while the
// filter of a pull is read as UTC.
const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A time as this computer's local time. The offset is asked for once per hour of time rather
// than for every row (each ask reads the time zone again); a test that sets TZ starts afresh.
QString localTimeText(qint64 seconds) {
    static QHash<qint64, int> offsetByHour;
    static QByteArray zone;
    if (const QByteArray now = qgetenv("TZ"); now != zone) {
        offsetByHour.clear();
        zone = now;
    }
    // Rounds down for times before 1970 as well, where plain division would round towards zero: -1
    // gives hour -1, -3600 gives -1 and -3601 gives -2. Without this, hours -1 and 0 would share
    // one stored offset.
    const qint64 hour = seconds >= 0 ? seconds / 3600 : -((-seconds + 3599) / 3600);
    auto offset = offsetByHour.constFind(hour);
    if (offset == offsetByHour.constEnd()) {
        const int atStart = QDateTime::fromSecsSinceEpoch(hour * 3600).offsetFromUtc();
        // When the offset differs between the hour's first and last second, the clock changes
        // within it and no single offset fits. Such a time is converted on its own and nothing is
        // stored for the hour.
        if (QDateTime::fromSecsSinceEpoch(hour * 3600 + 3599).offsetFromUtc() != atStart)
            return QDateTime::fromSecsSinceEpoch(seconds).toString(timeFormat);
        offset = offsetByHour.insert(hour, atStart);
    }
    // Adds the offset and then prints as if in UTC, which needs no further look at the time zone:
    // second 0 with an offset of 25200 gives "1970-01-01 07:00:00".
    return QDateTime::fromSecsSinceEpoch(seconds + *offset, Qt::UTC).toString(timeFormat);
}

// Adds the time to a copy, replacing any "upd_dttm" the row has. The stored row stays as it was
// put, which the comparison in writtenRow depends on.
QJsonObject rowOut(const FakeSyncRecord &record) {
    QJsonObject row = record.row;
    row.insert("upd_dttm", localTimeText(record.updatedAt));
    return row;
}

// The row as a page writes it: written again only when the row, its time or the time zone
// changed since (a test may change a row in place, or TZ).
const QByteArray &writtenRow(const FakeSyncRecord &record) {
    // The kept text is part of the record and is updated although the record is passed as const;
    // it is a cache, not data.
    FakeSyncRecord::Written &w = record.written;
    const QByteArray zone = qgetenv("TZ");
    // Empty text means the row was never written, since even an empty object is written as "{}".
    // The row is compared as a whole with the one kept at the last writing, so a change in place
    // shows up without anyone reporting it.
    if (w.json.isEmpty() || w.updatedAt != record.updatedAt || w.zone != zone || w.row != record.row) {
        w.json = QJsonDocument(rowOut(record)).toJson(QJsonDocument::Compact);
        w.row = record.row;
        w.updatedAt = record.updatedAt;
        w.zone = zone;
    }
    return w.json;
}

// A query value read the way form data is: "+" is a blank.
std::optional<QString> formValue(const FakeRequest &request, const QString &key) {
    const qsizetype q = request.target.indexOf('?');
    if (q < 0) return std::nullopt;
    for (const QByteArray &pair : request.target.mid(q + 1).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // A pair without "=" counts as a name with an empty value. That differs from a key that
        // isn't there, for which the function returns nothing.
        QByteArray name = pair.left(eq < 0 ? pair.size() : eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Must happen before the percent-decoding, or a real plus sent as "%2B" would become a
        // blank too. So "2025-01-02+03%3A04%3A05" reads as "2025-01-02 03:04:05".
        name.replace('+', ' ');
        value.replace('+', ' ');
        // Names are compared decoded, so brackets match whether they were sent plain or as "%5B"
        // and "%5D". The first pair with the name wins.
        if (QString::fromUtf8(QByteArray::fromPercentEncoding(name)) == key)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    return std::nullopt;
}

// A missing value and one that is not a whole number both give the fallback. Limits are left to
// the caller.
int queryInt(const FakeRequest &request, const QString &key, int fallback) {
    bool ok = false;
    const int value = request.queryValue(key).toInt(&ok);
    return ok ? value : fallback;
}

// GET /api/<entity>?params[paging][pageSize]=..&params[paging][pageNumber]=..
//                   &params[filter][upd_dttm][greaterThan]=<UTC date-time>
FakeReply pull(FakeSyncData &data, const QString &entity, const FakeRequest &request, const FakeUser &user) {
    // Sizes outside the range are moved to its nearest end instead of being refused: 0 gives 1 and
    // 5000 gives 1000.
    const int pageSize = std::clamp(queryInt(request, "params[paging][pageSize]", 20), 1, 1000);
    const int pageNumber = std::max(1, queryInt(request, "params[paging][pageNumber]", 1));
    std::optional<qint64> after;
    const QString filterKey = QStringLiteral("params[filter][upd_dttm][greaterThan]");
    if (const auto filter = formValue(request, filterKey)) {
        QDateTime time = QDateTime::fromString(*filter, timeFormat);
        if (!time.isValid()) return FakeReply::failure(400, QStringLiteral("Invalid upd_dttm filter"));
        // Relabels the time without shifting its digits. The text was parsed as local time, so
        // "2025-01-02 00:00:00" now means midnight UTC whatever time zone the computer has.
        time.setTimeSpec(Qt::UTC);
        after = time.toSecsSinceEpoch();
    }

    // Oldest change first, so a client reading page after page sees each change once.
    const QList<const FakeSyncRecord *> &all = data.account(user.accountId).byUpdateTime(entity);
    // Skips records at exactly the filter's time, as "greaterThan" says: with times 10, 20, 20, 30
    // and a filter of 20, the first record sent is the one at 30. The binary search needs the
    // order byUpdateTime keeps.
    const auto first = !after ? all.begin()
                              : std::upper_bound(all.begin(), all.end(), *after,
                                                 [](qint64 t, const FakeSyncRecord *r) { return t < r->updatedAt; });
    const qsizetype start = first - all.begin();

    // Written as QJsonDocument writes the envelope (members in key order), from the rows as written.
    QByteArray page = "[";
    // Pages are counted from the first record after the filter: start 5, page 3 and size 20 begin
    // at index 45. The product is formed in qsizetype so that a large page number doesn't overflow
    // an int. A page past the end is written as "[]".
    const qsizetype from = start + qsizetype(pageNumber - 1) * pageSize;
    for (qsizetype i = from; i < all.size() && i < from + pageSize; ++i) {
        if (page.size() > 1) page += ',';
        page += writtenRow(*all[i]);
    }
    page += ']';
    // Counts all records after the filter, not those on this page, so a client can work out how
    // many pages there are.
    const QByteArray count = QByteArray::number(all.size() - start);
    // The envelope is put together as text so the kept row texts can be used without parsing them
    // again. nestedPages picks between rows directly under "data" and rows one level deeper,
    // beside their count; the nested form has no "message".
    const QByteArray body =
        data.nestedPages ? QByteArray(R"({"data":{"count":)" + count + R"(,"data":)" + page + R"(},"success":true})")
                         : QByteArray(R"({"count":)" + count + R"(,"data":)" + page + R"(,"message":"OK","success":true})");
    return FakeReply::raw(200, body, "application/json; charset=utf-8");
}

// The invoice as the back office answers it: its members under snake_case names, its lines too
// (the camelCase names of the request are kept beside them).
QJsonObject withSnakeCaseKeys(const QJsonObject &object) {
    // Iterates over the original and inserts into a copy, so the new members neither disturb the
    // loop nor get converted again.
    QJsonObject out = object;
    for (auto it = object.begin(); it != object.end(); ++it) {
        QJsonValue value = it.value();
        // Objects inside arrays are converted the same way, so a line's "unitPrice" also appears
        // as "unit_price". An object that is itself a member's value is copied with its inner
        // names unchanged.
        if (value.isArray()) {
            QJsonArray rows;
            for (const QJsonValue &row : value.toArray())
                rows.append(row.isObject() ? withSnakeCaseKeys(row.toObject()) : row);
            value = rows;
        }
        out.insert(it.key(), value);
        // A snake_case member the request sent itself is kept, not overwritten by the one made
        // from its camelCase twin.
        if (!out.contains(fakekeys::snakeCase(it.key()))) out.insert(fakekeys::snakeCase(it.key()), value);
    }
    return out;
}

// POST /api/invoice?locationId=<store>
FakeReply createInvoice(FakeState &state, FakeSyncData &data, const FakeRequest &request, const FakeUser &user) {
    // Counted before any check, so refused and repeated requests are included and a test can see
    // how often a sale was sent. Requests without the header are counted under empty text.
    ++data.account(user.accountId).createRequests[QString::fromUtf8(request.header("Idempotency-Key"))];
    bool ok = false;
    const int locationId = request.queryValue("locationId").toInt(&ok);
    if (!ok) return FakeReply::failure(400, QStringLiteral("locationId is required"));
    const FakeLocation *location = state.location(locationId);
    // Another account's store gets the same answer as one that doesn't exist.
    if (!location || location->accountId != user.accountId)
        return FakeReply::failure(404, QStringLiteral("Location not found"));
    if (!request.json.isObject()) return FakeReply::failure(400, QStringLiteral("Invalid invoice"));
    const QJsonObject payload = request.jsonObject();
    // Trimmed before it is compared and stored, so a repeat with blanks around the reference still
    // finds its invoice.
    const QString ref = payload.value("refTransactionCode").toString().trimmed();
    if (ref.isEmpty())
        return FakeReply::failure(422, QStringLiteral("refTransactionCode is required"),
                                  QStringLiteral("VALIDATION_ERROR"));
    const QString key = QString::fromUtf8(request.header("Idempotency-Key"));

    FakeSyncAccount &account = data.account(user.accountId);
    // Either match is enough, so a sale resent under a new key is still found by its reference. An
    // empty key is left out of the comparison; otherwise all requests without the header would
    // pass for the same sale.
    for (const FakeSyncInvoice &invoice : account.invoices) {
        // The same sale again (a reply lost on the way): answer with the invoice made for it.
        if ((!key.isEmpty() && invoice.idempotencyKey == key) || invoice.refTransactionCode == ref)
            return FakeReply::success(invoice.row, QStringLiteral("Hóa đơn đã tồn tại"));
    }

    // Taken only after the search for an earlier invoice, so a repeated request leaves no gap in
    // the numbers.
    const qint64 id = account.nextInvoiceId++;
    QJsonObject row = withSnakeCaseKeys(payload);
    // Set after the payload is converted, so the back office's id, code, store and time replace
    // members of those names the till sent. Id 12 gives the code "HD000012".
    row.insert("invoice_id", QString::number(id));
    row.insert("invoice_code", QStringLiteral("HD%1").arg(id, 6, 10, QLatin1Char('0')));
    row.insert("location_id", QString::number(locationId));
    row.insert("reg_dttm", data.now().toString(timeFormat));
    // The back office names the signed-in user as the cashier, whatever the till sent.
    const QString cashier = user.fullName.isEmpty() ? user.userName : user.fullName;
    // Both spellings are set by hand, because snakeCase turns "invoiceFullname" into
    // "invoice_fullname", which is a different name.
    row.insert("invoice_full_name", cashier);
    row.insert("invoiceFullname", cashier);
    // The finished row is kept together with its key and reference, so a repeat is answered with
    // the same content as the first time.
    account.invoices.append(FakeSyncInvoice{row, key, ref});
    return FakeReply::success(row, QStringLiteral("Tạo hóa đơn thành công"));
}

void installSyncRoutes(FakeBackOffice &fake) {
    FakeState &state = fake.state();
    FakeSyncData &data = state.feature<FakeSyncData>();
    // The callback copies the entity name, which is gone after the loop, but refers to the sync
    // data, which must outlive the routes.
    for (const QString &entity : {QStringLiteral("product"), QStringLiteral("customer"), QStringLiteral("promotion")}) {
        fake.authRoute("GET", "/api/" + entity,
                       [&data, entity](const FakeRequest &r, FakeUser &user) { return pull(data, entity, r, user); });
    }
    fake.authRoute("POST", "/api/invoice", [&state, &data](const FakeRequest &r, FakeUser &user) {
        return createInvoice(state, data, r, user);
    });
}

void seedSyncDemo(FakeState &state) {
    FakeSyncData &data = state.feature<FakeSyncData>();
    // Starts a week back so that the seeded records lie in the past and later changes sort after
    // them. Products take seconds 0 to 59 from there, customers 100 to 139 and promotions 200 to
    // 202, so the groups don't overlap.
    const qint64 since = QDateTime::currentSecsSinceEpoch() - 7 * 24 * 3600;
    syncseed::addRecords(data, democafe::accountId, QStringLiteral("product"), 60, since);
    syncseed::addRecords(data, democafe::accountId, QStringLiteral("customer"), 40, since + 100);
    syncseed::addRecords(data, democafe::accountId, QStringLiteral("promotion"), 3, since + 200);
}

} // namespace

// The third argument is the function that fills in demo data; features without any pass nullptr
// there.
QEV_FAKE_FEATURE(sync, installSyncRoutes, seedSyncDemo)

} // namespace qev
