#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <utility>

namespace qev {

// Writes JSON with members in the order they are given, for file formats that fix member order
// (QJsonObject sorts its keys). Nested plain values are written compactly; objects and arrays
// given as QJsonValue keep QJsonObject's key order.
class JsonWriter {
public:
    // indent 0 writes compact JSON on one line; otherwise nested members go on their own lines.
    explicit JsonWriter(int indent = 0) : m_indent(indent) {}

    JsonWriter &beginObject();
    JsonWriter &endObject();
    JsonWriter &beginArray();
    JsonWriter &endArray();
    JsonWriter &key(QStringView name);
    JsonWriter &value(const QJsonValue &v);
    JsonWriter &member(QStringView name, const QJsonValue &v) { return key(name).value(v); }

    const QByteArray &bytes() const { return m_out; }
    QByteArray take() { return std::exchange(m_out, {}); }

    // One ordered object in one go: {"a": 1, "b": 2} with members in the given order.
    static QByteArray orderedObject(std::initializer_list<std::pair<QStringView, QJsonValue>> members, int indent = 0);
    // A value written as compact JSON (what QJsonDocument::Compact gives, scalars included).
    static QByteArray compact(const QJsonValue &v);
    static void appendString(QByteArray &out, QStringView text);
    static void appendScalar(QByteArray &out, const QJsonValue &v);

private:
    void beforeValue();
    void newline();

    QByteArray m_out;
    int m_indent = 0;
    int m_depth = 0;
    bool m_first = true;
    bool m_afterKey = false;
};

} // namespace qev
