// Customer writes: POST /api/customer, PUT and DELETE /api/customer/<id>, on the store's customers that the
// sale screen's customer search reads; every change is recorded for the sync pulls. Refusals (a
// missing name, a phone number already in use) come back as "success" false with HTTP 200; an
// unknown customer is a 404.
#include "backoffice/catalog_fake_data.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_feature.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/pos_store_data.h"
#include "backoffice/sync_record_writes.h"

#include <QJsonObject>

#include <algorithm>

namespace qev {

namespace {

QString textOf(const QJsonValue &v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(qint64(v.toDouble()));
    return QString();
}

FakeReply refusal(const QString &message) {
    return FakeReply::json(QJsonObject{{"success", false}, {"message", message}});
}

PosStoreData *storeOf(FakeState &state, const FakeRequest &r, const FakeUser &user) {
    bool ok = false;
    const int locationId = r.queryValue("locationId").toInt(&ok);
    const FakeLocation *location = ok ? state.location(locationId) : nullptr;
    if (!location || location->accountId != user.accountId) return nullptr;
    return &state.feature<FakePosData>().store(locationId);
}

FakeReply noStore() { return FakeReply::failure(403, QStringLiteral("Bạn không có quyền truy cập cửa hàng này")); }

// Why the customer cannot be stored, or nothing.
QString problemWith(const PosStoreData &store, const QJsonObject &customer, const QString &exceptId) {
    if (customer.value("customer_full_name").toString().trimmed().isEmpty())
        return QStringLiteral("Tên khách hàng không được để trống");
    const QString phone = textOf(customer.value("phone")).trimmed();
    if (phone.isEmpty()) return {};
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
    qint64 next = 1;
    for (const QJsonObject &c : store->customers)
        next = std::max(next, textOf(c.value("customer_id")).toLongLong() + 1);
    QJsonObject row = customer;
    row.insert("customer_id", next);
    if (textOf(row.value("customer_code")).isEmpty())
        row.insert("customer_code", QStringLiteral("KH%1").arg(next, 4, 10, QLatin1Char('0')));
    store->customers.append(row);
    syncrecords::recordChange(state, user.accountId, QStringLiteral("customer"), row);
    return FakeReply::success(row, QStringLiteral("Thêm khách hàng thành công"));
}

// PUT replaces the fields sent; DELETE removes the customer.
FakeReply changeCustomer(FakeState &state, const FakeRequest &r, FakeUser &user) {
    // Writes queued by the offline outbox name no store; they go to the synced records.
    if (!r.hasQuery("locationId")) {
        if (auto written = syncrecords::writeKnownRecord(state, user.accountId, QStringLiteral("customer"), r))
            return *written;
    }
    PosStoreData *store = storeOf(state, r, user);
    if (!store) return noStore();
    const QString customerId = r.rest.value(0);
    auto it = std::find_if(store->customers.begin(), store->customers.end(),
                           [&](const QJsonObject &c) { return textOf(c.value("customer_id")) == customerId; });
    if (r.rest.size() != 1 || it == store->customers.end()) {
        if (auto written = syncrecords::writeKnownRecord(state, user.accountId, QStringLiteral("customer"), r))
            return *written;
        return FakeReply::failure(404, QStringLiteral("Không tìm thấy khách hàng"));
    }
    if (r.method == "DELETE") {
        syncrecords::recordDeletion(state, user.accountId, QStringLiteral("customer"), *it);
        store->customers.erase(it);
        return FakeReply::json(QJsonObject{{"success", true}, {"message", "Xóa khách hàng thành công"}});
    }
    if (!r.json.isObject()) return FakeReply::failure(400, QStringLiteral("Dữ liệu không hợp lệ"));
    const QJsonObject changes = r.jsonObject();
    if (const QString problem = problemWith(*store, changes, customerId); !problem.isEmpty()) return refusal(problem);
    for (auto change = changes.begin(); change != changes.end(); ++change) it->insert(change.key(), change.value());
    it->insert("customer_id", textOf(it->value("customer_id")).toLongLong());
    syncrecords::recordChange(state, user.accountId, QStringLiteral("customer"), *it);
    return FakeReply::success(*it, QStringLiteral("Cập nhật khách hàng thành công"));
}

void installCustomerRoutes(FakeBackOffice &fake) {
    FakeState &state = fake.state();
    fake.authRoute("POST", "/api/customer",
                   [&state](const FakeRequest &r, FakeUser &user) { return createCustomer(state, r, user); });
    const auto change = [&state](const FakeRequest &r, FakeUser &user) { return changeCustomer(state, r, user); };
    fake.authRoutePrefix("PUT", "/api/customer/", change);
    fake.authRoutePrefix("DELETE", "/api/customer/", change);
}

} // namespace

QEV_FAKE_FEATURE(customer, installCustomerRoutes, nullptr)

} // namespace qev
