/*
 * Loads and edits a store's favourites, areas and tables through one REST client and one set of
 * session ids, both given at construction. The public methods build the path and the body;
 * loadSetupList and sendSetupWrite send them, check the reply and rethrow any failure with a text
 * that names the path. Reads and deletes carry the ids in the query, creates and updates carry
 * them in the body. The helpers get copies of the client and the ids, so a running task does not
 * need this object.
 */
#include "features/settings/data/store_setup_remote_data_source.h"

#include "core/network/api_path.h"
#include "core/network/back_office_failure.h"
#include "core/network/havero_api.h"
#include "core/network/reply_reader.h"
#include "core/utils/json_readers.h"

#include <QJsonArray>

namespace qev {

namespace {

const QString kFavourite = QStringLiteral("/api/favourite");
const QString kArea = QStringLiteral("/api/area");
const QString kTable = QStringLiteral("/api/table");

// under("/api/area", "7") gives "/api/area/7". The callers are plain functions, so a refused id
// throws at the call itself, before there is a task, and without the text that setupCallFailed
// adds.
QString under(const QString &collection, const QString &id) {
    return collection + QLatin1Char('/') + recordIdSegment(id);
}

// A failure of a call, described (back_office_failure.h).
[[noreturn]] void setupCallFailed(const QString &what) {
    // Call this only inside a catch block: elsewhere current_exception() is null and there is
    // nothing to rethrow.
    rethrowBackOfficeFailure(std::current_exception(), {what + QStringLiteral(": ")});
}

// A list of the store's records: the objects of "data", in the order received.
QCoro::Task<QList<QJsonObject>> loadSetupList(std::shared_ptr<HaveroApi> client, QJsonObject ids, QString path) {
    try {
        // The call is made inside the try, so an exception thrown while the request is being
        // started is described like one from the await.
        QCoro::Task<ApiResponse> asking = client->get(path, ids);
        const ApiResponse response = co_await std::move(asking);
        const QJsonObject body = reply::accepted(response, reply::Data::list, QStringLiteral("List ") + path);
        QList<QJsonObject> rows;
        // Entries that are not objects are skipped without an error, so fewer rows can come back
        // than the reply listed.
        for (const QJsonValue &row : reply::rowsOf(body))
            if (row.isObject()) rows.append(row.toObject());
        co_return rows;
    } catch (...) {
        setupCallFailed(QStringLiteral("Failed to load ") + path);
    }
}

// Also decides which argument counts: post and put send the body and ignore the ids argument,
// remove sends the ids and ignores the body.
enum class SetupWrite { post, put, remove };

// A write: POST (each one makes a record) or PUT of `body`, or DELETE with the ids in the query.
QCoro::Task<void> sendSetupWrite(std::shared_ptr<HaveroApi> client, SetupWrite write, QString path, QJsonObject body,
                                 QJsonObject ids = {}) {
    try {
        const RequestOptions create = RequestOptions::recordCreate();
        // Only the chosen branch runs, so one request is sent. The last branch takes whatever is
        // neither post nor put: a new SetupWrite value without a branch of its own would go out as
        // a DELETE.
        QCoro::Task<ApiResponse> sending = write == SetupWrite::post  ? client->post(path, body, {}, create)
                                           : write == SetupWrite::put ? client->put(path, body)
                                                                      : client->del(path, ids);
        const ApiResponse response = co_await std::move(sending);
        // Called for its exceptions; the reply's value is not passed on, so a caller that wants
        // the new record must load the list again.
        reply::acceptedWrite(response, QStringLiteral("Write ") + path);
    } catch (...) {
        setupCallFailed(QStringLiteral("Failed to write ") + path);
    }
}

} // namespace

// Turns a field of a record into text: 7 gives "7" and true gives "true". Null, a missing field,
// an array and an object give an empty text.
QString storeSetupText(const QJsonValue &value) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) {
        // Whole numbers keep every digit (ids beyond 2^53 too); others are written as read.
        if (const std::optional<qint64> whole = json::checkedInteger(value)) return QString::number(*whole);
        // 17 significant digits are enough to read back the same double, at the price of a longer
        // text: 2.5 stays "2.5" but 0.1 becomes "0.10000000000000001".
        return QString::number(value.toDouble(), 'g', 17);
    }
    if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

