/*
 * Drives the data providers of the sale screen against a fake back office and checks the values
 * they give, the requests they send and what remains after a failure. A loaded entry is kept, so
 * new data or a cleared fault shows only once the entry is invalidated, the session is rebuilt or
 * syncPosStoreScope finds something to reload. Running through the tests is the rule that a failed
 * load is an error and not an empty or short list. The catalog gets further checks of paging,
 * repeated ids, toppings and name order, and the last slots check ids on their way into request
 * paths.
 */
#include "backoffice/fake_reply.h"
#include "core/account/pos_store_scope.h"
#include "core/exceptions/state_error.h"
#include "core/utils/json_readers.h"
#include "features/pos/data/datasources/order_remote_data_source.h"
#include "features/pos/presentation/providers/pending_orders_store.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "pos_fixture.h"
#include "test_registry.h"

#include "backoffice/fake_fault.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_failure.h"
#include <QJsonArray>
#include <QTest>

using namespace qev;

using namespace postest;
using testsupport::runTask;

namespace {
const QString kCatalog = QStringLiteral("/api/product/search-for-pos");

// Turns records into texts so that content and order are checked in one compare. The callers'
// lambdas spell out QString as their return type because, with Qt's string builder switched on, a
// sum of strings could otherwise return an object that refers to temporaries.
template<typename R, typename F>
QStringList names(const QList<R> &records, F name) {
    QStringList out;
    for (const R &r : records) out << name(r);
    return out;
}
QStringList productNames(const QList<PosProduct> &products) {
    return names(products, [](const PosProduct &p) -> QString { return p.productName; });
}
} // namespace

class PosProvidersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PosFixture> f;

    // Counts from the start of the fixture, so a test that loads twice compares with the running
    // total (3, then 6) or with a count taken before.
    int catalogRequests() const { return int(f->fake.requestsTo("POST", kCatalog).size()); }

