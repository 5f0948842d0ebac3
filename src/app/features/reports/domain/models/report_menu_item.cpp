/*
 * Holds the fixed list of reports for the menu and finds an entry in it by id or by route. Both
 * searches walk the one shared list in menu order and return a copy, so a caller can keep or
 * change the result without touching the list.
 */
#include "features/reports/domain/models/report_menu_item.h"

namespace qev {

const QList<ReportMenuItem> &reportMenuItems() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. Each entry gives id, title, route and description in the order the struct
    // declares them, and leaves `enabled` at its default of true.
    static const QList<ReportMenuItem> items{
        {QStringLiteral("unpaid-orders"), QStringLiteral("Đơn hàng chưa thanh toán"),
         QStringLiteral("/reports/unpaid-orders"),
         QStringLiteral("Theo dõi các đơn chưa hoàn tất thanh toán và trạng thái xử lý.")},
        {QStringLiteral("invoices"), QStringLiteral("Hóa đơn"), QStringLiteral("/reports/invoices"),
         QStringLiteral("Xem doanh số, số lượng hóa đơn và tra cứu chi tiết theo ngày.")},
        {QStringLiteral("products"), QStringLiteral("Sản phẩm"), QStringLiteral("/reports/products"),
         QStringLiteral("Báo cáo doanh thu và số lượng bán theo sản phẩm.")},
        {QStringLiteral("topping"), QStringLiteral("Topping"), QStringLiteral("/reports/topping"),
         QStringLiteral("Báo cáo doanh thu và số lượng bán theo topping.")},
        {QStringLiteral("staff"), QStringLiteral("Nhân viên"), QStringLiteral("/reports/staff"),
         QStringLiteral("Tổng hợp hiệu suất bán hàng và hoạt động của từng nhân viên.")},
        {QStringLiteral("customers"), QStringLiteral("Khách hàng"), QStringLiteral("/reports/customers"),
         QStringLiteral("Phân tích tần suất mua, doanh thu và nhóm khách hàng.")},
        {QStringLiteral("tax"), QStringLiteral("Thuế"), QStringLiteral("/reports/tax"),
         QStringLiteral("Tổng hợp số liệu thuế phát sinh theo khoảng thời gian.")},
        {QStringLiteral("payment-methods"), QStringLiteral("Phương thức thanh toán"),
         QStringLiteral("/reports/payment-methods"),
         QStringLiteral("So sánh doanh thu theo tiền mặt, chuyển khoản và ví/voucher.")},
    };
    return items;
}

std::optional<ReportMenuItem> findReportMenuItem(const QString &id) {
    for (const ReportMenuItem &item : reportMenuItems())
        if (item.id == id) return item;
    return std::nullopt;
}

std::optional<ReportMenuItem> findReportMenuItemByRoute(const QString &path) {
    // The whole text must match: "/reports/tax" is found, "/reports/tax?from=2024-05-01" is not,
    // so a query must be cut off before the call.
    for (const ReportMenuItem &item : reportMenuItems())
        if (item.route == path) return item;
    return std::nullopt;
}

} // namespace qev
