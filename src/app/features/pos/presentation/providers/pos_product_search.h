#pragma once

#include "features/pos/domain/models/pos_product.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace qev {

class ProviderContainer;

// Product lookups the sale screen runs on demand for the account and store of the current session.
// Each gives the empty value without a session, account key or store, for a blank input, and when
// the request fails on the way to the back office; other failures reach the caller.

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
