/*
 * Builds JSON text by appending to one byte buffer, so members keep the order of the calls. Keys,
 * values and opening brackets first pass through beforeValue(), which uses the depth and two flags
 * to place commas and line breaks; the static helpers then append the text and touch no writer
 * state. The caller must pair each begin with its end and follow each key with one value, as the
 * flags rely on that order.
 */
#include "core/utils/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QVariant>

#include <cmath>

namespace qev {

void JsonWriter::newline() {
    if (m_indent <= 0) return;
    m_out += '\n';
    m_out += QByteArray(m_depth * m_indent, ' ');
}

void JsonWriter::beforeValue() {
    // A value after its key stays on the key's line without a comma; clearing the flag lets the
    // next key get one.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_depth > 0) {
        if (!m_first) m_out += ',';
        newline();
    }
    m_first = false;
}

JsonWriter &JsonWriter::beginObject() {
    beforeValue();
    m_out += '{';
    ++m_depth;
    m_first = true;
    return *this;
}

JsonWriter &JsonWriter::endObject() {
    // Lowered before the line break, so the closing bracket is indented like the line that opened
    // it.
    --m_depth;
    // Still true only when nothing was written since the opening, so an empty object stays "{}"
    // even with an indent.
    if (!m_first) newline();
    m_out += '}';
    // The closed object now counts as a member of its parent, so the next sibling gets a comma.
    m_first = false;
    return *this;
}

JsonWriter &JsonWriter::beginArray() {
    beforeValue();
    m_out += '[';
    ++m_depth;
    m_first = true;
    return *this;
}

JsonWriter &JsonWriter::endArray() {
    --m_depth;
    if (!m_first) newline();
    m_out += ']';
    m_first = false;
    return *this;
}

JsonWriter &JsonWriter::key(QStringView name) {
    beforeValue();
    appendString(m_out, name);
    m_out += m_indent > 0 ? ": " : ":";
    m_afterKey = true;
    return *this;
}

JsonWriter &JsonWriter::value(const QJsonValue &v) {
    beforeValue();
    appendScalar(m_out, v);
    return *this;
}

QByteArray JsonWriter::compact(const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::Object: return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    case QJsonValue::Array: return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument holds only an object or an array, so scalars take this path.
    default: {
        QByteArray out;
        appendScalar(out, v);
        return out;
    }
    }
}

// Scalars are written directly (this sits on the offline database's write path); the output is
// what QJsonDocument writes for the same value.
void JsonWriter::appendScalar(QByteArray &out, const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::Bool: out += v.toBool() ? "true" : "false"; return;
    case QJsonValue::Double: {
        // A whole number read as one (an id the back office sent) keeps every digit, also beyond
        // 2^53 where its double would be rounded.
        if (const QVariant exact = v.toVariant(); exact.typeId() == QMetaType::LongLong) {
            out += QByteArray::number(exact.toLongLong());
            return;
        }
        const double d = v.toDouble();
        if (!std::isfinite(d)) {
            out += "null";
        } else if (d == std::trunc(d) && std::abs(d) < 9007199254740992.0) {
            // Below 2^53 the cast is exact: 5.0 is written as "5".
            out += QByteArray::number(static_cast<qint64>(d));
        } else {
            out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        }
        return;
    }
    case QJsonValue::String: appendString(out, v.toString()); return;
    case QJsonValue::Object:
    case QJsonValue::Array: out += compact(v); return;
    default: out += "null"; return;
    }
}

void JsonWriter::appendString(QByteArray &out, QStringView text) {
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out.reserve(out.size() + utf8.size() + 2);
    out += '"';
    for (const char ch : utf8) {
        // Unsigned, so UTF-8 bytes from 0x80 up don't compare as negative and fall into the
        // control range below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

QByteArray JsonWriter::orderedObject(std::initializer_list<std::pair<QStringView, QJsonValue>> members, int indent) {
    JsonWriter w(indent);
    w.beginObject();
    for (const auto &[name, v] : members) w.member(name, v);
    w.endObject();
    return w.take();
}

} // namespace qev