private Q_SLOTS:
    // Unlike the product search tests, this does not sign in: some slots need a container without
    // a session, and others arrange the stored data first.
    void init() { f = std::make_unique<PosFixture>(); }
    void cleanup() { f.reset(); }

    void storeRecordsLoadInTheirOrder() {
        f->signIn();
        QCOMPARE(names(f->load(posAreasProvider), [](const PosArea &a) -> QString { return a.areaName; }),
                 QStringList({"Tầng 1", "Tầng 2", "Sân vườn"}));
        // lastRequest changes with the next load, so it has to be checked directly after the load
        // it belongs to. The ids are numbers here, while the catalog sends them as text.
        QCOMPARE(
            f->fake.lastRequest().jsonObject(),
            obj("{'params':{'filter':{'disp_status':{'equal':'1'}},'sort':{'position':'asc'}},'accountId':501,'locationId':101}"));

        const auto tables = runTask(f->container->future(posTablesProvider("101002")));
        // Sorted as text, "Bàn 10" would come before "Bàn 7", so this order cannot come from the
        // names.
        QCOMPARE(names(tables, [](const PosTable &t) -> QString { return t.tableName; }),
                 QStringList({"Bàn 7", "Bàn 8", "Bàn 9", "Bàn 10"}));
        QCOMPARE(f->fake.lastRequest().path, QStringLiteral("/api/area/101002/tables"));
        // A GET carries the account and store in its query, not in a body. The pairs are compared
        // as a list, so their order counts too.
        QCOMPARE(f->fake.lastRequest().query,
                 (QList<QPair<QString, QString>>{{"accountId", "501"}, {"locationId", "101"}}));

        QCOMPARE(
            names(f->load(posFavouritesProvider), [](const PosFavourite &x) -> QString { return x.favouriteName; }),
            QStringList({"Bán chạy", "Đồ uống mát", "Bánh"}));
        const auto items = runTask(f->container->future(posFavouriteItemsProvider("101002")));
        // The ids are neither ascending nor descending (101513, 101508, 2), so a sort by id would
        // fail here.
        QCOMPARE(names(items, [](const PosFavouriteItem &i) -> QString { return i.itemId + ":" + i.itemType; }),
                 QStringList({"101513:2", "101508:2", "2:1"}));
        QCOMPARE(names(f->load(posDiscountsProvider), [](const PosDiscount &d) -> QString { return d.name; }),
                 QStringList({"Giảm 10% giờ vàng", "Giảm 5.000đ", "Khách quen -15%"}));

        const auto customers = runTask(f->container->future(posCustomersProvider("minh")));
        QCOMPARE(names(customers, [](const PosCustomer &c) -> QString { return c.name + " " + c.phone; }),
                 QStringList({"Trần Văn Minh 0903123456", "Hoàng Minh Châu 0326777888"}));
        // This search pages with page and page_size, while the catalog uses a paging object with
        // pageNumber and pageSize. The two forms are not interchangeable.
        QCOMPARE(f->fake.lastRequest().jsonObject().value("params").toObject(),
                 obj("{'filter':{'keyword':'minh'},'page':1,'page_size':20}"));
    }

    void withoutStoreNothingIsAsked() {
        // No session at all, then a session without a store.
        QVERIFY(f->load(posAreasProvider).isEmpty());
        QVERIFY(f->load(posProductsProvider).isEmpty());
        f->signIn(std::nullopt);
        QVERIFY(syncPosStoreScope(*f->container)); // signed in now, still without a store
        // The entries from here on were not read before the sign-in, so this is their first load,
        // made with a session but no store.
        QVERIFY(f->load(posDiscountsProvider).isEmpty());
        QVERIFY(f->load(posPendingTablesProvider).isEmpty());
        QVERIFY(f->load(posAllTablesFlatProvider).isEmpty());
        // The total covers both halves of the test, so neither state sent a request.
        QCOMPARE(f->fake.requests().size(), 0);
    }

    void catalogPaging_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("requests");
        QTest::newRow("empty") << 0 << 1;
        QTest::newRow("one short page") << 999 << 1;
        // A full page cannot tell whether more rows follow, so 1000 rows cost a second request
        // that comes back empty. With 999 rows the short page already marks the end.
        QTest::newRow("exactly one page asks for a second") << 1000 << 2;
        QTest::newRow("one more than a page") << 1001 << 2;
        // 2500 rows come as 1000, 1000 and 500, and the short third page ends the loading.
        QTest::newRow("three pages") << 2500 << 3;
    }
    void catalogPaging() {
        QFETCH(int, rows);
        QFETCH(int, requests);
        f->store().products = posseed::generatedProducts(rows);
        f->signIn();
        const auto products = f->load(posProductsProvider);
        QCOMPARE(products.size(), rows);
        QCOMPARE(catalogRequests(), requests);
        const QJsonObject last = f->fake.lastRequest().jsonObject();
        // The last page number equals the number of requests, so pages count from 1 and none is
        // asked for twice.
        QCOMPARE(last.value("params").toObject().value("paging").toObject(),
                 QJsonObject({{"pageNumber", requests}, {"pageSize", 1000}}));
        // The till catalog takes both ids as text.
        QCOMPARE(last.value("accountId"), QJsonValue("501"));
        QCOMPARE(last.value("locationId"), QJsonValue("101"));
        // The order must hold across page borders as well. The compare goes by code unit, and
        // equal names may stand side by side.
        for (qsizetype i = 1; i < products.size(); ++i)
            QVERIFY(QString::compare(products[i - 1].productName, products[i].productName, Qt::CaseSensitive) <= 0);
    }

    void catalogKeepsOneProductPerId() {
        // The list ends up with 1003 rows: 1001 generated, one repeat of the first id and one row
        // without an id. The repeat replaces the earlier row and the last one is left out, so 1001
        // products remain.
        QList<QJsonObject> rows = posseed::generatedProducts(1001);
        QJsonObject again = rows.first();
        again.insert("product_name", "Zz bản mới");
        // The id is written as text whatever JSON type the generated row uses, since both forms
        // have to count as the same product.
        again.insert("product_id", rows.first().value("product_id").toVariant().toString());
        rows.append(again);
        rows.append(obj("{'product_name':'Không có mã'}"));
        f->store().products = rows;
        f->signIn();
        const auto products = f->load(posProductsProvider);
        QCOMPARE(products.size(), 1001);
        // The later row wins, and its new name decides its place, which is now the end of the
        // list.
        QCOMPARE(products.last().productName, QStringLiteral("Zz bản mới"));
        QCOMPARE(products.last().productId, rows.first().value("product_id").toVariant().toString());
    }

    // A row that cannot be read fails the catalog unless a later row of its id (on any page)
    // replaces it; the back office sends the rows by name.
    void catalogRowsOfOneId_data() {
        QTest::addColumn<QString>("brokenName");
        QTest::addColumn<QString>("goodName");
        QTest::addColumn<bool>("loads");
        // Sent by name, "Aa hỏng" comes before "Zz tốt", so the good row arrives later and takes
        // the place of the broken one.
        QTest::newRow("broken, then replaced") << "Aa hỏng"
                                               << "Zz tốt" << true;
        // With the names swapped the broken row arrives last. It replaces the good row already
        // received, so the load fails.
        QTest::newRow("replacing a good row") << "Zz hỏng"
                                              << "Aa tốt" << false;
    }
    void catalogRowsOfOneId() {
        QFETCH(QString, brokenName);
        QFETCH(QString, goodName);
        QFETCH(bool, loads);
        QList<QJsonObject> rows = posseed::generatedProducts(1500);
        QJsonObject broken = rows.first();
        broken.insert("product_name", brokenName);
        // Text where a list of groups is expected makes the row unreadable.
        broken.insert("toppings", "none");
        QJsonObject good = rows.first();
        good.insert("product_name", goodName);
        rows.first() = broken;
        rows.append(good);
        f->store().products = rows;
        f->signIn();
        if (!loads) {
            // One unreadable product fails the whole load; it is not quietly left out of the list.
            QVERIFY_THROWS_EXCEPTION(JsonReadError, f->load(posProductsProvider));
            return;
        }
        const auto products = f->load(posProductsProvider);
        // 1501 rows were stored, two of them with the same id, so 1500 products remain.
        QCOMPARE(products.size(), 1500);
        QVERIFY(productNames(products).contains(goodName));
        QVERIFY(!productNames(products).contains(brokenName));
    }

    // Products whose topping groups look alike each keep exactly their own.
    void catalogProductsKeepTheirOwnToppings() {
        QList<QJsonObject> rows = posseed::generatedProducts(40);
        QList<qsizetype> withToppings;
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i].contains("toppings")) withToppings << i;
        // Three are needed: one gets a new price, one loses a group, and at least one keeps its
        // toppings as generated.
        QVERIFY(withToppings.size() >= 3);
        // One product's extra costs more; another has one group less.
        QJsonArray groups = rows[withToppings[0]].value("toppings").toArray();
        QJsonObject extras = groups[1].toObject();
        QJsonArray options = extras.value("options").toArray();
        // JSON objects and arrays are copied by value, so a change to the option does not reach
        // the row by itself. It is written back level by level: option, options, group, groups,
        // row.
        QJsonObject option = options[0].toObject();
        option.insert("price", "7000");
        options[0] = option;
        extras.insert("options", options);
        groups[1] = extras;
        rows[withToppings[0]].insert("toppings", groups);
        // This product gets the first group of the product changed above and nothing else. The two
        // share a group that looks the same but differ in how many they have.
        rows[withToppings[1]].insert("toppings", QJsonArray{groups[0]});
        f->store().products = rows;
        f->signIn();
        const auto products = f->load(posProductsProvider);
        for (const QJsonObject &row : rows) {
            const QString id = row.value("product_id").toVariant().toString();
            // Products come back sorted by name and not in the order of the rows, so each is
            // looked up by its id.
            const auto product = std::find_if(products.begin(), products.end(),
                                              [&](const PosProduct &p) { return p.productId == id; });
            QVERIFY(product != products.end());
            // A row without toppings reads as an empty array here, so its product must have none.
            QCOMPARE(product->toppings.size(), row.value("toppings").toArray().size());
            for (qsizetype g = 0; g < product->toppings.size(); ++g) {
                const QJsonObject group = row.value("toppings").toArray()[g].toObject();
                QCOMPARE(product->toppings[g].toppingName, group.value("topping_name").toString());
                QCOMPARE(product->toppings[g].options.size(), group.value("options").toArray().size());
                for (qsizetype o = 0; o < product->toppings[g].options.size(); ++o) {
                    const PosToppingOption &shown = product->toppings[g].options[o];
                    const QJsonObject sent = group.value("options").toArray()[o].toObject();
                    QCOMPARE(shown.id, sent.value("topping_option_id").toString());
                    QCOMPARE(shown.toppingOptionName, sent.value("topping_option_name").toString());
                    QCOMPARE(shown.toppingName, group.value("topping_name").toString());
                    // The changed price is text ("7000"); going through a variant reads a price
                    // sent as text or as a number.
                    QCOMPARE(shown.price, Money::fromAmount(sent.value("price").toVariant().toDouble()));
                }
            }
        }
    }

    void catalogFailingOnPage3FailsUntilTheNextSync() {
        f->store().products = posseed::generatedProducts(2500);
        f->signIn();
        int seen = 0;
        // failNext hits the next request, so setting it before the load would fail page 1. The
        // fault is therefore set as the third catalog request comes in. The counter passes 3 only
        // once, which lets the reload through.
        connect(&f->fake, &FakeBackOffice::requestReceived, this, [&](const QByteArray &, const QString &path) {
            if (path == kCatalog && ++seen == 3) f->fake.failNext("POST", kCatalog, FakeFault::status(500));
        });
        QVERIFY_THROWS_EXCEPTION(ApiFailure, f->load(posProductsProvider));
        // Pages 1 and 2 were answered, yet their 2000 rows are not offered as a short catalog.
        QCOMPARE(catalogRequests(), 3);
        // Kept as it is until the scope is checked again, which loads it anew.
        QVERIFY_THROWS_EXCEPTION(ApiFailure, f->load(posProductsProvider));
        QCOMPARE(catalogRequests(), 3);
        QVERIFY(syncPosStoreScope(*f->container));
        QCOMPARE(f->load(posProductsProvider).size(), 2500);
        // The reload takes three more requests: it starts again at page 1 and does not resume at
        // the page that failed.
        QCOMPARE(catalogRequests(), 6);
        // A sync with nothing failed and nothing changed reloads nothing.
        QVERIFY(!syncPosStoreScope(*f->container));
        QCOMPARE(f->load(posProductsProvider).size(), 2500);
        QCOMPARE(catalogRequests(), 6);
    }

    void catalogRowsOfTheCafe() {
        // Puts the rows under "data"."data", so the seeded menu is also read through the nested
        // form of the reply.
        f->fake.state().feature<FakePosData>().nestedProductPages = true;
        f->signIn();
        const auto products = f->load(posProductsProvider);
        // The product taken off the menu is not offered.
        QCOMPARE(products.size(), 20);
        QVERIFY(!productNames(products).contains("Cà phê trứng (ngưng bán)"));
        QCOMPARE(products.first().productName, QStringLiteral("Americano"));
        const auto bacXiu = std::find_if(products.begin(), products.end(),
                                         [](const PosProduct &p) { return p.productCode == "CF03"; });
        QVERIFY(bacXiu != products.end());
        // An absolute picture address on an old host is moved onto the back office.
        QCOMPARE(bacXiu->imageUrl.value_or(""), f->fake.baseUrl().toString() + "/uploads/products/CF03.jpg");
        QCOMPARE(bacXiu->units.size(), 2);
        QCOMPARE(bacXiu->units[0].price, Money(29000));
        QCOMPARE(bacXiu->toppings.size(), 2);
        QCOMPARE(bacXiu->toppings[1].options[1].toppingOptionName, QStringLiteral("Ít đá"));
    }

    void storeChangeReloadsEverything() {
        f->signIn();
        // This product is sold only in the second store, so its presence in the catalog shows
        // which store was loaded.
        QVERIFY(!productNames(f->load(posProductsProvider)).contains("Nước suối Lavie"));
        QCOMPARE(f->load(posAreasProvider).size(), 3);
        QCOMPARE(f->load(posDiscountsProvider).first().id, QStringLiteral("101011"));

        // Choosing a store is followed by a sync, which returns true because the scope has
        // changed. The loads after it then ask for the new store.
        f->chooseStore(democafe::secondStoreId);
        QVERIFY(syncPosStoreScope(*f->container));
        QVERIFY(productNames(f->load(posProductsProvider)).contains("Nước suối Lavie"));
        QCOMPARE(f->fake.lastRequest().jsonObject().value("locationId"), QJsonValue("102"));
        // The take-away counter has no tables.
        QVERIFY(f->load(posAreasProvider).isEmpty());
        QCOMPARE(f->load(posDiscountsProvider).first().id, QStringLiteral("102011"));

        // A new sign-in (a new session manager) starts from the stored store again.
        f->chooseStore(democafe::firstStoreId);
        // No sync is called on this path. Rebuilding the session manager and waiting for the
        // active account is enough for the catalog to load for the first store.
        f->container->invalidate(sessionManagerProvider);
        runTask(f->container->future(activeAccountProvider));
        QVERIFY(!productNames(f->load(posProductsProvider)).contains("Nước suối Lavie"));
    }

    void accountSwitchReloadsWithoutAsking() {
        f->signIn();
        QCOMPARE(f->load(posProductsProvider).size(), 20);
        const int before = catalogRequests();

        // The café's staff user signs in as a second account; switching to it rebuilds the
        // active-account entry, as the account switch does.
        const auto sessions = f->sessions();
        const QString staff = democafe::staffId;
        // The staff user's domain, store and token are saved before the account is made active, so
        // its first load finds them in place.
        runTask(sessions->saveAccountDomainEnv(staff, "app", "production"));
        AccountConfigChanges changes;
        changes.accountIdValue = democafe::accountId;
        changes.locationId = democafe::firstStoreId;
        runTask(sessions->saveAccountConfig(staff, changes));
        UserAccount account = testsupport::StorageFixture::account(staff, "Trần Văn Minh");
        account.token = f->fake.state().issueToken(staff);
        runTask(sessions->addAccount(account));
        runTask(sessions->setActiveAccount(staff));
        f->container->invalidate(activeAccountProvider);

        QCOMPARE(f->load(posProductsProvider).size(), 20);
        // Both accounts see the same 20 products, so the size cannot show a reload. One more
        // request, sent with the staff user's token, does.
        QCOMPARE(catalogRequests(), before + 1);
        QCOMPARE(f->fake.lastRequest().bearerToken(), account.token);
    }

    void failedRecordLoadIsTriedAgainAtSync() {
        f->signIn();
        // The flat table list needs the areas as well, so this one fault fails both entries.
        f->fake.failAlways("POST", "/api/area/search", FakeFault::status(503, jsonBytes("{'message':'bảo trì'}")));
        // Described: the shop reads the back office's words.
        QVERIFY_THROWS_EXCEPTION(ServerException, f->load(posAreasProvider));
        QVERIFY_THROWS_EXCEPTION(ServerException, f->load(posAllTablesFlatProvider));
        // The fault has to go before the sync, or the reload would meet it again.
        f->fake.clearFaults();
        QVERIFY(syncPosStoreScope(*f->container));
        QCOMPARE(f->load(posAreasProvider).size(), 3);
        QCOMPARE(f->load(posAllTablesFlatProvider).size(), 13);

        // One area's tables failing fails the flat list, never a short one, until the next sync.
        f->fake.failAlways("GET", "/api/area/101002/tables", FakeFault::status(500));
        f->container->invalidate(posTablesProvider);
        // Both entries are dropped, so that no table list loaded earlier can be used again and the
        // failing path is really asked.
        f->container->invalidate(posAllTablesFlatProvider);
        QVERIFY_THROWS_EXCEPTION(ServerException, f->load(posAllTablesFlatProvider));
        f->fake.clearFaults();
        QVERIFY(syncPosStoreScope(*f->container));
        QCOMPARE(f->load(posAllTablesFlatProvider).size(), 13);
    }

    void brokenRowsAndMissingSessionsAreErrors() {
        f->signIn();
        f->store().products = {obj("{'product_id':'1','product_name':'Hỏng','toppings':'none'}")};
        QVERIFY_THROWS_EXCEPTION(JsonReadError, f->load(posProductsProvider));

        f->container->read(posStoreScopeProvider); // the scope still names the account below
        // The scope still names an account whose session is gone. That is an error, unlike having
        // no session from the start, where the list is simply empty.
        f->sessions()->removeSession(f->accountKey);
        QVERIFY_THROWS_EXCEPTION(StateError, f->load(posAreasProvider));
    }

    void pendingTables() {
        f->signIn();
        const auto orders = f->container->read(orderRemoteDataSourceProvider);
        // The four orders are two at a table, one with an empty table id and one without the key.
        // The cast is needed because a braced list of literals and a plain nullptr has no common
        // type to deduce.
        for (const char *table : {"101101", "101105", "", static_cast<const char *>(nullptr)}) {
            QJsonObject order = obj(
                "{'locationId':101,'details':[{'productId':'101501','quantity':1,'amount':25000}],'amount':25000}");
            // This tests the pointer and not the text, so "" is still stored as an empty id and
            // only the null leaves the key out.
            if (table) order.insert("tableId", table);
            runTask(orders->createOrder(f->accountKey, order));
        }
        // Orders without a table take up none, so the set has two entries although four orders are
        // pending.
        QCOMPARE(f->load(posPendingTablesProvider), QSet<QString>({"101101", "101105"}));
        // Loading the set also fills this store with the full result: 4 rows at 25000 each make
        // 100000.
        const auto stored = f->container->read(pendingOrdersStoreProvider)->state();
        QVERIFY(stored);
        QCOMPARE(stored->rows.size(), 4);
        QCOMPARE(stored->count, 4);
        QCOMPARE(stored->amount, Money(100000));

        // A refused search is a failure, never an empty set (a table in use would look free); the
        // entry keeps the last set and the store the last result.
        f->fake.failNext("POST", "/api/order/search-pending",
                         FakeFault::replyWith(FakeReply::json(obj("{'success':false,'message':'Lỗi'}"))));
        f->container->invalidate(posPendingTablesProvider);
        QVERIFY_THROWS_EXCEPTION(ServerException, f->load(posPendingTablesProvider));
        // The failed entry holds the error and the earlier set side by side, so value() still
        // gives the two tables.
        QCOMPARE(f->container->read(posPendingTablesProvider).value(), QSet<QString>({"101101", "101105"}));
        QCOMPARE(f->container->read(pendingOrdersStoreProvider)->state()->rows.size(), 4);
        f->container->read(pendingOrdersStoreProvider)->clear();
        QVERIFY(!f->container->read(pendingOrdersStoreProvider)->state());
    }

    // Every list of the sale screen, the back office failing as it does in the field: the entry
    // fails (never an empty list), keeps the list it had, and the next sync loads it again.
    void failedListsAreFailures_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fault");
        // The ids in these paths must match those the probes below use (101001 for tables, 101002
        // for favourite items), or the fault would sit on a path that is not asked.
        const QList<std::array<const char *, 3>> lists{
            {"areas", "POST", "/api/area/search"},
            {"tables", "GET", "/api/area/101001/tables"},
            {"tables in use", "POST", "/api/order/search-pending"},
            {"favourites", "GET", "/api/favourite"},
            {"favourite items", "GET", "/api/favourite/101002/items"},
            {"discounts", "GET", "/api/discount/active"},
            {"customers", "POST", "/api/customer/searchByNameAndPhone"},
            {"products", "POST", "/api/product/search-for-pos"},
        };
        // Eight lists with four faults each give 32 rows.
        for (const auto &[list, method, path] : lists)
            for (const char *fault : {"503", "dropped", "HTML 200", "refused"})
                QTest::addRow("%s, %s", list, fault) << list << method << path << fault;
    }
    void failedListsAreFailures() {
        QFETCH(QString, list);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, fault);
        f->signIn();
        // Something at the tables in use, so that keeping the last set shows.
        runTask(
            f->container->read(orderRemoteDataSourceProvider)
                ->createOrder(
                    f->accountKey,
                    obj("{'locationId':101,'tableId':'101101','details':[{'productId':'101501','quantity':1,'amount':25000}],"
                        "'amount':25000}")));
        // Each provider has its own type, so the entries cannot share a container as they are.
        // Wrapping the four operations in functions lets one test body serve all the lists.
        struct Probe {
            std::function<void()> invalidate;
            std::function<bool()> hasValue;
            std::function<bool()> hasError;
            std::function<qsizetype()> size; // waits for the load
        };
        // The functions copy entry because it is a parameter that ends with this call, while they
        // are called later.
        const auto probe = [&](auto entry) {
            return Probe{[this, entry] { f->container->invalidate(entry); },
                         [this, entry] { return f->container->read(entry).hasValue(); },
                         [this, entry] { return f->container->read(entry).hasError(); },
                         [this, entry] { return qsizetype(runTask(f->container->future(entry)).size()); }};
        };
        // Building the table loads nothing; a list is asked for only when a function of its probe
        // is called.
        const QHash<QString, Probe> probes{
            {"areas", probe(posAreasProvider)},
            {"tables", probe(posTablesProvider("101001"))},
            {"tables in use", probe(posPendingTablesProvider)},
            {"favourites", probe(posFavouritesProvider)},
            {"favourite items", probe(posFavouriteItemsProvider("101002"))},
            {"discounts", probe(posDiscountsProvider)},
            {"customers", probe(posCustomersProvider("minh"))},
            {"products", probe(posProductsProvider)},
        };
        // value() returns a copy, which this reference keeps alive to the end of the slot. A name
        // not in the table would give empty functions that throw when called.
        const Probe &p = probes.value(list);
        // Customers are dropped once unread: a listener holds them as the picker does.
        const ProviderSubscription held = f->container->listen(posCustomersProvider("minh"), [] {});
        const qsizetype good = p.size();
        // The list must have rows before the fault is set, or keeping the old list could not be
        // told from an empty one.
        QVERIFY(good > 0);

        // The "503" row uses this first value, and the other three replace it.
        FakeFault failure = FakeFault::status(503, jsonBytes("{'success':false,'message':'bảo trì'}"));
        if (fault == "dropped") failure = FakeFault::drop();
        if (fault == "HTML 200") failure = FakeFault::htmlPage(200);
        if (fault == "refused")
            failure = FakeFault::replyWith(FakeReply::json(obj("{'success':false,'message':'Lỗi'}")));
        // The fault is set before the invalidate, because an entry with a listener may load again
        // as soon as it is dropped.
        f->fake.failAlways(method.toLatin1(), path, failure);
        p.invalidate();
        // The faults may surface as different exception types, so only the common base is required
        // here.
        QVERIFY_THROWS_EXCEPTION(std::exception, p.size());
        QVERIFY(p.hasError());
        QVERIFY(p.hasValue()); // the last good list, for the screens to keep
        f->fake.clearFaults();
        QVERIFY(syncPosStoreScope(*f->container)); // the automatic retry
        QCOMPARE(p.size(), good);
        QVERIFY(!p.hasError());
    }

    void flatTablesByAreaThenTablePosition() {
        PosStoreData &store = f->store();
        // The positions come as numbers and as text and are out of order on purpose of the check:
        // "Ban công" ("1") must pass "Trong nhà" (2), although it is stored second. "Trống" sorts
        // first with 0 but has no tables, so it adds no entry.
        store.areas = {obj("{'area_id':'A','area_name':'Trong nhà','position':2,'disp_status':'1'}"),
                       obj("{'area_id':'B','area_name':'Ban công','position':'1','disp_status':'1'}"),
                       obj("{'area_id':'C','area_name':'Trống','position':0,'disp_status':'1'}")};
        store.tablesByArea = {{"A", {obj("{'table_id':'a2','position':2}"), obj("{'table_id':'a1','position':1}")}},
                              {"B", {obj("{'table_id':'b1','position':1}"), obj("{'table_id':'b2','position':'2'}")}},
                              {"C", {}}};
        f->signIn();
        const auto flat = f->load(posAllTablesFlatProvider);
        QCOMPARE(names(flat, [](const PosTableWithArea &t) -> QString { return t.areaName + "/" + t.table.tableId; }),
                 QStringList({"Ban công/b1", "Ban công/b2", "Trong nhà/a1", "Trong nhà/a2"}));
        // The position was sent as the text "1" and is read as the number 1.
        QCOMPARE(flat.first().areaPosition, 1);
        QCOMPARE(flat.last().tablePosition, 2);
    }

    void tableIdsArePercentEncoded() {
        // The id holds a letter outside ASCII, a blank and a slash. Left as it is, the slash would
        // split the id into two path segments.
        f->store().tablesByArea.insert("Tầng 1/A", {obj("{'table_id':'x','table_name':'Bàn X'}")});
        f->signIn();
        const auto tables = runTask(f->container->future(posTablesProvider("Tầng 1/A")));
        // The tables are stored under the plain id, so finding one shows that the encoded path
        // leads back to it.
        QCOMPARE(tables.size(), 1);
        QCOMPARE(f->fake.lastRequest().path, QStringLiteral("/api/area/T%E1%BA%A7ng%201%2FA/tables"));
    }

    // An id that cannot name one record (it would name the list, or climb on a server that decodes
    // "%2F") never reaches the back office, whichever path it would go into.
    void idsThatAreNoRecordAreRefused_data() {
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("id");
        const QList<std::pair<const char *, QString>> ids{
            {"empty", QString()},   {"dot", "."},         {"dot dot", ".."},
            {"climbing", "a/../b"}, {"new line", "12\n"}, {"escape", QString("12") + QChar(0x1b)},
        };
        // Five uses with six ids each give 30 rows, so each path that takes an id meets each bad
        // form.
        for (const char *use : {"area tables", "favourite items", "order read", "order update", "order removal"})
            for (const auto &[name, id] : ids) QTest::addRow("%s, %s", use, name) << use << id;
    }
    void idsThatAreNoRecordAreRefused() {
        QFETCH(QString, use);
        QFETCH(QString, id);
        f->signIn();
        // The count is taken just before the call, so only requests made with the bad id can
        // change it.
        const qsizetype before = f->fake.requests().size();
        const auto orders = f->container->read(orderRemoteDataSourceProvider);
        try {
            // The use column selects one of these five calls. A name that matches none would run
            // on to QFAIL and not pass unnoticed.
            if (use == "area tables") runTask(f->container->future(posTablesProvider(id)));
            if (use == "favourite items") runTask(f->container->future(posFavouriteItemsProvider(id)));
            if (use == "order read") runTask(orders->getOrder(f->accountKey, 101, id));
            if (use == "order update") runTask(orders->updateOrder(f->accountKey, 101, id, obj("{'amount':1}")));
            if (use == "order removal") runTask(orders->deleteOrder(f->accountKey, 101, id));
            QFAIL("the id was taken");
        } catch (const ValidationException &e) {
            // The message is the same for each id and does not repeat the id itself. Another type
            // of exception is not caught here and fails the test.
            QCOMPARE(e.message(), QStringLiteral("Invalid id"));
        }
        // The refusal has to come before anything is sent, so the log must be unchanged.
        QCOMPARE(f->fake.requests().size(), before);
    }
};

QEV_TEST_CLASS(PosProvidersTest)
#include "test_pos_providers.moc"
