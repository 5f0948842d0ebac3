/*
 * Walks JSON text with one cursor and no document tree, checking the grammar as it goes. next()
 * looks at the first byte of a value, a read or skip method then consumes it, and step() handles
 * the commas and closing brackets between values. After a failed read the cursor may stand partway
 * through, so the caller has to give up on the text. On top of the reader, rowListSpan() finds the
 * byte range of a reply's row list, and withFirstRows() takes such a range to build a shortened
 * copy of the text.
 */
#include "core/utils/json_bytes.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace qev::json {

namespace {

// Nesting beyond this is left to QJsonDocument.
constexpr int kDeepest = 64;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes after the first in a UTF-8 sequence have the form 10xxxxxx.
bool isContinuation(uchar c) { return (c & 0xC0) == 0x80; }

// The -1 for a character that is no hex digit is what makes scanString() refuse an escape;
// readString() runs only on escapes that passed.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length of the UTF-8 sequence at `p` (of at most `left` bytes) when it is a well-formed
// character other than a noncharacter, else 0.
qsizetype utf8Length(const uchar *p, qsizetype left) {
    // The first byte fixes the length. C0 and C1 could only begin overlong two-byte forms, and F5
    // upward only code points beyond U+10FFFF, so none of them is accepted.
    const uchar b = p[0];
    qsizetype length = 0;
    char32_t c = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text must be caught before its later bytes are read.
    if (left < length) return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if (!isContinuation(p[i])) return 0;
        // Each further byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC, the euro
        // sign.
        c = (c << 6) | (p[i] & 0x3F);
    }
    // A character must use its shortest form, so E0 80 80 is refused. Two-byte sequences need no
    // such test, as their first byte starts at C2.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    // Byte order marks too: a text that begins with one may be read without it.
    const bool nonCharacter = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE || c == 0xFEFF;
    if (overlong || surrogate || nonCharacter || c > 0x10FFFF) return 0;
    return length;
}

} // namespace

void ByteReader::skipBlanks() {
    while (m_at < m_text.size() && isBlank(m_text[m_at])) ++m_at;
}

// Moves past blanks only, and judges by one byte: "t" is reported as a literal although
// readLiteral() may still refuse the word.
ByteReader::Kind ByteReader::next() {
    skipBlanks();
    if (m_at >= m_text.size()) return Kind::none;
    const char c = m_text[m_at];
    if (c == '"') return Kind::string;
    if (c == '-' || isDigit(c)) return Kind::number;
    if (c == 't' || c == 'f' || c == 'n') return Kind::literal;
    if (c == '{') return Kind::object;
    if (c == '[') return Kind::array;
    return Kind::none;
}

bool ByteReader::open(char bracket) {
    skipBlanks();
    if (m_at >= m_text.size() || m_text[m_at] != bracket) return false;
    ++m_at;
    return true;
}

// The caller keeps one `first` flag per object or array and sets it to true before the first call.
// It tells whether a comma is due: in [1,2] the first call gives item without one, the second
// consumes the comma, the third gives end. The closing bracket is tested before the flag, so an
// empty container ends at once.
ByteReader::Step ByteReader::step(bool objectLevel, bool &first) {
    skipBlanks();
    if (m_at >= m_text.size()) return Step::bad;
    const char close = objectLevel ? '}' : ']';
    if (m_text[m_at] == close) {
        ++m_at;
        return Step::end;
    }
    if (first) {
        first = false;
        return Step::item;
    }
    // After the first item only a comma may follow, so [1 2] is bad.
    if (m_text[m_at] != ',') return Step::bad;
    ++m_at;
    skipBlanks();
    // No comma before the closing bracket.
    if (m_at >= m_text.size() || m_text[m_at] == close) return Step::bad;
    return Step::item;
}

