/*
 * Builds the tables of reads and writes for orders, the store's location and the customers used in
 * a sale. Three writes, creating an order and creating or updating a customer, have replies that
 * matter as well, so their calls are named functions placed in both tables. The other rows hold
 * lambdas that capture the key and store by value and make one call on a new source. The request
 * bodies come from small helpers, so the create and update rows send the same content.
 */
#include "source_calls.h"

#include "features/pos/data/datasources/customer_remote_data_source.h"
#include "features/pos/data/datasources/order_remote_data_source.h"
#include "features/pos/data/datasources/store_location_remote_data_source.h"
#include "run_task.h"

namespace qev::testsupport {

namespace {

// A fixed day keeps the search request the same on each run. Being at namespace scope, it is used
// by the lambdas without being captured.
const QDateTime ordersAreaDay(QDate(2024, 3, 5), QTime(10, 0));

// An order as the sale screen sends it, with one line.
QJsonObject ordersAreaOrderBody() {
    // The table id 101101 is also the one asked for by the "(by table)" search below.
    return obj("{'accountId':501,'locationId':101,'tableId':'101101','details':[{'productId':'1','productName':'A',"
               "'quantity':1,'price':1000}]}");
}

QJsonObject ordersAreaCustomerBody() { return obj("{'customerFullName':'Lê Hoàng Anh','phone':'0987654321'}"); }

// The writes whose reply is also read: in both tables.
void ordersAreaCreateOrder(CatalogFixture &f) {
    // A plain function fits the row's std::function just as a lambda does; with no locals to
    // capture, it reads the key straight from CatalogFixture.
    runTask(OrderRemoteDataSource(f.registry).createOrder(CatalogFixture::accountKey, ordersAreaOrderBody()));
}
void ordersAreaCreateCustomer(CatalogFixture &f) {
    runTask(CustomerRemoteDataSource(f.registry)
                .createCustomer(CatalogFixture::accountKey, ordersAreaCustomerBody(), CatalogFixture::storeId));
}
void ordersAreaUpdateCustomer(CatalogFixture &f) {
    // The id "7" must agree with /api/customer/7 in both tables, since both rows use this
    // function.
    runTask(CustomerRemoteDataSource(f.registry)
                .updateCustomer(CatalogFixture::accountKey, ordersAreaCustomerBody(), "7", CatalogFixture::storeId));
}

} // namespace

// Rows borrowed from the writes carry "(its reply)" after the method name, which keeps their names
// distinct from those in orderWrites.
QList<SourceCall> orderReads() {
    const QString key = CatalogFixture::accountKey;
    const qint64 store = CatalogFixture::storeId;
    return {
        {"OrderRemoteDataSource::getOrder", "GET", "/api/order/5",
         [=](CatalogFixture &f) { runTask(OrderRemoteDataSource(f.registry).getOrder(key, store, "5")); }},
        {"OrderRemoteDataSource::searchOrders", "POST", "/api/order/search",
         [=](CatalogFixture &f) {
             // The same moment is passed for both ends of the range, so the search covers a single
             // day.
             runTask(OrderRemoteDataSource(f.registry).searchOrders(key, store, ordersAreaDay, ordersAreaDay));
         }},
        {"OrderRemoteDataSource::searchPendingOrdersFull", "POST", "/api/order/search-pending",
         [=](CatalogFixture &f) { runTask(OrderRemoteDataSource(f.registry).searchPendingOrdersFull(key, store)); }},
        {"OrderRemoteDataSource::searchPendingOrders (by table)", "POST", "/api/order/search-pending",
         [=](CatalogFixture &f) {
             // Asks the same route as searchPendingOrdersFull; the table is an extra argument,
             // which is why the name carries a variant.
             runTask(OrderRemoteDataSource(f.registry).searchPendingOrders(key, store, "101101"));
         }},
        // A create reads its reply for the new order's id: a failed reply names no order.
        {"OrderRemoteDataSource::createOrder (its reply)", "POST", "/api/order", ordersAreaCreateOrder},
        {"StoreLocationRemoteDataSource::getLocation", "GET", "/api/location/101",
         [=](CatalogFixture &f) { runTask(StoreLocationRemoteDataSource(f.registry).getLocation(key, store)); }},
        // The customer writes read their reply as a read does: anything but an accepted object fails.
        {"CustomerRemoteDataSource::createCustomer (its reply)", "POST", "/api/customer", ordersAreaCreateCustomer},
        {"CustomerRemoteDataSource::updateCustomer (its reply)", "PUT", "/api/customer/7", ordersAreaUpdateCustomer},
    };
}

// The three shared functions appear here under their bare method names. In this table what counts
// is that a reply that isn't JSON doesn't pass for a finished write.
QList<SourceCall> orderWrites() {
    const QString key = CatalogFixture::accountKey;
    const qint64 store = CatalogFixture::storeId;
    return {
        {"OrderRemoteDataSource::createOrder", "POST", "/api/order", ordersAreaCreateOrder},
        {"OrderRemoteDataSource::updateOrder", "PUT", "/api/order/5",
         [=](CatalogFixture &f) {
             // Sends the whole order again with the create's body; the id "5" is passed apart from
             // it.
             runTask(OrderRemoteDataSource(f.registry).updateOrder(key, store, "5", ordersAreaOrderBody()));
         }},
        {"OrderRemoteDataSource::deleteOrder", "DELETE", "/api/order/5",
         [=](CatalogFixture &f) { runTask(OrderRemoteDataSource(f.registry).deleteOrder(key, store, "5")); }},
        {"CustomerRemoteDataSource::createCustomer", "POST", "/api/customer", ordersAreaCreateCustomer},
        {"CustomerRemoteDataSource::updateCustomer", "PUT", "/api/customer/7", ordersAreaUpdateCustomer},
        {"StoreLocationRemoteDataSource::updateLocation", "PUT", "/api/location/101",
         [=](CatalogFixture &f) {
             // The call gets no separate location id: the 101 in the path stands for the store
             // passed here.
             runTask(
                 StoreLocationRemoteDataSource(f.registry).updateLocation(key, store, obj("{'location_name':'A'}")));
         }},
        {"StoreLocationRemoteDataSource::uploadLogoFromBytes", "POST", "/api/location/update-image/101",
         [=](CatalogFixture &f) {
             // The bytes are plain text and not a real picture, and no file name is passed along.
             runTask(StoreLocationRemoteDataSource(f.registry).uploadLogoFromBytes(key, store, "PNGDATA"));
         }},
    };
}

} // namespace qev::testsupport
