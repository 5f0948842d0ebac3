#include "features/settings/data/store_setup_remote_data_source.h"

#include "core/network/api_failure.h"
#include "core/network/api_path.h"
#include "core/network/havero_api.h"
#include "core/network/remote_failure.h"
#include "core/utils/json_readers.h"
#include "features/settings/data/settings_write_reply.h"

#include <QJsonArray>

namespace qev {

namespace {

const QString kFavourite = QStringLiteral("/api/favourite");
const QString kArea = QStringLiteral("/api/area");
const QString kTable = QStringLiteral("/api/table");

QString under(const QString &collection, const QString &id) {
    return collection + QLatin1Char('/') + recordIdSegment(id);
}

void requireAccepted(const ApiResponse &response) {
    checkSettingsWriteReply(response);
    if (response.data.isObject() && isRefusal(response.data.toObject()))
        throw ApiFailure(ApiFailureType::BadResponse, response.request,
                         bodyMessageOr(response.data.toObject(), QStringLiteral("Refused")), response);
}

} // namespace

QString storeSetupText(const QJsonValue &value) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) {
        // Whole numbers keep every digit (ids beyond 2^53 too); others are written as read.
        if (const std::optional<qint64> whole = json::checkedInteger(value)) return QString::number(*whole);
        return QString::number(value.toDouble(), 'g', 17);
    }
    if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

StoreSetupRemoteDataSource::StoreSetupRemoteDataSource(std::shared_ptr<HaveroApi> client,
                                                       SettingsSessionPayload payload)
    : m_client(std::move(client)), m_payload(std::move(payload)) {}

QCoro::Task<QList<QJsonObject>> StoreSetupRemoteDataSource::loadList(QString path) const {
    const auto client = m_client;
    const QJsonObject ids = m_payload.ids();
    QCoro::Task<ApiResponse> asking = client->get(path, ids);
    const ApiResponse response = co_await std::move(asking);
    const QJsonObject body = response.data.toObject();
    if (!response.data.isObject() || isRefusal(body) || !body.value(QLatin1String("data")).isArray())
        throw ApiFailure(ApiFailureType::BadResponse, response.request,
                         bodyMessageOr(body, QStringLiteral("Không đọc được danh sách từ hệ thống.")), response);
    QList<QJsonObject> rows;
    for (const QJsonValue &row : body.value(QLatin1String("data")).toArray())
        if (row.isObject()) rows.append(row.toObject());
    co_return rows;
}

QCoro::Task<void> StoreSetupRemoteDataSource::post(QString path, QJsonObject body) const {
    const auto client = m_client;
    QCoro::Task<ApiResponse> sending = client->post(path, body);
    const ApiResponse response = co_await std::move(sending);
    requireAccepted(response);
}

QCoro::Task<void> StoreSetupRemoteDataSource::put(QString path, QJsonObject body) const {
    const auto client = m_client;
    QCoro::Task<ApiResponse> sending = client->put(path, body);
    const ApiResponse response = co_await std::move(sending);
    requireAccepted(response);
}

QCoro::Task<void> StoreSetupRemoteDataSource::remove(QString path) const {
    const auto client = m_client;
    const QJsonObject ids = m_payload.ids();
    QCoro::Task<ApiResponse> sending = client->del(path, ids);
    const ApiResponse response = co_await std::move(sending);
    requireAccepted(response);
}

QCoro::Task<QList<QJsonObject>> StoreSetupRemoteDataSource::loadFavourites() const { return loadList(kFavourite); }

QCoro::Task<QList<QJsonObject>> StoreSetupRemoteDataSource::loadFavouriteItems(QString favouriteId) const {
    return loadList(under(kFavourite, favouriteId) + QStringLiteral("/items"));
}

QCoro::Task<void> StoreSetupRemoteDataSource::createFavourite(QString name) const {
    return post(kFavourite, m_payload.withIds(QJsonObject{{QStringLiteral("favourite_name"), name},
                                                          {QStringLiteral("description"), QString()},
                                                          {QStringLiteral("items"), QJsonArray()}}));
}

QCoro::Task<void> StoreSetupRemoteDataSource::updateFavourite(QString favouriteId, QJsonObject group,
                                                              QList<QJsonObject> items) const {
    QJsonArray list;
    for (const QJsonObject &item : items) list.append(item);
    group.insert(QStringLiteral("items"), list);
    return put(under(kFavourite, favouriteId), m_payload.withIds(std::move(group)));
}

QCoro::Task<void> StoreSetupRemoteDataSource::deleteFavourite(QString favouriteId) const {
    return remove(under(kFavourite, favouriteId));
}

QCoro::Task<void> StoreSetupRemoteDataSource::createArea(QString name) const {
    return post(kArea, m_payload.withIds(QJsonObject{{QStringLiteral("area_name"), name}}));
}

QCoro::Task<void> StoreSetupRemoteDataSource::renameArea(QString areaId, QString name) const {
    return put(under(kArea, areaId), m_payload.withIds(QJsonObject{{QStringLiteral("area_name"), name}}));
}

QCoro::Task<void> StoreSetupRemoteDataSource::deleteArea(QString areaId) const { return remove(under(kArea, areaId)); }

QCoro::Task<void> StoreSetupRemoteDataSource::createTable(QString name, QString areaId) const {
    return post(kTable, m_payload.withIds(
                            QJsonObject{{QStringLiteral("table_name"), name}, {QStringLiteral("area_id"), areaId}}));
}

QCoro::Task<void> StoreSetupRemoteDataSource::saveTable(QString tableId, QString name, QString areaId) const {
    return put(under(kTable, tableId), m_payload.withIds(QJsonObject{{QStringLiteral("table_name"), name},
                                                                     {QStringLiteral("area_id"), areaId}}));
}

QCoro::Task<void> StoreSetupRemoteDataSource::deleteTable(QString tableId) const {
    return remove(under(kTable, tableId));
}

} // namespace qev
