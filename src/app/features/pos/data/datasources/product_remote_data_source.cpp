#include "features/pos/data/datasources/product_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/exceptions/state_error.h"
#include "core/network/api_client_registry.h"
#include "core/network/havero_api.h"
#include "core/network/transport_failure_mapping.h"
#include "features/pos/data/datasources/catalog_search_rows.h"

#include <QJsonValue>

namespace {

TransportFailureMapping productFailureMapping() {
    TransportFailureMapping mapping;
    mapping.notFoundText = QStringLiteral("Product not found");
    mapping.fallbackText = QStringLiteral("Network error occurred");
    return mapping;
}

// Maps a failure of one product operation: the REST client's failures by the standard mapping,
// AppException kinds unchanged, anything else as a ServerException after `prefix`.
[[noreturn]] void rethrowProductFailure(std::exception_ptr error, const QString &prefix) {
    try {
        rethrowAsAppException(error, productFailureMapping());
    } catch (const AppException &) {
        throw;
    } catch (const StateError &e) {
        throw ServerException(prefix + e.message());
    } catch (const std::exception &e) {
        throw ServerException(prefix + QString::fromUtf8(e.what()));
    } catch (...) {
        throw ServerException(prefix + QStringLiteral("unknown error"));
    }
}

QJsonObject equalsOne(std::initializer_list<const char *> columns) {
    QJsonObject filter;
    for (const char *column : columns)
        filter.insert(QLatin1String(column), QJsonObject{{QStringLiteral("equal"), QStringLiteral("1")}});
    return filter;
}

QJsonObject firstPage(int size) {
    return QJsonObject{{QStringLiteral("pageNumber"), 1}, {QStringLiteral("pageSize"), size}};
}

QJsonObject catalogBody(const QJsonObject &params, qint64 accountId, qint64 locationId) {
    return QJsonObject{{QStringLiteral("params"), params},
                       {QStringLiteral("accountId"), accountId},
                       {QStringLiteral("locationId"), locationId}};
}

QJsonObject locationQuery(qint64 locationId) { return QJsonObject{{QStringLiteral("locationId"), locationId}}; }

// A body that is not an object, or "success" false, gives no rows; any other "success" lets the
// rows be read.
template<typename Rows>
QList<CatalogPickerItem> readCatalogEnvelope(const QJsonValue &body, const Rows &rows) {
    if (!body.isObject()) return {};
    const QJsonObject envelope = body.toObject();
    const QJsonValue success = envelope.value(QLatin1String("success"));
    if (success.isBool() && !success.toBool()) return {};
    return rows(envelope.value(QLatin1String("data")));
}

} // namespace

ProductRemoteDataSource::ProductRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

QCoro::Task<QList<CatalogPickerItem>> ProductRemoteDataSource::catalogPost(QString accountKey, qint64 accountId,
                                                                           qint64 locationId, QJsonObject params,
                                                                           RowReader rows, QString path) {
    std::exception_ptr error;
    std::optional<ApiResponse> response;
    try {
        const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
        response = co_await client->post(path, catalogBody(params, accountId, locationId), locationQuery(locationId));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) rethrowProductFailure(error, QStringLiteral("Catalog search failed: "));
    co_return readCatalogEnvelope(response->data, rows);
}

QCoro::Task<QList<CatalogPickerItem>> ProductRemoteDataSource::searchCatalogTaxCategories(QString accountKey,
                                                                                          qint64 accountId,
                                                                                          qint64 locationId) {
    const QJsonObject params{{QStringLiteral("filter"), equalsOne({"disp_status"})},
                             {QStringLiteral("paging"), firstPage(500)}};
    return catalogPost(std::move(accountKey), accountId, locationId, params,
                       [](const QJsonValue &data) {
                           return catalogrows::catalogRows(data, QStringLiteral("tax_category_id"),
                                                           QStringLiteral("category_name"));
                       },
                       QStringLiteral("/api/tax-category/search"));
}

QCoro::Task<QList<CatalogPickerItem>> ProductRemoteDataSource::searchCatalogProductCategories(QString accountKey,
                                                                                              qint64 accountId,
                                                                                              qint64 locationId) {
    const QJsonObject params{{QStringLiteral("filter"), equalsOne({"disp_status"})},
                             {QStringLiteral("paging"), firstPage(1000)},
                             {QStringLiteral("sort"), QJsonObject{{QStringLiteral("category_name"), QStringLiteral("asc")}}}};
    return catalogPost(std::move(accountKey), accountId, locationId, params,
                       [](const QJsonValue &data) {
                           return catalogrows::catalogRows(data, QStringLiteral("product_category_id"),
                                                           QStringLiteral("category_name"));
                       },
                       QStringLiteral("/api/catalog/product-category/search"));
}

QCoro::Task<QList<CatalogPickerItem>> ProductRemoteDataSource::searchCatalogProductUnits(QString accountKey,
                                                                                         qint64 accountId,
                                                                                         qint64 locationId) {
    const QJsonObject params{{QStringLiteral("filter"), equalsOne({"disp_status", "unit_type"})},
                             {QStringLiteral("paging"), firstPage(1000)},
                             {QStringLiteral("sort"), QJsonObject{{QStringLiteral("unit_name"), QStringLiteral("asc")}}}};
    return catalogPost(std::move(accountKey), accountId, locationId, params,
                       [](const QJsonValue &data) {
                           return catalogrows::catalogRows(data, QStringLiteral("product_unit_id"),
                                                           QStringLiteral("unit_name"));
                       },
                       QStringLiteral("/api/catalog/product-unit/search"));
}
