/*
 * Collects the leading pieces of words for lookup, with a set to drop repeats and a list to keep
 * the order.
 */
#include "core/offline/name_indexer.h"

#include <QSet>

#include <algorithm>

namespace qev {

QStringList NameIndexer::buildPrefixes(const QStringList &words) {
    QStringList prefixes;
    QSet<QString> seen;
    for (const QString &word : words) {
        // "ana" gives "an" and "ana"; a one-letter word gives nothing.
        const qsizetype longest = std::min<qsizetype>(word.size(), maxPrefixLength);
        for (qsizetype n = minPrefixLength; n <= longest; ++n) {
            const QString prefix = word.left(n);
            if (!seen.contains(prefix)) {
                seen.insert(prefix);
                prefixes.append(prefix);
            }
        }
    }
    return prefixes;
}

} // namespace qev
