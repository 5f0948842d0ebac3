#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

class FakeState;

// One store's catalog and customers as the back office keeps them: product rows with their unit
// rows under "product_unit_products" and their topping groups under "toppings", the unit and
// category lookups, favourite menus with their items, and customer rows.
struct FakeCatalogStore {
    QList<QJsonObject> products;
    QList<QJsonObject> productCategories;
    QList<QJsonObject> productUnits;
    QList<QJsonObject> favourites;
    QHash<QString, QList<QJsonObject>> favouriteItems; // favourite id -> item rows
    QList<QJsonObject> customers;
};

// An image the back office received for a product.
struct FakeProductImage {
    QString fileName;
    QByteArray contentType;
    QByteArray bytes;
};

// What the catalog and customer endpoints keep besides the stores
// (`fake.state().feature<FakeCatalogData>()`).
struct FakeCatalogData {
    QHash<int, FakeCatalogStore> stores;
    QHash<QString, FakeProductImage> productImages; // product id -> last image uploaded
    // The catalog search puts its rows under "data"."data" (with "count" as text) rather than in
    // a plain "data" list.
    bool nestedSearchRows = false;
    // What the menu-photo analysis recognises; the demo's café menu when empty.
    QList<QJsonObject> recognisedMenuItems;
};

// The store's catalog (created empty on first use).
FakeCatalogStore &fakeCatalogStore(FakeState &state, int locationId);