// Needs the cursor on the opening quote and leaves it there; `end` is set just past the closing
// quote for the caller to move to. `plain` becomes false at the first backslash, which tells the
// caller whether the bytes can be used as they are.
bool ByteReader::scanString(qsizetype *end, bool *plain) {
    const auto *bytes = reinterpret_cast<const uchar *>(m_text.data());
    const qsizetype size = m_text.size();
    qsizetype i = m_at + 1;
    *plain = true;
    while (i < size) {
        const uchar c = bytes[i];
        if (c == '"') {
            *end = i + 1;
            return true;
        }
        // JSON allows control characters in a string only as escapes.
        if (c < 0x20) return false;
        if (c < 0x80) {
            if (c != '\\') {
                ++i;
                continue;
            }
            *plain = false;
            if (i + 1 >= size) return false;
            const char e = char(bytes[i + 1]);
            if (e == 'u') {
                if (i + 5 >= size) return false;
                int code = 0;
                for (int k = 2; k < 6; ++k) {
                    const int h = hexValue(char(bytes[i + k]));
                    if (h < 0) return false;
                    code = code * 16 + h;
                }
                // Surrogates, NUL and noncharacters are left to QJsonDocument.
                if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || (code >= 0xFDD0 && code <= 0xFDEF) ||
                    code >= 0xFFFE)
                    return false;
                i += 6;
            } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
                i += 2;
            } else {
                return false;
            }
            continue;
        }
        // Checking whole sequences here lets the callers convert or hand out the bytes without
        // looking for encoding errors again.
        const qsizetype length = utf8Length(bytes + i, size - i);
        if (length == 0) return false;
        i += length;
    }
    return false;
}

// The key is a view into the reader's text, so it stays valid only as long as those bytes do.
bool ByteReader::readKey(QByteArrayView *key) {
    if (!readPlainString(key)) return false;
    skipBlanks();
    if (m_at >= m_text.size() || m_text[m_at] != ':') return false;
    ++m_at;
    return true;
}

// Without escapes the bytes between the quotes are the value, so no copy is made. For "ab" at
// position 0 the scan ends at 4, and the slice starts at 1 with length 4 - 0 - 2 = 2.
bool ByteReader::readPlainString(QByteArrayView *bytes) {
    if (next() != Kind::string) return false;
    qsizetype end = 0;
    bool plain = true;
    if (!scanString(&end, &plain) || !plain) return false;
    *bytes = m_text.sliced(m_at + 1, end - m_at - 2);
    m_at = end;
    return true;
}

// Works in two passes: scanString() checks every escape and finds the end, then the text is
// decoded. The second pass can therefore index past a backslash without bounds checks.
bool ByteReader::readString(QString *out) {
    if (next() != Kind::string) return false;
    qsizetype end = 0;
    bool plain = true;
    if (!scanString(&end, &plain)) return false;
    const QByteArrayView inner = m_text.sliced(m_at + 1, end - m_at - 2);
    m_at = end;
    if (plain) {
        *out = QString::fromUtf8(inner);
        return true;
    }
    QString text;
    // The byte count is enough room, as no escape or UTF-8 sequence yields more UTF-16 units than
    // it has bytes.
    text.reserve(inner.size());
    // Start of the stretch not yet copied. Text between escapes is converted in one piece: for
    // a\nb, "a" is added at the backslash, then the newline, and "b" after the loop.
    qsizetype run = 0;
    for (qsizetype i = 0; i < inner.size();) {
        if (inner[i] != '\\') {
            ++i;
            continue;
        }
        text += QString::fromUtf8(inner.sliced(run, i - run));
        const char e = inner[i + 1];
        if (e == 'u') {
            int code = 0;
            for (int k = 2; k < 6; ++k) code = code * 16 + hexValue(inner[i + k]);
            // One UTF-16 unit is a whole character here, because the scan refuses escaped
            // surrogates.
            text += QChar(char16_t(code));
            i += 6;
        } else {
            switch (e) {
            case 'b': text += QLatin1Char('\b'); break;
            case 'f': text += QLatin1Char('\f'); break;
            case 'n': text += QLatin1Char('\n'); break;
            case 'r': text += QLatin1Char('\r'); break;
            case 't': text += QLatin1Char('\t'); break;
            default: text += QLatin1Char(e); break; // " \ /
            }
            i += 2;
        }
        run = i;
    }
    text += QString::fromUtf8(inner.sliced(run));
    *out = std::move(text);
    return true;
}

bool ByteReader::readNumber(QJsonValue *out) {
    Number number;
    if (!readNumber(&number)) return false;
    *out = number.whole ? QJsonValue(number.integer) : QJsonValue(number.real);
    return true;
}

