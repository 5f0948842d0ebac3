#pragma once

#include "features/home/domain/models/home_config.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace qev {

class ApiClientRegistry;

// The account's home layout on the back office: GET "/api/home-layout/by-domain". Failures are
// AppException kinds: a failure of the REST client by the standard mapping (404 "Home
// configuration not found"); anything else (a body of the wrong shape, an account without
// session) a ServerException "Failed to get home configuration: ...".
class HomeRemoteDataSource {
public:
    explicit HomeRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    QCoro::Task<HomeConfig> getHomeConfig(QString accountKey);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
