#pragma once

#include "core/network/api_request.h"
#include "core/sync/sync_api.h"

#include <QJsonValue>

#include <chrono>
#include <functional>
#include <memory>

namespace qev {

class ApiClientRegistry;
class ApiFailure;
class HaveroApi;

// The sync engine's road to the back office, over each account's REST client (base URL, token,
// time-outs, interceptors and API log). It keeps no account of its own: every call names it.
//
// An outbox event goes out with its idempotency key in the "Idempotency-Key" header, so a write
// sent again after a lost reply is recognised by the back office. A reply with a success status
// whose body says "success": false is a refusal, never a delivery; one whose body is not a JSON
// object (204 No Content aside) leaves the write's fate unknown, and so does a gateway's 502, 503
// or 504. The back office counts as reachable only when it answers "/api/auth/me" with a JSON
// object.
class HaveroSyncApi : public SyncApi {
public:
    using ClientSource = std::function<std::shared_ptr<HaveroApi>(const QString &accountId)>;

    static constexpr int pageSize = 500;
    // The most of a pull page's body that the API log keeps: whole pages of a first pull are
    // megabytes of every product and customer, and the log keeps who asked what, status and size.
    static constexpr qsizetype pullPageLogLimit = ApiRequest::bulkReadLogLimit;
    // A pending sales order of the sale screen; its deletion, queued after payment, goes to
    // DELETE /api/order/<id> with the account and store of its payload in the query. A 404, or a
    // refusal after which the order cannot be read, means it is gone already: that counts as
    // delivered.
    static inline const QString salesOrderEntity = QStringLiteral("sales_order");

    explicit HaveroSyncApi(std::shared_ptr<ApiClientRegistry> registry);
    explicit HaveroSyncApi(ClientSource clients);

    QCoro::Task<bool> isOnline(QString accountId) override;
    QCoro::Task<Reachability> checkReachable(QString accountId) override;
    QCoro::Task<PullPageResponse> pullUpdatedSince(QString accountId, QString entity, qint64 since, int page,
                                                   int limit) override;
    QCoro::Task<SyncApiResponse> sendOutbox(QString accountId, OutboxEvent event) override;

    // How long the reachability check waits (5 s).
    void setOnlineCheckLimit(std::chrono::milliseconds limit) { m_onlineCheckLimit = limit; }

    static QString entityToPath(const QString &entity);
    // The pull's query string: params[paging][pageSize], params[paging][pageNumber] and, when
    // `since` is above 0, params[filter][upd_dttm][greaterThan] with `since` in UTC.
    static QString pullQuery(qint64 since, int page);
    static QString extractErrorCode(const ApiFailure &failure);
    static QString extractErrorMessage(const ApiFailure &failure);
    // Reads a pull reply's decoded body into a page (the body of a reply with a success status)
    // through the one reader: a body that is not the back office's object, a refusal, or one
    // without its rows gives a failed page. Fails with JsonReadError for a count or flag of the
    // wrong kind.
    static PullPageResponse readPullPage(const QString &entity, const QJsonValue &body, int page);

private:
    std::shared_ptr<HaveroApi> getClient(const QString &accountId) const;
    QCoro::Task<SyncApiResponse> sendOnce(QString accountId, OutboxEvent event);
    QCoro::Task<SyncApiResponse> settleOrderDeletion(QString accountId, OutboxEvent event, SyncApiResponse refused);

    ClientSource m_clients;
    std::chrono::milliseconds m_onlineCheckLimit{5000};
};

} // namespace qev
