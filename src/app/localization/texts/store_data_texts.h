/*
 * Words the pages that count a store's data and delete it in bulk. A delete is announced by a
 * hint, then confirmed in a dialog that names what will go, warns that it is final and asks for
 * the store's name to be typed. Some texts carry a %1 marker that has to be filled in before they
 * are shown. Many pairs hold the same Vietnamese text twice, and an edit to such a pair has to be
 * made in both places to keep them equal.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The store data menu and pages (counts and bulk deletes). The pages' own texts have one form in
// both languages.
namespace texts::storedata {
// This title is translated, unlike the headings of the data kinds below it.
inline constexpr LocalizedText kTitle{"Dữ liệu cửa hàng", "Store data"};
inline constexpr LocalizedText kProducts{"Dữ liệu sản phẩm", "Dữ liệu sản phẩm"};
inline constexpr LocalizedText kCustomers{"Dữ liệu khách hàng", "Dữ liệu khách hàng"};
inline constexpr LocalizedText kTransactions{"Dữ liệu giao dịch", "Dữ liệu giao dịch"};
inline constexpr LocalizedText kAll{"Dữ liệu toàn bộ cửa hàng", "Dữ liệu toàn bộ cửa hàng"};
inline constexpr LocalizedText kDeleteProducts{"Xóa dữ liệu sản phẩm", "Xóa dữ liệu sản phẩm"};
inline constexpr LocalizedText kDeleteCustomers{"Xóa dữ liệu khách hàng", "Xóa dữ liệu khách hàng"};
inline constexpr LocalizedText kDeleteTransactions{"Xóa dữ liệu giao dịch", "Xóa dữ liệu giao dịch"};
// Announces that the store's name will be asked for before anything is deleted; kTypeStoreName is
// the prompt that then asks for it.
inline constexpr LocalizedText kHintProducts{
    "Để xác nhận chắc chắn muốn xóa dữ liệu sản phẩm, bạn sẽ nhập tên cửa hàng trước khi xóa.",
    "Để xác nhận chắc chắn muốn xóa dữ liệu sản phẩm, bạn sẽ nhập tên cửa hàng trước khi xóa."};
inline constexpr LocalizedText kHintCustomers{
    "Để xác nhận chắc chắn muốn xóa dữ liệu khách hàng, bạn sẽ nhập tên cửa hàng trước khi xóa.",
    "Để xác nhận chắc chắn muốn xóa dữ liệu khách hàng, bạn sẽ nhập tên cửa hàng trước khi xóa."};
inline constexpr LocalizedText kHintTransactions{
    "Để xác nhận chắc chắn muốn xóa dữ liệu giao dịch, bạn sẽ nhập tên cửa hàng trước khi xóa.",
    "Để xác nhận chắc chắn muốn xóa dữ liệu giao dịch, bạn sẽ nhập tên cửa hàng trước khi xóa."};
inline constexpr LocalizedText kHintAll{
    "Để xác nhận chắc chắn muốn xóa dữ liệu toàn bộ cửa hàng, bạn sẽ nhập tên cửa hàng trước khi xóa.",
    "Để xác nhận chắc chắn muốn xóa dữ liệu toàn bộ cửa hàng, bạn sẽ nhập tên cửa hàng trước khi xóa."};
inline constexpr LocalizedText kProductCount{"Số sản phẩm", "Số sản phẩm"};
inline constexpr LocalizedText kCustomerCount{"Số khách hàng", "Số khách hàng"};
// Orders and invoices are counted under separate captions, so neither figure stands for the other.
inline constexpr LocalizedText kOrderCount{"Số đơn hàng", "Số đơn hàng"};
inline constexpr LocalizedText kInvoiceCount{"Số hóa đơn", "Số hóa đơn"};
inline constexpr LocalizedText kEmailCaption{"EMAIL XÁC NHẬN", "EMAIL XÁC NHẬN"};
inline constexpr LocalizedText kDone{"Thao tác thành công", "Thao tác thành công"};
inline constexpr LocalizedText kNoSession{"Thiếu thông tin phiên đăng nhập", "Thiếu thông tin phiên đăng nhập"};
// Tells the user that the backend has no call for deleting all transaction data. It reports a
// limit of the service, not an attempt that failed.
inline constexpr LocalizedText kNoTransactionsApi{"Backend chưa có API xóa toàn bộ dữ liệu giao dịch",
                                                  "Backend chưa có API xóa toàn bộ dữ liệu giao dịch"};
// The same limit for the whole store. In line with this, confirmation sentences exist for products
// and customers only.
inline constexpr LocalizedText kNoStoreApi{"Backend chưa có API xóa toàn bộ dữ liệu cửa hàng",
                                           "Backend chưa có API xóa toàn bộ dữ liệu cửa hàng"};
inline constexpr LocalizedText kOwnerOnly{"Chỉ chủ cửa hàng mới được xóa dữ liệu.",
                                          "Only the store owner can delete data."};
inline constexpr LocalizedText kCountsFailed{"Không tải được số liệu.", "Could not load the counts."};
inline constexpr LocalizedText kRetry{"Thử lại", "Retry"};
inline constexpr LocalizedText kBack{"Quay lại", "Back"};
// The confirmation before a bulk delete: what goes, then the store's name to type.
inline constexpr LocalizedText kConfirmTitle{"Xóa toàn bộ dữ liệu?", "Delete all data?"};
// %1 takes the number of products, so 120 gives "All 120 products of the store will be deleted."
// Both languages need the marker, or the count has nowhere to go.
inline constexpr LocalizedText kConfirmProducts{"Toàn bộ %1 sản phẩm của cửa hàng sẽ bị xóa.",
                                                "All %1 products of the store will be deleted."};
inline constexpr LocalizedText kConfirmCustomers{"Toàn bộ %1 khách hàng của cửa hàng sẽ bị xóa.",
                                                 "All %1 customers of the store will be deleted."};
// Kept apart from the sentences with a count, so the same warning can follow either of them.
inline constexpr LocalizedText kCannotUndo{"Thao tác không thể hoàn tác.", "This cannot be undone."};
// Here %1 takes the store's name, not a count. The curly quotes belong to the sentence and only
// mark where the name starts and ends; they are not part of what has to be typed.
inline constexpr LocalizedText kTypeStoreName{"Nhập tên cửa hàng “%1” để xác nhận:",
                                              "Type the store name “%1” to confirm:"};
inline constexpr LocalizedText kStoreNameField{"Tên cửa hàng", "Store name"};
inline constexpr LocalizedText kCancel{"Hủy", "Cancel"};
inline constexpr LocalizedText kDelete{"Xóa", "Delete"};
} // namespace texts::storedata

} // namespace qev
