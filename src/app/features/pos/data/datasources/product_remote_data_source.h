#pragma once

#include "features/pos/data/models/catalog_picker_item.h"
#include "features/pos/data/models/prepared_menu_image.h"
#include "features/pos/data/models/product_dto.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QJsonValue;

namespace qev {

class ApiClientRegistry;

// The back office's product catalog as the catalog screens see it: search, reads for editing,
// create, update, delete, the product's image, toppings and favourite menus, units created on
// the fly and the menu-photo analysis. Every operation takes first the account key that picks
// the account's REST client; nothing is cached.
//
// Failures, all described (a kind, and the back office's words when it gave any): a failure of the
// REST client becomes its AppException kind (404 always gives NotFoundException "Product not
// found"). Every reply is read through reply:: (core/network/reply_reader.h): a refusal (whatever
// rows it carries), a body that is not a JSON object or `data` that is not the list or record the
// read expects fails, never reads as an empty list; a write answered by a body that is not JSON
// (a web page, broken JSON) is not done. Anything else is a ServerException "<operation's
// prefix><failure's text>". A product id that cannot be one path segment fails with
// ValidationException "Invalid id" before any request. Ids are text and keep every digit.
class ProductRemoteDataSource {
public:
    explicit ProductRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // One page of at most 500 products sorted by name; a blank search text searches everything.
    // The rows are `data`, or the list under `data`.`data`; rows that cannot be read are left out.
    QCoro::Task<QList<ProductDto>> searchProductsCatalog(QString accountKey, qint64 accountId, qint64 locationId,
                                                         QString searchText);
    QCoro::Task<QStringList> getProductToppingIds(QString accountKey, qint64 locationId, QString productId);
    // Blank ids are left out; the others are sent as given.
    QCoro::Task<void> updateProductToppings(QString accountKey, qint64 accountId, qint64 locationId, QString productId,
                                            QStringList toppingIds);
    QCoro::Task<void> updateProductFavourites(QString accountKey, qint64 accountId, QStringList favouriteIds,
                                              qint64 locationId, QString productId);
    // Uploads the image as the multipart file field "image" ("product.jpg" without a file name).
    QCoro::Task<void> updateProductImage(QString accountKey, std::optional<QString> fileName, QByteArray bytes,
                                         QString productId);
    // The form's keys plus "location_id" and "account_id"; gives the new product's id when the
    // back office names it.
    QCoro::Task<std::optional<QString>> createProduct(QString accountKey, qint64 accountId, QJsonObject form,
                                                      qint64 locationId);
    QCoro::Task<void> updateProduct(QString accountKey, qint64 accountId, QJsonObject form, qint64 locationId,
                                    QString productId);
    QCoro::Task<void> deleteProduct(QString accountKey, qint64 locationId, QString productId);
    // Gives the new unit's id when the back office names one.
    QCoro::Task<std::optional<qint64>> createCatalogProductUnit(QString accountKey, qint64 accountId, qint64 locationId,
                                                                QString unitName);

    QCoro::Task<ProductDto> getProductById(QString accountKey, qint64 locationId, QString productId);
    // The product's unit-price rows as the back office sends them.
    QCoro::Task<QList<QJsonObject>> getProductUnitProducts(QString accountKey, qint64 locationId, QString productId);
    // Ids of the favourite menus that hold the product.
    QCoro::Task<QStringList> getProductFavouriteIds(QString accountKey, qint64 locationId, QString productId);

    // Strict forms of the three reads above, for a form that writes back what it showed: besides
    // what fails every read, a row that is no object (or, for the links, names no id) fails as an
    // unreadable record rather than giving fewer rows. Saving after a read that lost rows would
    // remove those links or units of the product.
    QCoro::Task<QStringList> getProductToppingIdsStrict(QString accountKey, qint64 locationId, QString productId);
    QCoro::Task<QStringList> getProductFavouriteIdsStrict(QString accountKey, qint64 locationId, QString productId);
    QCoro::Task<QList<QJsonObject>> getProductUnitProductsStrict(QString accountKey, qint64 locationId,
                                                                 QString productId);

    // Uploads the photos as one multipart form and gives the recognised items (the objects of the
    // `data` list) unchanged. `provider` names the analysis service; blank or none lets the back
    // office choose.
    QCoro::Task<QList<QJsonObject>> analyzeMenuImage(QString accountKey, qint64 accountId,
                                                     QList<PreparedMenuImage> images, qint64 locationId,
                                                     std::optional<QString> provider);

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

// Row rules applied before a catalog row is read as a ProductDto.
namespace productrows {
// A copy of the row whose empty "image_url" takes a non-empty "avatar" (trimmed).
QJsonObject normalizeProductImageField(const QJsonObject &row);
// A copy of a unit row whose nested "unit" object gives its "product_unit_id" and "unit_name";
// anything that is not an object is returned as it is.
QJsonValue flattenUnitRow(const QJsonValue &unitRow);
// A search row read as a ProductDto: image rule, then the unit rows of "product_unit_products"
// (else "productUnitProducts") under "units". Fails with JsonReadError on a damaged row.
ProductDto productDtoFromSearchRow(const QJsonObject &row);
} // namespace productrows

} // namespace qev
