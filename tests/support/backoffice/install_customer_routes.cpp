// Customer writes: POST /api/customer, PUT and DELETE /api/customer/<id>, on the store's customers that the
// sale screen's customer search reads; every change is recorded for the sync pulls. Refusals (a
// missing name, a phone number already in use) come back as "success" false with HTTP 200; an
// unknown customer is a 404.
// Customer groups: POST /api/customer-category/search, GET and PUT /api/customer-category/<id>,
// POST /api/customer-category, on each store's group table. The search matches the name and sorts
// by it; "count" goes out as text when numbers do. Refusals (no name, an unknown parent, a parent
// inside the group's own subtree) come back as "success" false with HTTP 200, so the table always
// stays a tree; an unknown group is a 404 with a message.
// The customers pages read the same table: POST /api/customer/search (active customers matching
// "searchText", by name, one page; "count" as text; the store named in the query or the body), GET /api/customer/<id>
// and POST /api/customer/<id>/orders (one page of the customer's orders; only its "count", sent as text, is of use).
// The demo's customers get groups, balances and a last purchase.
#include "backoffice/catalog_fake_data.h"
#include "backoffice/customer_category_fake_data.h"
#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_feature.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/pos_store_data.h"
#include "backoffice/sync_record_writes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <optional>

namespace qev {

namespace {

// Ids, phones and codes arrive as JSON numbers or as text, so they are compared through this one
// form: 7 and "7" both give "7". A fraction is cut off, 3.9 giving "3", and any other JSON type, a
// missing value included, gives an empty string.
QString textOf(const QJsonValue &v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(qint64(v.toDouble()));
    return QString();
}

FakeReply refusal(const QString &message) {
    return FakeReply::json(QJsonObject{{"success", false}, {"message", message}});
}

// The store the request names ("locationId" in the query, else in the JSON body as number or
// text: the store data count sends it there), when it is one of the user's account.
std::optional<int> storeIdOf(FakeState &state, const FakeRequest &r, const FakeUser &user) {
    // ok carries the outcome of both parse attempts. The body is read only when the query has no
    // "locationId" at all, so a query value that is not a number ends in nullopt even if the body
    // names a valid store.
    bool ok = false;
    int locationId = r.queryValue("locationId").toInt(&ok);
    if (!ok && !r.hasQuery("locationId")) locationId = textOf(r.jsonObject().value("locationId")).toInt(&ok);
    const FakeLocation *location = ok ? state.location(locationId) : nullptr;
    // An unknown store and a store of another account give the same empty result, so the caller
    // cannot tell them apart.
    if (!location || location->accountId != user.accountId) return std::nullopt;
    return locationId;
}

// The pointer leads to the live store data, so handlers change customers in place through it. It
// is null when storeIdOf finds no store, and each handler checks that before going on.
PosStoreData *storeOf(FakeState &state, const FakeRequest &r, const FakeUser &user) {
    const std::optional<int> locationId = storeIdOf(state, r, user);
    return locationId ? &state.feature<FakePosData>().store(*locationId) : nullptr;
}

FakeReply noStore() { return FakeReply::failure(403, QStringLiteral("Bạn không có quyền truy cập cửa hàng này")); }

// Why the customer cannot be stored, or nothing.
QString problemWith(const PosStoreData &store, const QJsonObject &customer, const QString &exceptId) {
    // Only the object passed in is looked at. An update passes just the fields sent, so a PUT must
    // carry a name that is not blank even when the name stays the same.
    if (customer.value("customer_full_name").toString().trimmed().isEmpty())
        return QStringLiteral("Tên khách hàng không được để trống");
    const QString phone = textOf(customer.value("phone")).trimmed();
    // A customer without a phone is accepted. Without this return, an empty phone would equal the
    // empty text of every row that lacks a phone or mobile, and would count as taken.
    if (phone.isEmpty()) return {};
    // The new phone is held against both "phone" and "mobile" of each stored row. The row whose id
    // is exceptId is passed over, so that customers can keep their own number on update;
    // createCustomer passes an empty id because the new row has none yet.
    const bool taken = std::any_of(store.customers.begin(), store.customers.end(), [&](const QJsonObject &c) {
        return textOf(c.value("customer_id")) != exceptId &&
               (textOf(c.value("phone")) == phone || textOf(c.value("mobile")) == phone);
    });
    return taken ? QStringLiteral("Số điện thoại đã được sử dụng") : QString();
}

FakeReply createCustomer(FakeState &state, const FakeRequest &r, FakeUser &user) {
    PosStoreData *store = storeOf(state, r, user);
    if (!store) return noStore();
    if (!r.json.isObject()) return FakeReply::failure(400, QStringLiteral("Dữ liệu không hợp lệ"));
    const QJsonObject customer = r.jsonObject();
    if (const QString problem = problemWith(*store, customer, QString()); !problem.isEmpty()) return refusal(problem);
    // The new id is one above the highest in this store: ids 3 and "12" give 13, and an empty
    // store gives 1. Ids that are not numeric parse as 0 and so never raise the result.
    qint64 next = 1;
    for (const QJsonObject &c : store->customers)
        next = std::max(next, textOf(c.value("customer_id")).toLongLong() + 1);
    QJsonObject row = customer;
    // Replaces any "customer_id" the client sent, so the number worked out above always stands.
    row.insert("customer_id", next);
    // A code is made up only when none was sent. The id is padded to four digits, so 13 becomes
    // KH0013, while 12345 stays whole as KH12345.
    if (textOf(row.value("customer_code")).isEmpty())
        row.insert("customer_code", QStringLiteral("KH%1").arg(next, 4, 10, QLatin1Char('0')));
    store->customers.append(row);
    // Recorded after the id and code are filled in, so that the change carries the row exactly as
    // it was stored.
    syncrecords::recordChange(state, user.accountId, QStringLiteral("customer"), row);
    return FakeReply::success(row, QStringLiteral("Thêm khách hàng thành công"));
}

// PUT replaces the fields sent; DELETE removes the customer.
FakeReply changeCustomer(FakeState &state, const FakeRequest &r, FakeUser &user) {
    // Writes queued by the offline outbox name no store; they go to the synced records.
    if (!r.hasQuery("locationId")) {
        // An empty result means the synced records did not take the write. Control then goes on to
        // the store lookup, where a "locationId" in the body can still name the store.
        if (auto written = syncrecords::writeKnownRecord(state, user.accountId, QStringLiteral("customer"), r))
            return *written;
    }
    PosStoreData *store = storeOf(state, r, user);
    if (!store) return noStore();
    // Gives an empty string when the path has no id; the size check below turns that request away
    // before the row is used.
    const QString customerId = r.rest.value(0);
    auto it = std::find_if(store->customers.begin(), store->customers.end(),
                           [&](const QJsonObject &c) { return textOf(c.value("customer_id")) == customerId; });
    // From here on the iterator points at a real row. A customer that is absent from the store may
    // still be among the synced records, so those are tried before the 404, also for requests that
    // did name a store.
    if (r.rest.size() != 1 || it == store->customers.end()) {
        if (auto written = syncrecords::writeKnownRecord(state, user.accountId, QStringLiteral("customer"), r))
            return *written;
        return FakeReply::failure(404, QStringLiteral("Không tìm thấy khách hàng"));
    }
    if (r.method == "DELETE") {
        // The deletion has to be recorded before the erase, because erasing invalidates the
        // iterator and the row it points to.
        syncrecords::recordDeletion(state, user.accountId, QStringLiteral("customer"), *it);
        store->customers.erase(it);
        return FakeReply::json(QJsonObject{{"success", true}, {"message", "Xóa khách hàng thành công"}});
    }
    // Checked only after the DELETE branch, since a deletion needs no body.
    if (!r.json.isObject()) return FakeReply::failure(400, QStringLiteral("Dữ liệu không hợp lệ"));
    const QJsonObject changes = r.jsonObject();
    // Validation comes before the merge, so a refused update leaves the stored row as it was.
    // Passing customerId keeps the customer's own phone from counting as a duplicate.
    if (const QString problem = problemWith(*store, changes, customerId); !problem.isEmpty()) return refusal(problem);
    // Fields that were not sent keep their stored value. A field sent as null does overwrite,
    // because it is present among the keys.
    for (auto change = changes.begin(); change != changes.end(); ++change) it->insert(change.key(), change.value());
    it->insert("customer_id", textOf(it->value("customer_id")).toLongLong());
    syncrecords::recordChange(state, user.accountId, QStringLiteral("customer"), *it);
    return FakeReply::success(*it, QStringLiteral("Cập nhật khách hàng thành công"));
}

// A customer without a status counts as active, as does one whose status is null. Otherwise 1 and
// "1" are active, and other values such as 0 or an empty string hide the customer from the search.
bool active(const QJsonObject &c) {
    const QJsonValue status = c.value("disp_status");
    return status.isUndefined() || status.isNull() || textOf(status) == QLatin1String("1");
}

FakeReply searchCustomers(FakeState &state, const FakeRequest &r, FakeUser &user) {
    PosStoreData *store = storeOf(state, r, user);
    if (!store) return noStore();
    // Missing "params" gives an empty object, which leads to an empty search text and the default
    // paging: the first 100 active customers by name.
    const QJsonObject params = r.jsonObject().value("params").toObject();
    const QString text = params.value("searchText").toString().trimmed().toLower();
    // Each name is read once, as an index would hold it, not at every comparison.
    QList<std::pair<QString, const QJsonObject *>> named;
    // The list built here keeps pointers into store->customers, so that list must not change until
    // the rows are copied out below.
    for (const QJsonObject &c : store->customers) {
        if (!active(c)) continue;
        QString name = textOf(c.value("customer_full_name"));
        // The fields are joined with spaces so that a match does not run from the end of one into
        // the start of the next: with name "An" and code "KH0001", "ankh" finds nothing, while "an
        // kh" does match. Both sides are lowercased, which makes the search ignore case.
        if (!text.isEmpty()) {
            const QString haystack = QStringList{name,
                                                 textOf(c.value("customer_code")),
                                                 textOf(c.value("contact_phone")),
                                                 textOf(c.value("phone")),
                                                 textOf(c.value("mobile")),
                                                 textOf(c.value("email"))}
                                         .join(' ')
                                         .toLower();
            if (!haystack.contains(text)) continue;
        }
        // The name may be moved from here because the haystack, its last other use, is already
        // built.
        named.append({std::move(name), &c});
    }
    // Customers whose names differ only in case keep their store order, so the split into pages is
    // the same from one request to the next. The comparison goes by Unicode value rather than by a
    // language's alphabet, which puts "Đ" after "Z".
    std::stable_sort(named.begin(), named.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    QList<QJsonObject> rows;
    rows.reserve(named.size());
    for (const auto &[name, c] : named) rows.append(*c);
    const QJsonObject paging = params.value("paging").toObject();
    // toInt falls back to the default for anything but a whole JSON number, so a page size sent as
    // the text "20" gives 100. Zero and negative sizes are raised to 1.
    const qsizetype size = std::max(1, paging.value("pageSize").toInt(100));
    // Page numbers start at 1 and lower ones are raised to it. Page 3 with size 20 starts at row
    // 40 and takes rows 40 to 59.
    const qsizetype first = (std::max(1, paging.value("pageNumber").toInt(1)) - 1) * size;
    QJsonArray data;
    for (qsizetype i = first; i < rows.size() && i < first + size; ++i) data.append(rows.at(i));
    // "count" is the number of all matches, not of the rows on this page. A page beyond the end
    // therefore has empty "data" beside the full count.
    return FakeReply::json(QJsonObject{{"success", true}, {"count", QString::number(rows.size())}, {"data", data}});
}

// GET /api/customer/<id>, and POST /api/customer/<id>/orders.
FakeReply readCustomer(FakeState &state, const FakeRequest &r, FakeUser &user) {
    PosStoreData *store = storeOf(state, r, user);
    if (!store) return noStore();
    // The method alone decides which of the two reads is meant, and the path must then fit it: GET
    // takes one segment, the id, and POST takes two, the id and "orders". A POST to
    // /api/customer/7 is thus a 404.
    const bool orders = r.method == "POST";
    if (r.rest.size() != (orders ? 2 : 1) || (orders && r.rest.at(1) != QLatin1String("orders")))
        return FakeReply::failure(404, QStringLiteral("Not found: ") + r.path);
    const QString customerId = r.rest.value(0);
    const auto it = std::find_if(store->customers.begin(), store->customers.end(),
                                 [&](const QJsonObject &c) { return textOf(c.value("customer_id")) == customerId; });
    if (it == store->customers.end()) return FakeReply::failure(404, QStringLiteral("Không tìm thấy khách hàng"));
    if (!orders) return FakeReply::success(*it);
    // The count is the number stored on the customer, or 0 when the row has no "order_count". No
    // order rows are built, so "data" is empty on every page.
    return FakeReply::json(QJsonObject{
        {"success", true}, {"count", QString::number(it->value("order_count").toInt())}, {"data", QJsonArray()}});
}

// ---- customer groups ----

QString parentOf(const QJsonObject &group) {
    // Brings every way of marking a root down to "0": a missing or null parent, an empty string,
    // the text "null", and 0 as number or text. Code that walks the tree then has a single end to
    // test for.
    const QString parent = textOf(group.value("parent_id")).trimmed();
    return parent.isEmpty() || parent == QLatin1String("null") ? QStringLiteral("0") : parent;
}

// Points at the store's live group list, so appending or assigning through it changes what later
// requests read. It is null when the request names no store of the user's account.
QList<QJsonObject> *groupsOf(FakeState &state, const FakeRequest &r, const FakeUser &user) {
    const std::optional<int> locationId = storeIdOf(state, r, user);
    return locationId ? &state.feature<FakeCustomerCategoryData>().groups(*locationId) : nullptr;
}

QList<QJsonObject>::iterator findGroup(QList<QJsonObject> &groups, const QString &id) {
    return std::find_if(groups.begin(), groups.end(),
                        [&](const QJsonObject &g) { return textOf(g.value("customer_category_id")) == id; });
}

// Why `group` cannot hang below its parent, or nothing: the parent must exist and must not be the
// group itself or one of its descendants.
QString parentProblem(const QList<QJsonObject> &groups, const QJsonObject &group, const QString &ownId) {
    QString parent = parentOf(group);
    if (parent == QLatin1String("0")) return {};
    QList<QString> seen;
    // Climbs from the proposed parent towards the root. With group 3 below 2 and 4 below 3, moving
    // 2 under 4 visits 4, 3 and then 2 itself, which is refused; moving 5 under 4 visits 4, 3 and
    // 2, reaches "0" and is accepted.
    while (parent != QLatin1String("0")) {
        // Tested before the lookup, so a group named as its own parent is caught on the first
        // turn. A new group has an empty ownId and skips the test, as nothing can hang below it
        // yet.
        if (!ownId.isEmpty() && parent == ownId) return QStringLiteral("Không thể chọn nhóm con làm nhóm cha");
        // Ends the climb if the stored groups already form a loop that does not pass through this
        // group; without it the loop would never finish.
        if (seen.contains(parent)) break;
        seen.append(parent);
        const auto it = std::find_if(groups.begin(), groups.end(), [&](const QJsonObject &g) {
            return textOf(g.value("customer_category_id")) == parent;
        });
        // One entry in seen means that the proposed parent itself is missing, which is refused. A
        // gap further up belongs to groups already stored and does not block this one.
        if (it == groups.end()) return seen.size() == 1 ? QStringLiteral("Không tìm thấy nhóm cha") : QString();
        parent = parentOf(*it);
    }
    return {};
}

FakeReply searchGroups(FakeState &state, const FakeRequest &r, FakeUser &user) {
    QList<QJsonObject> *groups = groupsOf(state, r, user);
    if (!groups) return noStore();
    // toString gives an empty string for anything but text, so a search text sent as a number
    // lists every group.
    const QString text = r.jsonObject().value("params").toObject().value("searchText").toString().trimmed();
    QList<QJsonObject> rows;
    for (const QJsonObject &g : *groups)
        if (text.isEmpty() || g.value("category_name").toString().contains(text, Qt::CaseInsensitive)) rows.append(g);
    // Groups with equal names keep their stored order. The whole sorted result is returned, as
    // this search has no paging.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("category_name").toString().compare(b.value("category_name").toString(), Qt::CaseInsensitive) <
               0;
    });
    QJsonArray data;
    for (const QJsonObject &row : rows) data.append(row);
    return FakeReply::json(
        QJsonObject{{"success", true}, {"count", state.wireNumber(double(rows.size()))}, {"data", data}});
}

FakeReply getGroup(FakeState &state, const FakeRequest &r, FakeUser &user) {
    QList<QJsonObject> *groups = groupsOf(state, r, user);
    if (!groups) return noStore();
    // A path with extra segments is treated like an unknown id, so one check below covers both.
    // The size test also guards at(0), which requires the element to exist.
    const auto it = r.rest.size() == 1 ? findGroup(*groups, r.rest.at(0)) : groups->end();
    if (it == groups->end()) return FakeReply::failure(404, QStringLiteral("Không tìm thấy nhóm khách hàng"));
    return FakeReply::success(*it);
}

FakeReply createGroup(FakeState &state, const FakeRequest &r, FakeUser &user) {
    QList<QJsonObject> *groups = groupsOf(state, r, user);
    if (!groups) return noStore();
    if (!r.json.isObject()) return FakeReply::failure(400, QStringLiteral("Dữ liệu không hợp lệ"));
    QJsonObject group = r.jsonObject();
    if (group.value("category_name").toString().trimmed().isEmpty())
        return refusal(QStringLiteral("Tên nhóm không được để trống"));
    // Runs before the append, so a refused group leaves no trace in the list.
    if (const QString problem = parentProblem(*groups, group, QString()); !problem.isEmpty()) return refusal(problem);
    // Numbering follows the highest id of this store. Store 7's demo groups run from 701 to 705,
    // so the next one created there becomes 706; a store without groups starts at 1.
    qint64 next = 1;
    for (const QJsonObject &g : *groups)
        next = std::max(next, textOf(g.value("customer_category_id")).toLongLong() + 1);
    group.insert("customer_category_id", next);
    if (!group.contains("is_default")) group.insert("is_default", "0");
    groups->append(group);
    return FakeReply::success(group, QStringLiteral("Thêm nhóm khách hàng thành công"));
}

FakeReply updateGroup(FakeState &state, const FakeRequest &r, FakeUser &user) {
    QList<QJsonObject> *groups = groupsOf(state, r, user);
    if (!groups) return noStore();
    const QString id = r.rest.value(0);
    const auto it = r.rest.size() == 1 ? findGroup(*groups, id) : groups->end();
    if (it == groups->end()) return FakeReply::failure(404, QStringLiteral("Không tìm thấy nhóm khách hàng"));
    if (!r.json.isObject()) return FakeReply::failure(400, QStringLiteral("Dữ liệu không hợp lệ"));
    // The changes are merged into a copy, which replaces the stored group only after all checks
    // have passed. A refusal below therefore leaves the group untouched.
    QJsonObject changed = *it;
    const QJsonObject changes = r.jsonObject();
    for (auto change = changes.begin(); change != changes.end(); ++change) changed.insert(change.key(), change.value());
    // Puts back the stored id, in its stored form as number or text, so that a body cannot
    // renumber a group that children and customers refer to.
    changed.insert("customer_category_id", it->value("customer_category_id"));
    // The merged group is checked rather than the body, so a PUT may leave out the name; only a
    // name sent blank is refused.
    if (changed.value("category_name").toString().trimmed().isEmpty())
        return refusal(QStringLiteral("Tên nhóm không được để trống"));
    // The list still holds the group with its old parent at this point. That does not matter,
    // because the climb stops at id before it would read this group's own row.
    if (const QString problem = parentProblem(*groups, changed, id); !problem.isEmpty()) return refusal(problem);
    *it = changed;
    return FakeReply::success(changed, QStringLiteral("Cập nhật nhóm khách hàng thành công"));
}

void installCustomerRoutes(FakeBackOffice &fake) {
    // The route handlers below keep a reference to this state, so it must live at least as long as
    // they can be called.
    FakeState &state = fake.state();
    fake.authRoute("POST", "/api/customer",
                   [&state](const FakeRequest &r, FakeUser &user) { return createCustomer(state, r, user); });
    // One handler serves both methods; changeCustomer tells them apart by r.method.
    const auto change = [&state](const FakeRequest &r, FakeUser &user) { return changeCustomer(state, r, user); };
    fake.authRoutePrefix("PUT", "/api/customer/", change);
    fake.authRoutePrefix("DELETE", "/api/customer/", change);
    const auto read = [&state](const FakeRequest &r, FakeUser &user) { return readCustomer(state, r, user); };
    // This path also fits the POST prefix registered below, where readCustomer would answer 404
    // because "search" is one segment instead of two. The exact route has to win.
    fake.authRoute("POST", "/api/customer/search",
                   [&state](const FakeRequest &r, FakeUser &user) { return searchCustomers(state, r, user); });
    fake.authRoutePrefix("GET", "/api/customer/", read);
    fake.authRoutePrefix("POST", "/api/customer/", read);

    // Turns a plain handler function into the two-argument form that the routes take. The function
    // pointer is captured by value because the parameter is gone once bind returns.
    const auto bind = [&state](FakeReply (*handler)(FakeState &, const FakeRequest &, FakeUser &)) {
        return [&state, handler](const FakeRequest &r, FakeUser &user) { return handler(state, r, user); };
    };
    fake.authRoute("POST", "/api/customer-category/search", bind(searchGroups));
    fake.authRoute("POST", "/api/customer-category", bind(createGroup));
    fake.authRoutePrefix("GET", "/api/customer-category/", bind(getGroup));
    fake.authRoutePrefix("PUT", "/api/customer-category/", bind(updateGroup));
}

// The demo's customers as the customers pages show them: a group each, contact details, what they
// bought and when, in the shapes the back office mixes (amounts as numbers and as text, an empty
// "contact_phone" beside a phone).
void addCustomerDetails(PosStoreData &store, int locationId) {
    const QList<QJsonObject> groups = customerseed::demoGroups(locationId);
    // Positions in the list from demoGroups, reused after every ten customers. Each must stay
    // below the number of groups there, currently five, since at() does not accept an index out of
    // range.
    const int groupOf[] = {0, 1, 2, 3, 0, 4, 0, 2, 0, 1};
    const char *streets[] = {"12 Lý Tự Trọng, Quận 1", "45 Nguyễn Huệ, Quận 1", "8 Trần Hưng Đạo, Quận 5"};
    for (qsizetype i = 0; i < store.customers.size(); ++i) {
        QJsonObject &c = store.customers[i];
        const QJsonObject &group = groups.at(groupOf[i % 10]);
        // Id and name are both copied onto the customer, taken from one group so that they agree.
        c.insert("customer_category_id", group.value("customer_category_id"));
        c.insert("category_name", group.value("category_name"));
        c.insert("customer_type", i % 6 == 5 ? 2 : 1);
        c.insert("disp_status", "1");
        c.insert("address", QString::fromUtf8(streets[i % 3]));
        // Every third customer, starting with the one at index 2, has no email, so the pages also
        // meet that case.
        if (i % 3 != 2) c.insert("email", QStringLiteral("khach%1@example.vn").arg(i + 1));
        // The customer at index 2 gets the empty "contact_phone" whatever its phone is. For the
        // others the field mirrors "phone", and it is left out when there is none.
        if (i == 2) c.insert("contact_phone", "");
        else if (c.contains("phone")) c.insert("contact_phone", c.value("phone"));
        // Spreads the counts over 0 to 22 without randomness: the first rows get 0, 7, 14, 21, 5.
        // The first customer therefore has no orders, and so no last purchase below.
        const int orders = int((i * 7) % 23);
        c.insert("order_count", orders);
        const double spent = orders * 48500.0 + (i % 2 ? 0.5 : 0);
        // Odd rows send the amount as text with one decimal, even rows as a number. Row 1 has 7
        // orders and gives "339500.5"; row 2 has 14 and gives 679000.
        c.insert("total_balance_amount", i % 2 ? QJsonValue(QString::number(spent, 'f', 1)) : QJsonValue(spent));
        // The day runs from 14 down to 6 and then starts over, and the hour is 8 plus the index:
        // row 1 gets day 13 at 09. The hour stays within the day for indexes up to 15.
        if (orders > 0)
            c.insert("last_buy_dttm", QStringLiteral("2026-12-%1 %2:15:09")
                                          .arg(14 - i % 9, 2, 10, QLatin1Char('0'))
                                          .arg(8 + i, 2, 10, QLatin1Char('0')));
        if (i == 0) c.insert("description", "Thích cà phê ít đường, hay ngồi tầng 2");
    }
}

void seedCustomerDetailsDemo(FakeState &state) {
    FakePosData &pos = state.feature<FakePosData>();
    FakeCustomerCategoryData &groups = state.feature<FakeCustomerCategoryData>();
    for (const int locationId : {democafe::firstStoreId, democafe::secondStoreId}) {
        // Replaces the store's whole group list. addCustomerDetails calls demoGroups with the same
        // store id, so the group ids written on the customers match the ones stored here.
        groups.groups(locationId) = customerseed::demoGroups(locationId);
        addCustomerDetails(pos.store(locationId), locationId);
    }
}

} // namespace

