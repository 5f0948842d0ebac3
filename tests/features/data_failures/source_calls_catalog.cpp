/*
 * Builds the two tables of catalog calls, reads and writes, that pair a data source method with
 * the HTTP method and path it is expected to ask. The last member of a row is a lambda that makes
 * the call once, with fixed arguments, on a source built from the registry of the fixture it is
 * given. Nothing is sent while a table is built; requests start when a caller runs a row's lambda.
 * The path is written out by hand, so the ids in it and the ids in the call have to be changed
 * together.
 */
#include "source_calls.h"

#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/products/data/datasources/discount_remote_data_source.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
#include "image_bytes.h"
#include "run_task.h"

#include <QJsonArray>

namespace qev::testsupport {

// The catalog's sources: products (with their links, units, pickers and the menu photo), discounts
// and toppings. ProductRemoteDataSource::getProductById has its row with the sales reads.
QList<SourceCall> catalogReads() {
    // Local copies for the lambdas to capture by value. The lambdas are returned inside the list
    // and run after this function has ended, so capturing these by reference would leave them
    // dangling.
    const QString key = CatalogFixture::accountKey;
    const qint64 store = CatalogFixture::storeId;
    const qint64 account = CatalogFixture::accountId;
    return {
        {"ProductRemoteDataSource::searchProductsCatalog", "POST", "/api/product/search",
         [=](CatalogFixture &f) {
             // The source is a temporary of this expression and lives until runTask returns, so
             // the task can still use it while it runs.
             runTask(ProductRemoteDataSource(f.registry).searchProductsCatalog(key, account, store, QString()));
         }},
        {"ProductRemoteDataSource::getProductToppingIds", "GET", "/api/product/9/toppings",
         [=](CatalogFixture &f) {
             // The product id "9" appears twice, in the path and as the last argument; a row with
             // two different ids would describe a route the call never asks.
             runTask(ProductRemoteDataSource(f.registry).getProductToppingIds(key, store, "9"));
         }},
        {"ProductRemoteDataSource::getProductToppingIdsStrict", "GET", "/api/product/9/toppings",
         [=](CatalogFixture &f) {
             // The Strict variant shares its route with the method above but is a method of its
             // own, so it has its own row. The same goes for the favourites and units pairs below.
             runTask(ProductRemoteDataSource(f.registry).getProductToppingIdsStrict(key, store, "9"));
         }},
        {"ProductRemoteDataSource::getProductFavouriteIds", "GET", "/api/favourite/product/9/favourites",
         [=](CatalogFixture &f) {
             runTask(ProductRemoteDataSource(f.registry).getProductFavouriteIds(key, store, "9"));
         }},
        {"ProductRemoteDataSource::getProductFavouriteIdsStrict", "GET", "/api/favourite/product/9/favourites",
         [=](CatalogFixture &f) {
             runTask(ProductRemoteDataSource(f.registry).getProductFavouriteIdsStrict(key, store, "9"));
         }},
        {"ProductRemoteDataSource::getProductUnitProducts", "GET", "/api/product/9/units",
         [=](CatalogFixture &f) {
             runTask(ProductRemoteDataSource(f.registry).getProductUnitProducts(key, store, "9"));
         }},
        {"ProductRemoteDataSource::getProductUnitProductsStrict", "GET", "/api/product/9/units",
         [=](CatalogFixture &f) {
             runTask(ProductRemoteDataSource(f.registry).getProductUnitProductsStrict(key, store, "9"));
         }},
        {"ProductRemoteDataSource::analyzeMenuImage", "POST", "/api/product/analyze-menu-image",
         [=](CatalogFixture &f) {
             // Sends one picture, as its bytes and a file name, and passes nullopt for the last
             // argument.
             runTask(ProductRemoteDataSource(f.registry)
                         .analyzeMenuImage(key, account, {{jpegBytes(), "menu.jpg"}}, store, std::nullopt));
         }},
        {"ProductRemoteDataSource::searchCatalogTaxCategories", "POST", "/api/tax-category/search",
         [=](CatalogFixture &f) {
             // Tax categories are searched under /api/tax-category, while the two pickers after it
             // go through /api/catalog; the shared method prefix doesn't tell the route.
             runTask(ProductRemoteDataSource(f.registry).searchCatalogTaxCategories(key, account, store));
         }},
        {"ProductRemoteDataSource::searchCatalogProductCategories", "POST", "/api/catalog/product-category/search",
         [=](CatalogFixture &f) {
             runTask(ProductRemoteDataSource(f.registry).searchCatalogProductCategories(key, account, store));
         }},
        {"ProductRemoteDataSource::searchCatalogProductUnits", "POST", "/api/catalog/product-unit/search",
         [=](CatalogFixture &f) {
             runTask(ProductRemoteDataSource(f.registry).searchCatalogProductUnits(key, account, store));
         }},
        {"DiscountRemoteDataSource::searchDiscounts", "POST", "/api/discount/search",
         [=](CatalogFixture &f) {
             // Mind the argument order in the rows that follow: the discount source takes the id
             // before the store, as in (key, "11", store), and the topping source takes the store
             // first, as in (key, store, "3").
             runTask(DiscountRemoteDataSource(f.registry).searchDiscounts(key, account, store, QString()));
         }},
        {"DiscountRemoteDataSource::getDiscount", "GET", "/api/discount/11",
         [=](CatalogFixture &f) { runTask(DiscountRemoteDataSource(f.registry).getDiscount(key, "11", store)); }},
        {"ToppingRemoteDataSource::searchToppings", "POST", "/api/topping/search",
         [=](CatalogFixture &f) { runTask(ToppingRemoteDataSource(f.registry).searchToppings(key, account, store)); }},
        {"ToppingRemoteDataSource::getTopping", "GET", "/api/topping/3",
         [=](CatalogFixture &f) { runTask(ToppingRemoteDataSource(f.registry).getTopping(key, store, "3")); }},
        {"ToppingRemoteDataSource::getLinkedProducts", "GET", "/api/topping/3/linked-products",
         [=](CatalogFixture &f) { runTask(ToppingRemoteDataSource(f.registry).getLinkedProducts(key, store, "3")); }},
    };
}

// Has the same row shape as the reads, but the calls change data, so the HTTP method matters more:
// /api/product/9 is listed once with PUT and once with DELETE, and the path alone wouldn't tell
// the two rows apart.
QList<SourceCall> catalogWrites() {
    const QString key = CatalogFixture::accountKey;
    const qint64 store = CatalogFixture::storeId;
    const qint64 account = CatalogFixture::accountId;
    // One form serves both the create and the update of a product. The lambdas keep their own
    // copies, which are cheap because QJsonObject shares its data until it is changed.
    const QJsonObject form{{"product_name", "Trà chanh"}};
    // An array holding a single option object, shared by the topping create and update rows.
    const QJsonArray options{QJsonObject{{"topping_option_name", "Thạch dừa"}, {"price", 5000}}};
    return {
        {"ProductRemoteDataSource::createProduct", "POST", "/api/product",
         [=](CatalogFixture &f) {
             // A create has no id yet, so the path ends at /api/product; the update below adds "9"
             // to both the path and the arguments.
             runTask(ProductRemoteDataSource(f.registry).createProduct(key, account, form, store));
         }},
        {"ProductRemoteDataSource::updateProduct", "PUT", "/api/product/9",
         [=](CatalogFixture &f) {
             runTask(ProductRemoteDataSource(f.registry).updateProduct(key, account, form, store, "9"));
         }},
        {"ProductRemoteDataSource::deleteProduct", "DELETE", "/api/product/9",
         [=](CatalogFixture &f) { runTask(ProductRemoteDataSource(f.registry).deleteProduct(key, store, "9")); }},
        {"ProductRemoteDataSource::updateProductImage", "POST", "/api/product/update-image/9",
         [=](CatalogFixture &f) {
             // This call takes neither the account nor the store, and it is a POST with the id at
             // the end of the path, unlike the PUT used for the product's other fields.
             runTask(ProductRemoteDataSource(f.registry).updateProductImage(key, "a.jpg", jpegBytes(), "9"));
         }},
        {"ProductRemoteDataSource::updateProductToppings", "POST", "/api/product/9/toppings",
         [=](CatalogFixture &f) {
             // Same path as the getProductToppingIds read; the POST is what marks it as the write.
             // The list {"1"} goes in the call and "9" is the id seen in the path.
             runTask(ProductRemoteDataSource(f.registry).updateProductToppings(key, account, store, "9", {"1"}));
         }},
        {"ProductRemoteDataSource::updateProductFavourites", "POST", "/api/favourite/product/9/favourites",
         [=](CatalogFixture &f) {
             // The two ids are easy to swap: the list {"11"} comes before the store, and "9", the
             // one in the path, comes last.
             runTask(ProductRemoteDataSource(f.registry).updateProductFavourites(key, account, {"11"}, store, "9"));
         }},
        {"ProductRemoteDataSource::createCatalogProductUnit", "POST", "/api/catalog/product-unit",
         [=](CatalogFixture &f) {
             // Creates a unit by its name alone, on the catalog prefix that the unit search also
             // uses.
             runTask(ProductRemoteDataSource(f.registry).createCatalogProductUnit(key, account, store, "Chai"));
         }},
        {"DiscountRemoteDataSource::createDiscount", "POST", "/api/discount",
         [=](CatalogFixture &f) {
             // The value goes with the type beside it: "PERCENT" and 10 match the name, which says
             // 10%.
             runTask(
                 DiscountRemoteDataSource(f.registry).createDiscount(key, account, store, "Giảm 10%", "PERCENT", 10));
         }},
        {"DiscountRemoteDataSource::updateDiscount", "PUT", "/api/discount/11",
         [=](CatalogFixture &f) {
             // Unlike the create, the update takes no account, and the id "11" stands right after
             // the key.
             runTask(DiscountRemoteDataSource(f.registry).updateDiscount(key, "11", store, "Giảm 15%", "PERCENT", 15));
         }},
        {"DiscountRemoteDataSource::deleteDiscount", "DELETE", "/api/discount/11",
         [=](CatalogFixture &f) { runTask(DiscountRemoteDataSource(f.registry).deleteDiscount(key, "11", store)); }},
        {"ToppingRemoteDataSource::createTopping", "POST", "/api/topping",
         [=](CatalogFixture &f) {
             // The braces leave the argument between the name and the options at its default.
             runTask(ToppingRemoteDataSource(f.registry).createTopping(key, account, store, "Thạch", {}, options));
         }},
        {"ToppingRemoteDataSource::updateTopping", "PUT", "/api/topping/3",
         [=](CatalogFixture &f) {
             // The id "3" is placed before the name here, so the arguments after it sit one
             // position later than in the create.
             runTask(ToppingRemoteDataSource(f.registry).updateTopping(key, account, store, "3", "Thạch", "", options));
         }},
        {"ToppingRemoteDataSource::deleteTopping", "DELETE", "/api/topping/3",
         [=](CatalogFixture &f) { runTask(ToppingRemoteDataSource(f.registry).deleteTopping(key, store, "3")); }},
    };
}

} // namespace qev::testsupport
