#pragma once

#include "core/account/pos_store_scope.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_response.h"
#include "core/network/reply_reader.h"
#include "core/providers/provider_container.h"
#include "core/utils/pos_row_fields.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <algorithm>
#include <memory>

namespace qev {

// How an entry of the store's records loads, for the entries of the floor plan and of the sale
// screen: the store scope it watches (posStoreScopeProvider), the request with the account and
// store ids, the list read from the reply, and the retry at the scope's next sync() of a load
// that failed on the way or got something other than the list. Owns no state: every call works
// on the entry's Ref it is given.
namespace storerecords {

// A load that failed on the way to the back office is dropped at the scope's next sync(), so that
// it loads again then; until then the entry holds the failure (with the last good value, which
// the screens keep showing).
void retryLater(const std::shared_ptr<PosStoreScopeNotifier> &scope, const Ref &ref);

// The rows of a list reply, read through reply:: (reply_reader.h). A body that is not the back
// office's list (a refusal, a portal's page, a list missing) is a described failure, never an
// empty list.
template<typename R>
QList<R> readRows(const QJsonValue &body, const QString &path, R (*reader)(const QJsonObject &)) {
    const QJsonObject accepted = reply::accepted(body, reply::Data::list, QStringLiteral("Store records ") + path);
    QList<R> records;
    for (const QJsonObject &row : posrow::objectList(reply::rowsOf(accepted))) records.append(reader(row));
    return records;
}

template<typename R>
void sortByPosition(QList<R> &records) {
    std::stable_sort(records.begin(), records.end(), [](const R &a, const R &b) { return a.position < b.position; });
}

enum class Method { Get, Post };

// One request of a record entry: ids beside "params" in the body (POST) or in the query (GET).
// A failure of the REST client is tried again at the scope's next sync(); every failure passes
// described (back_office_failure.h).
QCoro::Task<ApiResponse> fetch(Ref &ref, const std::shared_ptr<PosStoreScopeNotifier> &scopeNotifier,
                               const PosStoreScope &scope, Method method, QString path, QJsonObject params = {});

template<typename R>
QCoro::Task<QList<R>> loadRecords(Ref &ref, Method method, QString path, QJsonObject params,
                                  R (*reader)(const QJsonObject &), bool byPosition) {
    const auto scopeNotifier = ref.watch(posStoreScopeProvider);
    const PosStoreScope scope = scopeNotifier->state();
    if (!scope.canLoad()) co_return QList<R>{};
    const ApiResponse response = co_await fetch(ref, scopeNotifier, scope, method, path, params);
    QList<R> records;
    try {
        records = readRows(response.data, path, reader);
    } catch (const AppException &) {
        // Not a list (a portal's page, a refusal): asked again like a request that failed.
        retryLater(scopeNotifier, ref);
        throw;
    }
    if constexpr (requires(R r) { r.position; }) {
        if (byPosition) sortByPosition(records);
    }
    co_return records;
}

// Only the rows the back office shows ("disp_status" 1).
QJsonObject shownFilter();

} // namespace storerecords

} // namespace qev
