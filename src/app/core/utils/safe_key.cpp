#include "core/utils/safe_key.h"

#include <QCryptographicHash>

namespace qev {

QString safeKeyPart(const QString &raw) {
    if (raw.isEmpty()) return QStringLiteral("default");
    QString out;
    out.reserve(raw.size());
    for (const QChar c : raw) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
                        u == u'-';
        out += ok ? c : QLatin1Char('_');
    }
    return out;
}

QString uniqueSafeKeyPart(const QString &raw) {
    const QByteArray hash = QCryptographicHash::hash(raw.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
    // File systems refuse names over 255 bytes: a long key keeps its first characters, and the
    // hash of the whole key keeps it apart from others that start the same.
    return safeKeyPart(raw).left(maxReadableKeyLength) + QLatin1Char('_') + QString::fromLatin1(hash);
}

} // namespace qev
