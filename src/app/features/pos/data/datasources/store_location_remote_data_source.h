#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace qev {

class ApiClientRegistry;

// The store's location record on the back office: its name, contacts, receipt texts and logo
// (snake_case keys such as "location_name", "address", "logo_image_path", "thank_message").
// Every call takes the account's REST client from the registry at that moment; nothing is kept
// between calls.
class StoreLocationRemoteDataSource {
public:
    explicit StoreLocationRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // GET "/api/location/<store id>": a copy of the reply's "data". Fails with StateError
    // "Invalid location response" when the body is not an object, "Invalid location data" when
    // "success" is true but "data" is not an object, and with the text of "message" (else
    // "get_location_failed") when "success" is anything but the boolean true. Failures of the
    // REST client itself (no answer, an error status) pass as they are.
    QCoro::Task<QJsonObject> getLocation(QString accountKey, qint64 locationId) const;

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
