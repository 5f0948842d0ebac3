#pragma once

#include <QObject>
#include <QString>

// Texts of the main layout, its app bar and its drawer, in Vietnamese and English.
struct LayoutText {
    const char *vi;
    const char *en;
};

namespace texts::layout {
inline constexpr LayoutText kMenu{"Trình đơn", "Menu"};
inline constexpr LayoutText kBack{"Quay lại", "Back"};
inline constexpr LayoutText kFilterPeriod{"Lọc kỳ", "Filter period"};
inline constexpr LayoutText kSettings{"Cài đặt", "Settings"};
inline constexpr LayoutText kOverview{"Tổng quan", "Overview"};
inline constexpr LayoutText kSales{"Bán hàng", "Sales"};
inline constexpr LayoutText kReports{"Báo cáo", "Reports"};
inline constexpr LayoutText kProducts{"Sản phẩm", "Products"};
inline constexpr LayoutText kAllProducts{"Tất cả sản phẩm", "All products"};
inline constexpr LayoutText kCustomers{"Khách hàng", "Customers"};
inline constexpr LayoutText kAllCustomers{"Tất cả khách hàng", "All customers"};
inline constexpr LayoutText kCustomerGroups{"Nhóm khách hàng", "Customer groups"};
inline constexpr LayoutText kUnpaidOrders{"Đơn hàng chưa thanh toán", "Unpaid orders"};
} // namespace texts::layout

// The text in the language in force for `context`.
QString layoutText(const QObject *context, const LayoutText &text);
