#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qev {

// One part of a multipart/form-data body.
struct FakeMultipartPart {
    QString name;
    QString fileName;                      // empty for plain fields
    QByteArray contentType;                // empty when the part sent none
    QHash<QByteArray, QByteArray> headers; // lower-cased names
    QByteArray data;
};

// A request as the fake back office received it, kept for assertions.
struct FakeRequest {
    int sequence = 0;                      // 1 for the first request the server saw, then counting up
    QByteArray method;                     // upper case as sent ("GET", "POST", ...)
    QByteArray target;                     // request target as sent, query included
    QString path;                          // path as sent (still percent-encoded), without the query
    QStringList segments;                  // the path's segments, each percent-decoded
    QStringList rest;                      // for prefix routes: decoded segments after the route's prefix
    QList<QPair<QString, QString>> query;  // decoded query items, in order
    QHash<QByteArray, QByteArray> headers; // lower-cased names; repeated headers joined by ", "
    QByteArray body;
    QJsonValue json;                // parsed body when it is JSON, else undefined
    QList<FakeMultipartPart> parts; // when the body is multipart/form-data

    bool hasQuery(const QString &key) const;
    QString queryValue(const QString &key) const;    // first value, empty when absent
    QByteArray header(const QByteArray &name) const; // by any letter case
    QString bearerToken() const;                     // the "Authorization: Bearer <token>" token, else empty
    bool isJson() const { return !json.isUndefined(); }
    QJsonObject jsonObject() const { return json.toObject(); }
    const FakeMultipartPart *part(const QString &name) const; // first part with that name
};

namespace fakehttp {
// Fills the derived fields (segments, query, json, parts) from method, target, headers and body.
void completeRequest(FakeRequest &request);
// Splits a multipart/form-data body; gives no parts for a body that is not one.
QList<FakeMultipartPart> parseMultipart(const QByteArray &contentType, const QByteArray &body);
} // namespace fakehttp

} // namespace qev
