/*
 * JSON text is checked and single values are picked out of it without building a document for the
 * whole text. Checker is the strict half: a recursive descent over the grammar that answers only
 * yes or no. Skimmer is the quick half: it expects valid text, steps over values it does not need
 * and hands only the wanted one to Qt's parser when that value is not simple. In the lookups,
 * nullopt means the skim could not settle the answer, while Undefined means that the member is not
 * there.
 */
#include "core/offline/json_check.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>

namespace qev {

namespace {

// The methods share one position that only moves forward. After a false result it may stand
// anywhere and the depth may be too high, so a checker is used for one text and dropped.
class Checker {
public:
    explicit Checker(QByteArrayView text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    bool object() {
        skipSpace();
        if (!objectValue()) return false;
        skipSpace();
        // Anything but white space after the closing brace makes the text invalid, as in "{} x".
        return m_p == m_end;
    }

private:
    // Bounds the recursion of value(), objectValue() and arrayValue(). The top object counts as 1,
    // so 256 nested levels pass and the 257th is refused.
    static constexpr int kMaxDepth = 256;
    // Shorter numbers without an exponent are always within the range of a double.
    static constexpr int kLongestPlainNumber = 300;

    const char *m_p;
    const char *m_end;
    int m_depth = 0;

    void skipSpace() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')) ++m_p;
    }
    bool take(char c) {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    bool value() {
        if (m_p == m_end) return false;
        switch (*m_p) {
        case '{': return objectValue();
        case '[': return arrayValue();
        case '"': return string();
        case 't': return word("true");
        case 'f': return word("false");
        case 'n': return word("null");
        // Any other first byte goes to number(), which refuses it unless it is a digit or a minus
        // sign; this is also how the "]" after the comma in "[1,]" fails.
        default: return number();
        }
    }

    bool objectValue() {
        // The depth rises only once the brace is taken, and is lowered again on the successful way
        // out.
        if (!take('{') || ++m_depth > kMaxDepth) return false;
        skipSpace();
        if (!take('}')) {
            do {
                skipSpace();
                // The quote is tested here because string() steps over its first byte without
                // looking at it. It also refuses a trailing comma: in {"a":1,} the loop comes
                // round and finds "}".
                if (m_p == m_end || *m_p != '"' || !string()) return false;
                skipSpace();
                if (!take(':')) return false;
                skipSpace();
                if (!value()) return false;
                skipSpace();
            } while (take(','));
            if (!take('}')) return false;
        }
        --m_depth;
        return true;
    }

    bool arrayValue() {
        if (!take('[') || ++m_depth > kMaxDepth) return false;
        skipSpace();
        if (!take(']')) {
            do {
                skipSpace();
                if (!value()) return false;
                skipSpace();
            } while (take(','));
            if (!take(']')) return false;
        }
        --m_depth;
        return true;
    }

    // Matches just the letters of the word. In "truex" the "x" is left over, and the caller fails
    // on it because it expects a comma or a closing bracket.
    bool word(const char *w) {
        for (; *w; ++w, ++m_p)
            if (m_p == m_end || *m_p != *w) return false;
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    bool digits() {
        const char *start = m_p;
        while (m_p < m_end && isDigit(*m_p)) ++m_p;
        return m_p > start;
    }

    bool number() {
        const char *start = m_p;
        take('-');
        if (take('0')) {
            // JSON allows no leading zeros: "0" and "0.5" pass, "012" does not.
            if (m_p < m_end && isDigit(*m_p)) return false;
        } else if (!digits()) {
            return false;
        }
        if (take('.') && !digits()) return false;
        bool exponent = false;
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            // One sign at most: after a "+" a "-" is not tried, so "1e+-5" fails for want of
            // digits.
            if (!take('+')) take('-');
            if (!digits()) return false;
            exponent = true;
        }
        // The parser refuses a number beyond the range of a double (1e400, or 1e-400 which is not
        // zero but rounds to it). Only an exponent or some 300 digits can get there, so only those
        // pay for the conversion, which is the parser's own.
        if (!exponent && m_p - start < kLongestPlainNumber) return true;
        bool ok = false;
        (void)QByteArrayView(start, m_p - start).toDouble(&ok);
        return ok;
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool string() {
        ++m_p; // the opening quote
        while (m_p < m_end) {
            // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and
            // be refused below as control characters.
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                // A backslash as the last byte has nothing to escape, and reading on would pass
                // the end.
                if (++m_p == m_end) return false;
                // The letter is consumed here, so for "u" the loop below starts at the first of
                // the four hex digits.
                switch (*m_p++) {
                case '"':
                case '\\':
                case '/':
                case 'b':
                case 'f':
                case 'n':
                case 'r':
                case 't': break;
                case 'u':
                    for (int i = 0; i < 4; ++i, ++m_p)
                        if (m_p == m_end || hexValue(*m_p) < 0) return false;
                    break;
                default: return false;
                }
                continue;
            }
            if (c < 0x80) {
                ++m_p;
                continue;
            }
            if (!utf8Sequence()) return false;
        }
        return false;
    }

    // One multi-byte UTF-8 character: no overlong forms, no surrogates, nothing above U+10FFFF.
    bool utf8Sequence() {
        const unsigned char c = static_cast<unsigned char>(*m_p);
        int length;
        unsigned min;
        unsigned code;
        // The lead byte gives the length and the highest bits. 0x80 to 0xBF are continuation
        // bytes, and 0xC0 and 0xC1 could only begin overlong forms, so none of them is accepted as
        // a lead.
        if (c >= 0xC2 && c <= 0xDF) length = 2, min = 0x80, code = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) length = 3, min = 0x800, code = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) length = 4, min = 0x10000, code = c & 0x07;
        else return false;
        // Checked before the loop, which reads the following bytes without testing for the end.
        if (m_end - m_p < length) return false;
        for (int i = 1; i < length; ++i) {
            const unsigned char k = static_cast<unsigned char>(m_p[i]);
            if ((k & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts with 0x03, and (0x03 << 6) | 0x29
            // gives 0xE9, the letter é.
            code = (code << 6) | (k & 0x3F);
        }
        // Catches what the lead byte lets through: E0 80 80 gives 0, below 0x800; ED A0 80 gives
        // the surrogate 0xD800; F4 90 80 80 gives 0x110000.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        m_p += length;
        return true;
    }
};

} // namespace

bool isJsonObject(QByteArrayView text) { return Checker(text).object(); }

namespace {

// Walks text that is expected to be valid JSON, skipping values without reading them. Anything
// unexpected stops it (`failed`), never a read past the end.
class Skimmer {
public:
    explicit Skimmer(QByteArrayView text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    const char *m_p;
    const char *m_end;
    bool failed = false;

    void space() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')) ++m_p;
    }
    bool take(char c) {
        space();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    // A string at the current position (its quotes left out); `escaped` tells whether it holds
    // escapes.
    QByteArrayView string(bool &escaped) {
        escaped = false;
        if (m_p >= m_end || *m_p != '"') return fail();
        const char *start = ++m_p;
        while (m_p < m_end) {
            const char c = *m_p++;
            if (c == '"') return QByteArrayView(start, m_p - 1 - start);
            if (c == '\\') {
                escaped = true;
                // The escaped byte is skipped unread, so the quote in \" does not end the string.
                ++m_p;
            }
        }
        return fail();
    }
    void skipValue() {
        space();
        if (m_p >= m_end) {
            fail();
            return;
        }
        if (*m_p == '"') {
            bool escaped;
            string(escaped);
            return;
        }
        if (*m_p != '{' && *m_p != '[') {
            // A number or word runs up to the next delimiter and is not checked. It may even be
            // empty, as in {"a":}, without counting as a failure.
            while (m_p < m_end && *m_p != ',' && *m_p != '}' && *m_p != ']' && *m_p != ' ' && *m_p != '\t' &&
                   *m_p != '\n' && *m_p != '\r')
                ++m_p;
            return;
        }
        // Brackets are only counted, not matched by kind, and strings are skipped whole so that a
        // brace inside one does not count.
        int depth = 0;
        while (m_p < m_end) {
            const char c = *m_p;
            if (c == '"') {
                bool escaped;
                string(escaped);
                if (failed) return;
                continue;
            }
            ++m_p;
            if (c == '{' || c == '[') ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) return;
        }
        fail();
    }
    QByteArrayView fail() {
        failed = true;
        // Moving to the end makes the loops and take() stop by themselves, so a caller may look at
        // `failed` a little later.
        m_p = m_end;
        return {};
    }
};

// The value at `steps` from `from` on, the skimmer standing at the value of the member named by
// the step before (or at the top object when `from` is 0); see jsonValueAt.
std::optional<QJsonValue> valueDownFrom(Skimmer s, const QList<QByteArray> &steps, qsizetype from) {
    // Each round finds one member and moves to its value. For the steps "meta", "deleted" in
    // {"meta":{"deleted":true}}, the first round stops at the inner brace and the second at the
    // "t".
    for (qsizetype k = from; k < steps.size(); ++k) {
        const QByteArray &step = steps[k];
        if (!s.take('{')) {
            // A member on the way that is not an object; the top must be one.
            if (k == 0) return std::nullopt;
            return QJsonValue(QJsonValue::Undefined);
        }
        const char *found = nullptr;
        if (!s.take('}')) {
            do {
                s.space();
                bool escaped;
                const QByteArrayView name = s.string(escaped);
                // An escaped name might spell the wanted one in another way, and names are
                // compared here as raw bytes, so the skim gives up instead of missing it.
                if (s.failed || escaped || !s.take(':')) return std::nullopt;
                s.space();
                if (name == QByteArrayView(step)) {
                    if (found) return std::nullopt; // which one counts is the parser's call
                    found = s.m_p;
                }
                // The scan goes on after a match, since a second member of the same name further
                // on would make the answer doubtful.
                s.skipValue();
                if (s.failed) return std::nullopt;
            } while (s.take(','));
            if (!s.take('}')) return std::nullopt;
        }
        if (!found) return QJsonValue(QJsonValue::Undefined);
        // The skimmer stands behind the object by now and is set back to the value that was found.
        s.m_p = found;
    }
    const char *start = s.m_p;
    // There is a byte to read: skipValue() has passed this position before without failing, and it
    // fails at the end of the text.
    switch (*start) {
    case '"': {
        bool escaped;
        const QByteArrayView text = s.string(escaped);
        if (s.failed) return std::nullopt;
        // Without escapes the bytes between the quotes are the text itself; with them the string
        // goes to the parser below.
        if (!escaped) return QJsonValue(QString::fromUtf8(text));
        break;
    }
    // The first letter is enough, as the text is expected to be valid.
    case 't': return QJsonValue(true);
    case 'f': return QJsonValue(false);
    case 'n': return QJsonValue(QJsonValue::Null);
    default: s.skipValue(); break;
    }
    if (s.failed) return std::nullopt;
    QByteArray wrapped;
    wrapped.reserve(s.m_p - start + 2);
    // The value is wrapped as the one element of an array, so that a number or string can be
    // parsed as a document too.
    wrapped += '[';
    wrapped += QByteArrayView(start, s.m_p - start);
    wrapped += ']';
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped);
    // An empty value, as in {"a":}, is wrapped to "[]" and ends here, its array having no element.
    if (!doc.isArray() || doc.array().size() != 1) return std::nullopt;
    return doc.array().first();
}

} // namespace

std::optional<QJsonValue> jsonValueAt(QByteArrayView object, const QList<QByteArray> &steps) {
    // An empty path names no member, so the answer is Undefined and the text is not looked at.
    if (steps.isEmpty()) return QJsonValue(QJsonValue::Undefined);
    return valueDownFrom(Skimmer(object), steps, 0);
}

std::vector<std::optional<QJsonValue>> jsonValuesAt(QByteArrayView object, const std::vector<QList<QByteArray>> &paths) {
    // Every entry starts as nullopt and is filled only after the whole top object has been read,
    // so the early returns below leave all paths unsettled, even those whose member was already
    // found.
    std::vector<std::optional<QJsonValue>> values(paths.size());
    // The top object's members are read once for every path: where each path's first member
    // starts, and whether it is given twice.
    std::vector<const char *> found(paths.size(), nullptr);
    std::vector<char> twice(paths.size(), 0);
    Skimmer s(object);
    if (!s.take('{')) return values;
    if (!s.take('}')) {
        do {
            s.space();
            bool escaped;
            const QByteArrayView name = s.string(escaped);
            if (s.failed || escaped || !s.take(':')) return values;
            s.space();
            for (size_t i = 0; i < paths.size(); ++i) {
                // Paths may share their first member: "meta.deleted" and "meta.updated" would both
                // note the same position.
                if (paths[i].isEmpty() || name != QByteArrayView(paths[i].first())) continue;
                if (found[i]) twice[i] = 1;
                else found[i] = s.m_p;
            }
            s.skipValue();
            if (s.failed) return values;
        } while (s.take(','));
        if (!s.take('}')) return values;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        if (twice[i]) continue; // which one counts is the parser's call
        if (paths[i].isEmpty() || !found[i]) {
            values[i] = QJsonValue(QJsonValue::Undefined);
            continue;
        }
        // A fresh skimmer for each path starts at the noted value, keeping the end of the whole
        // text as its limit. The walk begins at step 1 because step 0 was matched above.
        Skimmer at(object);
        at.m_p = found[i];
        values[i] = valueDownFrom(at, paths[i], 1);
    }
    return values;
}

} // namespace qev
