/*
 * Looks up products at the back office on demand, by text, barcode or id, and resolves a scanned
 * code to one product. The public lookups trim their input and go through lookUp, which adds
 * account and store, posts the request and reads the rows into products. resolvePosProductForScan
 * chains them: barcode first, text if that finds nothing, then the full detail when the row found
 * is not enough.
 */
#include "features/pos/presentation/providers/pos_product_search.h"

#include "core/account/account_providers.h"
#include "core/account/pos_store_scope.h"
#include "core/account/session_manager.h"
#include "core/constants/api_constants_provider.h"
#include "core/network/api_client_registry.h"
#include "core/network/havero_api.h"
#include "core/network/network_providers.h"
#include "core/network/remote_failure.h"
#include "core/network/transport_failure_mapping.h"
#include "features/pos/presentation/providers/pos_product_rows.h"

#include <QPointer>

namespace qev {

namespace {

// Used by the text search and the detail lookup; the barcode lookup sends no such filter.
QJsonObject shownFilter() {
    return QJsonObject{{QStringLiteral("disp_status"), QJsonObject{{QStringLiteral("equal"), QStringLiteral("1")}}}};
}

// The products of one lookup for the current session's store, with their pictures on the back
// office's host: none when there is no store. Every failure reaches the caller described (its kind
// and the back office's words): a refused or unreadable reply, or a row that does not read, is
// never taken for "nothing found".
QCoro::Task<std::optional<QList<PosProduct>>> lookUp(ProviderContainer &container, QString path, QJsonObject params) {
    try {
        const PosStoreScope scope = PosStoreScope::of(container.read(sessionManagerProvider)->currentSession());
        if (!scope.canLoad()) co_return std::nullopt;
        const QString baseUrl = container.read(apiConstantsProvider)->getBaseUrl(scope.env);
        const std::shared_ptr<HaveroApi> client =
            container.read(apiClientRegistryProvider)->clientFor(scope.accountKey);
        const QJsonObject body{{QStringLiteral("params"), params},
                               {QStringLiteral("accountId"), scope.accountIdValue()},
                               {QStringLiteral("locationId"), scope.locationIdValue()}};
        // Everything needed from the container has been read by now. After the wait the code uses
        // its own locals, so the container may go while the request is out.
        const ApiResponse response = co_await client->post(path, body);
        QList<PosProduct> products;
        for (const QJsonObject &row :
             posproductrows::searchForPosRows(response.data, QStringLiteral("Lookup ") + path)) {
            PosProduct product = posproductrows::productFromApiRow(row, baseUrl);
            // A row without a product id is left out, while a row that cannot be read throws and
            // fails the whole lookup.
            if (!product.productId.isEmpty()) products.append(std::move(product));
        }
        co_return products;
    } catch (...) {
        // The try also covers reading the session and the rows, so those failures take the same
        // form as a failed request. There is no value to return past this point, so this call has
        // to throw.
        rethrowRemoteFailure(std::current_exception(), TransportFailureMapping{},
                             QStringLiteral("Product lookup failed: "));
    }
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

} // namespace

QCoro::Task<QList<PosProduct>> searchPosProductsByText(ProviderContainer &container, QString text) {
    const QString query = text.trimmed();
    if (query.isEmpty()) co_return QList<PosProduct>{};
    std::optional<QList<PosProduct>> products = co_await lookUp(
        container, QStringLiteral("/api/product/search-for-pos"), textSearchParams(query));
    // Having no store gives the same empty list as finding nothing; failures arrive as exceptions
    // instead.
    if (!products) co_return QList<PosProduct>{};
    // The request asks for name order already; sorting again gives the code-unit order that the
    // sale catalog uses too.
    posproductrows::sortByProductName(*products);
    co_return *products;
}

QCoro::Task<QList<PosProduct>> searchPosProductsByBarcode(ProviderContainer &container, QString code) {
    const QString barcode = code.trimmed();
    if (barcode.isEmpty()) co_return QList<PosProduct>{};
    // Built before the wait: g++ 12 cannot keep a braced list alive across co_await.
    const QJsonObject params{{QStringLiteral("barcode"), barcode}};
    std::optional<QList<PosProduct>> products = co_await lookUp(container,
                                                                QStringLiteral("/api/product/search-by-code"), params);
    co_return products.value_or(QList<PosProduct>{});
}

QCoro::Task<std::optional<PosProduct>> fetchPosProductDetailById(ProviderContainer &container, QString productId) {
    const QString id = productId.trimmed();
    if (id.isEmpty()) co_return std::nullopt;
    const std::optional<QList<PosProduct>> products = co_await lookUp(
        container, QStringLiteral("/api/product/search-for-pos"), detailParams(id));
    if (!products || products->isEmpty()) co_return std::nullopt;
    // The filter on product_id and the page size of 1 are relied on to make the first row the
    // product asked for.
    co_return products->first();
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
        // Of several barcode hits the first is used. More than one unit, or any unit barcode,
        // makes the row complete enough to return; a single unit without a barcode, or no units,
        // leads on to the detail lookup.
        if (first.units.size() > 1 || posproductrows::hasUnitBarcode(first)) co_return first;
        candidate = first;
    } else {
        const QList<PosProduct> byText = co_await searchPosProductsByText(container, wanted);
        if (!alive || byText.isEmpty()) co_return std::nullopt;
        // Points into byText, which ends with this block, so the match is copied before the block
        // is left.
        const PosProduct *match = nullptr;
        int matches = 0;
        for (const PosProduct &product : byText) {
            if (posproductrows::productMatchesScanCode(product, wanted)) {
                ++matches;
                match = &product;
            }
        }
        // Scanning "a1" when the results have codes "A1" and "A10" gives one match, "A1". With no
        // match, or with two or more, the first result by name is returned as it is, without
        // reading its detail.
        if (matches != 1) co_return byText.first();
        if (!match->units.isEmpty() && posproductrows::hasUnitBarcode(*match)) co_return *match;
        candidate = *match;
    }

    // The row found lacks what the till needs (its units' barcodes): read the product in full.
    if (!alive) co_return std::nullopt;
    // Both branches that get this far have set `candidate`, so it can be dereferenced. If the
    // detail comes back empty the row already found is returned, while a failed request throws.
    std::optional<PosProduct> detail = co_await fetchPosProductDetailById(container, candidate->productId);
    co_return detail ? detail : candidate;
}

} // namespace qev