namespace customerseed {

// The order of the entries matters, because addCustomerDetails picks groups by position. The
// second, third and fourth form a chain three levels deep, while the first and last are roots with
// no children.
QList<QJsonObject> demoGroups(int locationId) {
    // Each store gets its own range of ids: store 7 starts at 701 and store 8 at 801. The widening
    // to qint64 comes before the multiplication, so the product is not limited to int.
    const qint64 base = qint64(locationId) * 100;
    const auto id = [base](int n) { return base + n; };
    // Ids as numbers and as text, roots marked each way the back office writes them.
    return {
        {{"customer_category_id", id(1)},
         {"category_name", "Khách thường"},
         {"parent_id", 0},
         {"description", "Nhóm mặc định cho khách mới"},
         {"level_depth", 0},
         {"tree_path", ""},
         {"is_default", "1"}},
        {{"customer_category_id", QString::number(id(2))},
         {"category_name", "Khách thân thiết"},
         {"parent_id", "null"},
         {"description", "Khách mua từ 5 lần"},
         {"level_depth", "0"},
         {"tree_path", ""},
         {"is_default", "0"}},
        {{"customer_category_id", id(3)},
         {"category_name", "Thành viên Bạc"},
         {"parent_id", QString::number(id(2))},
         {"description", ""},
         {"level_depth", 1},
         {"tree_path", QString::number(id(2))},
         {"is_default", 0}},
        {{"customer_category_id", QString::number(id(4))},
         {"category_name", "Thành viên Vàng"},
         {"parent_id", id(3)},
         {"description", "Giảm 10% mỗi hoá đơn"},
         {"level_depth", "2"},
         {"tree_path", QStringLiteral("%1,%2").arg(id(2)).arg(id(3))},
         {"is_default", "0"}},
        {{"customer_category_id", id(5)},
         {"category_name", "Doanh nghiệp"},
         {"parent_id", ""},
         {"description", "Khách xuất hoá đơn công ty"},
         {"level_depth", 0},
         {"is_default", "0"}},
    };
}

} // namespace customerseed

// The second argument sets up routes and the third seeds the demo; nullptr marks the step a
// feature does not have.
QEV_FAKE_FEATURE(customer, installCustomerRoutes, nullptr)
// Named to seed after the sale screen's stores ("pos"), whose customers it completes; the
// demo's customer groups come with it.
QEV_FAKE_FEATURE(pos_customer_details, nullptr, seedCustomerDetailsDemo)

} // namespace qev
