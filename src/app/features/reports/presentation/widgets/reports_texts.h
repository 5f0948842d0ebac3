#pragma once

#include "localization/app_localizations.h"

#include <QString>

// The reports' frame texts. They are Vietnamese only: the reports do not follow the language
// setting, but for a failed load, which is said in the shop's language like every other one.
namespace qev::texts::reports {

// Before the reason of a failed load ("…: <reason>").
inline constexpr LocalizedText kLoadFailed{"Không tải được báo cáo", "Could not load the report"};

inline QString reports() { return QStringLiteral("Báo cáo"); }
inline QString lookup() { return QStringLiteral("Tra cứu"); }
inline QString dateFilter() { return QStringLiteral("Lọc ngày"); }
inline QString back() { return QStringLiteral("Quay lại"); }
inline QString tabs() { return QStringLiteral("Thẻ báo cáo"); }
inline QString reportList() { return QStringLiteral("Danh sách báo cáo"); }
// Beside the desktop menu while no report is open (written without diacritics).
inline QString chooseReport() { return QStringLiteral("Chon bao cao o ben trai"); }
inline QString sessionMissing() { return QStringLiteral("Không thể tải thông tin phiên làm việc"); }
inline QString inProgressSuffix() { return QStringLiteral(" đang được hoàn thiện"); }
inline QString inProgressText() {
    return QStringLiteral("Mục báo cáo này đang được hoàn thiện và sẽ sớm có dữ liệu chi tiết.");
}
inline QString inProgressNote() {
    return QStringLiteral("Phần UI đã được tách sẵn theo mobile, tablet và desktop. Khi nối dữ liệu thật, chỉ cần "
                          "đặt controller/provider/datasource ở lớp shared là có thể dùng lại cho toàn bộ các "
                          "layout.");
}

} // namespace qev::texts::reports
