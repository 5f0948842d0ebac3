#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>

namespace qev {

class ApiClientRegistry;

// The back office's refusal of a write, read from the reply body: "success" a failure flag, or
// "data" one, or "data"."success" one (false, 0, or the text "0", "false", "fail", "failed" or
// "error" in any case, blanks around). Throws StateError with the reply's message ("message"
// trimmed, else the first value of "errors", for "data"."success" the inner body's first), else
// `fallback`. A body that is not an object is no refusal.
void throwIfFailedWriteReply(const QJsonValue &body, const QString &fallback);

// The store's location record on the back office: its name, contacts, receipt texts and logo
// (snake_case keys such as "location_name", "address", "logo_image_path", "thank_message").
// Every call takes the account's REST client from the registry at that moment; nothing is kept
// between calls.
class StoreLocationRemoteDataSource {
public:
    explicit StoreLocationRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // GET "/api/location/<store id>": a copy of the reply's "data", read through reply::
    // (reply_reader.h). A body that is not an object, or "data" that is not an object, is an
    // unreadable reply; "success" anything but the boolean true is a refusal, with the back
    // office's words. Failures of the REST client itself (no answer, an error status) pass as
    // they are.
    QCoro::Task<QJsonObject> getLocation(QString accountKey, qint64 locationId) const;
    // PUT "/api/location/<store id>" with the record. A 2xx reply that is not JSON fails; an
    // empty reply or one that is not an object counts as done; a refusal (failedWriteReply)
    // fails with its message, else "update_location_failed".
    QCoro::Task<void> updateLocation(QString accountKey, qint64 locationId, QJsonObject record) const;
    // POST "/api/location/update-image/<store id>": one multipart file part "image" holding
    // `bytes` as `fileName` ("logo.jpg" when empty); the reply is read as updateLocation's, with
    // "upload_logo_failed".
    QCoro::Task<void> uploadLogoFromBytes(QString accountKey, qint64 locationId, QByteArray bytes,
                                          QString fileName = QString()) const;

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
