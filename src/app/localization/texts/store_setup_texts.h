/*
 * Words the pages on which a store is arranged: its favourite menus, table layout, sales
 * interface, areas and tables, and its tax, topping and table settings. Buttons and general
 * messages come first and are shared, then each group of pages has its own block. The visual
 * editors and the list pages deal with the same areas and tables but keep separate constants,
 * often with different wording, so a text has to be picked by the page it is for. Vietnamese
 * stands first and English second.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The store setup hub, the favourite menu and table layout editors, the sales interface page, the
// areas and tables lists with their editors, and the tax, topping and table management pages.
// Pairs with one text in both places have one form only.
namespace texts::storesetup {
inline constexpr LocalizedText kStoreSetupTitle{"Thiết lập cửa hàng", "Store setup"};
inline constexpr LocalizedText kSetupTabs{"Các trang", "Pages"};
inline constexpr LocalizedText kTableLayoutCard{"Sơ đồ bàn", "Sơ đồ bàn"};
inline constexpr LocalizedText kMenuCard{"Menu/ Thực đơn", "Menu/ Thực đơn"};
inline constexpr LocalizedText kSalesInterfaceCard{"Giao diện bán hàng", "Giao diện bán hàng"};

inline constexpr LocalizedText kRestaurantCafe{"Giao diện nhà hàng, cafe", "Giao diện nhà hàng, cafe"};
inline constexpr LocalizedText kFashionRetail{"Giao diện thời trang, bán lẻ", "Giao diện thời trang, bán lẻ"};
// Translated, although the two interface choices above it read in Vietnamese in both languages.
inline constexpr LocalizedText kConfirmChanges{"Xác nhận thay đổi", "Confirm changes"};
inline constexpr LocalizedText kSalesInterfaceSaved{"Đã lưu giao diện bán hàng", "Đã lưu giao diện bán hàng"};

inline constexpr LocalizedText kBack{"Quay lại", "Back"};
inline constexpr LocalizedText kCancel{"Hủy", "Cancel"};
inline constexpr LocalizedText kSave{"Lưu", "Save"};
inline constexpr LocalizedText kDelete{"Xóa", "Delete"};
inline constexpr LocalizedText kRetry{"Thử lại", "Retry"};
inline constexpr LocalizedText kFinishEditing{"Kết thúc chỉnh sửa", "Kết thúc chỉnh sửa"};
// The user reads a general error that doesn't mention the session. The wording is the same as
// texts::signin::kOtherFailure, and the two have to be edited separately.
inline constexpr LocalizedText kSessionMissing{"Đã xảy ra lỗi. Vui lòng thử lại.",
                                               "An error occurred. Please try again."};

// Favourite menus.
inline constexpr LocalizedText kMenuTitle{"Thiết lập menu", "Thiết lập menu"};
inline constexpr LocalizedText kAddMenuGroup{"Thêm nhóm menu", "Thêm nhóm menu"};
inline constexpr LocalizedText kEditMenuGroup{"Cập nhật nhóm menu", "Cập nhật nhóm menu"};
inline constexpr LocalizedText kMenuGroupHint{"Tên nhóm menu", "Tên nhóm menu"};
// Adjacent literals are joined by the compiler, so three pieces make up each language's text. The
// comma after the third piece is what separates the two; without it all six would run together
// into one text. The double line break leaves a blank line between the part on groups and the part
// on products.
inline constexpr LocalizedText kMenuHelp{"Menu:\nẤn dấu \"+\" để thêm nhóm menu.\nNhấn đúp tên nhóm để sửa/xóa.\n\n"
                                         "Sản phẩm trong menu:\nẤn dấu \"+\" để thêm sản phẩm hoặc giảm giá.\n"
                                         "Nhấn vào ô mục đã có để thay thế hoặc xóa.",
                                         "Menu:\nẤn dấu \"+\" để thêm nhóm menu.\nNhấn đúp tên nhóm để sửa/xóa.\n\n"
                                         "Sản phẩm trong menu:\nẤn dấu \"+\" để thêm sản phẩm hoặc giảm giá.\n"
                                         "Nhấn vào ô mục đã có để thay thế hoặc xóa."};
inline constexpr LocalizedText kPickSlotItem{"Chọn mục cho menu", "Chọn mục cho menu"};
inline constexpr LocalizedText kProductsChip{"Sản phẩm", "Sản phẩm"};
inline constexpr LocalizedText kDiscountsChip{"Giảm giá", "Giảm giá"};
// Says that the item is taken out of the slot, which is less than deleting the product or discount
// itself; kDelete is the stronger word.
inline constexpr LocalizedText kClearSlot{"Xóa khỏi ô", "Xóa khỏi ô"};
inline constexpr LocalizedText kEmptySlot{"Ô trống", "Empty slot"};
inline constexpr LocalizedText kSlotGrid{"Các ô của menu", "Menu slots"};
// Has the same wording as kSearch further down, but as a separate constant, so a change to one
// leaves the other as it was.
inline constexpr LocalizedText kFilter{"Tìm kiếm", "Search"};

// Table layout.
inline constexpr LocalizedText kLayoutTitle{"Thiết lập sơ đồ bàn", "Thiết lập sơ đồ bàn"};
// Vietnamese in both languages, for the layout editor; kAddArea has the same Vietnamese with an
// English translation.
inline constexpr LocalizedText kAddAreaTooltip{"Thêm khu vực", "Thêm khu vực"};
inline constexpr LocalizedText kAreaNameHint{"Tên khu vực", "Area name"};
// The layout editor says "Cập nhật" where the list editor's kEditArea says "Sửa", so the two are
// not interchangeable even in Vietnamese.
inline constexpr LocalizedText kEditAreaDialog{"Cập nhật khu vực", "Cập nhật khu vực"};
inline constexpr LocalizedText kAddTableDialog{"Thêm bàn", "Thêm bàn"};
inline constexpr LocalizedText kEditTableDialog{"Cập nhật bàn", "Cập nhật bàn"};
inline constexpr LocalizedText kTableNameHint{"Tên bàn", "Table name"};
// Built like kMenuHelp, with two pieces for each language. It explains gestures, a double press on
// an area's name and a single press on an occupied cell, so it has to follow any change in how the
// editor responds.
inline constexpr LocalizedText kLayoutHelp{
    "Khu vực:\nẤn dấu \"+\" để thêm mới khu vực.\nNhấn đúp tên khu vực để sửa/xóa.\n\n"
    "Bàn:\nẤn dấu \"+\" để thêm mới bàn.\nNhấn vào ô có bàn để sửa/xóa tên bàn.",
    "Khu vực:\nẤn dấu \"+\" để thêm mới khu vực.\nNhấn đúp tên khu vực để sửa/xóa.\n\n"
    "Bàn:\nẤn dấu \"+\" để thêm mới bàn.\nNhấn vào ô có bàn để sửa/xóa tên bàn."};
// States both the condition of the cell and what pressing it does, where kEmptySlot states only
// the condition.
inline constexpr LocalizedText kFreeCell{"Ô trống: thêm bàn", "Free cell: add a table"};
inline constexpr LocalizedText kTableGrid{"Sơ đồ bàn của khu vực", "Tables of the area"};

// Areas and tables lists and editors.
inline constexpr LocalizedText kAreas{"Khu vực", "Areas"};
inline constexpr LocalizedText kAddArea{"Thêm khu vực", "Add area"};
inline constexpr LocalizedText kSearch{"Tìm kiếm", "Search"};
// For a store that has no areas at all. A search that matches nothing has kNoResults, which
// doesn't suggest that areas still need to be set up.
inline constexpr LocalizedText kNoAreas{"Chưa có khu vực nào được cấu hình.", "No areas configured for this store."};
inline constexpr LocalizedText kNoResults{"Không tìm thấy kết quả", "No results found"};
inline constexpr LocalizedText kSuccess{"Thành công", "Success"};
inline constexpr LocalizedText kRequired{"Trường này là bắt buộc", "This field is required"};
inline constexpr LocalizedText kEditArea{"Sửa khu vực", "Edit area"};
inline constexpr LocalizedText kAreaName{"Tên khu vực", "Area name"};
inline constexpr LocalizedText kAreaUpdated{"Đã cập nhật khu vực.", "Area updated."};
inline constexpr LocalizedText kAreaDeleted{"Đã xóa khu vực.", "Area deleted."};
// Warns that tables in the area may be affected without saying how, so the sentence doesn't
// promise that they are kept or deleted.
inline constexpr LocalizedText kDeleteAreaQuestion{"Xóa khu vực này? Các bàn thuộc khu vực có thể bị ảnh hưởng.",
                                                   "Delete this area? Tables in this area may be affected."};
// Covers an area that can't be found, for instance one that is already gone when its editor opens.
inline constexpr LocalizedText kAreaNotFound{"Không tìm thấy khu vực.", "Area not found."};
inline constexpr LocalizedText kAllTables{"Tất cả các bàn", "All tables"};
inline constexpr LocalizedText kAddTable{"Thêm bàn", "Add table"};
inline constexpr LocalizedText kNoTables{"Chưa có bàn nào được cấu hình.", "No tables configured for this store."};
inline constexpr LocalizedText kEdit{"Chỉnh sửa", "Edit"};
inline constexpr LocalizedText kTableName{"Tên bàn", "Table name"};

// Tax, topping and table management.
inline constexpr LocalizedText kTaxTitle{"Quản lý thuế", "Tax management"};
inline constexpr LocalizedText kTaxDescription{"Bật chế độ tính thuế VAT cho hóa đơn.",
                                               "Enable VAT calculation on receipts."};
inline constexpr LocalizedText kTaxRate{"Giá trị thuế", "Tax rate"};
inline constexpr LocalizedText kTaxMethod{"Cách tính thuế", "Tax calculation method"};
// With a rate of 10, a price of 110 under this choice already holds 10 of tax and the customer
// pays 110. Under kPriceExcludesTax a price of 100 has 10 added, which also comes to 110.
inline constexpr LocalizedText kPriceIncludesTax{"Giá bán đã bao gồm thuế", "Price includes tax"};
inline constexpr LocalizedText kPriceExcludesTax{"Giá bán chưa bao gồm thuế", "Price excludes tax"};
// The bounds 0 and 100 are part of the sentence, so another accepted range needs new wording in
// both languages.
inline constexpr LocalizedText kInvalidTaxRate{"Nhập giá trị thuế hợp lệ (0–100).", "Enter a valid tax rate (0–100)."};
inline constexpr LocalizedText kTaxSaved{"Đã lưu cài đặt thuế.", "Tax settings saved."};
// The English is plural here, while texts::toppings::kTitle reads "Topping" in both languages.
inline constexpr LocalizedText kToppingTitle{"Topping", "Toppings"};
inline constexpr LocalizedText kToppingManagement{"Quản lý topping", "Topping management"};
// The English explains the dish in the example instead of naming it, so the two texts match in
// meaning and not word for word.
inline constexpr LocalizedText kToppingExplanation{
    "Topping là các tùy chọn của sản phẩm khi bán hàng (vd: Cơm tấm có thêm các lựa chọn thêm chả, trứng...)",
    "Toppings are optional extras for products when selling (e.g. broken rice with add-ons like grilled pork, egg…)."};
inline constexpr LocalizedText kToppingSaved{"Đã lưu cài đặt topping.", "Topping settings saved."};
inline constexpr LocalizedText kTableManagement{"Quản lý bàn", "Table management"};
// Describes what the switch brings to selling: tables are chosen and arranged for an order before
// it is paid.
inline constexpr LocalizedText kTableManagementSubtitle{
    "Bật chế độ quản lý bàn để chọn bàn, xếp bàn,... cho các đơn hàng trước khi thanh toán tiền.",
    "Turn on table management to select and arrange tables for orders before payment."};
} // namespace texts::storesetup

} // namespace qev
