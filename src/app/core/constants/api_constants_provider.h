#pragma once

#include "core/constants/api_constants.h"
#include "core/providers/provider_container.h"

namespace qev {

// The back-office settings of this run. Without an override every lookup gives its default (as
// when no ".env" was loaded); start-up overrides it with the settings it loaded.
extern const Provider<ApiConstants> apiConstantsProvider;

} // namespace qev
