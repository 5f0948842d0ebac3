// The product catalog as the catalog screens use it: search, read, create, update, delete, the
// product's picture, unit-price rows, topping and favourite-menu links, units created on the fly
// and the menu-photo analysis. Replies carry the back office's quirks: ids and amounts as text
// (and a new product's id as a number), unit rows whose unit sits in a nested "unit" object,
// pictures under "avatar" with an empty "image_url", rows under "data" or "data"."data", and
// refusals as "success" false with HTTP 200.
#include "backoffice/catalog_fake_data.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_catalog_rows.h"
#include "backoffice/fake_feature.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/pos_store_data.h"
#include "backoffice/sync_record_writes.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <variant>

namespace qev {

using namespace fakecatalog;

namespace {

// Empty text becomes an explicit null, so the key stays in the reply row.
QJsonValue textOrNull(const QString &text) { return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text); }

QJsonArray toArray(const QList<QJsonObject> &rows) {
    QJsonArray out;
    for (const QJsonObject &row : rows) out.append(row);
    return out;
}

// Shared by the handlers that refuse an unknown product; updateProduct and updateImage answer 404
// with a text of their own.
const QString kProductNotFound = QStringLiteral("Không tìm thấy sản phẩm");

// Returns a pointer into store.products so that callers can edit the row in place. Appending or
// erasing products can invalidate it, so finish with the pointer before doing either.
QJsonObject *productIn(PosStoreData &store, const QString &productId) {
    for (QJsonObject &row : store.products)
        if (textOf(row.value("product_id")) == productId) return &row;
    return nullptr;
}

// A product without a unit list reads as an empty array, so callers loop over the result without a
// check.
QJsonArray unitRowsOf(const QJsonObject &product) { return product.value("product_unit_products").toArray(); }

// Picks the first unit marked "1", else the first unit in the list, else an empty object. Callers
// read fields from the result without checking it, which works because a missing key reads as
// undefined.
QJsonObject defaultUnitOf(const QJsonObject &product) {
    const QJsonArray units = unitRowsOf(product);
    for (const QJsonValue &u : units)
        if (textOf(u.toObject().value("default_unit")) == QLatin1String("1")) return u.toObject();
    return units.isEmpty() ? QJsonObject() : units.first().toObject();
}

// An id that matches no category gives null, which catalogRow() sends as "defaultCategory". The
// reply carries just the id and the name, not the whole stored row.
QJsonValue categoryOf(const PosStoreData &store, const QString &categoryId) {
    for (const QJsonObject &c : store.productCategories)
        if (textOf(c.value("product_category_id")) == categoryId)
            return QJsonObject{{"product_category_id", textOf(c.value("product_category_id"))},
                               {"category_name", c.value("category_name")}};
    return QJsonValue::Null;
}

// The product as the catalog endpoints answer it (without its units).
QJsonObject catalogRow(const PosStoreData &store, const QJsonObject &row) {
    const QJsonObject unit = defaultUnitOf(row);
    // The product's own price wins whenever the key exists, whatever its value: with 20000 on the
    // row and 25000 on the default unit, 20000 goes out. The unit's price is used when the row has
    // no such key.
    const QJsonValue price = row.contains("price") ? row.value("price") : unit.value("price");
    QString barcode = textOf(row.value("barcode"));
    // Unlike the price, the barcode falls back to the default unit when the row's own one is
    // empty, not just when the key is missing.
    if (barcode.isEmpty()) barcode = textOf(unit.value("barcode"));
    const QString categoryId = textOf(row.value("default_product_category_id"));
    // A product counts as active unless its "disp_status" is "0". Whether it is taxable depends on
    // having a tax category id, not on the tax percentage.
    return QJsonObject{
        {"product_id", textOf(row.value("product_id"))},
        {"product_name", row.value("product_name")},
        {"product_code", textOrNull(textOf(row.value("product_code")))},
        {"sku", textOrNull(textOf(row.value("sku")))},
        {"barcode", textOrNull(barcode)},
        {"description", textOrNull(textOf(row.value("description")))},
        {"price", moneyText(numberOf(price))},
        {"unit_name", textOrNull(textOf(unit.value("unit_name")))},
        // Pictures uploaded long ago sit under "avatar" with an empty "image_url".
        {"image_url", textOf(row.value("image_url"))},
        {"avatar", textOrNull(textOf(row.value("avatar")))},
        {"is_active", textOf(row.value("disp_status")) != QLatin1String("0")},
        {"is_taxable", !textOf(row.value("default_tax_category_id")).isEmpty()},
        {"tax_percent", moneyText(numberOf(row.value("tax_percent")))},
        {"default_tax_category_id", textOrNull(textOf(row.value("default_tax_category_id")))},
        {"default_product_category_id", textOrNull(categoryId)},
        {"manufacture_id", QJsonValue::Null},
        {"defaultCategory", categoryOf(store, categoryId)},
        {"manufacture", QJsonValue::Null},
    };
}

// A unit row of the catalog search: the link's own fields, the unit itself nested.
QJsonObject searchUnitRow(const QJsonObject &unit) {
    // The link id and the nested unit's id are both filled from the stored "product_unit_id", so a
    // client sees the same value in both places.
    return QJsonObject{
        {"product_unit_product_id", textOf(unit.value("product_unit_id"))},
        {"price", moneyText(numberOf(unit.value("price")))},
        {"quantity", "1.00"},
        {"barcode", textOrNull(textOf(unit.value("barcode")))},
        {"default_unit", textOf(unit.value("default_unit"))},
        {"unit", QJsonObject{{"product_unit_id", textOf(unit.value("product_unit_id"))},
                             {"unit_name", unit.value("unit_name")}}},
    };
}

// The needle must arrive trimmed and lower-cased, as searchProducts() passes it, because just the
// product's texts are lower-cased here. An empty needle matches every product.
bool matchesSearch(const QJsonObject &row, const QString &needle) {
    if (needle.isEmpty()) return true;
    QStringList haystack{textOf(row.value("product_name")), textOf(row.value("product_code")), textOf(row.value("sku")),
                         textOf(row.value("barcode"))};
    // Barcodes of the single units count too, so scanning the code of a larger pack finds its
    // product.
    for (const QJsonValue &u : unitRowsOf(row)) haystack << textOf(u.toObject().value("barcode"));
    for (const QString &text : haystack)
        if (text.toLower().contains(needle)) return true;
    return false;
}

// Filters the store's products, sorts the matches, cuts out the requested page and converts the
// rows of that page alone. It works on a copied list, so sorting leaves the store's own order as
// it was.
FakeReply searchProducts(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    if (foreignAccount(r.jsonObject().value("accountId"), user)) return foreignAccountReply();
    const QJsonObject params = r.jsonObject().value("params").toObject();
    const QString needle = params.value("searchText").toString().trimmed().toLower();
    QList<QJsonObject> rows;
    for (const QJsonObject &row : store.products)
        if (matchesSearch(row, needle)) rows.append(row);
    // A missing sort, or a value other than "desc", means ascending.
    const bool descending = params.value("sort").toObject().value("product_name").toString() == QLatin1String("desc");
    // A stable sort keeps products of the same name in stored order, so they do not jump between
    // pages.
    std::stable_sort(rows.begin(), rows.end(), [descending](const QJsonObject &a, const QJsonObject &b) {
        const int order = QString::compare(textOf(a.value("product_name")), textOf(b.value("product_name")));
        // Both directions compare strictly. Negating the ascending result instead would call equal
        // names "less" than each other, which the sort does not allow.
        return descending ? order > 0 : order < 0;
    });
    const QJsonObject paging = params.value("paging").toObject();
    // A missing size means 20 and a missing page number means 1; zero or negative values are
    // raised to 1, so the start index below cannot be negative.
    const int size = std::max(1, paging.value("pageSize").toInt(20));
    const int number = std::max(1, paging.value("pageNumber").toInt(1));
    const qsizetype total = rows.size();
    QJsonArray page;
    // Page 2 of size 20 covers indexes 20 to 39. With 45 matches, page 3 stops at 44, and page 4
    // starts at 60 and comes back empty. The factors are widened before multiplying so that a
    // large page number does not overflow an int.
    for (qsizetype i = qsizetype(number - 1) * size; i < std::min(total, qsizetype(number) * size); ++i) {
        QJsonObject out = catalogRow(store, rows[i]);
        QJsonArray units;
        for (const QJsonValue &u : unitRowsOf(rows[i])) units.append(searchUnitRow(u.toObject()));
        out.insert("product_unit_products", units);
        page.append(out);
    }
    // Both shapes report the number of all matches, not of the rows on the page. The nested shape
    // sends the count as text and the flat one as a number, so a client has to read either.
    if (state.feature<FakeCatalogData>().nestedSearchRows)
        return FakeReply::success(QJsonObject{{"data", page}, {"count", QString::number(total)}});
    return FakeReply::json(QJsonObject{{"success", true}, {"message", "OK"}, {"data", page}, {"count", total}});
}

// Answers the catalog row plus a "units" list. rest.value(0) gives an empty id when the segment is
// missing, where at(0) would be out of range.
FakeReply getProduct(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    const QJsonObject *row = productIn(store, r.rest.value(0));
    if (!row) return refusal(kProductNotFound);
    QJsonObject out = catalogRow(store, *row);
    QJsonArray units;
    for (const QJsonValue &value : unitRowsOf(*row)) {
        const QJsonObject u = value.toObject();
        // In this list the unit's barcode goes out as "code" and the quantity as text, unlike the
        // rows of productUnits().
        units.append(QJsonObject{{"product_unit_id", textOf(u.value("product_unit_id"))},
                                 {"unit_name", u.value("unit_name")},
                                 {"code", textOrNull(textOf(u.value("barcode")))},
                                 {"quantity", "1"},
                                 {"price", moneyText(numberOf(u.value("price")))}});
    }
    out.insert("units", units);
    return FakeReply::success(out);
}

// Returns the unit rows alone, with the barcode under its own name, the default mark included and
// the quantity as a number. The link id repeats the unit id, as in searchUnitRow().
FakeReply productUnits(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    const QJsonObject *row = productIn(store, r.rest.value(0));
    if (!row) return refusal(kProductNotFound);
    QJsonArray rows;
    for (const QJsonValue &value : unitRowsOf(*row)) {
        const QJsonObject u = value.toObject();
        rows.append(QJsonObject{{"product_unit_product_id", textOf(u.value("product_unit_id"))},
                                {"product_id", textOf(row->value("product_id"))},
                                {"product_unit_id", textOf(u.value("product_unit_id"))},
                                {"unit_name", u.value("unit_name")},
                                {"price", moneyText(numberOf(u.value("price")))},
                                {"barcode", textOrNull(textOf(u.value("barcode")))},
                                {"default_unit", textOf(u.value("default_unit"))},
                                {"quantity", 1}});
    }
    return FakeReply::success(rows);
}

// Sends just the id and name of each linked group, although the stored group can also hold
// options. A product with no toppings gets a successful reply with an empty list.
FakeReply productToppings(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    const QJsonObject *row = productIn(store, r.rest.value(0));
    if (!row) return refusal(kProductNotFound);
    QJsonArray rows;
    for (const QJsonValue &group : row->value("toppings").toArray()) {
        // Numeric ids go out as numbers, the way this endpoint sends them.
        const QString id = textOf(group.toObject().value("topping_id"));
        bool numeric = false;
        const qint64 n = id.toLongLong(&numeric);
        // The stored id "7" goes out as 7, while an id such as "t7" cannot be converted and stays
        // text.
        rows.append(QJsonObject{{"topping_id", numeric ? QJsonValue(n) : QJsonValue(id)},
                                {"topping_name", group.toObject().value("topping_name")}});
    }
    return FakeReply::success(rows);
}

// The topping of that id from the store's topping table, else as some product of the store
// carries it (stores seeded with products only).
QJsonObject toppingGroup(const PosStoreData &store, const QString &toppingId) {
    for (const QJsonObject &topping : store.toppings)
        if (textOf(topping.value("topping_id")) == toppingId) return topping;
    for (const QJsonObject &product : store.products)
        for (const QJsonValue &group : product.value("toppings").toArray())
            if (textOf(group.toObject().value("topping_id")) == toppingId) return group.toObject();
    // An id found nowhere still gives a group, with an empty name and no options, so linking an
    // unknown topping is accepted rather than refused.
    return QJsonObject{{"topping_id", toppingId}, {"topping_name", QString()}, {"options", QJsonArray()}};
}

// Replaces the product's whole topping list with the groups named in the request; toppings left
// out of the request are unlinked.
FakeReply setProductToppings(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    if (foreignAccount(r.jsonObject().value("accountId"), user)) return foreignAccountReply();
    QJsonObject *row = productIn(store, r.rest.value(0));
    if (!row) return refusal(kProductNotFound);
    const QJsonValue list = r.jsonObject().value("toppings");
    // A missing list is refused, so that it is not mistaken for an empty array, which removes all
    // toppings.
    if (!list.isArray()) return refusal(QStringLiteral("Danh sách topping không hợp lệ"));
    QJsonArray groups;
    for (const QJsonValue &entry : list.toArray()) {
        const QString id = textOf(entry.toObject().value("topping_id")).trimmed();
        // Returns before the row is touched, so one bad entry leaves the product's earlier
        // toppings complete.
        if (id.isEmpty()) return refusal(QStringLiteral("topping_id không hợp lệ"));
        // The product gets a copy of the group, not a reference to the store's topping table.
        groups.append(toppingGroup(store, id));
    }
    row->insert("toppings", groups);
    return FakeReply::json(QJsonObject{{"success", true}, {"message", "Cập nhật topping thành công"}});
}

// Menu items name their product under "item_id" or "product_id"; the first is used whenever it is
// present, and the second is read just when it is not.
bool holdsProduct(const QList<QJsonObject> &items, const QString &productId) {
    return std::any_of(items.begin(), items.end(), [&](const QJsonObject &item) {
        const QJsonValue id = item.contains("item_id") ? item.value("item_id") : item.value("product_id");
        return textOf(id) == productId;
    });
}

// Makes the product's menu links match the requested list: adds it to wanted menus that lack it
// and removes it from the others. A missing or empty "favourites" list therefore takes the product
// out of every menu.
FakeReply setProductFavourites(PosStoreData &store, const FakeRequest &r, const QString &productId) {
    QStringList wanted;
    for (const QJsonValue &entry : r.jsonObject().value("favourites").toArray())
        wanted << textOf(entry.toObject().value("favourite_id"));
    // All ids are checked before a menu changes, so an unknown one cannot leave the update half
    // done.
    for (const QString &id : wanted) {
        const bool known = std::any_of(store.favourites.begin(), store.favourites.end(),
                                       [&](const QJsonObject &m) { return textOf(m.value("favourite_id")) == id; });
        if (!known) return refusal(QStringLiteral("Không tìm thấy thực đơn: ") + id);
    }
    for (const QJsonObject &menu : store.favourites) {
        const QString id = textOf(menu.value("favourite_id"));
        // A menu without an item list gets an empty one here, which the append below can then
        // fill.
        QList<QJsonObject> &items = store.favouriteItems[id];
        const bool has = holdsProduct(items, productId);
        // A menu that is wanted and already holds the product falls through both branches, so the
        // item keeps its position and a repeated request adds no duplicate.
        if (wanted.contains(id) && !has) {
            // New items go to the end: in a menu of three items the product gets position 4.
            items.append(QJsonObject{{"item_id", productId}, {"item_type", "2"}, {"position", items.size() + 1}});
        } else if (!wanted.contains(id) && has) {
            // Wrapping the item in a one-element list reuses holdsProduct(), so removal follows
            // the same id rule as the check above.
            items.erase(std::remove_if(items.begin(), items.end(),
                                       [&](const QJsonObject &item) { return holdsProduct({item}, productId); }),
                        items.end());
        }
    }
    return FakeReply::json(QJsonObject{{"success", true}, {"message", "Cập nhật thực đơn thành công"}});
}

// GET lists the favourite menus that hold the product; POST sets them.
FakeReply productFavourites(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    if (r.rest.size() != 2 || r.rest.at(1) != QLatin1String("favourites"))
        return FakeReply::failure(404, QStringLiteral("Not found: ") + r.path);
    // Just the POST carries a body with an account id, so a GET skips this check.
    if (r.method == "POST" && foreignAccount(r.jsonObject().value("accountId"), user)) return foreignAccountReply();
    const QString productId = r.rest.at(0);
    // Checked for both methods, so setProductFavourites() can rely on the product being in the
    // store.
    if (!productIn(store, productId)) return refusal(kProductNotFound);
    if (r.method == "POST") return setProductFavourites(store, r, productId);
    QJsonArray rows;
    for (const QJsonObject &menu : store.favourites) {
        const QString id = textOf(menu.value("favourite_id"));
        // Reads with value() rather than the index operator, so listing the menus does not create
        // empty item lists.
        if (holdsProduct(store.favouriteItems.value(id), productId))
            rows.append(QJsonObject{{"favourite_id", id}, {"favourite_name", menu.value("favourite_name")}});
    }
    // This endpoint pages its rows under "data"."data".
    return FakeReply::success(QJsonObject{{"data", rows}, {"count", rows.size()}});
}

// The user's product of that id in any store of the account.
QJsonObject *productOfAccount(FakeState &state, const FakeUser &user, const QString &productId) {
    // If several stores hold the same id, the first store in the list wins. The pointer leads into
    // that store's product list.
    for (FakeLocation *location : state.locationsOfAccount(user.accountId))
        if (QJsonObject *row = productIn(state.feature<FakePosData>().store(location->locationId), productId))
            return row;
    return nullptr;
}

// Finds the product across all stores of the account instead of in one named store. It then keeps
// the picture, points the row at its URL and records the change for syncing.
FakeReply updateImage(FakeState &state, const FakeRequest &r, FakeUser &user) {
    const QString productId = r.rest.value(0);
    QJsonObject *row = productOfAccount(state, user, productId);
    if (!row) return FakeReply::failure(404, QStringLiteral("Product not found"));
    const FakeMultipartPart *image = r.part("image");
    // The part needs a file name and some bytes; a plain form field called "image" is not enough.
    if (!image || image->fileName.isEmpty() || image->data.isEmpty())
        return refusal(QStringLiteral("Vui lòng chọn ảnh sản phẩm"));
    state.feature<FakeCatalogData>().productImages.insert(productId,
                                                          {image->fileName, image->contentType, image->data});
    // Product 12 with the file a.png gets /uploads/products/12/a.png. Both values go into one
    // arg() call, so a "%1" in the file name is not replaced in turn.
    const QString url = QStringLiteral("/uploads/products/%1/%2").arg(productId, image->fileName);
    row->insert("image_url", url);
    for (FakeLocation *location : state.locationsOfAccount(user.accountId)) {
        PosStoreData &store = state.feature<FakePosData>().store(location->locationId);
        // Comparing addresses finds the store that owns this very row, since another store may
        // have a product with the same id. catalogRow() needs that store to look up the category.
        // No product may be added or removed between finding the row and this loop.
        if (productIn(store, productId) == row)
            syncrecords::recordChange(state, user.accountId, QStringLiteral("product"), catalogRow(store, *row));
    }
    return FakeReply::success(QJsonObject{{"product_id", productId}, {"image_url", url}},
                              QStringLiteral("Cập nhật ảnh thành công"));
}

// Unit rows of a product form in the shape the store keeps them.
QJsonArray storedUnits(const QJsonObject &form) {
    QJsonArray units;
    const QString defaultName = form.value("default_price_row_unit_name").toString().trimmed();
    // The form describes the default unit in top-level fields, not in a list. It becomes the first
    // row, marked "1" and with the product code as its barcode; a blank unit name means no such
    // row.
    if (!defaultName.isEmpty()) {
        const QString code = textOf(form.value("product_code"));
        units.append(QJsonObject{{"product_unit_id", textOf(form.value("default_product_unit_id"))},
                                 {"unit_name", defaultName},
                                 {"price", moneyText(numberOf(form.value("price")))},
                                 {"default_unit", "1"},
                                 {"barcode", textOrNull(code)}});
    }
    // The extra list wins whenever its key is present, even if it is empty;
    // "product_unit_products" is read just in its absence.
    const QJsonValue extra = form.contains("extra_product_unit_products") ? form.value("extra_product_unit_products")
                                                                          : form.value("product_unit_products");
    for (const QJsonValue &value : extra.toArray()) {
        const QJsonObject u = value.toObject();
        // Rows that do not say whether they are the default are stored as "0", so defaultUnitOf()
        // does not choose them by mark.
        units.append(QJsonObject{
            {"product_unit_id", textOf(u.value("product_unit_id"))},
            {"unit_name", u.value("unit_name")},
            {"price", moneyText(numberOf(u.value("price")))},
            {"default_unit", textOf(u.value("default_unit")).isEmpty() ? "0" : textOf(u.value("default_unit"))},
            {"barcode", textOrNull(textOf(u.value("barcode")))}});
    }
    return units;
}

bool codeTaken(const PosStoreData &store, const QString &code, const QString &exceptId) {
    // Products without a code do not conflict with each other.
    if (code.isEmpty()) return false;
    return std::any_of(store.products.begin(), store.products.end(), [&](const QJsonObject &row) {
        // The product being edited is left out, so saving it with its own code is accepted. Letter
        // case is ignored: "sp01" clashes with "SP01".
        return textOf(row.value("product_id")) != exceptId &&
               textOf(row.value("product_code")).compare(code, Qt::CaseInsensitive) == 0;
    });
}

// Copies the editable fields of a product form onto a stored row.
void applyForm(QJsonObject &row, const QJsonObject &form) {
    // Just the listed keys are copied, so a form cannot change the stored "product_id" or
    // "disp_status".
    for (const char *key : {"product_name", "product_code", "description", "sku", "price", "tax_percent",
                            "default_product_category_id", "default_tax_category_id", "default_product_unit_id"}) {
        // A key missing from the form keeps its stored value, while a key sent as null overwrites
        // it.
        if (form.contains(key)) row.insert(key, form.value(key));
    }
    // Replaces the name copied above with its trimmed form. This happens even when the form has no
    // name, so callers must refuse a blank name first.
    row.insert("product_name", form.value("product_name").toString().trimmed());
    const QJsonArray units = storedUnits(form);
    // With no unit rows to store, the old ones are cleared just when the form carries
    // "product_unit_products". A form that sends only a name and a price leaves the units alone.
    if (!units.isEmpty() || form.contains("product_unit_products")) row.insert("product_unit_products", units);
}

// All refusals come before the id is taken and the row appended, so a rejected form leaves the
// store unchanged.
FakeReply createProduct(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    const QJsonObject form = r.jsonObject();
    if (foreignAccount(form.value("account_id"), user)) return foreignAccountReply();
    if (form.value("product_name").toString().trimmed().isEmpty())
        return refusal(QStringLiteral("Tên sản phẩm không được để trống"));
    if (codeTaken(store, textOf(form.value("product_code")).trimmed(), QString()))
        return refusal(QStringLiteral("Mã sản phẩm đã tồn tại"));
    const qint64 id = nextId(store.products, QStringLiteral("product_id"), 1);
    // The id is stored as text, although the reply below sends it as a number. The status is set
    // here because applyForm() does not write it.
    QJsonObject row{{"product_id", QString::number(id)}, {"disp_status", "1"}};
    applyForm(row, form);
    store.products.append(row);
    // The synced record gets the shape the catalog endpoints answer, not the stored row.
    syncrecords::recordChange(state, user.accountId, QStringLiteral("product"), catalogRow(store, row));
    // The new id comes back as a number, unlike everywhere else.
    return FakeReply::success(QJsonObject{{"product_id", id}}, QStringLiteral("Thêm sản phẩm thành công"));
}

// Writes queued by the offline outbox name no store; they go to the synced records.
std::optional<FakeReply> outboxWrite(FakeState &state, const FakeRequest &r, FakeUser &user) {
    // A store named in the query or in the body means a write from the catalog screens; the empty
    // result tells the caller to go on with the store's own table. A PUT with ?locationId=3 takes
    // that way, and one without any locationId goes to the synced records.
    if (!r.queryValue("locationId").isEmpty() || r.jsonObject().contains("locationId")) return std::nullopt;
    return syncrecords::writeKnownRecord(state, user.accountId, QStringLiteral("product"), r);
}

// Tries the outbox first, then the named store, then the synced records again. Within the store,
// every check comes before applyForm(), so a refused form changes nothing.
FakeReply updateProduct(FakeState &state, const FakeRequest &r, FakeUser &user) {
    // Comes before the store is looked up, because these writes name none.
    if (auto written = outboxWrite(state, r, user)) return *written;
    FAKE_CATALOG_STORE(state, r, user)
    const QJsonObject form = r.jsonObject();
    if (foreignAccount(form.value("account_id"), user)) return foreignAccountReply();
    const QString productId = r.rest.value(0);
    // A path with further segments after the id is treated as an unknown product.
    QJsonObject *row = r.rest.size() == 1 ? productIn(store, productId) : nullptr;
    if (!row) {
        // A product missing from the named store may still be a synced record, so that is tried
        // before answering 404.
        if (auto written = syncrecords::writeKnownRecord(state, user.accountId, QStringLiteral("product"), r))
            return *written;
        return FakeReply::failure(404, QStringLiteral("Product not found"));
    }
    // The id in the body must repeat the one in the path, so a form that leaves it out is refused
    // as well.
    if (textOf(form.value("product_id")) != productId) return refusal(QStringLiteral("product_id không khớp"));
    if (form.value("product_name").toString().trimmed().isEmpty())
        return refusal(QStringLiteral("Tên sản phẩm không được để trống"));
    if (codeTaken(store, textOf(form.value("product_code")).trimmed(), productId))
        return refusal(QStringLiteral("Mã sản phẩm đã tồn tại"));
    applyForm(*row, form);
    // Recorded after applyForm(), so that the synced record carries the new values.
    syncrecords::recordChange(state, user.accountId, QStringLiteral("product"), catalogRow(store, *row));
    return FakeReply::success(catalogRow(store, *row), QStringLiteral("Cập nhật sản phẩm thành công"));
}

// Follows the same order as updateProduct(): outbox, named store, then synced records. An unknown
// product ends in a refusal here, not in a 404.
FakeReply deleteProduct(FakeState &state, const FakeRequest &r, FakeUser &user) {
    if (auto written = outboxWrite(state, r, user)) return *written;
    FAKE_CATALOG_STORE(state, r, user)
    const QString productId = r.rest.value(0);
    const QJsonObject *row = r.rest.size() == 1 ? productIn(store, productId) : nullptr;
    if (!row) {
        if (auto written = syncrecords::writeKnownRecord(state, user.accountId, QStringLiteral("product"), r))
            return *written;
        return refusal(kProductNotFound);
    }
    // Must run before the erase below, because `row` points into the list being changed and the
    // record is built from it.
    syncrecords::recordDeletion(state, user.accountId, QStringLiteral("product"), catalogRow(store, *row));
    store.products.erase(
        std::remove_if(store.products.begin(), store.products.end(),
                       [&](const QJsonObject &row) { return textOf(row.value("product_id")) == productId; }),
        store.products.end());
    // Takes the product out of the store's favourite menus too, so no menu keeps an item for a
    // deleted product.
    for (QList<QJsonObject> &items : store.favouriteItems)
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const QJsonObject &item) { return holdsProduct({item}, productId); }),
                    items.end());
    return FakeReply::json(QJsonObject{{"success", true}, {"message", "Xóa sản phẩm thành công"}});
}

