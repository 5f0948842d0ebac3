#pragma once

#include "core/providers/provider_container.h"
#include "features/authentication/data/datasources/auth_remote_data_source.h"
#include "features/authentication/domain/services/auth_service.h"

#include <QString>

namespace qev {

// The sign-in service of this app instance, over the session manager (a new manager gives a new
// service).
extern const Provider<AuthService> authServiceProvider;
// The sign-in API of an environment ("test", "pro"), over its anonymous client.
extern const ProviderFamily<AuthRemoteDataSource, QString> authRemoteDataSourceProvider;

} // namespace qev