// The grammar is checked by hand first, since from_chars also takes forms JSON does not, such as
// 01 or inf. The cursor moves past the number only on success.
bool ByteReader::readNumber(Number *out) {
    if (next() != Kind::number) return false;
    const qsizetype start = m_at;
    const qsizetype size = m_text.size();
    qsizetype i = m_at;
    if (m_text[i] == '-') ++i;
    if (i >= size || !isDigit(m_text[i])) return false;
    if (m_text[i] == '0') {
        ++i;
        if (i < size && isDigit(m_text[i])) return false; // a leading zero
    } else {
        while (i < size && isDigit(m_text[i])) ++i;
    }
    // Decided by spelling, not by value: 1.0 and 1e3 are read as doubles.
    bool whole = true;
    if (i < size && m_text[i] == '.') {
        whole = false;
        ++i;
        if (i >= size || !isDigit(m_text[i])) return false;
        while (i < size && isDigit(m_text[i])) ++i;
    }
    if (i < size && (m_text[i] == 'e' || m_text[i] == 'E')) {
        whole = false;
        ++i;
        if (i < size && (m_text[i] == '+' || m_text[i] == '-')) ++i;
        if (i >= size || !isDigit(m_text[i])) return false;
        while (i < size && isDigit(m_text[i])) ++i;
    }
    const char *first = m_text.data() + start;
    const char *last = m_text.data() + i;
    if (whole) {
        qint64 n = 0;
        const auto [end, error] = std::from_chars(first, last, n);
        // Whole numbers beyond a double's exact range are left to QJsonDocument.
        constexpr qint64 exact = qint64(1) << 53;
        // Both limits are refused themselves, so 9007199254740991 is the largest whole number
        // taken.
        if (error == std::errc() && end == last && (n >= exact || n <= -exact)) return false;
        if (error == std::errc() && end == last) {
            *out = Number{true, n, 0};
            m_at = i;
            return true;
        }
        return false; // beyond 64 bits too
    }
    double d = 0;
    const auto [end, error] = std::from_chars(first, last, d);
    // A number too large for a double, such as 1e999, ends here.
    if (error != std::errc() || end != last || !std::isfinite(d)) return false;
    *out = Number{false, 0, d};
    m_at = i;
    return true;
}

// Only the word itself is compared. In truex the cursor stops before the x, which the next step()
// or atEnd() then refuses.
bool ByteReader::readLiteral(QJsonValue *out) {
    if (next() != Kind::literal) return false;
    const QByteArrayView rest = m_text.sliced(m_at);
    if (rest.startsWith("true")) {
        *out = QJsonValue(true);
        m_at += 4;
    } else if (rest.startsWith("false")) {
        *out = QJsonValue(false);
        m_at += 5;
    } else if (rest.startsWith("null")) {
        *out = QJsonValue(QJsonValue::Null);
        m_at += 4;
    } else {
        return false;
    }
    return true;
}

// Recurses once per nesting level, so the limit also bounds the stack used on hostile or broken
// input. The outermost value has depth 0; one at depth 64 is still read, one at 65 is not.
bool ByteReader::skipValueAt(int depth) {
    if (depth > kDeepest) return false;
    switch (next()) {
    case Kind::string: {
        qsizetype end = 0;
        bool plain = true;
        if (!scanString(&end, &plain)) return false;
        m_at = end;
        return true;
    }
    case Kind::number: {
        Number ignored;
        return readNumber(&ignored);
    }
    case Kind::literal: {
        QJsonValue ignored;
        return readLiteral(&ignored);
    }
    case Kind::object: {
        // The result needs no check, as next() has just seen the bracket.
        beginObject();
        bool first = true;
        for (;;) {
            const Step s = step(true, first);
            if (s == Step::end) return true;
            QByteArrayView key;
            if (s == Step::bad || !readKey(&key) || !skipValueAt(depth + 1)) return false;
        }
    }
    case Kind::array: {
        beginArray();
        bool first = true;
        for (;;) {
            const Step s = step(false, first);
            if (s == Step::end) return true;
            if (s == Step::bad || !skipValueAt(depth + 1)) return false;
        }
    }
    case Kind::none: return false;
    }
    return false;
}

// Blanks are skipped before the start is noted, so the span begins at the value itself. On failure
// `span` is left untouched.
bool ByteReader::skipValue(QByteArrayView *span) {
    skipBlanks();
    const qsizetype start = m_at;
    if (!skipValueAt(0)) return false;
    if (span) *span = m_text.sliced(start, m_at - start);
    return true;
}

bool ByteReader::atEnd() {
    skipBlanks();
    return m_at >= m_text.size();
}

