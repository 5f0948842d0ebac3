#include "features/settings/presentation/utils/printer_address.h"

#include <QStringList>

namespace qev {

bool isValidIPv4(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return false;
    const QStringList parts = trimmed.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3) return false;
        // Digits only: a sign or blanks inside a part make no address.
        for (const QChar ch : part)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
        if (part.toInt() > 255) return false;
    }
    return true;
}

} // namespace qev
