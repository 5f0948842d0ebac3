/*
 * Reads and writes one store's location record and its logo through the account's REST client.
 * Each operation picks the client, awaits one request and judges the reply before it finishes. The
 * read goes on only when "success" is the boolean true, while the two writes share
 * throwIfFailedWriteReply, which lets a reply through unless it carries a failure flag. The
 * registry is the one piece of state, and it is read before the request is awaited, not after.
 */
#include "features/pos/data/datasources/store_location_remote_data_source.h"

#include "core/exceptions/state_error.h"
#include "core/network/api_client_registry.h"
#include "core/network/havero_api.h"
#include "core/network/json_reply_check.h"
#include "core/network/remote_failure.h"
#include "core/network/reply_reader.h"
#include "core/utils/json_readers.h"

#include <QJsonArray>
#include <QStringList>

namespace qev {

namespace {

// A missing or null value falls through to the last return and is no failure, so a write reply
// that never mentions "success" still counts as done. Text is trimmed and lowercased before the
// lookup, so " Failed " matches while an empty text does not.
bool isFailureFlag(const QJsonValue &value) {
    if (value.isBool()) return !value.toBool();
    if (value.isDouble()) return value.toDouble() == 0;
    if (value.isString()) {
        static const QStringList failures{"0", "false", "fail", "failed", "error"};
        return failures.contains(value.toString().trimmed().toLower());
    }
    return false;
}

// A blank "message" does not end the search; it falls through to "errors" just as a missing one
// does.
std::optional<QString> messageOf(const QJsonObject &body) {
    const QJsonValue message = body.value(QLatin1String("message"));
    if (!message.isUndefined() && !message.isNull()) {
        const QString text = json::lenientText(message).trimmed();
        if (!text.isEmpty()) return text;
    }
    const QJsonValue errors = body.value(QLatin1String("errors"));
    if (!errors.isObject() || errors.toObject().isEmpty()) return std::nullopt;
    const QJsonObject map = errors.toObject();
    // QJsonObject keeps its keys sorted, so this is the lowest key and not the first one sent:
    // {"name":["Required","Too long"],"address":["Missing"]} gives "Missing".
    const QJsonValue first = map.begin().value();
    if (first.isArray()) {
        const QJsonArray list = first.toArray();
        if (list.isEmpty() || list.first().isNull()) return std::nullopt;
        return json::lenientText(list.first());
    }
    if (first.isNull()) return std::nullopt;
    return json::lenientText(first);
}

// The back office's words when it gave some, else our code for the refusal.
[[noreturn]] void throwRefusal(const std::optional<QString> &message, const QString &fallback) {
    if (message) throw StateRefusal(*message);
    throw StateError(fallback);
}

} // namespace

void throwIfFailedWriteReply(const QJsonValue &reply, const QString &fallback) {
    if (!reply.isObject()) return;
    const QJsonObject body = reply.toObject();
    const QJsonValue data = body.value(QLatin1String("data"));
    if (isFailureFlag(body.value(QLatin1String("success"))) || isFailureFlag(data))
        throwRefusal(messageOf(body), fallback);
    // Reached once the outer flags have passed, so {"success":true,"data":{"success":"0"}} is
    // still refused. The inner object's words win, then the outer body's, then the fallback code.
    if (data.isObject() && isFailureFlag(data.toObject().value(QLatin1String("success")))) {
        std::optional<QString> message = messageOf(data.toObject());
        if (!message) message = messageOf(body);
        throwRefusal(message, fallback);
    }
}

StoreLocationRemoteDataSource::StoreLocationRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

QCoro::Task<QJsonObject> StoreLocationRemoteDataSource::getLocation(QString accountKey, qint64 locationId) const {
    // This local shared pointer lives in the coroutine's frame and so keeps the client alive while
    // the request is pending.
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    const ApiResponse response = co_await client->get(QStringLiteral("/api/location/") + QString::number(locationId));
    const QString detail = QStringLiteral("Location record");
    const QJsonObject body = reply::accepted(response, reply::Data::anything, detail);
    // Only "success" true is the record: any other value is a refusal.
    const QJsonValue success = body.value(QLatin1String("success"));
    if (!success.isBool() || !success.toBool()) throwRefusedReply(body, QStringLiteral("get_location_failed"));
    co_return reply::dataObject(body, detail);
}

QCoro::Task<void> StoreLocationRemoteDataSource::updateLocation(QString accountKey, qint64 locationId,
                                                                QJsonObject record) const {
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    const ApiResponse response = co_await client->put(QStringLiteral("/api/location/") + QString::number(locationId),
                                                      record);
    throwIfFailedWriteReply(requireJsonReply(response).data, QStringLiteral("update_location_failed"));
}

QCoro::Task<void> StoreLocationRemoteDataSource::uploadLogoFromBytes(QString accountKey, qint64 locationId,
                                                                     QByteArray bytes, QString fileName) const {
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    MultipartForm form;
    MultipartForm::File file;
    file.name = QStringLiteral("image");
    file.fileName = fileName.isEmpty() ? QStringLiteral("logo.jpg") : fileName;
    // The parameter is the coroutine's own copy, so its buffer can be moved into the part; `bytes`
    // must not be read after this.
    file.data = std::move(bytes);
    form.addFile(std::move(file));
    const ApiResponse response = co_await client->postMultipart(
        QStringLiteral("/api/location/update-image/") + QString::number(locationId), std::move(form));
    throwIfFailedWriteReply(requireJsonReply(response).data, QStringLiteral("upload_logo_failed"));
}

} // namespace qev
