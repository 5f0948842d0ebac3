#pragma once

#include "features/pos/domain/models/pos_product.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMultiHash>
#include <QSet>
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

// The rows of a "search-for-pos" (or "search-by-code") reply, read by reply::rows: the object
// entries of "data" when it is a list, else of "data"."data". A refusal, a body that is not a JSON
// object or a reply without rows fails, described (`detail` for the log), never reads as no rows.
QList<QJsonObject> searchForPosRows(const QJsonValue &body, const QString &detail);

// Texts that repeat from product to product in a catalog (category ids, unit names, topping
// groups and their options) held once: each product read is given the copies already held, and a
// topping list equal to one already seen becomes that list. Nothing a product shows changes.
class SharedProductTexts {
public:
    void share(PosProduct &product);

private:
    QString shared(const QString &text);

    QSet<QString> m_texts;
    QMultiHash<size_t, QList<PosTopping>> m_toppingLists;
};

// True when the code (trimmed, lower-cased, not empty) equals the product code or the barcode of
// one of its units, compared the same way.
bool productMatchesScanCode(const PosProduct &product, const QString &code);

// True when one of the product's units has a barcode that is not blank.
bool hasUnitBarcode(const PosProduct &product);

// Sorts by product name in plain code-unit order (case-sensitive, not locale-aware).
void sortByProductName(QList<PosProduct> &products);

} // namespace posproductrows

} // namespace qev
