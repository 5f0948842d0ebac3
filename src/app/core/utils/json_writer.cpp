#include "core/utils/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void JsonWriter::newline() {
    if (m_indent <= 0) return;
    m_out += '\n';
    m_out += QByteArray(m_depth * m_indent, ' ');
}

void JsonWriter::beforeValue() {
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
    --m_depth;
    if (!m_first) newline();
    m_out += '}';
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
    m_out += compact(v);
    return *this;
}

QByteArray JsonWriter::compact(const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::Object: return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    case QJsonValue::Array: return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    default: {
        // Scalars go through a one-element array so numbers are written exactly as Qt writes them.
        QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return a.mid(1, a.size() - 2);
    }
    }
}

void JsonWriter::appendString(QByteArray &out, QStringView text) {
    out += compact(QJsonValue(text.toString()));
}

QByteArray JsonWriter::orderedObject(std::initializer_list<std::pair<QStringView, QJsonValue>> members,
                                     int indent) {
    JsonWriter w(indent);
    w.beginObject();
    for (const auto &[name, v] : members) w.member(name, v);
    w.endObject();
    return w.take();
}
