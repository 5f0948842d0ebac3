#pragma once

#include "backoffice/fake_reply.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <variant>
#include <vector>

namespace qev {

class FakeState;
struct FakeRequest;
struct FakeUser;

// What the fake back office holds for one store's sale screen: the rows exactly as the back office
// keeps them (snake_case keys, ids and amounts often as text), plus the pending sales orders
// written through the order endpoints.
struct PosStoreData {
    QList<QJsonObject> areas;
    QHash<QString, QList<QJsonObject>> tablesByArea; // area id -> table rows
    QList<QJsonObject> products;                     // rows as "search-for-pos" returns them
    QList<QJsonObject> favourites;
    QHash<QString, QList<QJsonObject>> favouriteItems; // favourite id -> item rows
    QList<QJsonObject> discounts;                      // also the catalog's discount table
    // The store's toppings with their options. A product's "toppings" holds copies of the ones it
    // offers, kept in step when a topping changes.
    QList<QJsonObject> toppings;
    QList<QJsonObject> customers;
    QList<QJsonObject> taxCategories;
    QList<QJsonObject> productCategories;
    QList<QJsonObject> productUnits;
    QMap<qint64, QJsonObject> orders; // order id -> stored sales order
    qint64 nextOrderId = 1;
    // DELETE requests that reached the order route, by the order id in the path (also for orders
    // that were not there; replies played by a fault in front of it not counted).
    QHash<qint64, int> deleteRequests;

    // How many pending sales orders (no invoice yet) each table has, by table id as text; orders
    // without a table count under "".
    QHash<QString, int> pendingOrderCountByTable() const;

    // The shown products' indexes in name order, kept between the pages of one catalog fetch.
    // Valid while `products` is the same list: replace or resize the list to change the catalog
    // (a row edited in place is not noticed).
    struct CatalogOrder {
        const QJsonObject *rows = nullptr;
        qsizetype size = -1;
        std::vector<qsizetype> indexes;
    };
    CatalogOrder catalogOrder;
    // The product pictures the storage holds, by file name under "/uploads/products/". A product
    // may point at a name that is not here: its picture is missing.
    QSet<QString> pictures;
};

// The fake back office's sale-screen data of every store, by store id
// (`fake.state().feature<FakePosData>()`).
struct FakePosData {
    QHash<int, PosStoreData> stores;
    // "search-for-pos" puts its rows under "data"."data" rather than a plain "data" list.
    bool nestedProductPages = false;
    // POST "/api/order" says "success" true with only the order code, no "order_id", and stores
    // nothing.
    bool createAnswersWithoutOrderId = false;

    // Writes of the store setup screens (favourite menus, areas, tables) that answer HTTP 200
    // with "success" false and this message, by "<METHOD> <collection>" ("PUT /api/table").
    QHash<QString, QString> refusedSetupWrites;
    // The next id a created menu, area or table gets.
    qint64 nextSetupId = 90001;

    PosStoreData &store(int locationId) { return stores[locationId]; }
};

namespace posseed {

// A believable Vietnamese café: areas with tables (unless `withTables` is off), drinks and cakes with sizes and
// toppings, pictures for most drinks (one of them gone from the storage), favourite menus, discounts, regular customers
// and the catalog lookups. `locationId` varies the ids and a few names so that two stores of one account are told
// apart.
PosStoreData demoCafeStore(int locationId, bool withTables = true);

// `count` generated products with one to three units and a topping group, numbered from
// `firstId`; for paging tests and benchmarks.
QList<QJsonObject> generatedProducts(int count, int firstId = 1);

// The demo store's catalog replaced by `count` generated products (a large shop), keeping its
// areas, tables, menus and discounts.
PosStoreData largeCatalogStore(int locationId, int count);

// A small PNG picture for a product file name: a square in a colour of its own with a lighter
// disc, the same bytes for the same name.
QByteArray productPicturePng(const QString &fileName);

} // namespace posseed

// The store named by the request's "locationId" (query, else the JSON body, else a form field)
// when it belongs to the signed-in user's account; else the refusal to send.
std::variant<PosStoreData *, FakeReply> posStoreOf(FakeState &state, const FakeRequest &r, const FakeUser &user);

} // namespace qev