FakeReply createUnit(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    const QJsonObject body = r.jsonObject();
    if (foreignAccount(body.value("accountId"), user)) return foreignAccountReply();
    const QString name = body.value("unit_name").toString().trimmed();
    if (name.isEmpty()) return refusal(QStringLiteral("Tên đơn vị không được để trống"));
    // Names are compared trimmed and without regard to letter case, so " ly" is refused when "Ly"
    // exists.
    for (const QJsonObject &unit : store.productUnits)
        if (textOf(unit.value("unit_name")).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return refusal(QStringLiteral("Đơn vị tính đã tồn tại"));
    const QString id = QString::number(nextId(store.productUnits, QStringLiteral("product_unit_id"), 1));
    // The description is stored as sent, while the type and time quantity are turned into text
    // first.
    store.productUnits.append(QJsonObject{{"product_unit_id", id},
                                          {"unit_name", name},
                                          {"description", body.value("description")},
                                          {"unit_type", textOf(body.value("unit_type"))},
                                          {"time_qty", textOf(body.value("time_qty"))},
                                          {"disp_status", "1"},
                                          {"is_default", "0"}});
    // The id comes back as text.
    return FakeReply::success(QJsonObject{{"product_unit_id", id}, {"unit_name", name}},
                              QStringLiteral("Thêm đơn vị tính thành công"));
}

// The items cover both price shapes: a "prices" list with a number for each size, and a single
// "price" as text. A client reading this default answer meets both.
QList<QJsonObject> demoMenuItems() {
    auto prices = [](std::initializer_list<std::pair<const char *, double>> rows) {
        QJsonArray out;
        for (const auto &[unit, price] : rows) out.append(QJsonObject{{"unit_name", unit}, {"price", price}});
        return out;
    };
    return {
        {{"product_name", "Cà phê sữa đá"},
         {"prices", prices({{"M", 29000}, {"L", 35000}})},
         {"category_name", "Cà phê"}},
        {{"product_name", "Trà đào cam sả"},
         {"prices", prices({{"M", 39000}, {"L", 45000}})},
         {"category_name", "Trà"}},
        {{"product_name", "Bánh flan"},
         {"price", "18000"},
         {"category_name", "Bánh ngọt"},
         {"note", "Món tráng miệng"}},
    };
}

// Checks the account, the pictures and the provider in that order, and then answers with a
// prepared body, prepared items or the demo menu. The pictures are decoded for their validity and
// size; the items do not depend on them.
FakeReply analyzeMenu(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    Q_UNUSED(store)
    const FakeMultipartPart *account = r.part("accountId");
    // The upload is multipart, so the account id is read from a part and must equal the user's
    // account number written as plain digits.
    if (!account || QString::fromUtf8(account->data) != QString::number(user.accountId)) return foreignAccountReply();
    FakeCatalogData &data = state.feature<FakeCatalogData>();
    QList<QSize> sizes;
    for (const FakeMultipartPart &part : r.parts) {
        // Other parts, such as the account and the provider, are passed over; the picture parts
        // all share this one name.
        if (part.name != QLatin1String("images[]")) continue;
        // The analysis reads each picture as a JPEG, whatever the part says about itself.
        const QImage picture = QImage::fromData(part.data, "JPEG");
        // Both the declared type and the bytes must be JPEG: a PNG labelled as JPEG fails to
        // decode, and a real JPEG with another label fails the type test.
        if (part.contentType != "image/jpeg" || picture.isNull())
            return refusal(QStringLiteral("Ảnh thực đơn phải là JPEG"));
        sizes.append(picture.size());
    }
    // Stored once all pictures have passed, so a bad picture leaves the sizes of the previous
    // request. A request without pictures stores an empty list before it is refused.
    data.analysedImageSizes = sizes;
    if (sizes.isEmpty()) return refusal(QStringLiteral("Vui lòng tải lên ít nhất một ảnh thực đơn"));
    QString provider = QStringLiteral("gemini");
    // Without this part the default above stands; a part with a name outside the two accepted ones
    // is refused.
    if (const FakeMultipartPart *part = r.part("provider")) {
        provider = QString::fromUtf8(part->data);
        if (provider != QLatin1String("gemini") && provider != QLatin1String("openai"))
            return refusal(QStringLiteral("Dịch vụ phân tích không được hỗ trợ: ") + provider);
    }
    // A prepared body goes out byte for byte, which lets a test send an answer that is not
    // well-formed. It wins over prepared items, but the checks above still apply.
    if (!data.analysisReplyBody.isEmpty()) return FakeReply::raw(200, data.analysisReplyBody, "application/json");
    const QList<QJsonObject> items = data.recognisedMenuItems.isEmpty() ? demoMenuItems() : data.recognisedMenuItems;
    return FakeReply::json(QJsonObject{
        {"success", true}, {"message", "Phân tích thành công"}, {"provider", provider}, {"data", toArray(items)}});
}

// One prefix serves the product by id and its sub-resources.
FakeReply productGet(FakeState &state, const FakeRequest &r, FakeUser &user) {
    // For /api/product/12/units the rest is "12" and "units". One segment means the product
    // itself, two select a sub-resource, and other paths get 404.
    if (r.rest.size() == 1) return getProduct(state, r, user);
    if (r.rest.size() == 2 && r.rest.at(1) == QLatin1String("units")) return productUnits(state, r, user);
    if (r.rest.size() == 2 && r.rest.at(1) == QLatin1String("toppings")) return productToppings(state, r, user);
    return FakeReply::failure(404, QStringLiteral("Not found: ") + r.path);
}

// Toppings are the one sub-resource written through this prefix; creating a product has an exact
// route of its own.
FakeReply productPost(FakeState &state, const FakeRequest &r, FakeUser &user) {
    if (r.rest.size() == 2 && r.rest.at(1) == QLatin1String("toppings")) return setProductToppings(state, r, user);
    return FakeReply::failure(404, QStringLiteral("Not found: ") + r.path);
}

void installCatalogRoutes(FakeBackOffice &fake) {
    FakeState &state = fake.state();
    fake.authRoute("POST", "/api/product/search", bind(state, searchProducts));
    fake.authRoute("POST", "/api/product", bind(state, createProduct));
    fake.authRoutePrefix("GET", "/api/product/", bind(state, productGet));
    fake.authRoutePrefix("POST", "/api/product/", bind(state, productPost));
    fake.authRoutePrefix("PUT", "/api/product/", bind(state, updateProduct));
    fake.authRoutePrefix("DELETE", "/api/product/", bind(state, deleteProduct));
    // This path also lies under the shorter POST prefix, where productPost() would see
    // "update-image" and "12" and answer 404. Uploads therefore depend on the server choosing this
    // longer prefix; the exact POST routes for search and menu analysis overlap it in the same
    // way.
    fake.authRoutePrefix("POST", "/api/product/update-image/", bind(state, updateImage));
    fake.authRoute("POST", "/api/product/analyze-menu-image", bind(state, analyzeMenu));
    // GET and POST share one handler, which tells them apart by the request's method.
    fake.authRoutePrefix("GET", "/api/favourite/product/", bind(state, productFavourites));
    fake.authRoutePrefix("POST", "/api/favourite/product/", bind(state, productFavourites));
    fake.authRoute("POST", "/api/catalog/product-unit", bind(state, createUnit));
}

} // namespace

QEV_FAKE_FEATURE(catalog, installCatalogRoutes, nullptr)

} // namespace qev
