/*
 * Reduces a barcode to its index key; a code made up only of separators, such as "-_-", gives an
 * empty key.
 */
#include "core/offline/barcode_indexer.h"

namespace qev {

QString BarcodeIndexer::normalize(const QString &code) {
    if (code.isEmpty()) return {};
    const QString upper = code.trimmed().toUpper();
    QString out;
    out.reserve(upper.size());
    for (const QChar c : upper)
        if (c != QLatin1Char('-') && c != QLatin1Char('_') && !c.isSpace()) out += c;
    return out;
}

} // namespace qev
