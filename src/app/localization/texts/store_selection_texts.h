#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The store selection page speaks Vietnamese whatever the language of the application; what it
// says of a failure (a list that did not load, a choice that failed) is in the application's
// language, so that heading, reason and button speak one language.
namespace texts::storeselection {
inline constexpr LocalizedText kTitle{"Chọn cửa hàng", "Chọn cửa hàng"};
inline constexpr LocalizedText kHint{"Sử dụng phím mũi tên để di chuyển, Enter/Space để chọn",
                                     "Sử dụng phím mũi tên để di chuyển, Enter/Space để chọn"};
inline constexpr LocalizedText kLoadFailed{"Không thể tải danh sách cửa hàng", "Could not load the store list"};
inline constexpr LocalizedText kRetry{"Thử lại", "Retry"};
inline constexpr LocalizedText kEmpty{"Không có cửa hàng nào", "Không có cửa hàng nào"};
inline constexpr LocalizedText kAppIcon{"Logo Qev", "Logo Qev"};
inline constexpr LocalizedText kDefaultBadge{"Mặc định", "Mặc định"};
inline constexpr LocalizedText kPreviousPage{"Trang trước (←)", "Trang trước (←)"};
inline constexpr LocalizedText kNextPage{"Trang sau (→)", "Trang sau (→)"};
inline constexpr LocalizedText kPage{"Trang ", "Trang "};
inline constexpr LocalizedText kInitializing{"Đang khởi tạo và đồng bộ dữ liệu...",
                                             "Đang khởi tạo và đồng bộ dữ liệu..."};
inline constexpr LocalizedText kChooseFailed{"Không chọn được cửa hàng", "Could not choose the store"};
} // namespace texts::storeselection

} // namespace qev
