/*
 * Converts outbox events between their stored JSON record and the OutboxEvent struct, and turns a
 * stored failure into an exception that can be worded. Reading is strict about the members that
 * identify and schedule a write: a bad one throws JsonReadError. It is lenient about the last
 * failure, where failureOf drops what it cannot use. Names for operations, statuses and failure
 * kinds are part of the stored format, and each is read back by comparing it with the names used
 * for writing. Events are changed by copying: copyWithStatus gives the next state and leaves the
 * original as it was.
 */
#include "core/offline/outbox_event.h"

#include "core/offline/offline_json.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace qev {

namespace {

// The kinds a record names, by the names it stores.
constexpr std::pair<FailureKind, const char *> kKindNames[] = {
    {FailureKind::unknown, "unknown"},
    {FailureKind::noConnection, "noConnection"},
    {FailureKind::timeout, "timeout"},
    {FailureKind::cancelled, "cancelled"},
    {FailureKind::badCertificate, "badCertificate"},
    {FailureKind::signedOut, "signedOut"},
    {FailureKind::notFound, "notFound"},
    {FailureKind::localData, "localData"},
    {FailureKind::invalidInput, "invalidInput"},
    {FailureKind::serverError, "serverError"},
    {FailureKind::refused, "refused"},
    {FailureKind::unreadableReply, "unreadableReply"},
    {FailureKind::unreadableInvoice, "unreadableInvoice"},
    {FailureKind::unreadableRecord, "unreadableRecord"},
    {FailureKind::productCodeTaken, "productCodeTaken"},
    {FailureKind::connectionLost, "connectionLost"},
};

std::optional<QString> kindName(std::optional<FailureKind> kind) {
    if (!kind) return std::nullopt;
    // A kind missing from kKindNames is written as null and comes back as no kind, so
    // lastFailureError would then guess from the old code. A new FailureKind therefore needs an
    // entry in the table.
    for (const auto &[known, name] : kKindNames)
        if (known == *kind) return QString::fromLatin1(name);
    return std::nullopt;
}

// The failure a record keeps. Read leniently: what a later version wrote in a form this one does
// not know is left out rather than making the write unreadable (it would be set aside, unsent).
OutboxFailure failureOf(const QJsonObject &json) {
    OutboxFailure failure;
    // A missing, null or non-string member gives an empty text here, which matches no entry and
    // leaves the kind unset.
    const QString kind = json.value(QStringLiteral("lastErrorKind")).toString();
    for (const auto &[known, name] : kKindNames)
        if (kind == QLatin1String(name)) failure.kind = known;
    const QJsonValue status = json.value(QStringLiteral("lastErrorStatus"));
    // Only three-digit values count as a status: 422 is kept, while 0, 99 and 1000 leave it unset.
    if (const auto whole = status.isDouble() ? json::checkedInteger(status) : std::nullopt)
        if (*whole >= 100 && *whole <= 999) failure.status = int(*whole);
    const QJsonValue words = json.value(QStringLiteral("lastErrorWords"));
    // Blank words count as none, so an answer of spaces alone never stands in for an explanation.
    if (words.isString() && !words.toString().trimmed().isEmpty()) failure.words = words.toString().trimmed();
    return failure;
}

// A record written before the kind was kept: the codes the sync API and the worker wrote then.
FailureKind kindOfOldCode(const QString &code) {
    if (code == QLatin1String("UNAUTHORIZED")) return FailureKind::signedOut;
    if (code == QLatin1String("CONNECTIONERROR") || code == QLatin1String("NETWORK_ERROR"))
        return FailureKind::noConnection;
    // Matches by ending, so every code of the form "…TIMEOUT", for instance "CONNECTIONTIMEOUT",
    // becomes one kind. The other codes must match exactly, upper and lower case included.
    if (code.endsWith(QLatin1String("TIMEOUT"))) return FailureKind::timeout;
    if (code == QLatin1String("CANCEL")) return FailureKind::cancelled;
    if (code == QLatin1String("BADCERTIFICATE")) return FailureKind::badCertificate;
    if (code == QLatin1String("REFUSED")) return FailureKind::refused;
    if (code == QLatin1String("UNEXPECTED_ERROR") || code == QLatin1String("UNKNOWN_ERROR") ||
        code == QLatin1String("unreadable"))
        return FailureKind::unknown;
    // An error status (its code "BADRESPONSE") or the back office's own code for a refusal.
    return FailureKind::serverError;
}

// The status an old record's message names ("The back office answered with status 422",
// "Unexpected response format (status 200, …)").
std::optional<int> statusInOldMessage(const QString &message) {
    // The closing word boundary demands exactly three digits: "status 422" and "status: 422" both
    // give 422, while "status 4221" gives nothing. Static, so the pattern is built once.
    static const QRegularExpression status(QStringLiteral("\\bstatus:? (\\d{3})\\b"));
    const QRegularExpressionMatch match = status.match(message);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toInt();
}

} // namespace

