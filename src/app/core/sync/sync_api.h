#pragma once

#include "core/exceptions/app_exception.h"
#include "core/offline/outbox_event.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace qev {

// One page of a pull. A failed page has no items, `hasMore` false, an error text for the log and
// the failure itself (`fault`: an AppException described with its kind and the back office's
// words), which is what the shop is told.
struct PullPageResponse {
    QList<QJsonObject> items;
    bool hasMore = false;
    std::optional<QString> errorMessage;
    std::exception_ptr fault;
    bool success = false;

    static PullPageResponse failure(const QString &message, std::exception_ptr fault = nullptr) {
        PullPageResponse page;
        page.errorMessage = message;
        page.fault = fault ? std::move(fault) : describedFailure(message, FailureKind::unknown);
        return page;
    }
    // `message` (the log's text) as an AppException described as `kind`.
    static std::exception_ptr describedFailure(const QString &message, FailureKind kind) {
        AppException failure(message);
        failure.describe(kind);
        return std::make_exception_ptr(failure);
    }
};

// Whether the back office can be reached, and when not, why (described with its kind: no answer,
// no answer in time, a page that is not the back office's…).
struct Reachability {
    std::exception_ptr failure; // null when reachable
    bool reachable() const { return !failure; }
};

// The result of sending one outbox event. A delivered event has the status and the reply's body;
// a failed one has a code, a message and the reply's status when there was a reply. The code and
// the message are a developer's detail (a status line, a body's `error`, a transport kind): what
// a shop reads of a failed send is worded from `kind`, the status and `words` only.
struct SyncApiResponse {
    std::optional<int> statusCode;
    std::optional<QJsonObject> data;
    std::optional<QString> errorCode;
    std::optional<QString> errorMessage;
    bool success = false;
    // What happened to a failed send; none from a sender that did not say (then the status does).
    std::optional<FailureKind> kind;
    // The back office's own words: a reply's `message` that reads as words, nothing else.
    std::optional<QString> words;

    // The failed send as a record keeps it; without a kind from the sender, the status says it.
    OutboxFailure failure() const {
        FailureKind what = FailureKind::noConnection;
        if (kind) what = *kind;
        else if (statusCode)
            what = *statusCode >= 200 && *statusCode <= 299 ? FailureKind::refused : FailureKind::serverError;
        return OutboxFailure{what, statusCode, words};
    }
    // A reply came, but not one that tells whether the write was applied: a success status with
    // a body that is not a JSON object (a portal's login page, a proxy's page, a body cut short),
    // or a gateway's 502, 503 or 504. Such a write is never taken as done; sending it again under
    // its idempotency key settles it.
    bool outcomeUnknown = false;
};

// The sync engine's only road to the back office. Every call names the account it is made for,
// so a cycle of one account can never send through another account's client.
class SyncApi {
public:
    virtual ~SyncApi() = default;

    virtual QCoro::Task<bool> isOnline(QString accountId) = 0;
    // isOnline with the reason when not. Never fails.
    virtual QCoro::Task<Reachability> checkReachable(QString accountId) {
        const bool online = co_await isOnline(std::move(accountId));
        if (online) co_return Reachability{};
        co_return Reachability{
            PullPageResponse::describedFailure(QStringLiteral("Offline"), FailureKind::noConnection)};
    }
    // One page (numbered from 1) of the entity's records changed after `since` (UNIX seconds, 0:
    // from the beginning). Never fails: a failure gives a failed page.
    virtual QCoro::Task<PullPageResponse> pullUpdatedSince(QString accountId, QString entity, qint64 since, int page,
                                                           int limit) = 0;
    // Never fails: a failure gives a failed response.
    virtual QCoro::Task<SyncApiResponse> sendOutbox(QString accountId, OutboxEvent event) = 0;
};

} // namespace qev
