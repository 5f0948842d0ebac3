/*
 * Reduces text to lower-case ASCII words parted by single blanks, so that differently typed forms
 * of a phrase compare equal. Each character is lower-cased, mapped to its base letter through a
 * shared table, then either kept or turned into a separator. Splitting into words is a separate
 * step that relies on those plain blanks.
 */
#include "core/offline/text_normalizer.h"

#include <QHash>

namespace qev {

namespace {

// The 68 precomposed Vietnamese letters (lower case, plus the capital D with stroke) and their
// base letters.
const QHash<char16_t, char16_t> &baseLetters() {
    // Built on the first call and only read afterwards, so later calls share it without locking.
    static const QHash<char16_t, char16_t> table = [] {
        QHash<char16_t, char16_t> t;
        auto add = [&t](char16_t base, std::initializer_list<char16_t> letters) {
            for (char16_t l : letters) t.insert(l, base);
        };
        add(u'a', {0x00E0, 0x00E1, 0x1EA1, 0x1EA3, 0x00E3, 0x00E2, 0x1EA7, 0x1EA5, 0x1EAD, 0x1EA9, 0x1EAB, 0x0103,
                   0x1EB1, 0x1EAF, 0x1EB7, 0x1EB3, 0x1EB5});
        add(u'e', {0x00E8, 0x00E9, 0x1EB9, 0x1EBB, 0x1EBD, 0x00EA, 0x1EC1, 0x1EBF, 0x1EC7, 0x1EC3, 0x1EC5});
        add(u'i', {0x00EC, 0x00ED, 0x1ECB, 0x1EC9, 0x0129});
        add(u'o', {0x00F2, 0x00F3, 0x1ECD, 0x1ECF, 0x00F5, 0x00F4, 0x1ED3, 0x1ED1, 0x1ED9, 0x1ED5, 0x1ED7, 0x01A1,
                   0x1EDD, 0x1EDB, 0x1EE3, 0x1EDF, 0x1EE1});
        add(u'u', {0x00F9, 0x00FA, 0x1EE5, 0x1EE7, 0x0169, 0x01B0, 0x1EEB, 0x1EE9, 0x1EF1, 0x1EED, 0x1EEF});
        add(u'y', {0x1EF3, 0x00FD, 0x1EF5, 0x1EF7, 0x1EF9});
        add(u'd', {0x0111, 0x0110});
        return t;
    }();
    return table;
}

bool isKept(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

} // namespace

QString normalizeText(const QString &text) {
    if (text.isEmpty()) return {};
    const QString lower = text.toLower();
    const auto &table = baseLetters();
    QString out;
    out.reserve(lower.size());
    bool pendingBlank = false;
    for (const QChar ch : lower) {
        // Characters outside the table pass through unchanged, and isKept then decides: "ê"
        // becomes "e" and stays, while "ü" becomes a separator.
        char16_t c = table.value(ch.unicode(), ch.unicode());
        if (isKept(c)) {
            // The blank is written only once another kept character follows, which trims both ends
            // and joins runs: " Cà -- phê!" gives "ca phe".
            if (pendingBlank && !out.isEmpty()) out += QLatin1Char(' ');
            pendingBlank = false;
            out += QChar(c);
        } else {
            // White space and every other character both end up as separating blanks.
            pendingBlank = true;
        }
    }
    return out;
}

QStringList tokenize(const QString &text) {
    if (text.isEmpty()) return {};
    // Only the plain blank splits; a tab would stay inside a word unless normalizeText had
    // replaced it.
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace qev
