#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The dashboard's period choice.
namespace texts::overview {
inline constexpr LocalizedText kPeriodTitle{"Kỳ báo cáo", "Period"};
inline constexpr LocalizedText kToday{"Hôm nay", "Today"};
inline constexpr LocalizedText kYesterday{"Hôm qua", "Yesterday"};
inline constexpr LocalizedText kThisWeek{"Tuần này", "This week"};
inline constexpr LocalizedText kThisMonth{"Tháng này", "This month"};
} // namespace texts::overview

} // namespace qev
