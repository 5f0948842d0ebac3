#pragma once

#include "features/home/domain/models/home_config.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace qev {

class ApiClientRegistry;

// The account's home layout on the back office: GET "/api/home-layout/by-domain", its `data` an
// object (null for an account without a layout of its own). Failures are AppException kinds: a
// failure of the REST client by the standard mapping (404 "Home configuration not found"); a reply
// the one reader refuses (reply_reader.h: a refusal, a body that is no object, `data` of another
// shape) as it describes it; a layout or widget that does not read a ServerException "Failed to
// get home configuration: ..." described as an unreadable record; anything else (an account
// without session) the same text, described as a failure of this app's own.
class HomeRemoteDataSource {
public:
    explicit HomeRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    QCoro::Task<HomeConfig> getHomeConfig(QString accountKey);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
