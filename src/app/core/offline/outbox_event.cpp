#include "core/offline/outbox_event.h"

#include "core/offline/offline_json.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

#include <QJsonDocument>

namespace qev {

QString outboxOpName(OutboxOp op) {
    switch (op) {
    case OutboxOp::create: return QStringLiteral("create");
    case OutboxOp::update: return QStringLiteral("update");
    case OutboxOp::delete_: return QStringLiteral("delete");
    }
    return {};
}

QString outboxStatusName(OutboxStatus status) {
    switch (status) {
    case OutboxStatus::pending: return QStringLiteral("pending");
    case OutboxStatus::inflight: return QStringLiteral("inflight");
    case OutboxStatus::succeeded: return QStringLiteral("succeeded");
    case OutboxStatus::failed: return QStringLiteral("failed");
    case OutboxStatus::dead: return QStringLiteral("dead");
    }
    return {};
}

OutboxOp outboxOpFromName(const QString &name) {
    for (OutboxOp op : {OutboxOp::create, OutboxOp::update, OutboxOp::delete_})
        if (outboxOpName(op) == name) return op;
    throw JsonReadError(QStringLiteral("op"), QStringLiteral("unknown operation \"%1\"").arg(name));
}

OutboxStatus outboxStatusFromName(const QString &name) {
    for (OutboxStatus s : {OutboxStatus::pending, OutboxStatus::inflight, OutboxStatus::succeeded, OutboxStatus::failed,
                           OutboxStatus::dead})
        if (outboxStatusName(s) == name) return s;
    throw JsonReadError(QStringLiteral("status"), QStringLiteral("unknown status \"%1\"").arg(name));
}

OutboxEvent OutboxEvent::fromJson(const QJsonObject &json) {
    using namespace offlinejson;
    OutboxEvent e;
    e.id = json::requiredText(json, QStringLiteral("id"));
    e.accountId = json::requiredText(json, QStringLiteral("accountId"));
    e.entity = json::requiredText(json, QStringLiteral("entity"));
    e.entityId = json::requiredText(json, QStringLiteral("entityId"));
    e.op = outboxOpFromName(json::requiredText(json, QStringLiteral("op")));
    e.payload = json::objectOrNull(json, QStringLiteral("payload"));
    e.createdAt = requiredInteger(json, QStringLiteral("createdAt"));
    e.updatedAt = requiredInteger(json, QStringLiteral("updatedAt"));
    e.status = outboxStatusFromName(json::requiredText(json, QStringLiteral("status")));
    e.retryCount = int(integerOrNull(json, QStringLiteral("retryCount")).value_or(0));
    e.nextRetryAt = requiredInteger(json, QStringLiteral("nextRetryAt"));
    e.idempotencyKey = json::requiredText(json, QStringLiteral("idempotencyKey"));
    e.baseServerUpdatedAt = integerOrNull(json, QStringLiteral("baseServerUpdatedAt"));
    e.lastErrorCode = json::textOrNull(json, QStringLiteral("lastErrorCode"));
    e.lastErrorMessage = json::textOrNull(json, QStringLiteral("lastErrorMessage"));
    return e;
}

QByteArray OutboxEvent::toJsonBytes() const {
    using offlinejson::orNull;
    JsonWriter w;
    w.beginObject()
        .member(u"id", id)
        .member(u"accountId", accountId)
        .member(u"entity", entity)
        .member(u"entityId", entityId)
        .member(u"op", outboxOpName(op))
        .member(u"payload", orNull(payload))
        .member(u"createdAt", createdAt)
        .member(u"updatedAt", updatedAt)
        .member(u"status", outboxStatusName(status))
        .member(u"retryCount", retryCount)
        .member(u"nextRetryAt", nextRetryAt)
        .member(u"idempotencyKey", idempotencyKey)
        .member(u"baseServerUpdatedAt", orNull(baseServerUpdatedAt))
        .member(u"lastErrorCode", orNull(lastErrorCode))
        .member(u"lastErrorMessage", orNull(lastErrorMessage))
        .endObject();
    return w.take();
}

QJsonObject OutboxEvent::toJson() const { return QJsonDocument::fromJson(toJsonBytes()).object(); }

OutboxEvent OutboxEvent::copyWithStatus(OutboxStatus newStatus, qint64 newUpdatedAt, std::optional<int> newRetryCount,
                                        std::optional<qint64> newNextRetryAt, std::optional<QString> newLastErrorCode,
                                        std::optional<QString> newLastErrorMessage) const {
    OutboxEvent e = *this;
    e.status = newStatus;
    e.updatedAt = newUpdatedAt;
    if (newRetryCount) e.retryCount = *newRetryCount;
    if (newNextRetryAt) e.nextRetryAt = *newNextRetryAt;
    if (newLastErrorCode) e.lastErrorCode = newLastErrorCode;
    if (newLastErrorMessage) e.lastErrorMessage = newLastErrorMessage;
    return e;
}

} // namespace qev
