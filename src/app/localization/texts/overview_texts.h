/*
 * Words the dashboard, the choice of the period it reports on and the dialog for a custom range.
 * The period names are complete labels that can also follow kPeriodPrefix in a heading. The
 * failure texts come in two kinds: some stand alone, while others open a line that goes on with
 * the reason. Payment and sales headings are typed in capitals, apart from the sentence-case names
 * of the payment lines.
 */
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
inline constexpr LocalizedText kCustomRange{"Tùy chọn khoảng ngày", "Custom range"};
inline constexpr LocalizedText kOtherTab{"Khác", "Other"};
inline constexpr LocalizedText kPeriodTabs{"Kỳ tổng quan", "Overview period"};
inline constexpr LocalizedText kSalesChart{"Biểu đồ doanh số", "Sales chart"};
// The custom range dialog.
inline constexpr LocalizedText kSelectRange{"Chọn khoảng ngày", "Select date range"};
inline constexpr LocalizedText kApply{"Áp dụng", "Apply"};
inline constexpr LocalizedText kClose{"Đóng", "Close"};
inline constexpr LocalizedText kRangeHint{"Chọn từ ngày bắt đầu đến ngày kết thúc để lọc dữ liệu tổng quan.",
                                          "Pick a start and end date to filter overview data."};
inline constexpr LocalizedText kFrom{"Từ ngày", "From"};
inline constexpr LocalizedText kTo{"Đến ngày", "To"};
inline constexpr LocalizedText kCancel{"Hủy", "Cancel"};
// A fuller wording than kApply, which says only "Apply"; the two are separate so that either can
// change alone.
inline constexpr LocalizedText kApplyFilter{"Lọc dữ liệu", "Apply filter"};
// The dashboard.
inline constexpr LocalizedText kSales{"DOANH SỐ", "SALES"};
inline constexpr LocalizedText kOrders{"ĐƠN HÀNG", "ORDERS"};
// The capitals are in the text itself, not left to a style. That is why cash has a second
// constant, kCashLine, for use in sentence case.
inline constexpr LocalizedText kCash{"TIỀN MẶT", "CASH"};
// Does not say what is unavailable; kOrdersUnavailableNote names the open orders.
inline constexpr LocalizedText kOrdersUnavailable{"Không tải được", "Unavailable"};
inline constexpr LocalizedText kOrdersUnavailableNote{"Chưa lấy được đơn hàng mở", "Open orders could not be loaded"};
// What failed, before the failure's words ("Không tải được đơn hàng mở: Máy chủ báo lỗi (mã 503)").
inline constexpr LocalizedText kOrdersFailed{"Không tải được đơn hàng mở", "Could not load the open orders"};
// Like kOrdersFailed, it has no colon of its own, so the code that adds the reason must also
// supply the ": " between them.
inline constexpr LocalizedText kTopProductsFailed{"Không tải được sản phẩm bán chạy",
                                                  "Could not load the best sellers"};
// Ends in a space so that a period's name can follow directly: with kToday it gives "Kỳ - Hôm nay"
// or "Period - Today".
inline constexpr LocalizedText kPeriodPrefix{"Kỳ - ", "Period - "};
inline constexpr LocalizedText kNoActivity{"Chưa có hoạt động trong kỳ đã chọn.",
                                           "No activity in the selected period."};
inline constexpr LocalizedText kPayments{"THANH TOÁN", "PAYMENTS"};
inline constexpr LocalizedText kCashLine{"Tiền mặt", "Cash"};
inline constexpr LocalizedText kCardLine{"Thẻ", "Card"};
inline constexpr LocalizedText kVoucherLine{"Phiếu quà tặng", "Voucher"};
inline constexpr LocalizedText kPointsLine{"Điểm", "Points"};
inline constexpr LocalizedText kTopProducts{"SẢN PHẨM BÁN CHẠY", "TOP PRODUCTS"};
// The home screen.
inline constexpr LocalizedText kLoadFailed{"Không tải được tổng quan", "Could not load the overview"};
inline constexpr LocalizedText kRefresh{"Làm mới tổng quan", "Refresh the overview"};
} // namespace texts::overview

} // namespace qev
