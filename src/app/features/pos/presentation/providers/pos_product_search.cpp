#include "features/pos/presentation/providers/pos_product_search.h"

#include "core/account/account_providers.h"
#include "core/account/pos_store_scope.h"
#include "core/account/session_manager.h"
#include "core/constants/api_constants_provider.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_failure.h"
#include "core/network/havero_api.h"
#include "core/network/network_providers.h"
#include "features/pos/presentation/providers/pos_product_rows.h"

#include <QPointer>

namespace qev {

namespace {

QJsonObject shownFilter() {
    return QJsonObject{{QStringLiteral("disp_status"), QJsonObject{{QStringLiteral("equal"), QStringLiteral("1")}}}};
}

// POSTs one product lookup for the current session's store; nothing when there is no store or
// the request fails on the way.
QCoro::Task<std::optional<ApiResponse>> postLookup(ProviderContainer &container, QString path, QJsonObject params,
                                                   QString *baseUrl) {
    const PosStoreScope scope = PosStoreScope::of(container.read(sessionManagerProvider)->currentSession());
    if (!scope.canLoad()) co_return std::nullopt;
    *baseUrl = container.read(apiConstantsProvider)->getBaseUrl(scope.env);
    const std::shared_ptr<HaveroApi> client = container.read(apiClientRegistryProvider)->clientFor(scope.accountKey);
    const QJsonObject body{{QStringLiteral("params"), params},
                           {QStringLiteral("accountId"), scope.accountIdValue()},
                           {QStringLiteral("locationId"), scope.locationIdValue()}};
    try {
        co_return co_await client->post(path, body);
    } catch (const ApiFailure &) {}
    co_return std::nullopt;
}

QJsonObject textSearchParams(const QString &query) {
    return QJsonObject{
        {QStringLiteral("searchText"), query},
        {QStringLiteral("filter"), shownFilter()},
        {QStringLiteral("sort"), QJsonObject{{QStringLiteral("product_name"), QStringLiteral("asc")}}},
        {QStringLiteral("paging"), QJsonObject{{QStringLiteral("pageNumber"), 1}, {QStringLiteral("pageSize"), 30}}},
    };
}

QJsonObject detailParams(const QString &id) {
    QJsonObject filter = shownFilter();
    filter.insert(QStringLiteral("product_id"), QJsonObject{{QStringLiteral("equal"), id}});
    return QJsonObject{
        {QStringLiteral("filter"), filter},
        {QStringLiteral("paging"), QJsonObject{{QStringLiteral("pageNumber"), 1}, {QStringLiteral("pageSize"), 1}}},
    };
}

bool dataIsList(const QJsonValue &body) {
    return body.isObject() && body.toObject().value(QLatin1String("data")).isArray();
}

QList<PosProduct> productsOf(const QList<QJsonObject> &rows, const QString &baseUrl) {
    QList<PosProduct> products;
    for (const QJsonObject &row : rows) {
        PosProduct product = posproductrows::productFromApiRow(row, baseUrl);
        if (!product.productId.isEmpty()) products.append(std::move(product));
    }
    return products;
}

} // namespace

QCoro::Task<QList<PosProduct>> searchPosProductsByText(ProviderContainer &container, QString text) {
    const QString query = text.trimmed();
    if (query.isEmpty()) co_return QList<PosProduct>{};
    QString baseUrl;
    const auto response = co_await postLookup(container, QStringLiteral("/api/product/search-for-pos"),
                                              textSearchParams(query), &baseUrl);
    if (!response || !dataIsList(response->data)) co_return QList<PosProduct>{};
    QList<PosProduct> products = productsOf(posproductrows::searchForPosRows(response->data), baseUrl);
    posproductrows::sortByProductName(products);
    co_return products;
}

QCoro::Task<QList<PosProduct>> searchPosProductsByBarcode(ProviderContainer &container, QString code) {
    const QString barcode = code.trimmed();
    if (barcode.isEmpty()) co_return QList<PosProduct>{};
    // Built before the wait: g++ 12 cannot keep a braced list alive across co_await.
    const QJsonObject params{{QStringLiteral("barcode"), barcode}};
    QString baseUrl;
    const auto response = co_await postLookup(container, QStringLiteral("/api/product/search-by-code"), params,
                                              &baseUrl);
    if (!response) co_return QList<PosProduct>{};
    co_return productsOf(posproductrows::searchForPosRows(response->data), baseUrl);
}

QCoro::Task<std::optional<PosProduct>> fetchPosProductDetailById(ProviderContainer &container, QString productId) {
    const QString id = productId.trimmed();
    if (id.isEmpty()) co_return std::nullopt;
    QString baseUrl;
    const auto response = co_await postLookup(container, QStringLiteral("/api/product/search-for-pos"),
                                              detailParams(id), &baseUrl);
    if (!response) co_return std::nullopt;
    const QList<PosProduct> products = productsOf(posproductrows::searchForPosRows(response->data), baseUrl);
    if (products.isEmpty()) co_return std::nullopt;
    co_return products.first();
}

QCoro::Task<std::optional<PosProduct>> resolvePosProductForScan(ProviderContainer &container, QString code) {
    const QString wanted = code.trimmed();
    if (wanted.isEmpty()) co_return std::nullopt;
    // The container goes with its window, which may close while a request waits: the next
    // request is only made while it is there.
    const QPointer<ProviderContainer> alive(&container);

    std::optional<PosProduct> candidate;
    const QList<PosProduct> byBarcode = co_await searchPosProductsByBarcode(container, wanted);
    if (!alive) co_return std::nullopt;
    if (!byBarcode.isEmpty()) {
        const PosProduct &first = byBarcode.first();
        if (first.units.size() > 1 || posproductrows::hasUnitBarcode(first)) co_return first;
        candidate = first;
    } else {
        const QList<PosProduct> byText = co_await searchPosProductsByText(container, wanted);
        if (!alive || byText.isEmpty()) co_return std::nullopt;
        const PosProduct *match = nullptr;
        int matches = 0;
        for (const PosProduct &product : byText) {
            if (posproductrows::productMatchesScanCode(product, wanted)) {
                ++matches;
                match = &product;
            }
        }
        if (matches != 1) co_return byText.first();
        if (!match->units.isEmpty() && posproductrows::hasUnitBarcode(*match)) co_return *match;
        candidate = *match;
    }

    // The row found lacks what the till needs (its units' barcodes): read the product in full.
    if (!alive) co_return std::nullopt;
    std::optional<PosProduct> detail = co_await fetchPosProductDetailById(container, candidate->productId);
    co_return detail ? detail : candidate;
}

} // namespace qev
