/*
 * Words the form in which a store's details, contact channels, logo and receipt texts are edited,
 * along with the messages for loading, checking and saving it. It also labels the file chooser
 * used for picking the logo. Vietnamese stands first and English second; names such as Facebook
 * and Zalo read the same in both.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The store information screen.
namespace texts::storeinfo {
inline constexpr LocalizedText kTitle{"Thông tin cửa hàng", "Store information"};
inline constexpr LocalizedText kLoadFailed{"Không tải được thông tin cửa hàng", "Could not load store information"};
// This text and kNoLocation are English in both places.
inline constexpr LocalizedText kNoSession{"No session", "No session"};
inline constexpr LocalizedText kNoLocation{"No location", "No location"};
inline constexpr LocalizedText kChooseLogo{"Chọn ảnh logo", "Choose logo image"};
inline constexpr LocalizedText kRemoveLogo{"Xóa logo", "Remove logo"};
inline constexpr LocalizedText kLogo{"Logo cửa hàng", "Store logo"};
inline constexpr LocalizedText kName{"Tên cửa hàng", "Store name"};
inline constexpr LocalizedText kAddress{"Địa chỉ", "Address"};
inline constexpr LocalizedText kPhone{"Điện thoại", "Phone"};
inline constexpr LocalizedText kHotline{"Hotline", "Hotline"};
inline constexpr LocalizedText kEmail{"Email", "Email"};
// The Vietnamese equals texts::loginaccount::kTitle, but the English differs: here it labels a
// username, there a whole account.
inline constexpr LocalizedText kSignIn{"Tài khoản đăng nhập", "Sign-in username"};
inline constexpr LocalizedText kFacebook{"Facebook", "Facebook"};
inline constexpr LocalizedText kZalo{"Zalo", "Zalo"};
inline constexpr LocalizedText kWebsite{"Website", "Website"};
// Explains that four of the form's entries end up on printed receipts, so editing them changes
// what customers read.
inline constexpr LocalizedText kFooterHint{"Hiển thị ở chân hóa đơn: lời cảm ơn, ghi chú, website và hotline.",
                                           "Shown on receipt footer: thank-you, notes, website and hotline."};
inline constexpr LocalizedText kThanks{"Lời cảm ơn (in trên hóa đơn)", "Thank-you message (on receipt)"};
inline constexpr LocalizedText kNote{"Ghi chú", "Notes"};
inline constexpr LocalizedText kSupply{"Thông điệp cung cấp", "Supply message"};
inline constexpr LocalizedText kEnterName{"Vui lòng nhập tên cửa hàng", "Please enter the store name"};
inline constexpr LocalizedText kInvalidEmail{"Vui lòng nhập email hợp lệ", "Please enter a valid email"};
inline constexpr LocalizedText kSaved{"Đã lưu thông tin cửa hàng", "Store information saved"};
inline constexpr LocalizedText kSaveFailed{"Không lưu được", "Could not save"};
inline constexpr LocalizedText kImages{"Ảnh", "Images"};
// The 5 MB limit is fixed in the sentence and has to change together with the size that is
// accepted.
inline constexpr LocalizedText kLogoTooLarge{"Ảnh logo không được vượt quá 5 MB",
                                             "The logo image must not exceed 5 MB"};
inline constexpr LocalizedText kLogoNotImage{"Tệp đã chọn không phải là ảnh", "The chosen file is not an image"};
// The kPicker texts label the parts of the file chooser. The three field labels carry their own
// colon, while the two button texts have none.
inline constexpr LocalizedText kPickerOpen{"Chọn", "Choose"};
inline constexpr LocalizedText kPickerCancel{"Hủy", "Cancel"};
inline constexpr LocalizedText kPickerFileName{"Tên tệp:", "File name:"};
inline constexpr LocalizedText kPickerFileType{"Loại tệp:", "Files of type:"};
inline constexpr LocalizedText kPickerLookIn{"Thư mục:", "Look in:"};
} // namespace texts::storeinfo

} // namespace qev
