#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

namespace qev {

namespace postest {

// Test JSON is written with single quotes to keep tables readable.
inline QByteArray jsonBytes(const char *text) { return QByteArray(text).replace('\'', '"'); }

inline QJsonObject obj(const char *text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(jsonBytes(text), &error);
    if (error.error != QJsonParseError::NoError) qFatal("bad test JSON: %s", text);
    return doc.object();
}

} // namespace postest

} // namespace qev
