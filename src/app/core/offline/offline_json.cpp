#include "core/offline/offline_json.h"

#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QStringEncoder>

#include <cmath>

namespace qev {

namespace offlinejson {

std::optional<qint64> integerOrNull(const QJsonObject &object, const QString &key) {
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isDouble()) throw JsonReadError(key, QStringLiteral("expected integer, got %1").arg(json::kindName(v)));
    const auto i = json::checkedInteger(v);
    if (!i) throw JsonReadError(key, QStringLiteral("expected integer, got a fraction or a number out of range"));
    return *i;
}

qint64 requiredInteger(const QJsonObject &object, const QString &key) {
    const auto v = integerOrNull(object, key);
    if (!v) throw JsonReadError(key, QStringLiteral("required value is missing"));
    return *v;
}

QJsonObject requiredObject(const QJsonObject &object, const QString &key) {
    const auto v = json::objectOrNull(object, key);
    if (!v) throw JsonReadError(key, QStringLiteral("required value is missing"));
    return *v;
}

void appendText(QByteArray &out, QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == u'"' || u == u'\\' || c.isSurrogate()) {
            // Escapes, or characters beyond the first plane (maybe a lone half of a pair, which
            // only an escape keeps): Qt's own writer, as a list of one.
            const QByteArray list = QJsonDocument(QJsonArray{text.toString()}).toJson(QJsonDocument::Compact);
            out += QByteArrayView(list).sliced(1, list.size() - 2);
            return;
        }
    }
    QStringEncoder utf8(QStringEncoder::Utf8);
    const qsizetype start = out.size();
    out.resize(start + 2 + utf8.requiredSpace(text.size()));
    char *at = out.data() + start;
    *at++ = '"';
    at = utf8.appendToBuffer(at, text);
    *at++ = '"';
    out.truncate(at - out.constData());
}

void appendCompact(QByteArray &out, const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        out += '{';
        bool first = true;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (!first) out += ',';
            first = false;
            appendText(out, it.key());
            out += ':';
            appendCompact(out, it.value());
        }
        out += '}';
        return;
    }
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        out += '[';
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0) out += ',';
            appendCompact(out, array.at(i));
        }
        out += ']';
        return;
    }
    case QJsonValue::Double:
        // An integer the parser kept as one may lie beyond a double's exact range: its digits go as
        // they are. Any other number as the shortest text that reads back as the same double.
        if (const auto whole = json::checkedInteger(value)) {
            out += QByteArray::number(*whole);
        } else if (const double d = value.toDouble(); std::isfinite(d)) {
            out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        } else {
            out += "null";
        }
        return;
    case QJsonValue::String: appendText(out, value.toString()); return;
    default: JsonWriter::appendScalar(out, value); return;
    }
}

} // namespace offlinejson

} // namespace qev
