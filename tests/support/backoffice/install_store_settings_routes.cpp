// The store's own settings: the location record's write PUT /api/location/<id> and its logo
// POST /api/location/update-image/<id> (multipart part "image"; the logo is then served under
// /uploads/, to signed-in users only), and the store data pages: the counts of the customer and invoice searches (when
// no area installed before serves them) and the bulk deletes POST /api/product/delete-all,
// /api/customer/delete-all-check-valid and /api/customer/delete-all over the store's rows. Only
// the owner deletes; a check that finds the store in use answers "success" false.
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_feature.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/pos_store_data.h"
#include "backoffice/store_location_fake_data.h"

#include <QJsonArray>
#include <QJsonObject>

namespace qev {

namespace {

// Changes a store's location record and logo, and counts or deletes the rows of its store data.
// The two location writes follow one path: find the store by the id in the URL, take a copy of its
// record from FakeStoreLocations, change the copy and insert it back. A logo is kept in two
// places, its path in the record and its bytes in uploads, and the GET route joins them by the
// request path. The other routes get their store from posStoreOf, which gives either the data or
// the reply to send. The two search routes are added only if absent, so an area with its own must
// be installed earlier.
FakeLocation *locationOf(FakeState &state, const FakeRequest &request, const FakeUser &user) {
    bool ok = false;
    const int id = request.rest.size() == 1 ? request.rest.first().toInt(&ok) : 0;
    FakeLocation *store = ok ? state.location(id) : nullptr;
    return store && store->accountId == user.accountId ? store : nullptr;
}

// Merges the body into the record: a key that is sent replaces the old value, a key left out keeps
// it, and a key the record did not have is added.
FakeReply updateLocation(FakeState &state, const FakeRequest &request, const FakeUser &user) {
    FakeLocation *store = locationOf(state, request, user);
    if (!store) return FakeReply::failure(404, QStringLiteral("Location not found"));
    // Ownership is checked after the store is found, so staff asking for another account's store
    // get the 404 and not this refusal.
    if (!user.isOwner()) return FakeReply::failure(200, QStringLiteral("Bạn không có quyền sửa cửa hàng"));
    auto &records = state.feature<FakeStoreLocations>();
    QJsonObject record = records.recordOf(state, *store);
    const QJsonObject body = request.jsonObject();
    for (auto it = body.begin(); it != body.end(); ++it) {
        // The picture content is never stored in the record; its presence only matters to the next
        // test. A null path sent alone leaves the old path in place, while a null path sent
        // together with the content key clears it.
        if (it.key() == QLatin1String("logo_image_content")) continue;
        // The logo path the upload set stays when the record sends null after picking a new one.
        if (it.key() == QLatin1String("logo_image_path") && it.value().isNull() &&
            !body.contains(QLatin1String("logo_image_content")))
            continue;
        record.insert(it.key(), it.value());
    }
    records.records.insert(store->locationId, record);
    // Keeps the store list in step with the record, since that list reads the name from the store
    // itself. A name that is not a string, such as null, leaves the old one; an empty string is
    // taken as it is.
    store->name = record.value("location_name").toString(store->name);
    return FakeReply::success(QJsonObject{{"location_id", store->locationId}}, QStringLiteral("Cập nhật thành công"));
}

FakeReply updateLogo(FakeState &state, const FakeRequest &request, const FakeUser &user) {
    FakeLocation *store = locationOf(state, request, user);
    if (!store) return FakeReply::failure(404, QStringLiteral("Location not found"));
    const FakeMultipartPart *image = request.part(QStringLiteral("image"));
    // A part that is present but has no bytes is treated like a missing one. This reply names the
    // field under "errors" and has no message.
    if (!image || image->data.isEmpty())
        return FakeReply::json(
            QJsonObject{{"success", false}, {"errors", QJsonObject{{"image", QJsonArray{"Thiếu ảnh"}}}}});
    auto &records = state.feature<FakeStoreLocations>();
    QJsonObject record = records.recordOf(state, *store);
    // For store 2 and a.png this gives uploads/locations/2/a.png. The file name is filled in last,
    // so a "%1" inside it is not taken for a placeholder.
    const QString path = QStringLiteral("uploads/locations/%1/%2").arg(store->locationId).arg(image->fileName);
    record.insert(QStringLiteral("logo_image_path"), path);
    records.records.insert(store->locationId, record);
    // The record holds the path without a leading slash, but the GET route looks it up by the
    // request path, which has one. Uploading the same file name again for a store replaces the
    // bytes.
    records.uploads.insert(QLatin1Char('/') + path, image->data);
    return FakeReply::success(QJsonObject{{"logo_image_path", path}});
}

bool isOwner(const FakeUser &user) { return user.isOwner(); }

FakeReply ownerOnly() { return FakeReply::failure(200, QStringLiteral("Chỉ chủ cửa hàng mới được xóa dữ liệu")); }

// The rows are left out on purpose of the count: "data" is an empty array and the number travels
// as text, so 12 is sent as "12".
FakeReply countReply(qsizetype count) {
    return FakeReply::json(QJsonObject{{"success", true}, {"data", QJsonArray()}, {"count", QString::number(count)}});
}

void installStoreSettingsRoutes(FakeBackOffice &fake) {
    FakeState &state = fake.state();
    fake.authRoutePrefix("PUT", "/api/location/",
                         [&state](const FakeRequest &r, FakeUser &user) { return updateLocation(state, r, user); });
    fake.authRoutePrefix("POST", "/api/location/update-image/",
                         [&state](const FakeRequest &r, FakeUser &user) { return updateLogo(state, r, user); });
    // Uploaded logos go to signed-in users only, as some back offices keep their uploads.
    fake.authRoutePrefix("GET", "/uploads/locations/", [&state](const FakeRequest &r, FakeUser &) {
        const auto &uploads = state.feature<FakeStoreLocations>().uploads;
        // The whole path must match a stored key; there is no fallback picture for a logo that was
        // not uploaded.
        const auto it = uploads.constFind(r.path);
        if (it == uploads.constEnd()) return FakeReply::failure(404, QStringLiteral("Not found"));
        return FakeReply::raw(200, it.value(), "application/octet-stream");
    });
    // Leaves an existing search in place, because that one may return real rows and this one only
    // a count.
    if (!fake.hasRoute("POST", "/api/customer/search")) {
        fake.authRoute("POST", "/api/customer/search", [&state](const FakeRequest &r, FakeUser &user) {
            auto found = posStoreOf(state, r, user);
            if (auto *refusal = std::get_if<FakeReply>(&found)) return *refusal;
            return countReply(std::get<PosStoreData *>(found)->customers.size());
        });
    }
    if (!fake.hasRoute("POST", "/api/invoice/search")) {
        // The store's paid orders stand for its invoices.
        fake.authRoute("POST", "/api/invoice/search", [&state](const FakeRequest &r, FakeUser &user) {
            auto found = posStoreOf(state, r, user);
            if (auto *refusal = std::get_if<FakeReply>(&found)) return *refusal;
            qsizetype paid = 0;
            for (const QJsonObject &order : std::as_const(std::get<PosStoreData *>(found)->orders)) {
                const QJsonValue ref = order.value("ref_transaction_code");
                // A missing key reads as undefined and an explicit null as null, so both tests are
                // needed for an unpaid order to be skipped. Any other value counts, even empty
                // text.
                if (!ref.isNull() && !ref.isUndefined()) ++paid;
            }
            return countReply(paid);
        });
    }
    fake.authRoute("POST", "/api/product/delete-all", [&state](const FakeRequest &r, FakeUser &user) {
        auto found = posStoreOf(state, r, user);
        if (auto *refusal = std::get_if<FakeReply>(&found)) return *refusal;
        // The check comes after the store lookup, so a request without a usable store gets that
        // reply first, whoever sends it.
        if (!isOwner(user)) return ownerOnly();
        // This must stay a reference; on a copy the removal would not reach the store's list.
        QList<QJsonObject> &products = std::get<PosStoreData *>(found)->products;
        const qsizetype before = products.size();
        products.removeIf([](const QJsonObject &row) {
            const QJsonValue type = row.value("product_type");
            // Rows with no type, a null type or type 1 are removed and other types stay. Going
            // through QVariant makes the number 1 and the text "1" compare equal.
            return type.isUndefined() || type.isNull() || type.toVariant().toString() == QLatin1String("1");
        });
        // The count is the difference in size: five rows before and two left gives 3, and a second
        // call gives 0.
        return FakeReply::success(QJsonObject{{"deleted", before - products.size()}});
    });
    fake.authRoute("POST", "/api/customer/delete-all-check-valid", [&state](const FakeRequest &r, FakeUser &user) {
        auto found = posStoreOf(state, r, user);
        if (auto *refusal = std::get_if<FakeReply>(&found)) return *refusal;
        if (!isOwner(user)) return ownerOnly();
        return FakeReply::success(QJsonObject{{"valid", true}});
    });
    fake.authRoute("POST", "/api/customer/delete-all", [&state](const FakeRequest &r, FakeUser &user) {
        auto found = posStoreOf(state, r, user);
        if (auto *refusal = std::get_if<FakeReply>(&found)) return *refusal;
        if (!isOwner(user)) return ownerOnly();
        // Only the customer list is emptied. Orders stay, so the invoice count above does not
        // change.
        std::get<PosStoreData *>(found)->customers.clear();
        return FakeReply::success();
    });
}

} // namespace

QEV_FAKE_FEATURE(store_settings, installStoreSettingsRoutes, nullptr)

} // namespace qev
