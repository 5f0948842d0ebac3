#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace qev {

// What a route answers: status, headers and body bytes. Content-Length is added when sent.
struct FakeReply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // JSON reply of any value (object, array, text, number...).
    static FakeReply json(const QJsonValue &value, int status = 200);
    static FakeReply text(const QByteArray &text, int status = 200);
    static FakeReply raw(int status, const QByteArray &body, const QByteArray &contentType);
    // The back office's envelope: {"success": true, "message"?: ..., "data": data}.
    static FakeReply success(const QJsonValue &data = QJsonValue(), const QString &message = {});
    // {"success": false, "message": message, "code"?: code} with the given status.
    static FakeReply failure(int status, const QString &message, const QString &code = {});

    FakeReply &withHeader(const QByteArray &name, const QByteArray &value);
    QByteArray header(const QByteArray &name) const; // by any letter case
};

} // namespace qev
