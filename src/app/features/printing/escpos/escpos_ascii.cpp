#include "features/printing/escpos/escpos_ascii.h"

#include <QHash>

namespace qev::escpos {

namespace {
// The 67 lower-case letters of Vietnamese beyond ASCII, by the base letter they fold to; the
// upper-case forms fold to the upper-case base.
const QHash<char32_t, char> &foldTable() {
    static const QHash<char32_t, char> table = [] {
        const std::pair<char, const char16_t *> groups[] = {
            {'a', u"áàảãạăắằẳẵặâấầẩẫậ"}, {'e', u"éèẻẽẹêếềểễệ"}, {'i', u"íìỉĩị"}, {'o', u"óòỏõọôốồổỗộơớờởỡợ"},
            {'u', u"úùủũụưứừửữự"},       {'y', u"ýỳỷỹỵ"},       {'d', u"đ"}};
        QHash<char32_t, char> out;
        for (const auto &[base, letters] : groups) {
            for (const QChar c : QString::fromUtf16(letters)) {
                out.insert(c.unicode(), base);
                out.insert(c.toUpper().unicode(), char(base - 'a' + 'A'));
            }
        }
        return out;
    }();
    return table;
}

bool isPrintableAscii(char32_t c) { return c >= 0x20 && c <= 0x7E; }

// Folds one code point; 0 when it has no printable ASCII form.
char fold(char32_t c) {
    if (isPrintableAscii(c)) return char(c);
    return foldTable().value(c, 0);
}
} // namespace

QString vn(const QString &text) {
    QString out;
    out.reserve(text.size());
    // By code point: a character outside the BMP is one "?", not two.
    for (const char32_t c : text.toUcs4()) {
        const char folded = fold(c);
        out += QLatin1Char(folded ? folded : '?');
    }
    return out;
}

QString toEscPosSafeText(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const char folded = fold(c);
        if (!folded) continue;
        if (folded == ' ' && (out.isEmpty() || out.back() == QLatin1Char(' '))) continue;
        out += QLatin1Char(folded);
    }
    if (out.endsWith(QLatin1Char(' '))) out.chop(1);
    return out;
}

} // namespace qev::escpos
