#pragma once

#include "core/network/api_response.h"

namespace qev {

// The one rule every settings write applies to a reply that came back with a 2xx status, before
// its own success rule: an empty body or a JSON body is returned for that rule; a non-empty body
// that is not JSON (a captive portal's sign-in page, a proxy's notice) fails with an ApiFailure
// "Unexpected response format (status N)" carrying the reply, so it is never taken for "saved".
const ApiResponse &checkSettingsWriteReply(const ApiResponse &response);

} // namespace qev
