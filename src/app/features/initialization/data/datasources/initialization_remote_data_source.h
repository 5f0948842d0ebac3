#pragma once

#include "features/initialization/data/models/location_dto.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class ApiClientRegistry;

// The back office's store list and store configuration, through each account's own client.
// Every reply is read through reply:: (reply_reader.h): a refusal, a body that is not the JSON
// the read expects, or a row the readers refuse fails the read, described (its kind and the back
// office's words), never an empty or partial result. Failures of the call are AppException kinds
// (see back_office_failure.h).
class InitializationRemoteDataSource {
public:
    explicit InitializationRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // GET "/api/auth/my-locations": the list as the body or in its "data"; one unreadable row
    // fails the whole list.
    QCoro::Task<QList<LocationDto>> getMyLocations(QString accountKey) const;
    // GET "/api/config?locationId=..": the store's parameters by name. Rows in "data" are keyed
    // by their "param_name" (a later row wins); an object in "data", or a body without "data", is
    // taken as it is; anything else in "data" is unreadable. A reply with "success" false is
    // refused.
    QCoro::Task<QJsonObject> getConfig(QString accountKey, qint64 locationId) const;
    // GET "/api/config/by-param-name/<name>?locationId=..": the parameter row, or none when
    // "data" is null or absent. A refusal (the back office's "Parameter not found" among them)
    // fails, as does "data" of another shape.
    QCoro::Task<std::optional<QJsonObject>> getConfigByParamName(QString accountKey, qint64 locationId,
                                                                 QString paramName) const;

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
