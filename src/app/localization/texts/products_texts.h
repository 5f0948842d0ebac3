/*
 * Provides the labels for browsing the catalog, searching it and adding products to it by hand or
 * from a photo. All of them are complete texts with nothing to fill in. Some repeat wording found
 * in texts::layout, such as kProducts and kAllProducts, and have to be changed there too if the
 * drawer and the section are to agree.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The catalog section: its hub, the desktop menu panel, the product list and its add options.
namespace texts::products {
inline constexpr LocalizedText kProducts{"Sản phẩm", "Products"};
inline constexpr LocalizedText kAllProducts{"Tất cả sản phẩm", "All products"};
inline constexpr LocalizedText kToppings{"Topping", "Topping"};
inline constexpr LocalizedText kDiscounts{"Giảm giá", "Discount"};
inline constexpr LocalizedText kBack{"Quay lại", "Back"};
inline constexpr LocalizedText kSearchHint{"Tìm theo tên hoặc mã", "Search by name or code"};
inline constexpr LocalizedText kAddProduct{"Thêm sản phẩm", "Add product"};
inline constexpr LocalizedText kNoProducts{"Không có sản phẩm", "No products"};
inline constexpr LocalizedText kAddNew{"Thêm mới", "Add new"};
// The English is just "Photo", much shorter than the Vietnamese, so it relies on its surroundings
// to say that it adds products.
inline constexpr LocalizedText kAddFromPhoto{"Thêm mới từ ảnh", "Photo"};
inline constexpr LocalizedText kProductList{"Danh sách sản phẩm", "Product list"};
inline constexpr LocalizedText kCode{"Mã", "Code"};
inline constexpr LocalizedText kUnit{"Đơn vị", "Unit"};
inline constexpr LocalizedText kPrice{"Giá", "Price"};
inline constexpr LocalizedText kRefreshing{"Đang tải lại", "Reloading"};
} // namespace texts::products

} // namespace qev
