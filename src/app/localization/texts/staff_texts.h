/*
 * Gives the wording for two related jobs: an owner managing the people of a store, and a signed-in
 * user managing their own account and password. Each job has its own namespace, in which field
 * labels come with the messages for rejected input and for the outcome of a request. As in the
 * other text headers, Vietnamese stands first and English second. The two namespaces reuse several
 * names, such as kSaved and kLoadFailed, so code that opens both with using-directives can't use
 * those names unqualified.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The staff list, the staff forms, the signed-in user's account and the password change.
namespace texts::staff {
inline constexpr LocalizedText kStaff{"Nhân viên", "Staff"};
inline constexpr LocalizedText kAddStaff{"Thêm nhân viên", "Add staff"};
inline constexpr LocalizedText kEditStaff{"Sửa nhân viên", "Edit staff"};
inline constexpr LocalizedText kSearch{"Tìm kiếm", "Search"};
// The leading space is part of the text, so it can be joined straight to a name: "Lan" becomes
// "Lan (Owner)".
inline constexpr LocalizedText kOwnerSuffix{" (Chủ)", " (Owner)"};
// English in both places, whereas texts::storedata::kNoSession is Vietnamese in both.
inline constexpr LocalizedText kNoSession{"No session", "No session"};
inline constexpr LocalizedText kRetry{"Thử lại", "Retry"};
inline constexpr LocalizedText kListFailed{"Không tải được danh sách nhân viên", "Could not load staff list"};
// Editing and adding are refused with separate sentences, so a change to the owner rule touches
// this text and kOnlyOwnerAdds.
inline constexpr LocalizedText kOnlyOwnerEdits{"Chỉ chủ cửa hàng mới được sửa nhân viên.",
                                               "Only the store owner can edit staff."};
inline constexpr LocalizedText kOnlyOwnerAdds{"Chỉ chủ cửa hàng mới được thêm nhân viên.",
                                              "Only the store owner can add staff."};
inline constexpr LocalizedText kStaffList{"Danh sách nhân viên", "Staff list"};

inline constexpr LocalizedText kFullName{"Họ và tên", "Full name"};
inline constexpr LocalizedText kPhone{"Số điện thoại", "Phone number"};
inline constexpr LocalizedText kEmail{"Email", "Email"};
inline constexpr LocalizedText kPassword{"Mật khẩu", "Password"};
inline constexpr LocalizedText kRoles{"Phân quyền", "Roles"};

inline constexpr LocalizedText kEnterFullName{"Vui lòng nhập họ tên", "Please enter full name"};
// States the accepted form: "0123" and "+84123" fit it, while "01-23" doesn't because of the
// hyphen.
inline constexpr LocalizedText kInvalidPhone{"Số điện thoại không hợp lệ (chỉ số, bắt đầu bằng số hoặc +)",
                                             "Invalid phone number (digits only, must start with a digit or +)"};
// By this wording "abc12" is too short with five characters and "abc123" is just long enough with
// six.
inline constexpr LocalizedText kPasswordTooShort{"Mật khẩu phải có ít nhất 6 ký tự",
                                                 "Password must be at least 6 characters"};
// The Vietnamese sentence rules out letters with diacritics, such as "đ" or "ă", which are
// ordinary letters to its readers; the English one speaks of allowed characters instead.
inline constexpr LocalizedText kPasswordCharacters{
    "Mật khẩu chỉ dùng chữ không dấu, số và ký tự cho phép",
    "Password must use only allowed characters (letters, numbers, common symbols)"};
inline constexpr LocalizedText kInvalidEmail{"Vui lòng nhập email hợp lệ", "Please enter a valid email"};
// The English text says "at least one", so a staff member may hold several roles but not none.
inline constexpr LocalizedText kSelectRole{"Vui lòng chọn quyền", "Please select at least one role"};
inline constexpr LocalizedText kCreated{"Đã tạo nhân viên", "Staff member created"};
inline constexpr LocalizedText kCreateFailed{"Không tạo được nhân viên", "Could not create staff"};

// Concerns a single staff member; a failure of the whole list has kListFailed.
inline constexpr LocalizedText kLoadFailed{"Không tải được thông tin nhân viên", "Could not load staff member"};
inline constexpr LocalizedText kSaved{"Đã lưu nhân viên", "Staff member saved"};
inline constexpr LocalizedText kSaveFailed{"Không lưu được", "Could not save"};
inline constexpr LocalizedText kDelete{"Xóa", "Delete"};
inline constexpr LocalizedText kDeleteTitle{"Xóa nhân viên?", "Delete staff member?"};
// Speaks of removal from this store only and warns that it is final, so it has to be read before
// the request is sent, together with the question in kDeleteTitle.
inline constexpr LocalizedText kDeleteMessage{"Người dùng này sẽ bị gỡ khỏi cửa hàng. Thao tác không thể hoàn tác.",
                                              "This user will be removed from this store. This cannot be undone."};
inline constexpr LocalizedText kCancel{"Hủy", "Cancel"};
inline constexpr LocalizedText kDeleted{"Đã xóa nhân viên", "Staff member deleted"};
inline constexpr LocalizedText kDeleteFailed{"Không xóa được nhân viên", "Could not delete staff member"};

// The role texts from here to kManager are display names. They carry no role identifier, so
// rewording one changes only what is read.
inline constexpr LocalizedText kWarehouse{"Nhân viên kho", "Warehouse staff"};
inline constexpr LocalizedText kCashier{"Nhân viên thu ngân", "Cashier"};
inline constexpr LocalizedText kSales{"Nhân viên bán hàng", "Sales staff"};
inline constexpr LocalizedText kAccountant{"Kế toán cửa hàng", "Store accountant"};
inline constexpr LocalizedText kManager{"Quản lý cửa hàng", "Store manager"};
} // namespace texts::staff

namespace texts::loginaccount {
inline constexpr LocalizedText kTitle{"Tài khoản đăng nhập", "Sign-in account"};
inline constexpr LocalizedText kLoadFailed{"Không tải được thông tin tài khoản", "Could not load account information"};
// The Vietnamese matches texts::staff::kEnterFullName, but the English says "your", since here
// users edit their own name.
inline constexpr LocalizedText kEnterFullName{"Vui lòng nhập họ tên", "Please enter your full name"};
inline constexpr LocalizedText kSaved{"Đã lưu thông tin tài khoản", "Account information saved"};
inline constexpr LocalizedText kChangePassword{"Đổi mật khẩu", "Change password"};
inline constexpr LocalizedText kCurrentPassword{"Mật khẩu hiện tại", "Current password"};
inline constexpr LocalizedText kNewPassword{"Mật khẩu mới", "New password"};
inline constexpr LocalizedText kConfirmPassword{"Nhập lại mật khẩu mới", "Confirm new password"};
// The limit applies to the new password; the current one is not covered by this sentence.
inline constexpr LocalizedText kNewTooShort{"Mật khẩu mới cần ít nhất 6 ký tự",
                                            "New password must be at least 6 characters"};
// Compares the two entries of the new password, kNewPassword and kConfirmPassword, and says
// nothing about whether the current password was right.
inline constexpr LocalizedText kMismatch{"Mật khẩu mới không khớp", "New passwords do not match"};
inline constexpr LocalizedText kChanged{"Đã đổi mật khẩu", "Password changed"};
inline constexpr LocalizedText kChangeFailed{"Không đổi được mật khẩu", "Could not change password"};
inline constexpr LocalizedText kShowPassword{"Hiện mật khẩu", "Show password"};
inline constexpr LocalizedText kHidePassword{"Ẩn mật khẩu", "Hide password"};
} // namespace texts::loginaccount

} // namespace qev
