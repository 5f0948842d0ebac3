/*
 * Gives the discount pages their labels, prompts and results as constant language pairs, resolved
 * when a widget asks AppLocalizations::text. The result is an independent QString, so a widget has
 * to ask again after a change of language to show the other member.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The catalog's discount list, its create sheet and the discount edit screen.
namespace texts::discounts {
inline constexpr LocalizedText kTitle{"Giảm giá", "Discounts"};
inline constexpr LocalizedText kSearchHint{"Tìm kiếm", "Search"};
inline constexpr LocalizedText kAddDiscount{"Thêm giảm giá", "Add discount"};
inline constexpr LocalizedText kNoDiscounts{"Chưa có chương trình giảm giá", "No discounts yet"};
inline constexpr LocalizedText kDiscountList{"Danh sách giảm giá", "Discount list"};
// Only the unit, without a number or a space. The Vietnamese form ends in a letter outside ASCII,
// so it has to be decoded as UTF-8.
inline constexpr LocalizedText kAmountUnit{"VNĐ", "VND"};
inline constexpr LocalizedText kCancel{"Huỷ", "Cancel"};
inline constexpr LocalizedText kSave{"Lưu", "Save"};
inline constexpr LocalizedText kClose{"Đóng", "Close"};
inline constexpr LocalizedText kDiscountName{"Tên giảm giá", "Discount name"};
inline constexpr LocalizedText kValue{"Giá trị", "Value"};
inline constexpr LocalizedText kDiscountType{"Kiểu giảm giá", "Discount type"};
inline constexpr LocalizedText kPercentage{"Giảm theo phần trăm", "Percentage"};
inline constexpr LocalizedText kEnterName{"Vui lòng nhập tên giảm giá", "Please enter the discount name"};
inline constexpr LocalizedText kInvalidValue{"Giá trị không hợp lệ", "Invalid value"};
// By this wording 100 itself is allowed and 101 is not. The limit is written into both strings, so
// changing it means editing each of them.
inline constexpr LocalizedText kPercentOver100{"Giảm theo % không được quá 100",
                                               "Percentage discount cannot exceed 100"};
inline constexpr LocalizedText kNeedSession{"Cần đăng nhập và chọn cửa hàng.", "Sign in and select a store."};
inline constexpr LocalizedText kAdded{"Đã thêm giảm giá", "Discount added"};
inline constexpr LocalizedText kAddFailed{"Không thể thêm giảm giá", "Could not add discount"};
inline constexpr LocalizedText kEditTitle{"Sửa giảm giá", "Edit discount"};
inline constexpr LocalizedText kDelete{"Xoá", "Delete"};
inline constexpr LocalizedText kSaved{"Đã lưu", "Saved"};
inline constexpr LocalizedText kSaveFailed{"Không thể lưu", "Could not save"};
// The question that kDeleteMessage explains; kDeleted and kDeleteFailed word the two outcomes.
inline constexpr LocalizedText kDeleteTitle{"Xoá giảm giá?", "Delete discount?"};
inline constexpr LocalizedText kDeleteMessage{"Chương trình giảm giá sẽ bị gỡ khỏi danh mục.",
                                              "This discount will be removed from the catalog."};
inline constexpr LocalizedText kDeleted{"Đã xoá giảm giá", "Discount deleted"};
inline constexpr LocalizedText kDeleteFailed{"Không thể xoá giảm giá", "Could not delete discount"};
} // namespace texts::discounts

} // namespace qev
