/*
 * Words the settings list with its section headings and entries, the shared page buttons, and the
 * results of signing out or changing accounts. Other messages quote some of these entries when
 * they direct the user to a setting, so renaming one can leave such directions out of date.
 * Account messages take the account's name through %1, while the version line and the error prefix
 * are built by joining pieces.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The settings hub, its desktop sidebar, the settings page frames and the sign-out action.
namespace texts::settings {
inline constexpr LocalizedText kSettings{"Cài đặt", "Settings"};
// Tells the user to choose on the left ("bên trái"), so it is only true while the category list
// stands on that side.
inline constexpr LocalizedText kChooseCategory{"Chọn danh mục cài đặt ở bên trái", "Chọn danh mục cài đặt ở bên trái"};

inline constexpr LocalizedText kSectionSales{"BÁN HÀNG", "SALES"};
inline constexpr LocalizedText kSectionHardware{"PHẦN CỨNG", "HARDWARE"};
inline constexpr LocalizedText kSectionAccount{"TÀI KHOẢN", "ACCOUNT"};

inline constexpr LocalizedText kTaxManagement{"Quản lý thuế", "Tax management"};
inline constexpr LocalizedText kTableManagement{"Quản lý bàn", "Table management"};
inline constexpr LocalizedText kTopping{"Topping", "Toppings"};
// Quoted inside the invoice printer messages of texts::printaction, which have to follow any
// change made here.
inline constexpr LocalizedText kPrintInvoice{"In hóa đơn", "Print receipt"};
inline constexpr LocalizedText kPrintLabel{"In tem", "Print label"};
inline constexpr LocalizedText kStoreInfo{"Thông tin cửa hàng", "Store information"};
inline constexpr LocalizedText kStoreSetup{"Thiết lập cửa hàng", "Store setup"};
inline constexpr LocalizedText kLoginAccount{"Tài khoản đăng nhập", "Sign-in account"};
inline constexpr LocalizedText kStaff{"Nhân viên", "Staff"};
inline constexpr LocalizedText kAccountManagement{"Quản lý tài khoản", "Manage Accounts"};
inline constexpr LocalizedText kStoreData{"Dữ liệu cửa hàng", "Store data"};

// The version line: "Version " + version + the suffix; "—" stands for a version that cannot be read.
inline constexpr LocalizedText kVersionPrefix{"Version ", "Version "};
// Brings its own leading space and a different dash for each language. When the version cannot be
// read, the line becomes "Version — - Chính thức" or "Version — — Official".
inline constexpr LocalizedText kVersionSuffix{" - Chính thức", " — Official"};

inline constexpr LocalizedText kBack{"Quay lại", "Back"};
inline constexpr LocalizedText kSave{"Lưu", "Save"};
inline constexpr LocalizedText kSaving{"Đang lưu", "Saving"};

inline constexpr LocalizedText kLogout{"Đăng xuất", "Logout"};
inline constexpr LocalizedText kLogoutQuestion{"Bạn có chắc chắn muốn đăng xuất?", "Are you sure you want to log out?"};
inline constexpr LocalizedText kCancel{"Hủy", "Cancel"};
inline constexpr LocalizedText kLogoutDone{"Đăng xuất thành công!", "Logout successful!"};
// Before a failure's text: "Lỗi" / "Error", then ": ".
inline constexpr LocalizedText kError{"Lỗi", "Error"};
// Already contains the colon and the space, so the failure's text follows directly; kError is the
// bare word for places that add their own.
inline constexpr LocalizedText kErrorPrefix{"Lỗi: ", "Error: "};
// Account management: what a switch or a removal did, and what failed.
inline constexpr LocalizedText kAccountSwitched{"Đã chuyển sang tài khoản %1", "Switched to %1"};
inline constexpr LocalizedText kAccountSwitchFailed{"Không chuyển được tài khoản", "Could not switch accounts"};
// The name comes last in Vietnamese but first in English, so it has to be filled in at %1 and
// cannot simply be appended.
inline constexpr LocalizedText kAccountRemoved{"Đã xóa tài khoản %1", "%1 removed"};
inline constexpr LocalizedText kAccountRemoveFailed{"Không xóa được tài khoản", "Could not remove the account"};
// Concerns the whole list of accounts, while kActiveAccountLoadFailed concerns only the one in
// use.
inline constexpr LocalizedText kAccountsLoadFailed{"Không tải được danh sách tài khoản", "Could not load the accounts"};
inline constexpr LocalizedText kActiveAccountLoadFailed{"Không tải được tài khoản đang dùng",
                                                        "Could not load the active account"};
} // namespace texts::settings

} // namespace qev
