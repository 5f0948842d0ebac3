#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qev {

// The kind of back-office write. `delete_` is written "delete".
enum class OutboxOp { create, update, delete_ };
enum class OutboxStatus { pending, inflight, succeeded, failed, dead };

QString outboxOpName(OutboxOp op);
QString outboxStatusName(OutboxStatus status);
// Fail with JsonReadError on an unknown name.
OutboxOp outboxOpFromName(const QString &name);
OutboxStatus outboxStatusFromName(const QString &name);

// One back-office write waiting in the outbox (times in UNIX seconds).
struct OutboxEvent {
    QString id;
    QString accountId;
    QString entity;
    QString entityId;
    OutboxOp op = OutboxOp::create;
    std::optional<QJsonObject> payload;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    OutboxStatus status = OutboxStatus::pending;
    int retryCount = 0;
    qint64 nextRetryAt = 0;
    QString idempotencyKey;
    std::optional<qint64> baseServerUpdatedAt;
    std::optional<QString> lastErrorCode;
    std::optional<QString> lastErrorMessage;

    // Fails with JsonReadError when a required member is missing or of another type.
    static OutboxEvent fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // Compact JSON with every member, in the fixed order, null ones as null.
    QByteArray toJsonBytes() const;

    // A status change: the new status and "updatedAt", and what the change needs besides.
    OutboxEvent copyWithStatus(OutboxStatus newStatus, qint64 newUpdatedAt,
                               std::optional<int> newRetryCount = std::nullopt,
                               std::optional<qint64> newNextRetryAt = std::nullopt,
                               std::optional<QString> newLastErrorCode = std::nullopt,
                               std::optional<QString> newLastErrorMessage = std::nullopt) const;

    bool operator==(const OutboxEvent &) const = default;
};

} // namespace qev
