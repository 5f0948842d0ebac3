#pragma once

#include <QStringList>

namespace qev {

// Name prefixes under which a record is found by the first letters of its words.
class NameIndexer {
public:
    static constexpr int minPrefixLength = 2;
    static constexpr int maxPrefixLength = 6;

    // For each word of at least 2 characters, its prefixes of 2 up to 6 characters; each prefix
    // once, in the order first met (word by word, shortest first).
    static QStringList buildPrefixes(const QStringList &words);
};

} // namespace qev
