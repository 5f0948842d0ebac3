#include "core/constants/api_constants_provider.h"

const Provider<ApiConstants> apiConstantsProvider{"apiConstantsProvider", [](Ref &) { return ApiConstants(); }};