// The ids are fixed from here on; a session that changes later does not reach this object, so a
// new one is needed for another account or store.
StoreSetupRemoteDataSource::StoreSetupRemoteDataSource(std::shared_ptr<HaveroApi> client,
                                                       SettingsSessionPayload payload)
    : m_client(std::move(client)), m_payload(std::move(payload)) {}

QCoro::Task<QList<QJsonObject>> StoreSetupRemoteDataSource::loadFavourites() const {
    return loadSetupList(m_client, m_payload.ids(), kFavourite);
}

QCoro::Task<QList<QJsonObject>> StoreSetupRemoteDataSource::loadFavouriteItems(QString favouriteId) const {
    // Only the id is checked as a segment; the suffix is added afterwards, as in
    // "/api/favourite/12/items".
    return loadSetupList(m_client, m_payload.ids(), under(kFavourite, favouriteId) + QStringLiteral("/items"));
}

QCoro::Task<void> StoreSetupRemoteDataSource::createFavourite(QString name) const {
    // A new group starts with an empty list of items; updateFavourite is what sends items.
    return sendSetupWrite(m_client, SetupWrite::post, kFavourite,
                          m_payload.withIds(QJsonObject{{QStringLiteral("favourite_name"), name},
                                                        {QStringLiteral("description"), QString()},
                                                        {QStringLiteral("items"), QJsonArray()}}));
}

QCoro::Task<void> StoreSetupRemoteDataSource::updateFavourite(QString favouriteId, QJsonObject group,
                                                              QList<QJsonObject> items) const {
    QJsonArray list;
    for (const QJsonObject &item : items) list.append(item);
    // Replaces any "items" the group came with, so the list must be complete: an empty one is sent
    // as an empty array, not left out.
    group.insert(QStringLiteral("items"), list);
    return sendSetupWrite(m_client, SetupWrite::put, under(kFavourite, favouriteId),
                          m_payload.withIds(std::move(group)));
}

QCoro::Task<void> StoreSetupRemoteDataSource::deleteFavourite(QString favouriteId) const {
    // The empty braces are the unused body; the ids travel in the query.
    return sendSetupWrite(m_client, SetupWrite::remove, under(kFavourite, favouriteId), {}, m_payload.ids());
}

QCoro::Task<void> StoreSetupRemoteDataSource::createArea(QString name) const {
    return sendSetupWrite(m_client, SetupWrite::post, kArea,
                          m_payload.withIds(QJsonObject{{QStringLiteral("area_name"), name}}));
}

QCoro::Task<void> StoreSetupRemoteDataSource::renameArea(QString areaId, QString name) const {
    // The body holds the name and the ids and no other field of the area.
    return sendSetupWrite(m_client, SetupWrite::put, under(kArea, areaId),
                          m_payload.withIds(QJsonObject{{QStringLiteral("area_name"), name}}));
}

QCoro::Task<void> StoreSetupRemoteDataSource::deleteArea(QString areaId) const {
    return sendSetupWrite(m_client, SetupWrite::remove, under(kArea, areaId), {}, m_payload.ids());
}

QCoro::Task<void> StoreSetupRemoteDataSource::createTable(QString name, QString areaId) const {
    // The area id is sent as JSON text, even when it is made of digits.
    return sendSetupWrite(
        m_client, SetupWrite::post, kTable,
        m_payload.withIds(QJsonObject{{QStringLiteral("table_name"), name}, {QStringLiteral("area_id"), areaId}}));
}

QCoro::Task<void> StoreSetupRemoteDataSource::saveTable(QString tableId, QString name, QString areaId) const {
    // Name and area go out together at each save, so a rename must pass the table's current area
    // and a move its current name.
    return sendSetupWrite(
        m_client, SetupWrite::put, under(kTable, tableId),
        m_payload.withIds(QJsonObject{{QStringLiteral("table_name"), name}, {QStringLiteral("area_id"), areaId}}));
}

QCoro::Task<void> StoreSetupRemoteDataSource::deleteTable(QString tableId) const {
    return sendSetupWrite(m_client, SetupWrite::remove, under(kTable, tableId), {}, m_payload.ids());
}

} // namespace qev
