#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The date pickers and the chart slot of common_widgets.
namespace texts::pickers {
inline constexpr LocalizedText kCancel{"Hủy", "Cancel"};
inline constexpr LocalizedText kOk{"Chọn", "OK"};
inline constexpr LocalizedText kSave{"Lưu", "Save"};
inline constexpr LocalizedText kPickStart{"Chọn ngày bắt đầu", "Pick the start date"};
inline constexpr LocalizedText kPickEnd{"Chọn ngày kết thúc", "Pick the end date"};
inline constexpr LocalizedText kChartUnavailable{"Biểu đồ không khả dụng", "Chart unavailable"};
} // namespace texts::pickers

} // namespace qev
