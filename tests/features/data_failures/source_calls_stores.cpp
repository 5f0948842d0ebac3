/*
 * Builds the tables for start-up, sign-in, store setup, staff users, the store's data and the
 * signed-in account. Store setup calls go through a helper that builds a source already holding
 * the session, so their lambdas capture nothing; the other rows capture the key and ids by value
 * and pass them on each call. Some routes are asked by more than one source, and one method is
 * listed under two routes, so neither a path nor a method name is a unique key across the rows.
 */
#include "source_calls.h"

#include "features/authentication/data/datasources/auth_remote_data_source.h"
#include "features/initialization/data/datasources/initialization_remote_data_source.h"
#include "features/settings/data/datasources/login_account_remote_data_source.h"
#include "features/settings/data/datasources/staff_users_remote_data_source.h"
#include "features/settings/data/datasources/store_data_remote_data_source.h"
#include "features/settings/data/store_setup_remote_data_source.h"
#include "run_task.h"

namespace qev::testsupport {

namespace {

// The store setup editors' source, for the fixture's owner and store.
StoreSetupRemoteDataSource storeSetup(CatalogFixture &f) {
    // The source is told the key, account and store once, which is why its methods below take just
    // their own arguments. It is returned by value and stays a temporary in the calling row,
    // living until runTask there returns. The account is wrapped in a QJsonValue because the
    // payload holds it as JSON.
    return StoreSetupRemoteDataSource(f.registry->clientFor(CatalogFixture::accountKey),
                                      SettingsSessionPayload{CatalogFixture::accountKey,
                                                             QJsonValue(CatalogFixture::accountId),
                                                             CatalogFixture::storeId});
}

} // namespace

// /api/auth/me and /api/user/12 can each be asked by two different classes; both classes have a
// row, since a row checks how one method handles the reply and not the route itself.
QList<SourceCall> storeAndAccountReads() {
    const QString key = CatalogFixture::accountKey;
    const qint64 store = CatalogFixture::storeId;
    const qint64 account = CatalogFixture::accountId;
    return {
        {"InitializationRemoteDataSource::getMyLocations", "GET", "/api/auth/my-locations",
         [=](CatalogFixture &f) { runTask(InitializationRemoteDataSource(f.registry).getMyLocations(key)); }},
        {"InitializationRemoteDataSource::getConfig", "GET", "/api/config",
         [=](CatalogFixture &f) { runTask(InitializationRemoteDataSource(f.registry).getConfig(key, store)); }},
        {"InitializationRemoteDataSource::getConfigByParamName", "GET", "/api/config/by-param-name/SP_SELL_VAT_VALUE",
         [=](CatalogFixture &f) {
             // The parameter name is part of the path, so the string here and the end of the row's
             // path must stay identical.
             runTask(InitializationRemoteDataSource(f.registry).getConfigByParamName(key, store, "SP_SELL_VAT_VALUE"));
         }},
        {"AuthRemoteDataSource::getMe", "GET", "/api/auth/me",
         [=](CatalogFixture &f) { runTask(AuthRemoteDataSource(f.registry->clientFor(key)).getMe("token")); }},
        {"StoreSetupRemoteDataSource::loadFavourites", "GET", "/api/favourite",
         [](CatalogFixture &f) { runTask(storeSetup(f).loadFavourites()); }},
        {"StoreSetupRemoteDataSource::loadFavouriteItems", "GET", "/api/favourite/5/items",
         [](CatalogFixture &f) { runTask(storeSetup(f).loadFavouriteItems("5")); }},
        {"StoreDataRemoteDataSource::getCustomerCount", "POST", "/api/customer/search",
         [=](CatalogFixture &f) {
             // Counts customers through the search route that the customer directory also uses in
             // the sales table.
             runTask(StoreDataRemoteDataSource(f.registry).getCustomerCount(key, account, store));
         }},
        {"StoreDataRemoteDataSource::getOrderCount", "POST", "/api/order/search",
         [=](CatalogFixture &f) { runTask(StoreDataRemoteDataSource(f.registry).getOrderCount(key, account, store)); }},
        {"StoreDataRemoteDataSource::getInvoiceCount", "POST", "/api/invoice/search",
         [=](CatalogFixture &f) {
             // The order count above and this one follow the same pattern: a POST to the area's
             // search path with the key, account and store.
             runTask(StoreDataRemoteDataSource(f.registry).getInvoiceCount(key, account, store));
         }},
        {"StaffUsersRemoteDataSource::getUser", "GET", "/api/user/12",
         [=](CatalogFixture &f) { runTask(StaffUsersRemoteDataSource(f.registry).getUser(key, "12", store)); }},
        {"LoginAccountRemoteDataSource::getMe", "GET", "/api/auth/me",
         [=](CatalogFixture &f) { runTask(LoginAccountRemoteDataSource(f.registry).getMe(key)); }},
        {"LoginAccountRemoteDataSource::getUser", "GET", "/api/user/12",
         [=](CatalogFixture &f) { runTask(LoginAccountRemoteDataSource(f.registry).getUser(key, "12", store)); }},
    };
}

// Order of the rows doesn't matter to the calls: the ids are fixed strings, so deleting area "3"
// isn't meant to follow from creating one in an earlier row.
QList<SourceCall> storeAndAccountWrites() {
    const QString key = CatalogFixture::accountKey;
    const qint64 store = CatalogFixture::storeId;
    const qint64 account = CatalogFixture::accountId;
    // One small body for three rows: the staff update, the staff create and the account's own
    // update.
    const QJsonObject user{{"user_full_name", "Lý Hoa"}};
    return {
        {"StoreSetupRemoteDataSource::createFavourite", "POST", "/api/favourite",
         [](CatalogFixture &f) { runTask(storeSetup(f).createFavourite("Đồ uống")); }},
        {"StoreSetupRemoteDataSource::updateFavourite", "PUT", "/api/favourite/5",
         [](CatalogFixture &f) {
             // Changes the name alone and leaves the third argument at its default. The id "5"
             // isn't in the body; it is passed by itself and shows up in the path.
             runTask(storeSetup(f).updateFavourite("5", QJsonObject{{"favourite_name", "A"}}, {}));
         }},
        {"StoreSetupRemoteDataSource::deleteFavourite", "DELETE", "/api/favourite/5",
         [](CatalogFixture &f) { runTask(storeSetup(f).deleteFavourite("5")); }},
        {"StoreSetupRemoteDataSource::createArea", "POST", "/api/area",
         [](CatalogFixture &f) { runTask(storeSetup(f).createArea("Sân thượng")); }},
        {"StoreSetupRemoteDataSource::renameArea", "PUT", "/api/area/3",
         [](CatalogFixture &f) { runTask(storeSetup(f).renameArea("3", "Tầng 2")); }},
        {"StoreSetupRemoteDataSource::deleteArea", "DELETE", "/api/area/3",
         [](CatalogFixture &f) { runTask(storeSetup(f).deleteArea("3")); }},
        {"StoreSetupRemoteDataSource::createTable", "POST", "/api/table",
         [](CatalogFixture &f) { runTask(storeSetup(f).createTable("Bàn 9", "3")); }},
        {"StoreSetupRemoteDataSource::saveTable", "PUT", "/api/table/4",
         [](CatalogFixture &f) { runTask(storeSetup(f).saveTable("4", "Bàn 4", "3")); }},
        {"StoreSetupRemoteDataSource::deleteTable", "DELETE", "/api/table/4",
         [](CatalogFixture &f) { runTask(storeSetup(f).deleteTable("4")); }},
        {"StoreDataRemoteDataSource::deleteAllProducts", "POST", "/api/product/delete-all",
         [=](CatalogFixture &f) {
             // Deleting everything is a POST to a delete-all path, not a DELETE, unlike the rows
             // that remove a single item.
             runTask(StoreDataRemoteDataSource(f.registry).deleteAllProducts(key, account, store));
         }},
        {"StoreDataRemoteDataSource::deleteAllCustomers (the check)", "POST", "/api/customer/delete-all-check-valid",
         [=](CatalogFixture &f) {
             // deleteAllCustomers is listed twice because it has two routes to cover. This row
             // stands for the check that comes before the deletion.
             runTask(StoreDataRemoteDataSource(f.registry).deleteAllCustomers(key, account, store));
         }},
        {"StoreDataRemoteDataSource::deleteAllCustomers (the deletion)", "POST", "/api/customer/delete-all",
         [=](CatalogFixture &f) {
             // The same call as in the row above, down to its arguments. The path alone says that
             // this row is about the deletion, so merging the two would lose one of the routes.
             runTask(StoreDataRemoteDataSource(f.registry).deleteAllCustomers(key, account, store));
         }},
        {"StaffUsersRemoteDataSource::updateUser", "PUT", "/api/user/12",
         [=](CatalogFixture &f) {
             // The id stands before the body and the store after it. The create below takes just
             // the key and the body, with no store argument.
             runTask(StaffUsersRemoteDataSource(f.registry).updateUser(key, "12", user, store));
         }},
        {"StaffUsersRemoteDataSource::createUser", "POST", "/api/user",
         [=](CatalogFixture &f) { runTask(StaffUsersRemoteDataSource(f.registry).createUser(key, user)); }},
        {"StaffUsersRemoteDataSource::deleteUser", "DELETE", "/api/user/12",
         [=](CatalogFixture &f) { runTask(StaffUsersRemoteDataSource(f.registry).deleteUser(key, "12", store)); }},
        {"LoginAccountRemoteDataSource::updateUser", "PUT", "/api/user/12",
         [=](CatalogFixture &f) {
             // Same HTTP method, path and body as the staff source's update, but made by the
             // account's own source, which reads the reply in its own code.
             runTask(LoginAccountRemoteDataSource(f.registry).updateUser(key, "12", user, store));
         }},
        {"LoginAccountRemoteDataSource::updatePassword", "POST", "/api/auth/update-password",
         [=](CatalogFixture &f) {
             // The current password is the one the login row in the sales table uses, and the new
             // one is passed twice with equal values, so the request isn't held back by a mismatch
             // between them.
             runTask(LoginAccountRemoteDataSource(f.registry).updatePassword(key, "owner-pw", "newpass1", "newpass1"));
         }},
    };
}

} // namespace qev::testsupport
