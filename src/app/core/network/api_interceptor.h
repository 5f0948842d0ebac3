#pragma once

#include "core/network/api_failure.h"

#include <optional>

namespace qev {

// A step every request of a client passes through, in the order the interceptors were added.
class ApiInterceptor {
public:
    virtual ~ApiInterceptor() = default;

    // Sees (and may change) the request before it is sent.
    virtual void onRequest(ApiRequest &request) {}
    // Sees an answer (status 200..299). Returning a failure ends the request with it at once:
    // later interceptors see neither the answer nor the failure.
    virtual std::optional<ApiFailure> onResponse(ApiResponse &response) { return std::nullopt; }
    // Sees a failure of the transport or a status outside 200..299; it is passed on unchanged.
    virtual void onError(const ApiFailure &failure) {}
};

} // namespace qev
