#pragma once

#include <QString>

namespace qev {

// The form under which a barcode is indexed: trimmed, upper case, without hyphens, underscores
// and white space, so "ab-12_c 3" and "AB12C3" meet.
class BarcodeIndexer {
public:
    static QString normalize(const QString &code);
};

} // namespace qev
