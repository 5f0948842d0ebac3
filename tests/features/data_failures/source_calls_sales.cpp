/*
 * Builds the tables for the sales history, reports, home layout, customer directory and groups,
 * with a few single calls from staff, store data, login and products. Most of the reads here are
 * POST searches, so a row's place in the reads table, not its HTTP method, says how its reply is
 * judged. The lambdas copy the key and ids they need and share one fixed date. The writes cover
 * customer groups, and the list of methods that ask nothing is defined here too.
 */
#include "source_calls.h"

#include "features/authentication/data/datasources/auth_remote_data_source.h"
#include "features/customers/data/datasources/customer_category_remote_data_source.h"
#include "features/customers/data/datasources/customer_directory_remote_data_source.h"
#include "features/home/data/datasources/home_remote_data_source.h"
#include "features/home/data/datasources/revenue_report_remote_data_source.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/reports/data/datasources/report_remote_data_source.h"
#include "features/sales_history/data/datasources/invoice_remote_data_source.h"
#include "features/settings/data/datasources/staff_users_remote_data_source.h"
#include "features/settings/data/datasources/store_data_remote_data_source.h"
#include "run_task.h"

namespace qev::testsupport {

namespace {

// Used as both the start and the end of the ranges below. The report rows take its date() alone,
// so the 10:00 time doesn't reach them.
const QDateTime march5(QDate(2024, 3, 5), QTime(10, 0));

} // namespace

// A login and several counts are listed here although they are POSTs: their callers need the
// content of the reply, so a faulty reply has to fail the call.
QList<SourceCall> salesAndReportReads() {
    const QString key = CatalogFixture::accountKey;
    const qint64 store = CatalogFixture::storeId;
    const qint64 account = CatalogFixture::accountId;
    return {
        {"InvoiceRemoteDataSource::searchInvoiceRecords", "POST", "/api/invoice/search",
         [=](CatalogFixture &f) {
             // Shares its route with searchInvoices below. They are two methods over one endpoint,
             // so both need a row.
             runTask(InvoiceRemoteDataSource(f.registry).searchInvoiceRecords(key, store, march5, march5, {}));
         }},
        {"InvoiceRemoteDataSource::searchInvoices", "POST", "/api/invoice/search",
         [=](CatalogFixture &f) {
             runTask(InvoiceRemoteDataSource(f.registry).searchInvoices(key, store, march5, march5, {}));
         }},
        {"RevenueReportRemoteDataSource::getRevenueByProductDetailData", "POST",
         "/api/report/revenue/revenue-by-product-detail-data",
         [=](CatalogFixture &f) {
             // Takes the two moments directly, while the report source further down wants them as
             // dates inside a parameter object.
             runTask(
                 RevenueReportRemoteDataSource(f.registry).getRevenueByProductDetailData(key, store, march5, march5));
         }},
        {"HomeRemoteDataSource::getHomeConfig", "GET", "/api/home-layout/by-domain",
         [=](CatalogFixture &f) { runTask(HomeRemoteDataSource(f.registry).getHomeConfig(key)); }},
        {"ReportRemoteDataSource::loadReport", "POST", "/api/report/revenue/report2-product",
         [=](CatalogFixture &f) {
             // The report is chosen by the "products" string in the parameters, and the path in
             // this row belongs to that choice: another report name here would call for another
             // look at the path.
             runTask(ReportRemoteDataSource(f.registry)
                         .loadReport(ReportScreenParams{"products", key, store, march5.date(), march5.date()}));
         }},
        {"ReportRemoteDataSource::loadLookup", "POST", "/api/report/revenue/report2-product-lookup",
         [=](CatalogFixture &f) {
             // Wraps the same parameters as loadReport in a lookup request, with the rest left at
             // its default. The path is the report's own with -lookup added.
             runTask(ReportRemoteDataSource(f.registry)
                         .loadLookup(ReportLookupRequest{
                             ReportScreenParams{"products", key, store, march5.date(), march5.date()}, {}}));
         }},
        {"InvoiceRemoteDataSource::getInvoiceById", "GET", "/api/invoice/9",
         [=](CatalogFixture &f) { runTask(InvoiceRemoteDataSource(f.registry).getInvoiceById(key, store, "9")); }},
        {"CustomerDirectoryRemoteDataSource::customer", "GET", "/api/customer/7",
         [=](CatalogFixture &f) { runTask(CustomerDirectoryRemoteDataSource(f.registry).customer(key, "7", store)); }},
        {"CustomerCategoryRemoteDataSource::getById", "GET", "/api/customer-category/7",
         [=](CatalogFixture &f) { runTask(CustomerCategoryRemoteDataSource(f.registry).getById(key, "7", store)); }},
        {"CustomerDirectoryRemoteDataSource::search", "POST", "/api/customer/search",
         [=](CatalogFixture &f) {
             // Searching needs the account as well as the store, while fetching a single customer
             // above takes the key, the id and the store.
             runTask(CustomerDirectoryRemoteDataSource(f.registry).search(key, account, store, QString()));
         }},
        {"CustomerCategoryRemoteDataSource::search", "POST", "/api/customer-category/search",
         [=](CatalogFixture &f) {
             runTask(CustomerCategoryRemoteDataSource(f.registry).search(key, account, store, QString()));
         }},
        {"CustomerDirectoryRemoteDataSource::orderCount", "POST", "/api/customer/7/orders",
         [=](CatalogFixture &f) {
             // The count is asked through the customer's orders route, so "7" is in the path, and
             // in the call it stands between the account and the store.
             runTask(CustomerDirectoryRemoteDataSource(f.registry).orderCount(key, account, "7", store));
         }},
        {"StaffUsersRemoteDataSource::searchUsers", "POST", "/api/user/search",
         [=](CatalogFixture &f) {
             runTask(StaffUsersRemoteDataSource(f.registry).searchUsers(key, account, store, QString()));
         }},
        {"StoreDataRemoteDataSource::getProductCount", "POST", "/api/product/search",
         [=](CatalogFixture &f) {
             // No separate count route is listed: it is expected on /api/product/search, the path
             // searchProductsCatalog also has in the catalog table. A fault on that path touches
             // both methods.
             runTask(StoreDataRemoteDataSource(f.registry).getProductCount(key, account, store));
         }},
        {"AuthRemoteDataSource::login", "POST", "/api/auth/login",
         [=](CatalogFixture &f) {
             // This source is built on the client for the key, not on the registry itself as in
             // the other rows.
             runTask(AuthRemoteDataSource(f.registry->clientFor(key))
                         .login(LoginRequestDto{"owner", "owner-pw", QStringLiteral("app")}));
         }},
        {"ProductRemoteDataSource::getProductById", "GET", "/api/product/9",
         [=](CatalogFixture &f) { runTask(ProductRemoteDataSource(f.registry).getProductById(key, store, "9")); }},
    };
}

// Two rows with one path stem: the create stops at /api/customer-category and the update adds the
// id.
QList<SourceCall> salesAndReportWrites() {
    const QString key = CatalogFixture::accountKey;
    const qint64 store = CatalogFixture::storeId;
    // Shared by both rows; the lambdas hold copies, so neither call can affect the other's body.
    const QJsonObject group{{"category_name", "Khách quen"}, {"parent_id", 0}};
    return {
        {"CustomerCategoryRemoteDataSource::create", "POST", "/api/customer-category",
         [=](CatalogFixture &f) { runTask(CustomerCategoryRemoteDataSource(f.registry).create(key, group, store)); }},
        {"CustomerCategoryRemoteDataSource::update", "PUT", "/api/customer-category/7",
         [=](CatalogFixture &f) {
             // The body comes before the id here, so the order is key, group, "7", store.
             runTask(CustomerCategoryRemoteDataSource(f.registry).update(key, group, "7", store));
         }},
    };
}

// Empty: no method is excused from having a row. An entry added here has to give the method's name
// and the reason it asks nothing.
QList<NoCall> noBackOfficeCall() { return {}; }

} // namespace qev::testsupport