// These names are what records store and what outboxOpFromName compares against. Changing one
// would make the records already written with it unreadable.
QString outboxOpName(OutboxOp op) {
    switch (op) {
    case OutboxOp::create: return QStringLiteral("create");
    case OutboxOp::update: return QStringLiteral("update");
    case OutboxOp::delete_: return QStringLiteral("delete");
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new operation lacks a name.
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
    // Finds the operation by writing out each candidate's name, so the two directions cannot
    // disagree. A new enumerator must join this list too, or its records could be written but not
    // read.
    for (OutboxOp op : {OutboxOp::create, OutboxOp::update, OutboxOp::delete_})
        if (outboxOpName(op) == name) return op;
    throw JsonReadError(QStringLiteral("op"), QStringLiteral("unknown operation \"%1\"").arg(name));
}

OutboxStatus outboxStatusFromName(const QString &name) {
    // As with operations, a status left out of this list would be written without complaint and
    // then fail to read.
    for (OutboxStatus s : {OutboxStatus::pending, OutboxStatus::inflight, OutboxStatus::succeeded, OutboxStatus::failed,
                           OutboxStatus::dead})
        if (outboxStatusName(s) == name) return s;
    throw JsonReadError(QStringLiteral("status"), QStringLiteral("unknown status \"%1\"").arg(name));
}

OutboxEvent OutboxEvent::fromJson(const QJsonObject &json) {
    using namespace offlinejson;
    // The first member that fails ends the read with an exception, so a half-filled event is never
    // returned. Members the struct has no field for are dropped, and are gone from the record once
    // the event is written again.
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
    // The one number with a fallback: a record without a count starts at 0 retries. The timestamps
    // have none, because claims filter and sort by them.
    e.retryCount = int(integerOrNull(json, QStringLiteral("retryCount")).value_or(0));
    e.nextRetryAt = requiredInteger(json, QStringLiteral("nextRetryAt"));
    e.idempotencyKey = json::requiredText(json, QStringLiteral("idempotencyKey"));
    e.baseServerUpdatedAt = integerOrNull(json, QStringLiteral("baseServerUpdatedAt"));
    e.lastErrorCode = json::textOrNull(json, QStringLiteral("lastErrorCode"));
    e.lastErrorMessage = json::textOrNull(json, QStringLiteral("lastErrorMessage"));
    // Comes from the whole record rather than a nested object, since the failure's three members
    // lie beside the others.
    e.lastFailure = failureOf(json);
    return e;
}

QByteArray OutboxEvent::toJsonBytes() const {
    using offlinejson::orNull;
    // Written member by member because a QJsonObject sorts its keys and would lose this order.
    // OutboxStore keeps the same order in a list of its own for unreadable records, so a new
    // member belongs in both.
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
        .member(u"lastErrorKind", orNull(kindName(lastFailure.kind)))
        .member(u"lastErrorStatus", orNull(lastFailure.status))
        .member(u"lastErrorWords", orNull(lastFailure.words))
        .endObject();
    return w.take();
}

// Parses the written bytes again, so both forms hold the same members. The fixed order does not
// survive in the object, so what goes to disk should come from toJsonBytes.
QJsonObject OutboxEvent::toJson() const { return QJsonDocument::fromJson(toJsonBytes()).object(); }

OutboxEvent OutboxEvent::copyWithStatus(OutboxStatus newStatus, qint64 newUpdatedAt, std::optional<int> newRetryCount,
                                        std::optional<qint64> newNextRetryAt, std::optional<QString> newLastErrorCode,
                                        std::optional<QString> newLastErrorMessage,
                                        std::optional<OutboxFailure> newLastFailure) const {
    // An argument left out means "keep the old value", not "clear it". An event that fails twice
    // and then succeeds still carries its retry count of 2 and its last error.
    OutboxEvent e = *this;
    e.status = newStatus;
    e.updatedAt = newUpdatedAt;
    if (newRetryCount) e.retryCount = *newRetryCount;
    if (newNextRetryAt) e.nextRetryAt = *newNextRetryAt;
    if (newLastErrorCode) e.lastErrorCode = newLastErrorCode;
    if (newLastErrorMessage) e.lastErrorMessage = newLastErrorMessage;
    if (newLastFailure) e.lastFailure = std::move(*newLastFailure);
    return e;
}

std::exception_ptr OutboxEvent::lastFailureError() const {
    // The code or message alone is enough to count as a failure, since records from before the
    // kind was kept have nothing else.
    if (!lastFailure.kind && !lastErrorCode && !lastErrorMessage) return nullptr;
    // The message is preferred as the detail, and the code stands in when there is none.
    const QString detail = lastErrorMessage.value_or(lastErrorCode.value_or(QString()));
    // The message is searched for a status only when neither kind nor status was stored. A stored
    // timeout without a status therefore keeps none, even if its message happens to contain
    // "status 422".
    ServerException error(detail,
                          lastFailure.kind || lastFailure.status ? lastFailure.status : statusInOldMessage(detail));
    if (lastFailure.kind) {
        error.describe(*lastFailure.kind, lastFailure.words);
    } else {
        error.describe(kindOfOldCode(lastErrorCode.value_or(QString())));
    }
    return std::make_exception_ptr(error);
}

} // namespace qev
