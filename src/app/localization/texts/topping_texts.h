/*
 * Words the catalog's toppings from the list through creating and editing to deleting, including a
 * topping's priced options and the products it applies to. Messages for rejected input are kept
 * apart from those for a failed request, so the user can tell what to correct from what to try
 * again. Vietnamese stands first and English second.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The catalog's topping list, its create sheet, the topping edit screen and the linked products.
namespace texts::toppings {
inline constexpr LocalizedText kTitle{"Topping", "Topping"};
inline constexpr LocalizedText kSearchHint{"Tìm kiếm", "Search"};
inline constexpr LocalizedText kAddTopping{"Thêm topping", "Add topping"};
inline constexpr LocalizedText kNoToppings{"Chưa có topping", "No toppings"};
inline constexpr LocalizedText kToppingList{"Danh sách topping", "Topping list"};
inline constexpr LocalizedText kClose{"Đóng", "Close"};
inline constexpr LocalizedText kBack{"Quay lại", "Back"};
inline constexpr LocalizedText kSave{"Lưu", "Save"};
inline constexpr LocalizedText kToppingName{"Tên topping", "Topping name"};
inline constexpr LocalizedText kDescription{"Mô tả", "Description"};
inline constexpr LocalizedText kAppliedProducts{"Sản phẩm áp dụng", "Applied products"};
// Follows a number directly and brings its own space: 3 gives "3 products".
inline constexpr LocalizedText kProductCountSuffix{" Sản phẩm", " products"};
// The capitals are typed into the text, so the heading needs no case conversion.
inline constexpr LocalizedText kOptions{"DANH SÁCH TUỲ CHỌN", "OPTIONS"};
inline constexpr LocalizedText kOptionName{"Tên tuỳ chọn", "Option name"};
inline constexpr LocalizedText kPrice{"Giá", "Price"};
inline constexpr LocalizedText kRemoveOption{"Xoá tuỳ chọn", "Remove option"};
inline constexpr LocalizedText kAddOption{"Thêm tuỳ chọn", "Add option"};
inline constexpr LocalizedText kDefaultOption{"mặc định", "Default"};
inline constexpr LocalizedText kEnterName{"Vui lòng nhập tên topping", "Please enter the topping name"};
inline constexpr LocalizedText kInvalidPrice{"Giá không hợp lệ", "Invalid price"};
// An option counts only when it has a name: two unnamed rows don't satisfy this, one row named
// "Egg" does.
inline constexpr LocalizedText kNeedOption{"Cần ít nhất một tuỳ chọn có tên", "Add at least one option with a name"};
// Two conditions share this message, being signed in and having a store selected.
inline constexpr LocalizedText kNeedSession{"Cần đăng nhập và chọn cửa hàng.", "Sign in and select a store."};
inline constexpr LocalizedText kAdded{"Đã thêm topping", "Topping added"};
inline constexpr LocalizedText kAddFailed{"Không thể thêm topping", "Could not add topping"};
inline constexpr LocalizedText kSaved{"Đã lưu", "Saved"};
inline constexpr LocalizedText kSaveFailed{"Không thể lưu", "Could not save"};
// Spelled "Xoá" here and "Xóa" in the other text headers, as "Huỷ" is beside "Hủy"; a search for
// one spelling misses the other.
inline constexpr LocalizedText kDelete{"Xoá", "Delete"};
inline constexpr LocalizedText kCancel{"Huỷ", "Cancel"};
inline constexpr LocalizedText kDeleteTitle{"Xoá topping?", "Delete topping?"};
// Speaks of removal from the catalog and doesn't mention the linked products.
inline constexpr LocalizedText kDeleteMessage{"Topping sẽ bị gỡ khỏi danh mục.",
                                              "This topping will be removed from the catalog."};
inline constexpr LocalizedText kDeleted{"Đã xoá topping", "Topping deleted"};
inline constexpr LocalizedText kDeleteFailed{"Không thể xoá topping", "Could not delete topping"};
inline constexpr LocalizedText kNoLinkedProducts{"Chưa có sản phẩm gắn topping này", "No linked products"};
inline constexpr LocalizedText kLinkedProductList{"Sản phẩm gắn topping", "Linked products"};
} // namespace texts::toppings

} // namespace qev
