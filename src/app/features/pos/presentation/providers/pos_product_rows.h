#pragma once

#include "features/pos/domain/models/pos_product.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qev {

// How the sale screen turns the back office's product rows into catalog products.
namespace posproductrows {

// The picture address of a product row moved onto the back office's host: the first non-blank of
// "image_url", "avatar", "image", "product_image", trimmed. "blob:" and "data:" addresses and
// every address under an empty base URL are kept as they are. Nothing when the row has no picture.
std::optional<QString> normalizeProductImageUrl(const QJsonObject &row, const QString &baseUrl);

// A product from one row, with its picture address normalized. Fails with JsonReadError on a
// malformed row.
PosProduct productFromApiRow(const QJsonObject &row, const QString &baseUrl);

// The rows of a "search-for-pos" reply: the object entries of "data" when it is a list, else of
// "data"."data"; none when the body is not an object.
QList<QJsonObject> searchForPosRows(const QJsonValue &body);

// True when the code (trimmed, lower-cased, not empty) equals the product code or the barcode of
// one of its units, compared the same way.
bool productMatchesScanCode(const PosProduct &product, const QString &code);

// True when one of the product's units has a barcode that is not blank.
bool hasUnitBarcode(const PosProduct &product);

// Sorts by product name in plain code-unit order (case-sensitive, not locale-aware).
void sortByProductName(QList<PosProduct> &products);

} // namespace posproductrows

} // namespace qev
