#include "features/pos/presentation/providers/pos_providers.h"

#include "core/account/pos_store_scope.h"
#include "core/constants/api_constants_provider.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_failure.h"
#include "core/network/api_path.h"
#include "core/network/havero_api.h"
#include "core/network/network_providers.h"
#include "core/network/remote_failure.h"
#include "core/utils/json_readers.h"
#include "features/pos/data/datasources/order_remote_data_source.h"
#include "features/pos/domain/models/pos_row_fields.h"
#include "features/pos/presentation/providers/payment_ledger.h"
#include "features/pos/presentation/providers/pending_orders_store.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/pos/presentation/providers/pos_product_rows.h"

#include <QHash>

#include <algorithm>
#include <exception>

namespace qev {

namespace {

constexpr int kCatalogPageSize = 1000;
constexpr int kCatalogMaxPages = 50;

// A load that failed on the way to the back office is dropped at the scope's next sync(), so that
// it loads again then; until then the entry holds the failure (with the last good value, which
// the screens keep showing).
void retryLater(const std::shared_ptr<PosStoreScopeNotifier> &scope, const Ref &ref) {
    scope->noteFailedLoad([ref] {
        if (ref.isActive()) ref.invalidateSelf();
    });
}

// The rows of a list reply. A body that is not the back office's list (a refusal, a portal's
// page, a list missing) is a failure, never an empty list.
template<typename R>
QList<R> readRows(const QJsonValue &body, R (*reader)(const QJsonObject &)) {
    const QJsonObject object = body.toObject();
    const QJsonValue data = object.value(QLatin1String("data"));
    if (!body.isObject() || isRefusal(object) || !data.isArray())
        throw ServerException(bodyMessageOr(object, QStringLiteral("Không đọc được danh sách từ hệ thống.")));
    QList<R> records;
    for (const QJsonObject &row : posrow::objectList(data)) records.append(reader(row));
    return records;
}

template<typename R>
void sortByPosition(QList<R> &records) {
    std::stable_sort(records.begin(), records.end(), [](const R &a, const R &b) { return a.position < b.position; });
}

enum class Method { Get, Post };

// One request of a record entry: ids beside "params" in the body (POST) or in the query (GET).
// A failure of the REST client is tried again at the scope's next sync(); every failure passes.
QCoro::Task<ApiResponse> fetch(Ref &ref, const std::shared_ptr<PosStoreScopeNotifier> &scopeNotifier,
                               const PosStoreScope &scope, Method method, QString path, QJsonObject params = {}) {
    // Taken before the request is guarded: an account without a session is an error, not empty.
    const std::shared_ptr<HaveroApi> client = ref.read(apiClientRegistryProvider)->clientFor(scope.accountKey);
    const QJsonObject ids{{QStringLiteral("accountId"), scope.accountIdValue()},
                          {QStringLiteral("locationId"), scope.locationIdValue()}};
    try {
        if (method == Method::Get) co_return co_await client->get(path, ids);
        QJsonObject body = ids;
        body.insert(QStringLiteral("params"), params);
        co_return co_await client->post(path, body);
    } catch (const ApiFailure &) {
        retryLater(scopeNotifier, ref);
        throw;
    }
}

template<typename R>
QCoro::Task<QList<R>> loadRecords(Ref &ref, Method method, QString path, QJsonObject params,
                                  R (*reader)(const QJsonObject &), bool byPosition) {
    const auto scopeNotifier = ref.watch(posStoreScopeProvider);
    const PosStoreScope scope = scopeNotifier->state();
    if (!scope.canLoad()) co_return QList<R>{};
    const ApiResponse response = co_await fetch(ref, scopeNotifier, scope, method, path, params);
    QList<R> records;
    try {
        records = readRows(response.data, reader);
    } catch (const ServerException &) {
        // Not a list (a portal's page, a refusal): asked again like a request that failed.
        retryLater(scopeNotifier, ref);
        throw;
    }
    if constexpr (requires(R r) { r.position; }) {
        if (byPosition) sortByPosition(records);
    }
    co_return records;
}

QJsonObject shownFilter() {
    return QJsonObject{{QStringLiteral("disp_status"), QJsonObject{{QStringLiteral("equal"), QStringLiteral("1")}}}};
}

QCoro::Task<QList<PosProduct>> loadCatalog(Ref &ref) {
    const auto scopeNotifier = ref.watch(posStoreScopeProvider);
    const PosStoreScope scope = scopeNotifier->state();
    if (!scope.canLoad()) co_return QList<PosProduct>{};
    const QString baseUrl = ref.read(apiConstantsProvider)->getBaseUrl(scope.env);
    const std::shared_ptr<HaveroApi> client = ref.read(apiClientRegistryProvider)->clientFor(scope.accountKey);

    // Products by id; a later row of the same id replaces the earlier one in place. Each page is
    // read into products as it comes, so a large catalog's rows are never all held as JSON; texts
    // repeated from product to product are held once.
    QList<PosProduct> products;
    QHash<QString, qsizetype> indexById;
    // A row that could not be read fails the catalog unless a later row of its id replaces it.
    QHash<qsizetype, std::exception_ptr> unreadable;
    posproductrows::SharedProductTexts texts;
    for (int page = 1; page <= kCatalogMaxPages; ++page) {
        const QJsonObject params{
            {QStringLiteral("filter"), shownFilter()},
            {QStringLiteral("sort"), QJsonObject{{QStringLiteral("product_name"), QStringLiteral("asc")}}},
            {QStringLiteral("paging"),
             QJsonObject{{QStringLiteral("pageNumber"), page}, {QStringLiteral("pageSize"), kCatalogPageSize}}},
        };
        const QJsonObject body{{QStringLiteral("params"), params},
                               {QStringLiteral("accountId"), scope.accountIdText()},
                               {QStringLiteral("locationId"), scope.locationIdText()}};
        QList<QJsonObject> pageRows;
        try {
            // A page of the catalog is a bulk read: the API log keeps its start, not every product.
            RequestOptions options;
            options.logBodyLimit = ApiRequest::bulkReadLogLimit;
            const ApiResponse response = co_await client->post(QStringLiteral("/api/product/search-for-pos"), body, {},
                                                               options);
            if (!response.data.isObject() || isRefusal(response.data.toObject()))
                throw ApiFailure(ApiFailureType::BadResponse, response.request,
                                 QStringLiteral("Không đọc được danh sách sản phẩm từ hệ thống."), response);
            pageRows = posproductrows::searchForPosRows(response.data);
        } catch (const ApiFailure &) {
            // Part of a catalog is worse than none: the rows of earlier pages are dropped.
            retryLater(scopeNotifier, ref);
            throw;
        }
        const qsizetype pageSize = pageRows.size();
        if (pageSize == 0) break;
        for (QJsonObject &row : pageRows) {
            const QString id = posrow::text(row, "product_id");
            if (id.isEmpty()) continue;
            PosProduct product;
            std::exception_ptr failure;
            try {
                product = posproductrows::productFromApiRow(row, baseUrl);
                texts.share(product);
            } catch (const JsonReadError &) {
                failure = std::current_exception();
            }
            row = QJsonObject();
            qsizetype at = products.size();
            if (const auto it = indexById.constFind(id); it != indexById.constEnd()) {
                at = *it;
                products[at] = std::move(product);
            } else {
                indexById.insert(id, at);
                products.append(std::move(product));
            }
            if (failure) unreadable.insert(at, failure);
            else unreadable.remove(at);
        }
        pageRows = QList<QJsonObject>();
        if (pageSize < kCatalogPageSize) break;
    }
    if (!unreadable.isEmpty()) {
        // The first product of the catalog that could not be read.
        const auto first = std::min_element(unreadable.keyBegin(), unreadable.keyEnd());
        std::rethrow_exception(unreadable.value(*first));
    }
    products.squeeze();
    posproductrows::sortByProductName(products);
    co_return products;
}

QCoro::Task<QSet<QString>> loadPendingTables(Ref &ref) {
    const auto scopeNotifier = ref.watch(posStoreScopeProvider);
    const PosStoreScope scope = scopeNotifier->state();
    if (!scope.canLoad()) co_return QSet<QString>{};
    const std::shared_ptr<OrderRemoteDataSource> orders = ref.read(orderRemoteDataSourceProvider);
    PendingOrdersSearchResult result;
    try {
        result = co_await orders->searchPendingOrdersFull(scope.accountKey, *scope.locationId);
    } catch (const AppException &) {
        // Not an empty set: a table in use elsewhere must not look free because the search failed.
        retryLater(scopeNotifier, ref);
        throw;
    }
    ref.read(pendingOrdersStoreProvider)->set(result);
    // A paid order stays on the back office's list until its deletion gets through; its table is
    // free.
    const QSet<QString> paid = co_await paidOrderIds(ref.container(), scope.accountKey, *scope.locationId);
    QSet<QString> tableIds;
    for (const QJsonObject &row : result.rows) {
        if (paid.contains(posrow::text(row, "order_id"))) continue;
        // A walk-in order has no table: no id, or an empty one.
        const QString tableId = posrow::text(row, "table_id");
        if (!tableId.isEmpty()) tableIds.insert(tableId);
    }
    co_return tableIds;
}

QCoro::Task<QList<PosTableWithArea>> loadAllTablesFlat(Ref &ref) {
    const QList<PosArea> areas = co_await ref.watchFuture(posAreasProvider);
    QList<PosTableWithArea> flat;
    for (const PosArea &area : areas) {
        QList<PosTable> tables;
        try {
            tables = co_await ref.container().future(posTablesProvider(area.areaId));
        } catch (...) {
            // The table lists are not watched: built again with them at the next sync().
            retryLater(ref.read(posStoreScopeProvider), ref);
            throw;
        }
        for (const PosTable &table : tables) {
            flat.append(PosTableWithArea{table, area.areaId, area.areaName, area.position, table.position});
        }
    }
    std::stable_sort(flat.begin(), flat.end(), [](const PosTableWithArea &a, const PosTableWithArea &b) {
        if (a.areaPosition != b.areaPosition) return a.areaPosition < b.areaPosition;
        return a.tablePosition < b.tablePosition;
    });
    co_return flat;
}

} // namespace

const FutureProvider<QList<PosProduct>> posProductsProvider{"posProductsProvider",
                                                            [](Ref &ref) { return loadCatalog(ref); }};

const FutureProvider<QList<PosArea>> posAreasProvider{
    "posAreasProvider", [](Ref &ref) {
        const QJsonObject params{
            {QStringLiteral("filter"), shownFilter()},
            {QStringLiteral("sort"), QJsonObject{{QStringLiteral("position"), QStringLiteral("asc")}}}};
        return loadRecords<PosArea>(ref, Method::Post, QStringLiteral("/api/area/search"), params, &PosArea::fromJson,
                                    true);
    }};

const FutureProviderFamily<QList<PosTable>, QString> posTablesProvider{
    "posTablesProvider", [](Ref &ref, QString areaId) {
        return loadRecords<PosTable>(
            ref, Method::Get, QStringLiteral("/api/area/") + recordIdSegment(areaId) + QStringLiteral("/tables"), {},
            &PosTable::fromJson, true);
    }};

const FutureProvider<QList<PosFavourite>> posFavouritesProvider{
    "posFavouritesProvider", [](Ref &ref) {
        return loadRecords<PosFavourite>(ref, Method::Get, QStringLiteral("/api/favourite"), {},
                                         &PosFavourite::fromJson, true);
    }};

const FutureProviderFamily<QList<PosFavouriteItem>, QString> posFavouriteItemsProvider{
    "posFavouriteItemsProvider", [](Ref &ref, QString favouriteId) {
        return loadRecords<PosFavouriteItem>(ref, Method::Get,
                                             QStringLiteral("/api/favourite/") + recordIdSegment(favouriteId) +
                                                 QStringLiteral("/items"),
                                             {}, &PosFavouriteItem::fromJson, true);
    }};

const FutureProvider<QList<PosDiscount>> posDiscountsProvider{
    "posDiscountsProvider", [](Ref &ref) {
        return loadRecords<PosDiscount>(ref, Method::Get, QStringLiteral("/api/discount/active"), {},
                                        &PosDiscount::fromJson, false);
    }};

const FutureProviderFamily<QList<PosCustomer>, QString> posCustomersProvider{
    "posCustomersProvider",
    [](Ref &ref, QString keyword) {
        const QJsonObject params{{QStringLiteral("filter"), QJsonObject{{QStringLiteral("keyword"), keyword}}},
                                 {QStringLiteral("page"), 1},
                                 {QStringLiteral("page_size"), 20}};
        return loadRecords<PosCustomer>(ref, Method::Post, QStringLiteral("/api/customer/searchByNameAndPhone"), params,
                                        &PosCustomer::fromJson, false);
    },
    AutoDispose};

const FutureProvider<QSet<QString>> posPendingTablesProvider{"posPendingTablesProvider",
                                                             [](Ref &ref) { return loadPendingTables(ref); }};

const FutureProvider<QList<PosTableWithArea>> posAllTablesFlatProvider{"posAllTablesFlatProvider",
                                                                       [](Ref &ref) { return loadAllTablesFlat(ref); }};

} // namespace qev
