/*
 * Supplies the words for turning photographed menus into products, from picking photos through
 * checking the extracted rows to reporting the outcome. Most entries are complete labels or
 * messages, but those that frame a number are fragments: the calling code puts the number before,
 * after or between them. Their leading and trailing spaces and brackets are therefore part of the
 * wording. The step titles carry their own numbers, so the order of the steps is fixed in the text
 * as well as in the screens.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The product import from menu photos: the wizard, its three steps and the photo preview.
namespace texts::menuimport {
// Picking
inline constexpr LocalizedText kPickTitle{"Chọn ảnh menu", "Choose menu photos"};
inline constexpr LocalizedText kPhotoFiles{"Ảnh", "Images"};

// Frame
inline constexpr LocalizedText kTitle{"Nhập từ ảnh menu", "Import from menu photo"};
inline constexpr LocalizedText kClose{"Đóng", "Close"};
inline constexpr LocalizedText kStepUpload{"1. Tải ảnh", "1. Upload"};
inline constexpr LocalizedText kStepReview{"2. Kiểm tra", "2. Review"};
// The digit is typed into the title, so adding or moving a step means renumbering these three in
// both languages.
inline constexpr LocalizedText kStepResult{"3. Kết quả", "3. Result"};
inline constexpr LocalizedText kCancel{"Hủy", "Cancel"};
inline constexpr LocalizedText kAnalyze{"Phân tích ảnh", "Analyze image"};
inline constexpr LocalizedText kAnalyzing{"Đang phân tích", "Analyzing"};
inline constexpr LocalizedText kBack{"Quay lại", "Back"};
// The product count goes between this and kImportSuffix: 12 gives "Xác nhận nhập (12 SP)" or
// "Import (12 products)". The bracket opened here is closed there, so the two have to change
// together.
inline constexpr LocalizedText kImportPrefix{"Xác nhận nhập (", "Import ("};
inline constexpr LocalizedText kImportSuffix{" SP)", " products)"};
inline constexpr LocalizedText kImporting{"Đang nhập", "Importing"};
// Names both conditions at once, so it fits a missing sign-in as well as a missing store.
inline constexpr LocalizedText kNeedSession{"Cần đăng nhập và chọn cửa hàng.", "Sign in and select a store."};

// Upload step
inline constexpr LocalizedText kUploadIntro{
    "Tải 1–2 ảnh chụp menu. Hệ thống sẽ nhận dạng và trích xuất danh sách sản phẩm.",
    "Upload 1–2 menu photos. The system will extract product names and prices."};
inline constexpr LocalizedText kProviderHeading{"Dịch vụ AI phân tích", "AI provider"};
inline constexpr LocalizedText kProviderAutomatic{"Tự động", "Automatic"};
inline constexpr LocalizedText kProviderGemini{"Google Gemini", "Google Gemini"};
inline constexpr LocalizedText kProviderOpenAi{"OpenAI", "OpenAI"};
inline constexpr LocalizedText kChoosePhotos{"Chọn ảnh", "Choose photos"};
inline constexpr LocalizedText kAddPhoto{"Thêm ảnh", "Add photo"};
inline constexpr LocalizedText kRemovePhoto{"Xóa ảnh", "Remove photo"};
inline constexpr LocalizedText kViewPhoto{"Xem ảnh", "View photo"};
// Words an empty result rather than a failed request, which is why it asks for another photo
// instead of a retry.
inline constexpr LocalizedText kNoProductsFound{"Không tìm thấy sản phẩm nào trong ảnh. Vui lòng thử ảnh khác.",
                                                "No products found in the image. Please try another photo."};

// Review step
inline constexpr LocalizedText kProductsCount{" sản phẩm", " products"};
inline constexpr LocalizedText kValidCount{" sản phẩm hợp lệ", " valid products"};
inline constexpr LocalizedText kMissingNameCount{" thiếu tên", " missing name"};
inline constexpr LocalizedText kAddRow{"Thêm hàng", "Add row"};
inline constexpr LocalizedText kTip{
    "Món nhiều size: nhập tên size và giá từng dòng. Món một giá: chỉ cần ô giá, để trống tên size.",
    "Multiple sizes: enter size name and price per row. Single price: price only, leave size empty."};
// Quotes the label of kAddRow in both languages. Nothing links the two constants, so renaming that
// button means editing this sentence too.
inline constexpr LocalizedText kEmptyRows{"Chưa có sản phẩm. Nhấn \"Thêm hàng\" để bổ sung.",
                                          "No products yet. Tap \"Add row\" to add one."};
inline constexpr LocalizedText kNewProduct{"Sản phẩm mới", "New product"};
inline constexpr LocalizedText kProductName{"Tên sản phẩm", "Product name"};
inline constexpr LocalizedText kNameRequired{"Vui lòng nhập tên sản phẩm", "Please enter the product name"};
inline constexpr LocalizedText kPrice{"Giá bán", "Price"};
// The plus sign is part of the text, so a plus icon beside it would show the sign twice.
inline constexpr LocalizedText kAddSize{"+ Thêm size", "+ Add size"};
inline constexpr LocalizedText kCategory{"Danh mục", "Category"};
inline constexpr LocalizedText kNote{"Ghi chú", "Note"};
inline constexpr LocalizedText kNoteHint{"VD: Hết hàng cuối tuần", "e.g. Out of stock on weekends"};
inline constexpr LocalizedText kSizeName{"Tên size", "Size name"};
inline constexpr LocalizedText kCopyRow{"Sao chép sản phẩm", "Copy product"};
inline constexpr LocalizedText kDeleteRow{"Xóa sản phẩm", "Delete product"};
inline constexpr LocalizedText kDeletePrice{"Xóa dòng giá", "Delete price line"};
inline constexpr LocalizedText kCollapse{"Thu gọn", "Collapse"};
inline constexpr LocalizedText kExpand{"Mở rộng", "Expand"};
inline constexpr LocalizedText kUnitsFailed{"Không tải được danh sách đơn vị.", "Could not load the product units."};
inline constexpr LocalizedText kRetry{"Thử lại", "Retry"};

// Result step
inline constexpr LocalizedText kImportFailed{"Nhập thất bại", "Import failed"};
inline constexpr LocalizedText kImportCompleted{"Nhập thành công!", "Import completed"};
// The middle outcome, between kImportCompleted and kImportFailed: some products went in and others
// did not.
inline constexpr LocalizedText kImportPartial{"Nhập một phần", "Partially imported"};
// Forms a sentence with the count and kImportedSuffix: 10 gives "Đã nhập 10 sản phẩm." or
// "Imported 10 products." The space at the end here and the one that opens the suffix both belong
// to it.
inline constexpr LocalizedText kImportedPrefix{"Đã nhập ", "Imported "};
inline constexpr LocalizedText kImportedSuffix{" sản phẩm.", " products."};
// Goes after a number, as in "3 lỗi" or "3 errors". Unlike kImportedSuffix it has no full stop, so
// it does not end a sentence by itself.
inline constexpr LocalizedText kErrorsSuffix{" lỗi", " errors"};
inline constexpr LocalizedText kErrorDetails{"Chi tiết lỗi:", "Error details:"};

// Photo preview
inline constexpr LocalizedText kZoomIn{"Phóng to", "Zoom in"};
inline constexpr LocalizedText kZoomOut{"Thu nhỏ", "Zoom out"};
inline constexpr LocalizedText kResetZoom{"Đặt lại thu phóng", "Reset zoom"};
} // namespace texts::menuimport

} // namespace qev
