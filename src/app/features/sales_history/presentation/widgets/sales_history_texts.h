/*
 * Holds the sales history's wording as compile-time pairs, Vietnamese first and English second,
 * grouped by the part of the page that shows it. The order within a pair matters, as both halves
 * are plain strings and a swap would still compile. Being inline, each constant is one object
 * shared by the sources that include it.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev::texts::saleshistory {

// The session page (Vietnamese in both languages).
inline constexpr LocalizedText kSessionTitle{"Không thể tải thông tin phiên làm việc",
                                             "Không thể tải thông tin phiên làm việc"};
// Both halves are filled even where the wording is the same, so the English side is not left
// empty.
inline constexpr LocalizedText kSessionHint{"Vui lòng đăng nhập lại", "Vui lòng đăng nhập lại"};

// The hub.
inline constexpr LocalizedText kTitle{"Hóa đơn", "Invoices"};
inline constexpr LocalizedText kBack{"Quay lại", "Back"};
inline constexpr LocalizedText kReportTab{"Báo cáo", "Report"};
inline constexpr LocalizedText kSearchTab{"Tra cứu", "Search"};
inline constexpr LocalizedText kTabs{"Thẻ hóa đơn", "Invoice tabs"};
inline constexpr LocalizedText kPickDate{"Chọn ngày", "Pick date"};
inline constexpr LocalizedText kLoadFailed{"Không tải được hóa đơn", "Could not load the invoices"};
// The invoice detail's failure, before its reason.
inline constexpr LocalizedText kErrorPrefix{"Lỗi: ", "Error: "};

// The lookup tab.
inline constexpr LocalizedText kSearchHint{"Tìm kiếm", "Search"};
inline constexpr LocalizedText kNoResults{"Không tìm thấy kết quả", "No results found"};
// Stays Vietnamese in the English interface too.
inline constexpr LocalizedText kWalkIn{"Khách lẻ", "Khách lẻ"};
inline constexpr LocalizedText kInvoiceList{"Danh sách hóa đơn", "Invoice list"};
inline constexpr LocalizedText kLoading{"Đang tải", "Loading"};

// The report tab.
inline constexpr LocalizedText kRevenue{"Doanh số", "Revenue"};
// Same words as kTitle, but a separate entry, so the figure's label can be reworded without
// touching the page's title.
inline constexpr LocalizedText kCount{"Hóa đơn", "Invoices"};
inline constexpr LocalizedText kAverage{"Trung bình", "Average"};
inline constexpr LocalizedText kChartLegend{"Biểu đồ doanh số theo giờ", "Hourly revenue chart"};
inline constexpr LocalizedText kSubtotal{"Tổng", "Subtotal"};
inline constexpr LocalizedText kTax{"Thuế", "Tax"};
// In Vietnamese this differs from kSubtotal by one word only, so the two are easily swapped.
inline constexpr LocalizedText kTotal{"Tổng tiền", "Total"};
inline constexpr LocalizedText kReport{"Báo cáo hóa đơn", "Invoice report"};
// Above the figures while a search text narrows the invoices they are summed from.
inline constexpr LocalizedText kFilteredBy{"Chỉ tính hóa đơn khớp tìm kiếm: ", "Only invoices matching the search: "};

} // namespace qev::texts::saleshistory
