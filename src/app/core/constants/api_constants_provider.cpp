/*
 * Default-constructs the settings, so no env file stands behind them.
 */
#include "core/constants/api_constants_provider.h"

namespace qev {

const Provider<ApiConstants> apiConstantsProvider{"apiConstantsProvider", [](Ref &) { return ApiConstants(); }};

} // namespace qev
