#include "features/pos/presentation/providers/pos_providers.h"

#include "core/account/pos_store_scope.h"
#include "core/constants/api_constants_provider.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_failure.h"
#include "core/network/api_path.h"
#include "core/network/havero_api.h"
#include "core/network/network_providers.h"
#include "core/utils/json_readers.h"
#include "core/utils/pos_row_fields.h"
#include "features/floor_plan/presentation/providers/store_record_loading.h"
#include "features/pos/data/datasources/order_remote_data_source.h"
#include "features/pos/presentation/providers/payment_ledger.h"
#include "features/pos/presentation/providers/pending_orders_store.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/pos/presentation/providers/pos_product_rows.h"

#include <QHash>

#include <algorithm>
#include <exception>

namespace qev {

using namespace storerecords;

namespace {

constexpr int kCatalogPageSize = 1000;
constexpr int kCatalogMaxPages = 50;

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
            // A refused or unreadable page fails the catalog, described, with the back office's words.
            pageRows = posproductrows::searchForPosRows(response.data, QStringLiteral("Sale catalog page"));
        } catch (const ApiFailure &) {
            // Part of a catalog is worse than none: the rows of earlier pages are dropped.
            retryLater(scopeNotifier, ref);
            throw;
        } catch (const AppException &) {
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

} // namespace

const FutureProvider<QList<PosProduct>> posProductsProvider{"posProductsProvider",
                                                            [](Ref &ref) { return loadCatalog(ref); }};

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

} // namespace qev
