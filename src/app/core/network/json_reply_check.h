#pragma once

#include "core/network/api_response.h"

namespace qev {

// A reply that came back with a 2xx status and is to be read as the back office's JSON: an empty
// body or a JSON body is returned; a non-empty body that is not JSON (a captive portal's sign-in
// page, a proxy's notice) fails with an ApiFailure "Unexpected response format (status N)"
// carrying the reply, so it is never taken for success.
const ApiResponse &requireJsonReply(const ApiResponse &response);

// Whether a body is JSON in any form: an object, a list or a bare scalar ("ok", 42, true, null).
bool isJsonBody(const QByteArray &body);

} // namespace qev
