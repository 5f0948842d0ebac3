/*
 * Holds the wording of the unpaid-orders screens as compile-time pairs, Vietnamese first and
 * English second. The constants form two sets: the hub's differ by language, while the report's
 * repeat the Vietnamese text in both places, so a lookup gives the same words whichever language
 * is active. Several phrases thus exist once per set, and changing one leaves its twin as it was.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev::texts::unpaidorders {

// The hub (both languages).
inline constexpr LocalizedText kSession{"Không thể tải thông tin phiên làm việc", "Unable to load session information"};
inline constexpr LocalizedText kReportTab{"Báo cáo", "Report"};
inline constexpr LocalizedText kSearchTab{"Tra cứu", "Search"};
inline constexpr LocalizedText kTabs{"Thẻ đơn chưa thanh toán", "Unpaid order tabs"};
inline constexpr LocalizedText kRefresh{"Làm mới danh sách", "Refresh list"};
inline constexpr LocalizedText kError{"Lỗi", "Error"};
inline constexpr LocalizedText kLoading{"Đang tải", "Loading"};
inline constexpr LocalizedText kSubtotalKpi{"Tạm tính", "Subtotal"};
inline constexpr LocalizedText kOrders{"Đơn hàng", "Orders"};
inline constexpr LocalizedText kAverage{"Trung bình", "Average"};
inline constexpr LocalizedText kTotal{"Tổng", "Total"};
inline constexpr LocalizedText kTax{"Thuế", "Tax"};
inline constexpr LocalizedText kTotalSubtotal{"Tổng tiền tạm tính", "Total subtotal"};
// The capitals are part of the text, so the widget need not change its case; kSectionHeader is the
// same heading in ordinary case for the report.
inline constexpr LocalizedText kAreaTables{"KHU VỰC - BÀN", "AREA — TABLES"};
inline constexpr LocalizedText kOther{"Khác", "Other"};
inline constexpr LocalizedText kNoResults{"Không tìm thấy kết quả", "No results found"};
// Shares its English word with kSearchTab but not its Vietnamese one, so the two cannot be merged.
inline constexpr LocalizedText kSearchHint{"Tìm kiếm", "Search"};
inline constexpr LocalizedText kHubReport{"Báo cáo đơn chưa thanh toán", "Unpaid orders report"};
inline constexpr LocalizedText kOrderList{"Danh sách đơn chưa thanh toán", "Unpaid order list"};
inline constexpr LocalizedText kHierarchy{"Đơn theo khu vực và bàn", "Orders by area and table"};

// The report (Vietnamese in both languages).
inline constexpr LocalizedText kReportTitle{"Đơn hàng chưa thanh toán", "Đơn hàng chưa thanh toán"};
// Both places must be edited together here and below, or the report would start to differ between
// languages.
inline constexpr LocalizedText kReportLoadFailed{"Không tải được đơn chưa thanh toán.",
                                                 "Không tải được đơn chưa thanh toán."};
inline constexpr LocalizedText kRetry{"Thử lại", "Thử lại"};
inline constexpr LocalizedText kOverview{"Tổng quan", "Tổng quan"};
inline constexpr LocalizedText kOverviewHint{"Tất cả đơn đã đặt, chưa thanh toán (theo dữ liệu hiện tại trên server)",
                                             "Tất cả đơn đã đặt, chưa thanh toán (theo dữ liệu hiện tại trên server)"};
inline constexpr LocalizedText kSales{"Doanh số tạm tính", "Doanh số tạm tính"};
inline constexpr LocalizedText kReportOrders{"Đơn hàng", "Đơn hàng"};
inline constexpr LocalizedText kReportAverage{"Giá trị trung bình", "Giá trị trung bình"};
// The names do not line up across the two sets: this one reads like the hub's kTotal, and
// kReportTotal reads like kTotalSubtotal. Compare the words, not the names, before replacing one
// by the other.
inline constexpr LocalizedText kReportSubtotal{"Tổng", "Tổng"};
inline constexpr LocalizedText kReportDiscount{"Giảm giá", "Giảm giá"};
inline constexpr LocalizedText kReportTax{"Thuế", "Thuế"};
inline constexpr LocalizedText kReportTotal{"Tổng tiền tạm tính", "Tổng tiền tạm tính"};
inline constexpr LocalizedText kSectionHeader{"Khu vực - Bàn", "Khu vực - Bàn"};
inline constexpr LocalizedText kNoUnpaid{"Không có đơn chưa thanh toán", "Không có đơn chưa thanh toán"};
inline constexpr LocalizedText kReportSearchHint{"Tìm kiếm", "Tìm kiếm"};
inline constexpr LocalizedText kReportLoading{"Đang tải", "Đang tải"};
inline constexpr LocalizedText kReportContent{"Báo cáo đơn chưa thanh toán", "Báo cáo đơn chưa thanh toán"};
inline constexpr LocalizedText kReportOrderList{"Danh sách đơn chưa thanh toán", "Danh sách đơn chưa thanh toán"};
inline constexpr LocalizedText kReportHierarchy{"Đơn theo khu vực và bàn", "Đơn theo khu vực và bàn"};

} // namespace qev::texts::unpaidorders
