/*
 * Each builder here ends in raw(), which fills status, body and content type; json() serialises a
 * value first, and success() and failure() build the envelope object and hand it to json().
 * withHeader() then changes a finished reply in place and returns it, so calls can be chained.
 * Header names are matched without regard to letter case.
 */
#include "backoffice/fake_reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qev {

FakeReply FakeReply::json(const QJsonValue &value, int status) {
    QByteArray body;
    if (value.isObject()) {
        body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    } else if (value.isArray()) {
        body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    } else {
        // A bare value: write it inside an array and take the array's brackets off.
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // The number 5 is written as [5], three bytes, and mid(1, 1) leaves 5.
        body = wrapped.mid(1, wrapped.size() - 2);
    }
    return raw(status, body, "application/json; charset=utf-8");
}

FakeReply FakeReply::text(const QByteArray &text, int status) { return raw(status, text, "text/plain; charset=utf-8"); }

FakeReply FakeReply::raw(int status, const QByteArray &body, const QByteArray &contentType) {
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    // An empty content type leaves the header out altogether.
    if (!contentType.isEmpty()) reply.headers.append({"Content-Type", contentType});
    return reply;
}

FakeReply FakeReply::success(const QJsonValue &data, const QString &message) {
    QJsonObject body{{"success", true}};
    if (!message.isEmpty()) body.insert("message", message);
    // The default data is JSON null, so the key is still sent.
    body.insert("data", data);
    return json(body);
}

FakeReply FakeReply::failure(int status, const QString &message, const QString &code) {
    QJsonObject body{{"success", false}, {"message", message}};
    if (!code.isEmpty()) body.insert("code", code);
    return json(body, status);
}

FakeReply &FakeReply::withHeader(const QByteArray &name, const QByteArray &value) {
    for (auto &h : headers) {
        // A match keeps its place and its stored spelling; just the value changes.
        if (h.first.toLower() == name.toLower()) {
            h.second = value;
            return *this;
        }
    }
    headers.append({name, value});
    return *this;
}

QByteArray FakeReply::header(const QByteArray &name) const {
    for (const auto &h : headers)
        if (h.first.toLower() == name.toLower()) return h.second;
    return {};
}

} // namespace qev
