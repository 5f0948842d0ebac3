/*
 * Holds the wording of the customer pages as compile-time pairs, Vietnamese first and English
 * second. A widget passes a constant to AppLocalizations::text or to localizedText, which picks
 * one member and decodes it from UTF-8, so the strings need no setup. localizedText shows the
 * Vietnamese member until the widget has joined a tree with localisations, so that member can
 * appear even where English is chosen.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The customers section: the menu, the directory, a customer's detail, edit and create pages,
// and the customer groups.
namespace texts::customers {
inline constexpr LocalizedText kCustomers{"Khách hàng", "Customers"};
inline constexpr LocalizedText kAllCustomers{"Tất cả khách hàng", "All customers"};
inline constexpr LocalizedText kCustomerGroups{"Nhóm khách hàng", "Customer groups"};
inline constexpr LocalizedText kBack{"Quay lại", "Back"};
inline constexpr LocalizedText kSearch{"Tìm kiếm", "Search"};
// kSave, kCancel and kNeedSession also exist in texts::discounts. Using directives for both
// namespaces in one scope would make these names ambiguous, and a new wording here leaves the
// discount pages unchanged.
inline constexpr LocalizedText kSave{"Lưu", "Save"};
inline constexpr LocalizedText kCancel{"Hủy", "Cancel"};
inline constexpr LocalizedText kCouldNotSave{"Không lưu được", "Could not save"};
// One message for two conditions, no sign-in and no chosen store, so it does not tell the user
// which of them is missing.
inline constexpr LocalizedText kNeedSession{"Cần đăng nhập và chọn cửa hàng.", "Sign in and select a store."};

// Directory.
inline constexpr LocalizedText kAddCustomer{"Thêm khách hàng", "Add customer"};
inline constexpr LocalizedText kNoCustomers{"Không có khách hàng", "No customers"};
inline constexpr LocalizedText kCustomerList{"Danh sách khách hàng", "Customer list"};
inline constexpr LocalizedText kWalkIn{"Khách lẻ", "Khách lẻ"};

// Groups.
inline constexpr LocalizedText kAddGroup{"Thêm nhóm khách hàng", "Add customer group"};
inline constexpr LocalizedText kNoGroups{"Không có nhóm khách hàng", "No customer groups"};
inline constexpr LocalizedText kEditGroup{"Sửa nhóm khách hàng", "Edit customer group"};
// Shares its Vietnamese with kAddGroup, but the English differs ("New" against "Add"), so merging
// the two constants would change an English text.
inline constexpr LocalizedText kNewGroup{"Thêm nhóm khách hàng", "New customer group"};
inline constexpr LocalizedText kParentGroup{"Nhóm cha", "Parent group"};
// The dashes are part of the text and lie outside ASCII; they come out right because text()
// decodes with fromUtf8.
inline constexpr LocalizedText kRootGroup{"— Gốc —", "— Root —"};
inline constexpr LocalizedText kGroupName{"Tên nhóm", "Group name"};
inline constexpr LocalizedText kDescription{"Mô tả", "Description"};
inline constexpr LocalizedText kEnterGroupName{"Vui lòng nhập tên nhóm", "Please enter group name"};
inline constexpr LocalizedText kGroupSaved{"Đã lưu nhóm khách hàng", "Group saved"};
inline constexpr LocalizedText kParentNotFound{"Không tìm thấy nhóm cha", "Parent group not found"};

// Customer fields and the create and edit forms.
inline constexpr LocalizedText kNewCustomerTitle{"Thêm khách hàng", "Thêm khách hàng"};
inline constexpr LocalizedText kEditCustomer{"Sửa khách hàng", "Edit customer"};
inline constexpr LocalizedText kCustomerName{"Tên khách hàng", "Customer name"};
inline constexpr LocalizedText kPhone{"Số điện thoại", "Phone"};
inline constexpr LocalizedText kCustomerCode{"Mã khách hàng", "Customer code"};
inline constexpr LocalizedText kSecondaryMobile{"Số di động (phụ)", "Secondary mobile"};
// The same word serves both languages, so a change of language leaves this label as it is.
inline constexpr LocalizedText kEmail{"Email", "Email"};
inline constexpr LocalizedText kAddress{"Địa chỉ", "Address"};
inline constexpr LocalizedText kNotes{"Ghi chú", "Notes"};
inline constexpr LocalizedText kCustomerType{"Loại khách hàng", "Loại khách hàng"};
inline constexpr LocalizedText kPerson{"Cá nhân", "Cá nhân"};
inline constexpr LocalizedText kBusiness{"Doanh nghiệp", "Doanh nghiệp"};
inline constexpr LocalizedText kGroupPicker{"Nhóm khách hàng", "Nhóm khách hàng"};
inline constexpr LocalizedText kGroupsFailed{"Không tải được nhóm khách hàng", "Không tải được nhóm khách hàng"};
inline constexpr LocalizedText kEnterCustomerName{"Vui lòng nhập tên khách hàng", "Please enter customer name"};
inline constexpr LocalizedText kEnterPhone{"Vui lòng nhập số điện thoại", "Please enter phone number"};
inline constexpr LocalizedText kEnterCustomerCode{"Vui lòng nhập mã khách hàng", "Please enter customer code"};
inline constexpr LocalizedText kChooseGroup{"Vui lòng chọn nhóm khách hàng", "Vui lòng chọn nhóm khách hàng"};
// Ties kSecondaryMobile to kPhone: the two numbers may not be equal. The constant only words the
// rule; the comparison belongs to the code that shows it.
inline constexpr LocalizedText kMobileSameAsPhone{"Số di động không được trùng số điện thoại chính",
                                                  "Mobile must differ from main phone"};
inline constexpr LocalizedText kCustomerSaved{"Đã lưu thông tin khách hàng", "Customer saved"};

// Detail.
inline constexpr LocalizedText kCouldNotLoadCustomer{"Không tải được thông tin khách hàng.",
                                                     "Could not load customer."};
// Before the reason of a failed load ("…: <reason>").
inline constexpr LocalizedText kCustomerLoadFailed{"Không tải được thông tin khách hàng",
                                                   "Could not load the customer"};
// A whole sentence with its full stop, unlike kCustomerLoadFailed, which has none because a colon
// and the reason follow it.
inline constexpr LocalizedText kCustomerNotFound{"Không tìm thấy khách hàng này.", "This customer was not found."};
inline constexpr LocalizedText kCustomerDetails{"Mô tả khách hàng", "Customer details"};
inline constexpr LocalizedText kStatistics{"Thống kê", "Statistics"};
inline constexpr LocalizedText kInvoices{"Hoá đơn", "Invoices"};
inline constexpr LocalizedText kProducts{"Sản phẩm", "Products"};
inline constexpr LocalizedText kComingSoon{"Chức năng đang được phát triển.", "This feature is coming soon."};
// This label and the two after it have no placeholder or colon, so the figure has to be placed
// separately.
inline constexpr LocalizedText kTotalPurchases{"Tổng mua", "Total purchases"};
inline constexpr LocalizedText kPurchaseCount{"Số lần mua", "Purchase count"};
inline constexpr LocalizedText kLastPurchase{"Lần mua gần nhất", "Last purchase"};
} // namespace texts::customers

} // namespace qev
