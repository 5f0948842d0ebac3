#pragma once

#include "core/exceptions/app_exception.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <exception>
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

// What a failed send was, as a record keeps it beside its code and message: its kind, the reply's
// status and the back office's own words. Never a sentence: the screens word it.
struct OutboxFailure {
    std::optional<FailureKind> kind;
    std::optional<int> status;
    std::optional<QString> words;

    bool operator==(const OutboxFailure &) const = default;
};

// One back-office write waiting in the outbox (times in UNIX seconds). "lastErrorCode" and
// "lastErrorMessage" are a developer's detail (a status line, a transport kind, a body's `error`);
// "lastErrorKind", "lastErrorStatus" and "lastErrorWords" are what a shop is told from.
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
    OutboxFailure lastFailure;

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
                               std::optional<QString> newLastErrorMessage = std::nullopt,
                               std::optional<OutboxFailure> newLastFailure = std::nullopt) const;

    // The last failed send as a failure to word (failureReason): its kind, status and words; for
    // a record written before those were kept, a kind read from its code and the status its
    // message names, and no words (its message may be a developer's). None without a failure.
    std::exception_ptr lastFailureError() const;

    bool operator==(const OutboxEvent &) const = default;
};

} // namespace qev
