/*
 * Lets a test make one HTTP call to the fake back office and get the result as a plain value. The
 * GET and POST helpers build a request, and the shared send step starts it and runs the coroutine
 * that collects the reply. An HTTP or network failure comes back in the outcome's fields, so
 * callers check those.
 */
#pragma once

#include "backoffice/fake_back_office.h"
#include "run_task.h"

#include <QCoro/QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace qev {

// What a real QNetworkAccessManager made of one exchange with the fake back office.
struct HttpOutcome {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // Stays 0 when no HTTP response arrived, since the missing attribute converts to 0.
    int status = 0;
    QByteArray body;
    QJsonValue json; // undefined when the body is not JSON

    // Gives an empty object when the body was an array or not JSON, so check `json` to tell these
    // from a real `{}`.
    QJsonObject object() const { return json.toObject(); }
};

namespace httpexchange {

inline QCoro::Task<HttpOutcome> finish(QNetworkReply *reply) {
    co_await reply;
    HttpOutcome outcome;
    outcome.error = reply->error();
    outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A failed reply may already be closed, and reading it then would only give a device warning;
    // the body stays empty and `json` becomes undefined.
    if (reply->isOpen()) outcome.body = reply->readAll();
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(outcome.body, &parseError);
    if (parseError.error == QJsonParseError::NoError)
        outcome.json = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    else outcome.json = QJsonValue(QJsonValue::Undefined);
    // The manager leaves finished replies to its caller; everything needed has been copied out by
    // now.
    reply->deleteLater();
    co_return outcome;
}

inline QNetworkRequest request(const FakeBackOffice &fake, const QString &pathAndQuery, const QString &token = {}) {
    QNetworkRequest r(fake.url(pathAndQuery));
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    r.setRawHeader("Accept", "application/json");
    if (!token.isEmpty()) r.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return r;
}

// Sends and waits for the whole exchange (the reply's own failure included).
inline HttpOutcome send(QNetworkAccessManager &nam, const QByteArray &method, const QNetworkRequest &r,
                        const QByteArray &body = {}) {
    // An empty GET or DELETE goes out with no body at all, while an empty POST or PUT still sends
    // a zero-length one.
    QNetworkReply *reply = body.isEmpty() && method != "POST" && method != "PUT"
                               ? nam.sendCustomRequest(r, method)
                               : nam.sendCustomRequest(r, method, body);
    return testsupport::runTask(finish(reply), 10000);
}

inline HttpOutcome get(QNetworkAccessManager &nam, const FakeBackOffice &fake, const QString &pathAndQuery,
                       const QString &token = {}) {
    return send(nam, "GET", request(fake, pathAndQuery, token));
}

inline HttpOutcome postJson(QNetworkAccessManager &nam, const FakeBackOffice &fake, const QString &pathAndQuery,
                            const QJsonObject &body, const QString &token = {}) {
    return send(nam, "POST", request(fake, pathAndQuery, token), QJsonDocument(body).toJson(QJsonDocument::Compact));
}

} // namespace httpexchange

} // namespace qev
