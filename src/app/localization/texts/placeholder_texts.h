#pragma once

#include "localization/app_localizations.h"

namespace qev {

// Pages that stand in for screens still being built.
namespace texts::placeholder {
inline constexpr LocalizedText kNotReady{"Màn hình này đang được xây dựng.", "This screen is still being built."};
inline constexpr LocalizedText kActionNotReady{"Chức năng này đang được xây dựng.",
                                               "This feature is still being built."};
inline constexpr LocalizedText kNoValue{"(không có)", "(none)"};
} // namespace texts::placeholder

} // namespace qev