namespace {

// The end of the array or object whose opening bracket is at `at`, found by its brackets alone
// (strings passed over): its content is not checked.
std::optional<qsizetype> bracketEnd(QByteArrayView text, qsizetype at) {
    const char *p = text.data();
    const qsizetype size = text.size();
    // The opening bracket at `at` raises this to 1, and the bracket that brings it back to 0 is
    // the end. Square and curly brackets are counted alike.
    qsizetype depth = 0;
    for (qsizetype i = at; i < size; ++i) {
        switch (p[i]) {
        case '"':
            // Stops on the closing quote, which the outer loop then steps over. A backslash skips
            // the character after it, so an escaped quote does not end the string and brackets
            // inside it are not counted.
            for (++i; i < size && p[i] != '"'; ++i)
                if (p[i] == '\\') ++i;
            break;
        case '[':
        case '{': ++depth; break;
        case ']':
        case '}':
            if (--depth == 0) return i + 1;
            break;
        default: break;
        }
    }
    return std::nullopt;
}

// In the object at the reader's cursor, the span of the array at "data" (or, when `nested`, at
// "data" of an object at "data"); the reader ends past the object.
std::optional<std::pair<qsizetype, qsizetype>> dataArray(ByteReader &reader, QByteArrayView text, bool nested) {
    if (!reader.beginObject()) return std::nullopt;
    std::optional<std::pair<qsizetype, qsizetype>> found;
    bool seen = false;
    bool first = true;
    for (;;) {
        const ByteReader::Step s = reader.step(true, first);
        if (s == ByteReader::Step::end) break;
        QByteArrayView key;
        if (s == ByteReader::Step::bad || !reader.readKey(&key)) return std::nullopt;
        // Members beside the list are read in full, so a mistake in one of them makes the whole
        // search fail.
        if (key != "data") {
            if (!reader.skipValue()) return std::nullopt;
            continue;
        }
        if (seen) return std::nullopt; // which one counts is for QJsonDocument to say
        seen = true;
        const ByteReader::Kind kind = reader.next();
        if (kind == ByteReader::Kind::array) {
            // next() has already skipped the blanks, so this is the position of the bracket
            // itself.
            const qsizetype begin = reader.position();
            const std::optional<qsizetype> end = bracketEnd(text, begin);
            if (!end) return std::nullopt;
            found = std::pair(begin, *end);
            // Jumping past the list spares a strict read of its rows; step() carries on with the
            // comma or brace behind it.
            reader.seek(*end);
        } else if (kind == ByteReader::Kind::object && nested) {
            // Passing false allows only one level more: an object at the inner "data" is refused.
            found = dataArray(reader, text, false);
            if (!found) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return found;
}

} // namespace

// For {"data":[1,2]} the span is 8 to 13. Anything but blanks after the top-level object gives
// nothing.
std::optional<std::pair<qsizetype, qsizetype>> rowListSpan(QByteArrayView text) {
    ByteReader reader(text);
    if (reader.next() != ByteReader::Kind::object) return std::nullopt;
    const auto span = dataArray(reader, text, true);
    if (!span || !reader.atEnd()) return std::nullopt;
    return span;
}

// Expects a span that rowListSpan() gave for this same text. The text before and after the list is
// copied unchanged, so the result keeps the other members.
QByteArray withFirstRows(QByteArrayView text, std::pair<qsizetype, qsizetype> span, qsizetype bytes) {
    const QByteArrayView list = text.sliced(span.first, span.second - span.first);
    ByteReader reader(list);
    qsizetype kept = 1; // the opening bracket
    if (reader.beginArray()) {
        bool first = true;
        while (reader.step(false, first) == ByteReader::Step::item && reader.skipValue()) {
            // Moved only after a complete row, so the cut never falls inside a row or after a
            // comma. With [10,20,30] and `bytes` 5, it is 3 after the first row and 6 after the
            // second, which gives [10,20]. An empty list, or a first row the reader refuses,
            // leaves just [].
            kept = reader.position();
            if (kept >= bytes) break;
        }
    }
    QByteArray out;
    out.reserve(span.first + kept + 1 + text.size() - span.second);
    out.append(text.first(span.first));
    out.append(list.first(kept));
    out.append(']');
    out.append(text.sliced(span.second));
    return out;
}

} // namespace qev::json
