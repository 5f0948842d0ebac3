/*
 * Words the forms that create, edit and delete a product, from field labels to the results of
 * saving. The two forms keep separate messages for similar problems, such as a missing name or a
 * bad price, because the create form's versions may have English while the edit form's do not.
 * Creating a product can succeed only in part, so there are texts for a product that exists
 * without its picture, toppings or menus. Several entries are fragments that are completed with a
 * name, a reason or a list of parts.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The product create and edit forms. Their labels and most messages are Vietnamese in both
// languages (the forms were made for Vietnamese shops); the few messages that follow the language
// have an English form.
namespace texts::productform {
// Labels.
inline constexpr LocalizedText kCreateTitle{"THÊM MỚI SẢN PHẨM", "THÊM MỚI SẢN PHẨM"};
inline constexpr LocalizedText kEditTitle{"SỬA SẢN PHẨM", "SỬA SẢN PHẨM"};
inline constexpr LocalizedText kClose{"Đóng", "Đóng"};
inline constexpr LocalizedText kPickPicture{"Chọn ảnh", "Chọn ảnh"};
inline constexpr LocalizedText kRemovePicture{"Bỏ ảnh vừa chọn", "Bỏ ảnh vừa chọn"};
inline constexpr LocalizedText kPicture{"Ảnh sản phẩm", "Ảnh sản phẩm"};
inline constexpr LocalizedText kPictureFiles{"Ảnh", "Ảnh"};
// The star is part of the label and marks the field as required, in line with kNameMissing and
// kNameRequired.
inline constexpr LocalizedText kName{"Tên *", "Tên *"};
inline constexpr LocalizedText kDescription{"Mô tả", "Mô tả"};
inline constexpr LocalizedText kPriceSection{"Giá bán, Size hoặc Mã", "Giá bán, Size hoặc Mã"};
inline constexpr LocalizedText kAddPrice{"Thêm giá", "Thêm giá"};
inline constexpr LocalizedText kSizeName{"Tên size", "Tên size"};
inline constexpr LocalizedText kDefaultPrice{"Giá mặc định", "Giá mặc định"};
inline constexpr LocalizedText kCode{"Mã", "Mã"};
inline constexpr LocalizedText kSellingPrice{"Giá bán", "Giá bán"};
inline constexpr LocalizedText kConfirmRow{"Xác nhận dòng giá", "Xác nhận dòng giá"};
inline constexpr LocalizedText kRemoveRow{"Xoá dòng giá", "Xoá dòng giá"};
inline constexpr LocalizedText kToppingSection{"Topping", "Topping"};
inline constexpr LocalizedText kMenuSection{"Nhóm/Menu", "Nhóm/Menu"};
inline constexpr LocalizedText kNoData{"Chưa có dữ liệu", "Chưa có dữ liệu"};
inline constexpr LocalizedText kReset{"Làm lại", "Làm lại"};
inline constexpr LocalizedText kSave{"Lưu", "Lưu"};
inline constexpr LocalizedText kSaveAndContinue{"Lưu và thêm tiếp", "Lưu và thêm tiếp"};
// Written "Xoá" here but "Xóa" in other namespaces, just as kCancel has "Huỷ" for "Hủy". Both
// spellings are in use in Vietnamese, and a text search for one does not find the other.
inline constexpr LocalizedText kDelete{"Xoá", "Xoá"};
inline constexpr LocalizedText kCancel{"Huỷ", "Huỷ"};
inline constexpr LocalizedText kNotANumber{"Không phải số", "Không phải số"};

// Create form messages.
// What the form needs and does not have, over the form (the lookups' notice).
inline constexpr LocalizedText kNeedSession{"Cần đăng nhập và chọn cửa hàng.", "Sign in and select a store."};
// A different case from kNeedSession: a store is selected but has no units, so signing in again
// would not help.
inline constexpr LocalizedText kNoUnits{"Cửa hàng chưa có đơn vị sản phẩm nào.", "The store has no product units yet."};
// Refers to the first price row ("dòng đầu tiên"), so it would mislead if shown for a later row.
inline constexpr LocalizedText kDefaultSizeMissing{"Vui lòng nhập tên size ở dòng đầu tiên",
                                                   "Vui lòng nhập tên size ở dòng đầu tiên"};
// The create form's message, with an English form; the edit form's counterpart is kNameRequired.
inline constexpr LocalizedText kNameMissing{"Vui lòng nhập tên sản phẩm", "Please enter the product name"};
inline constexpr LocalizedText kInvalidPrice{"Giá không hợp lệ", "Invalid price"};
inline constexpr LocalizedText kCouldNotAdd{"Không thể thêm sản phẩm", "Could not add product"};
inline constexpr LocalizedText kProductAdded{"Đã thêm sản phẩm", "Product added"};
// A product the back office added without naming it: what was chosen for it and not attached
// (the parts joined by "và" / "and").
inline constexpr LocalizedText kAddedWithoutId{
    "Đã thêm sản phẩm nhưng chưa gắn được %1 vì máy chủ không trả về mã sản phẩm. Hãy sửa sản phẩm để gắn lại.",
    "The product was added, but its %1 could not be attached: the server did not return the product's id. Edit "
    "the product to attach them."};
// Fills the %1 of kAddedWithoutId, alone or joined with the next two. A picture and menus give
// "its picture and menus could not be attached", or "chưa gắn được ảnh và menu". The parts are
// lower case because they land in the middle of a sentence.
inline constexpr LocalizedText kPartPicture{"ảnh", "picture"};
inline constexpr LocalizedText kPartToppings{"topping", "toppings"};
inline constexpr LocalizedText kPartMenus{"menu", "menus"};
// Has no spaces of its own, so the joining code must put one on each side: "ảnh" and "topping"
// become "ảnh và topping".
inline constexpr LocalizedText kAnd{"và", "and"};
// Here pressing Save again is the remedy, whereas kAddedWithoutId sends the user to edit the
// product. Mixing them up would invite a retry where there is no product id to attach anything to.
inline constexpr LocalizedText kFollowUpsPending{
    "Đã tạo sản phẩm nhưng chưa lưu xong ảnh, topping hoặc menu. Nhấn Lưu để thử lại.",
    "The product was created, but its picture, toppings or menus were not saved. Press Save to retry."};

// Edit form messages (Vietnamese only).
inline constexpr LocalizedText kNoSessionAtLoad{"Không tìm thấy thông tin phiên đăng nhập",
                                                "Không tìm thấy thông tin phiên đăng nhập"};
inline constexpr LocalizedText kNameRequired{"Tên sản phẩm là bắt buộc", "Tên sản phẩm là bắt buộc"};
inline constexpr LocalizedText kNoIdToUpdate{"Không tìm thấy product_id để cập nhật",
                                             "Không tìm thấy product_id để cập nhật"};
// Differs from kNoIdToUpdate only in its last word, "xoá" (delete) against "cập nhật" (update).
inline constexpr LocalizedText kNoIdToDelete{"Không tìm thấy product_id để xoá", "Không tìm thấy product_id để xoá"};
inline constexpr LocalizedText kNoSession{"Không tìm thấy phiên đăng nhập", "Không tìm thấy phiên đăng nhập"};
// The edit form's counterpart of kInvalidPrice, naming the selling price and the same in both
// languages.
inline constexpr LocalizedText kInvalidSellingPrice{"Giá bán không hợp lệ", "Giá bán không hợp lệ"};
inline constexpr LocalizedText kUpdated{"Cập nhật sản phẩm thành công", "Cập nhật sản phẩm thành công"};
// Ends in a colon and a space for the reason to follow, as kDeleteFailed does.
inline constexpr LocalizedText kSaveFailed{"Lưu sản phẩm thất bại: ", "Lưu sản phẩm thất bại: "};
inline constexpr LocalizedText kDeleteTitle{"Xoá sản phẩm", "Xoá sản phẩm"};
// Ends in a space for the product's name to follow. The text holds no question mark, so the code
// that completes it has to add one after the name.
inline constexpr LocalizedText kDeleteQuestion{"Bạn có chắc muốn xoá sản phẩm ", "Bạn có chắc muốn xoá sản phẩm "};
inline constexpr LocalizedText kDeleted{"Xoá sản phẩm thành công", "Xoá sản phẩm thành công"};
inline constexpr LocalizedText kDeleteFailed{"Xoá sản phẩm thất bại: ", "Xoá sản phẩm thất bại: "};
} // namespace texts::productform

} // namespace qev
