#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>

namespace qev {

// An image the back office received for a product.
struct FakeProductImage {
    QString fileName;
    QByteArray contentType;
    QByteArray bytes;
};

// What the catalog and customer endpoints keep besides the stores
// (`fake.state().feature<FakeCatalogData>()`). The products, units, favourite menus and
// customers themselves live in the stores of FakePosData (pos_store_data.h), shared with the sale
// screen's endpoints; every product or customer written is also recorded in FakeSyncData
// (sync_fake_data.h), so the next sync pull reports it.
struct FakeCatalogData {
    QHash<QString, FakeProductImage> productImages; // product id -> last image uploaded
    // The catalog search puts its rows under "data"."data" (with "count" as text) rather than in
    // a plain "data" list.
    bool nestedSearchRows = false;
    // What the menu-photo analysis recognises; the demo's café menu when empty.
    QList<QJsonObject> recognisedMenuItems;
    // The analysis's whole reply body, sent as written when not empty: number literals such as
    // 35000.0, "success" false with a code or a sentence, an empty list, or no JSON at all.
    QByteArray analysisReplyBody;
    // The pictures of the last analysis request, in the order received, as decoded.
    QList<QSize> analysedImageSizes;
};

} // namespace qev
