#pragma once

#include "features/pos/domain/models/pos_product.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace qev {

class ProviderContainer;

// Product lookups the sale screen runs on demand for the account and store of the current session.
// Each gives the empty value without a session, account key or store, and for a blank input. Every
// failure reaches the caller described (kind and the back office's words): a lookup that failed is
// never "nothing found", whatever step of it failed.

// Up to 30 products whose name, code or barcode matches the text, sorted by name.
QCoro::Task<QList<PosProduct>> searchPosProductsByText(ProviderContainer &container, QString text);
// Products whose barcode or product code is the code, in the back office's order.
QCoro::Task<QList<PosProduct>> searchPosProductsByBarcode(ProviderContainer &container, QString code);
// One product with its units and toppings, by id.
QCoro::Task<std::optional<PosProduct>> fetchPosProductDetailById(ProviderContainer &container, QString productId);

// The product for a code scanned or typed in the product search: by barcode first, then by text
// (an exact code or barcode match among the results wins), completed with its detail when the
// row found lacks its units' barcodes. None when nothing matches.
QCoro::Task<std::optional<PosProduct>> resolvePosProductForScan(ProviderContainer &container, QString code);

} // namespace qev
