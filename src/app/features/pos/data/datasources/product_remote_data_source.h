#pragma once

#include "features/pos/data/models/catalog_picker_item.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class ApiClientRegistry;
class QJsonValue;

// The product side of the back office that the catalog screens use. Failures of the REST client
// follow the standard mapping with "Product not found" for a 404; any other failure that is not
// already an AppException becomes a ServerException carrying the operation's own prefix.
class ProductRemoteDataSource {
public:
    explicit ProductRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // The pickers of the catalog screens: first page only, rows in the order received.
    QCoro::Task<QList<CatalogPickerItem>> searchCatalogTaxCategories(QString accountKey, qint64 accountId,
                                                                     qint64 locationId);
    QCoro::Task<QList<CatalogPickerItem>> searchCatalogProductCategories(QString accountKey, qint64 accountId,
                                                                         qint64 locationId);
    QCoro::Task<QList<CatalogPickerItem>> searchCatalogProductUnits(QString accountKey, qint64 accountId,
                                                                    qint64 locationId);

private:
    using RowReader = std::function<QList<CatalogPickerItem>(const QJsonValue &data)>;
    QCoro::Task<QList<CatalogPickerItem>> catalogPost(QString accountKey, qint64 accountId, qint64 locationId,
                                                      QJsonObject params, RowReader rows, QString path);

    std::shared_ptr<ApiClientRegistry> m_registry;
};
