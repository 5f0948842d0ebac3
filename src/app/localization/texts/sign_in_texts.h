/*
 * Supplies the wording of the sign-in form, from its title down to the messages shown after an
 * attempt, as compile-time pairs with Vietnamese first and English second. The places are
 * positional and both take plain text, so a swapped pair still compiles and the order has to be
 * kept by hand. Because the constants are inline, the source files that include the header share
 * one object for each text. The same form also serves for adding a further account, which has its
 * own title, subtitle, button and success text.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The sign-in screen. Several texts read the same in both languages on purpose.
namespace texts::signin {
inline constexpr LocalizedText kTitleAdd{"Thêm tài khoản", "Add Account"};
// Reads in Vietnamese in both places, while kTitleAdd does change with the language.
inline constexpr LocalizedText kTitle{"Đăng nhập", "Đăng nhập"};
inline constexpr LocalizedText kSubtitleAdd{"Nhập thông tin tài khoản bổ sung.", "Nhập thông tin tài khoản bổ sung."};
inline constexpr LocalizedText kSubtitle{"Chào mừng quay lại! Nhập thông tin để tiếp tục.",
                                         "Chào mừng quay lại! Nhập thông tin để tiếp tục."};
inline constexpr LocalizedText kAccountLabel{"Tài khoản", "Tài khoản"};
inline constexpr LocalizedText kAccountHint{"Nhập tên đăng nhập", "Nhập tên đăng nhập"};
inline constexpr LocalizedText kPasswordLabel{"Mật khẩu", "Password"};
// Eight dots only suggest a hidden password; the minimum that kPasswordTooShort states is 6.
inline constexpr LocalizedText kPasswordHint{"••••••••", "••••••••"};
inline constexpr LocalizedText kForgotPassword{"Quên mật khẩu?", "Quên mật khẩu?"};
// Sends the user to an administrator, so the wording promises no reset by the user.
inline constexpr LocalizedText kForgotPasswordNotice{"Vui lòng liên hệ quản trị viên để đặt lại mật khẩu.",
                                                     "Vui lòng liên hệ quản trị viên để đặt lại mật khẩu."};
inline constexpr LocalizedText kRemember{"Ghi nhớ đăng nhập trên thiết bị này", "Ghi nhớ đăng nhập trên thiết bị này"};
inline constexpr LocalizedText kButtonAdd{"Thêm tài khoản", "Add Account"};
inline constexpr LocalizedText kButton{"Đăng nhập", "Đăng nhập"};
inline constexpr LocalizedText kFieldRequired{"Trường này là bắt buộc", "This field is required"};
inline constexpr LocalizedText kAccountInvalid{"Tài khoản không hợp lệ", "Tài khoản không hợp lệ"};
// The minimum of 2 is written into the sentence, with no place to fill in, so a changed limit
// means changing this text too.
inline constexpr LocalizedText kAccountTooShort{"Tài khoản tối thiểu 2 ký tự", "Tài khoản tối thiểu 2 ký tự"};
// texts::staff::kPasswordTooShort repeats this pair, so a new minimum has to be entered in both.
inline constexpr LocalizedText kPasswordTooShort{"Mật khẩu phải có ít nhất 6 ký tự",
                                                 "Password must be at least 6 characters"};
inline constexpr LocalizedText kSuccessAdd{"Thêm tài khoản thành công!", "Account added successfully!"};
inline constexpr LocalizedText kSuccess{"Đăng nhập thành công!", "Login successful!"};
inline constexpr LocalizedText kUnauthorized{"Chưa xác thực. Vui lòng đăng nhập lại.",
                                             "Unauthorized. Please login again."};
inline constexpr LocalizedText kNetworkFailure{"Lỗi mạng. Vui lòng kiểm tra kết nối.",
                                               "Network error. Please check your connection."};
// Concerns an account that has no store assigned, which is a different matter from a wrong name or
// password.
inline constexpr LocalizedText kStaffWithoutStore{"Tài khoản nhân viên chưa được gán cửa hàng",
                                                  "This staff account is not assigned to a store"};
inline constexpr LocalizedText kSignInFailed{"Đăng nhập không thành công", "Could not sign in"};
inline constexpr LocalizedText kOtherFailure{"Đã xảy ra lỗi. Vui lòng thử lại.",
                                             "An error occurred. Please try again."};
// Tooltips of controls that show only an icon.
inline constexpr LocalizedText kShowPassword{"Hiện mật khẩu", "Show password"};
// Names the action a press performs, so it belongs to the state in which the password is visible.
inline constexpr LocalizedText kHidePassword{"Ẩn mật khẩu", "Hide password"};
inline constexpr LocalizedText kLanguage{"Ngôn ngữ", "Language"};
} // namespace texts::signin

} // namespace qev
