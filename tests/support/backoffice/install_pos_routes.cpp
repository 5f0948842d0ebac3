// The sale screen's endpoints: areas and tables, favourite menus, active discounts, customer
// search, the product catalog for the till (paged search, search by code), the catalog lookups,
// and pending sales orders (create, update, read, delete, search of a period and of the pending
// ones). Replies carry the back office's quirks: ids as numbers or text, amounts as text, rows
// under "data" or under "data"."data", and "success" false with HTTP 200 for refusals.
#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_feature.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/pos_store_data.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <variant>
#include <vector>

namespace qev {

namespace {

// Ids, codes and statuses are compared through this, so 7 and "7" count as the same. A missing
// value gives an empty text, which callers test for where it must not match.
QString textOf(const QJsonValue &v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'f', 0);
    return QString();
}

// Two decimals always, so 25000 leaves as "25000.00".
QString moneyText(double amount) { return QString::number(amount, 'f', 2); }

QJsonObject paramsOf(const FakeRequest &r) { return r.jsonObject().value("params").toObject(); }

// The "equal" value of one filter column, undefined when the column is not filtered.
QJsonValue filterEqual(const QJsonObject &params, const QString &column) {
    const QJsonObject filter = params.value("filter").toObject();
    // Undefined is how callers tell "no filter" from a filter on null or an empty text. A column
    // given without "equal" also ends as undefined and so filters nothing.
    if (!filter.contains(column)) return QJsonValue(QJsonValue::Undefined);
    return filter.value(column).toObject().value("equal");
}

// Page `pageNumber` (from 1) of `pageSize` rows; every row when there is no paging.
template<typename T>
QList<T> pageOf(const QList<T> &rows, const QJsonObject &paging) {
    const int size = paging.value("pageSize").toInt(0);
    if (size <= 0) return rows;
    const int number = std::max(1, paging.value("pageNumber").toInt(1));
    // Widened before multiplying to avoid an int overflow. With 45 rows, page 3 of 20 starts at 40
    // and mid() cuts it to the 5 rows left, while page 4 starts at 60 and is empty.
    const qsizetype from = qsizetype(number - 1) * size;
    if (from >= rows.size()) return {};
    return rows.mid(from, size);
}

QJsonArray toArray(const QList<QJsonObject> &rows) {
    QJsonArray out;
    for (const QJsonObject &row : rows) out.append(row);
    return out;
}

// "count" is a number here and counts only the rows passed in. For a paged caller such as
// customerSearch that is the size of the page, not of all matches.
FakeReply listReply(const QList<QJsonObject> &rows) {
    QJsonObject body{{"success", true}, {"message", "OK"}, {"data", toArray(rows)}, {"count", rows.size()}};
    return FakeReply::json(body);
}

// The total is passed separately because `rows` may be a single page. It goes inside "data" beside
// the rows, and as text.
FakeReply nestedListReply(const QList<QJsonObject> &rows, qsizetype total) {
    QJsonObject data{{"data", toArray(rows)}, {"count", QString::number(total)}};
    return FakeReply::json(QJsonObject{{"success", true}, {"message", "OK"}, {"data", data}});
}

// Declares `store` in the handler and returns the refusal from the handler itself when posStoreOf
// gives one. It therefore has to stand directly in the body of a function returning FakeReply,
// before any use of `store`, and cannot be wrapped in a block. `store` refers to the kept data, so
// changes to it last.
#define POS_STORE(state, request, user)                                                                                \
    auto found_ = posStoreOf(state, request, user);                                                                    \
    if (auto *refusal_ = std::get_if<FakeReply>(&found_)) return *refusal_;                                            \
    PosStoreData &store = *std::get<PosStoreData *>(found_);

// A row without a status, or with null, counts as shown. Otherwise only 1 or "1" does.
bool shown(const QJsonObject &row) {
    const QJsonValue status = row.value("disp_status");
    return status.isUndefined() || status.isNull() || textOf(status) == QLatin1String("1");
}

// Positions are compared as numbers, so 10 comes after 9 even when they are texts. A missing
// position counts as 0, and equal ones keep the store's order. The list is a copy, so the stored
// order is untouched.
QList<QJsonObject> sortedByPosition(QList<QJsonObject> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return textOf(a.value("position")).toInt() < textOf(b.value("position")).toInt();
    });
    return rows;
}

// ---- areas, tables, favourites, discounts, customers ----

FakeReply areaSearch(FakeState &state, const FakeRequest &r, FakeUser &user) {
    POS_STORE(state, r, user)
    const QJsonValue status = filterEqual(paramsOf(r), "disp_status");
    // The status must match exactly when one is asked for. Unlike in shown(), an area without a
    // status does not pass for status 1.
    QList<QJsonObject> rows;
    for (const QJsonObject &area : store.areas)
        if (status.isUndefined() || textOf(area.value("disp_status")) == textOf(status)) rows.append(area);
    return listReply(sortedByPosition(rows));
}

FakeReply areaTables(FakeState &state, const FakeRequest &r, FakeUser &user) {
    POS_STORE(state, r, user)
    if (r.rest.size() != 2 || r.rest.at(1) != QLatin1String("tables"))
        return FakeReply::failure(404, QStringLiteral("Not found: ") + r.path);
    // An unknown area is refused in the body of the reply, while a known area without tables
    // passes and answers an empty list.
    if (!store.tablesByArea.contains(r.rest.at(0)))
        return FakeReply::json(
            QJsonObject{{"success", false}, {"message", "Không tìm thấy khu vực"}, {"data", QJsonValue::Null}});
    return listReply(sortedByPosition(store.tablesByArea.value(r.rest.at(0))));
}

FakeReply favourites(FakeState &state, const FakeRequest &r, FakeUser &user) {
    POS_STORE(state, r, user)
    return listReply(store.favourites);
}

FakeReply favouriteItems(FakeState &state, const FakeRequest &r, FakeUser &user) {
    POS_STORE(state, r, user)
    if (r.rest.size() != 2 || r.rest.at(1) != QLatin1String("items"))
        return FakeReply::failure(404, QStringLiteral("Not found: ") + r.path);
    // Unlike areaTables, an unknown menu is no refusal here: value() gives an empty list.
    return listReply(store.favouriteItems.value(r.rest.at(0)));
}

FakeReply activeDiscounts(FakeState &state, const FakeRequest &r, FakeUser &user) {
    POS_STORE(state, r, user)
    return listReply(store.discounts);
}

FakeReply customerSearch(FakeState &state, const FakeRequest &r, FakeUser &user) {
    POS_STORE(state, r, user)
    const QJsonObject params = paramsOf(r);
    // The text is lowered like the fields it is looked up in, so case does not matter. A missing
    // keyword becomes empty and matches every customer.
    const QString keyword = params.value("filter").toObject().value("keyword").toString().trimmed().toLower();
    QList<QJsonObject> rows;
    for (const QJsonObject &c : store.customers) {
        // The fields are joined with spaces and searched as one text, so part of any of them
        // matches. Through textOf, phones and codes kept as numbers are found too.
        const QString haystack = (textOf(c.value("customer_full_name")) + ' ' + textOf(c.value("phone")) + ' ' +
                                  textOf(c.value("mobile")) + ' ' + textOf(c.value("customer_code")))
                                     .toLower();
        if (keyword.isEmpty() || haystack.contains(keyword)) rows.append(c);
    }
    // This endpoint has its own names for paging, directly in "params", so they are repacked for
    // pageOf. Without them the first 20 customers are answered.
    const QJsonObject paging{{"pageNumber", params.value("page").toInt(1)},
                             {"pageSize", params.value("page_size").toInt(20)}};
    return listReply(pageOf(rows, paging));
}

// ---- products ----

bool productMatchesText(const QJsonObject &p, const QString &text) {
    // Part of the name or product code is enough, but a barcode must match whole, so a few digits
    // typed do not bring up every product whose barcode contains them.
    const QString t = text.trimmed().toLower();
    if (textOf(p.value("product_name")).toLower().contains(t) || textOf(p.value("product_code")).toLower().contains(t))
        return true;
    for (const QJsonValue &u : p.value("product_unit_products").toArray())
        if (textOf(u.toObject().value("barcode")).toLower() == t) return true;
    return false;
}

// Indexes of the matching products, in name order when `byName` (the database's collation
// ignores letter case).
std::vector<qsizetype> sortedByName(const QList<QJsonObject> &products, const QJsonValue &productId,
                                    const QString &searchText, bool onlyShown, bool byName = true) {
    // Each name is folded once and kept with its index. The sort then moves small pairs instead of
    // whole products and does not fold again at each comparison.
    std::vector<std::pair<QString, qsizetype>> matches;
    for (qsizetype i = 0; i < products.size(); ++i) {
        const QJsonObject &p = products[i];
        if (onlyShown && !shown(p)) continue;
        if (!productId.isUndefined() && textOf(p.value("product_id")) != textOf(productId)) continue;
        // The trimmed text is tested because an all-blank search means no search.
        if (!searchText.trimmed().isEmpty() && !productMatchesText(p, searchText)) continue;
        // Without sorting the name is not needed and is left empty. The indexes then stay in
        // catalog order.
        matches.emplace_back(byName ? textOf(p.value("product_name")).toCaseFolded() : QString(), i);
    }
    if (byName)
        std::stable_sort(matches.begin(), matches.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<qsizetype> indexes;
    indexes.reserve(matches.size());
    for (const auto &match : matches) indexes.push_back(match.second);
    return indexes;
}

FakeReply productPageReply(FakeState &state, const QList<QJsonObject> &page, qsizetype total) {
    // A switch of the feature picks between the two shapes a product page can have. In both of
    // them "count" is text and gives all matches, not the page.
    if (state.feature<FakePosData>().nestedProductPages) return nestedListReply(page, total);
    QJsonObject body{{"success", true}, {"message", "OK"}, {"data", toArray(page)}, {"count", QString::number(total)}};
    return FakeReply::json(body);
}

FakeReply searchForPos(FakeState &state, const FakeRequest &r, FakeUser &user) {
    POS_STORE(state, r, user)
    const QJsonObject params = paramsOf(r);
    const QJsonValue status = filterEqual(params, "disp_status");
    const QJsonValue productId = filterEqual(params, "product_id");
    const QString searchText = params.value("searchText").toString();
    // Only a filter on status 1 hides products, either as a number or as text.
    const bool onlyShown = !status.isUndefined() && textOf(status) == QLatin1String("1");
    // Only the presence of the column is looked at. The direction is not read, and the order is
    // always ascending.
    const bool byName = params.value("sort").toObject().contains("product_name");
    const bool wholeCatalog = productId.isUndefined() && searchText.trimmed().isEmpty();
    // The kept order holds only shown products, sorted by name, so it serves this one combination.
    // Any other request takes the slower path below.
    if (wholeCatalog && onlyShown && byName) {
        // The till reads the whole catalog page by page: sort it once, not for every page.
        PosStoreData::CatalogOrder &order = store.catalogOrder;
        // The order is rebuilt when the product list has a new buffer or another length.
        // constData() is needed because a non-const access could detach the list and change the
        // very address being compared.
        if (order.rows != store.products.constData() || order.size != store.products.size()) {
            order.indexes = sortedByName(store.products, QJsonValue(QJsonValue::Undefined), QString(), true);
            order.rows = store.products.constData();
            order.size = store.products.size();
        }
        const QJsonObject paging = params.value("paging").toObject();
        const int size = paging.value("pageSize").toInt(0);
        // Without a page size the range covers the whole order. With 120 products, page 3 of 50
        // runs from 100 to 120. For a page past the end `from` is beyond `to`, so the loop adds
        // nothing.
        const qsizetype from = size > 0 ? qsizetype(std::max(1, paging.value("pageNumber").toInt(1)) - 1) * size : 0;
        const qsizetype to = size > 0 ? std::min<qsizetype>(from + size, qsizetype(order.indexes.size()))
                                      : qsizetype(order.indexes.size());
        QList<QJsonObject> page;
        for (qsizetype i = from; i < to; ++i) page.append(store.products[order.indexes[size_t(i)]]);
        // The total is that of the sorted order, so hidden products are not counted.
        return productPageReply(state, page, qsizetype(order.indexes.size()));
    }
    QList<QJsonObject> rows;
    for (const qsizetype i : sortedByName(store.products, productId, searchText, onlyShown, byName))
        rows.append(store.products[i]);
    // All matches are collected first so that the total can be given with the page.
    return productPageReply(state, pageOf(rows, params.value("paging").toObject()), rows.size());
}

FakeReply searchByCode(FakeState &state, const FakeRequest &r, FakeUser &user) {
    POS_STORE(state, r, user)
    const QString code = paramsOf(r).value("barcode").toString().trimmed().toLower();
    QList<QJsonObject> rows;
    // Without this test an empty code would equal the empty text of any product that lacks a code
    // or a barcode.
    if (!code.isEmpty()) {
        for (const QJsonObject &p : store.products) {
            if (!shown(p)) continue;
            bool byUnit = false;
            for (const QJsonValue &u : p.value("product_unit_products").toArray())
                byUnit = byUnit || textOf(u.toObject().value("barcode")).trimmed().toLower() == code;
            // The barcode is tried first, so a product matching by both barcode and product code
            // comes with its units and toppings.
            if (byUnit) {
                rows.append(p);
            } else if (textOf(p.value("product_code")).trimmed().toLower() == code) {
                // Found by its product code, the row comes without units or toppings.
                QJsonObject slim = p;
                // `slim` is a copy, so the product in the store keeps these fields.
                slim.remove("product_unit_products");
                slim.remove("toppings");
                rows.append(slim);
            }
        }
    }
    return listReply(rows);
}

// ---- catalog lookups ----

FakeReply catalogLookup(FakeState &state, const FakeRequest &r, FakeUser &user,
                        QList<QJsonObject> PosStoreData::*rowsOf) {
    // The three lookups differ only in the list they read, which the member pointer `rowsOf`
    // selects from the store found here.
    POS_STORE(state, r, user)
    const QJsonObject params = paramsOf(r);
    const QJsonObject filter = params.value("filter").toObject();
    QList<QJsonObject> rows;
    for (const QJsonObject &row : store.*rowsOf) {
        bool keep = true;
        for (auto it = filter.begin(); it != filter.end(); ++it) {
            if (it.key() == QLatin1String("disp_status")) continue; // every seeded row is shown
            const QJsonValue wanted = it.value().toObject().value("equal");
            // A column that the row does not have cannot exclude it. All the columns it does have
            // must match.
            if (row.contains(it.key()) && textOf(row.value(it.key())) != textOf(wanted)) keep = false;
        }
        if (keep) rows.append(row);
    }
    return nestedListReply(pageOf(rows, params.value("paging").toObject()), rows.size());
}

// ---- sales orders ----

QString snakeCase(const QString &key) {
    QString out;
    for (const QChar c : key) {
        // "orderDate" becomes "order_date", and a key already in snake_case passes unchanged, so a
        // request may use either style.
        if (c.isUpper()) {
            out += QLatin1Char('_');
            out += c.toLower();
        } else {
            out += c;
        }
    }
    return out;
}

// The back office keeps what the till sends under snake_case names, with numeric ids as numbers.
QJsonObject stored(const QJsonObject &sent) {
    QJsonObject out;
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        const QString key = snakeCase(it.key());
        QJsonValue value = it.value();
        // Only text that is entirely a number is converted: "12" is kept as 12, while "C12" stays
        // text. Other fields keep the type they were sent with.
        if (key.endsWith(QLatin1String("_id")) && value.isString()) {
            bool numeric = false;
            const qint64 n = value.toString().toLongLong(&numeric);
            if (numeric) value = QJsonValue(n);
        }
        // Lines get the same treatment by recursion. An entry that is not an object becomes an
        // empty line.
        if (key == QLatin1String("details")) {
            QJsonArray details;
            for (const QJsonValue &d : value.toArray()) details.append(stored(d.toObject()));
            value = details;
        }
        out.insert(key, value);
    }
    return out;
}

// An order as the back office sends it back: amounts and quantities as text.
QJsonObject onWire(const QJsonObject &order) {
    QJsonObject out;
    for (auto it = order.begin(); it != order.end(); ++it) {
        QJsonValue value = it.value();
        // Ids are the only numbers left as numbers, picked by the ending of their key. A quantity
        // of 2 leaves as "2.00".
        if (value.isDouble() && !it.key().endsWith(QLatin1String("_id"))) value = moneyText(value.toDouble());
        if (value.isArray()) {
            QJsonArray list;
            // Objects inside arrays, such as the order lines, are converted in the same way. Plain
            // entries are passed on as they are.
            for (const QJsonValue &entry : value.toArray())
                list.append(entry.isObject() ? QJsonValue(onWire(entry.toObject())) : entry);
            value = list;
        }
        out.insert(it.key(), value);
    }
    return out;
}

// Lists show orders without their lines; only getOrder sends those.
QJsonObject headerOnly(const QJsonObject &order) {
    QJsonObject row = onWire(order);
    row.remove("details");
    return row;
}

void fillCustomer(const PosStoreData &store, QJsonObject &order) {
    const QString id = textOf(order.value("customer_id"));
    // Reset first, so an update that changes or clears the customer does not leave the former
    // customer's phone on the order.
    order.insert("customer_phone", QJsonValue::Null);
    for (const QJsonObject &c : store.customers) {
        // The empty id is ruled out because an order without a customer would otherwise match a
        // customer row that lacks an id.
        if (!id.isEmpty() && textOf(c.value("customer_id")) == id) {
            order.insert("customer_phone", c.contains("phone") ? c.value("phone") : c.value("mobile"));
        }
    }
}

FakeReply createOrder(FakeState &state, const FakeRequest &r, FakeUser &user) {
    POS_STORE(state, r, user)
    const QJsonObject body = r.jsonObject();
    // Refused before an id is drawn, so a rejected order leaves no gap in the numbering.
    if (body.value("details").toArray().isEmpty())
        return FakeReply::json(
            QJsonObject{{"success", false}, {"message", "Đơn hàng chưa có sản phẩm"}, {"data", QJsonValue::Null}});
    // In this mode the till is told of success but gets no "order_id". Nothing is stored and no
    // number is used up.
    if (state.feature<FakePosData>().createAnswersWithoutOrderId)
        return FakeReply::success(QJsonObject{{"order_code", "DH.000000"}}, QStringLiteral("Tạo đơn hàng thành công"));
    // Every create makes an order: the back office keeps no key of a request it saw before.
    const qint64 id = store.nextOrderId++;
    // The fields set after this line overwrite any the till sent under the same names, so it
    // cannot choose its own id, code or status.
    QJsonObject order = stored(body);
    order.insert("order_id", id);
    // Padded to six digits, so id 42 gives "DH.000042". Longer ids are not cut.
    order.insert("order_code", QStringLiteral("DH.%1").arg(id, 6, 10, QLatin1Char('0')));
    order.insert("ref_transaction_code", QJsonValue::Null);
    order.insert("order_status", "1");
    order.insert("created_by", user.userName);
    if (!order.contains("order_date")) order.insert("order_date", QDate::currentDate().toString(Qt::ISODate));
    // Has to come after stored(), since it looks up "customer_id" under its snake_case name, and
    // before the insert, which keeps a copy of the order.
    fillCustomer(store, order);
    store.orders.insert(id, order);
    return FakeReply::success(QJsonObject{{"order_id", id}, {"order_code", order.value("order_code")}},
                              QStringLiteral("Tạo đơn hàng thành công"));
}

// The pointer leads into the store, so writing through it changes the kept order. It must not be
// used after orders are added or removed. Null covers a path without exactly one segment, an id
// that is not a number and an unknown order.
QJsonObject *orderOf(PosStoreData &store, const FakeRequest &r) {
    if (r.rest.size() != 1) return nullptr;
    bool ok = false;
    const qint64 id = r.rest.first().toLongLong(&ok);
    // contains() has to come first, because operator[] below would create an empty order for an
    // unknown id.
    if (!ok || !store.orders.contains(id)) return nullptr;
    return &store.orders[id];
}

FakeReply orderMissing() {
    return FakeReply::json(
        QJsonObject{{"success", false}, {"message", "Không tìm thấy đơn hàng"}, {"data", QJsonValue::Null}});
}

FakeReply getOrder(FakeState &state, const FakeRequest &r, FakeUser &user) {
    POS_STORE(state, r, user)
    const QJsonObject *order = orderOf(store, r);
    if (!order) return orderMissing();
    return FakeReply::success(onWire(*order));
}

FakeReply updateOrder(FakeState &state, const FakeRequest &r, FakeUser &user) {
    POS_STORE(state, r, user)
    QJsonObject *order = orderOf(store, r);
    if (!order) return orderMissing();
    const QJsonObject changes = stored(r.jsonObject());
    // Fields not sent keep their values. "details" is replaced as a whole, so an update has to
    // send every line that should remain.
    for (auto it = changes.begin(); it != changes.end(); ++it) order->insert(it.key(), it.value());
    // Looked up again after the merge, because the customer may have changed.
    fillCustomer(store, *order);
    return FakeReply::success(QJsonValue(QJsonValue::Null), QStringLiteral("Cập nhật đơn hàng thành công"));
}

FakeReply deleteOrder(FakeState &state, const FakeRequest &r, FakeUser &user) {
    POS_STORE(state, r, user)
    if (r.rest.size() == 1) ++store.deleteRequests[r.rest.first().toLongLong()];
    const QJsonObject *order = orderOf(store, r);
    if (!order) return orderMissing();
    // The id is read from the order before the removal takes place. After this line `order` points
    // to nothing valid.
    store.orders.remove(order->value("order_id").toInteger());
    return FakeReply::success(QJsonValue(QJsonValue::Null), QStringLiteral("Xóa đơn hàng thành công"));
}

FakeReply searchOrders(FakeState &state, const FakeRequest &r, FakeUser &user) {
    POS_STORE(state, r, user)
    const QJsonObject range = paramsOf(r).value("filter").toObject().value("order_date").toObject();
    // Only the day part is compared, so a bound of "2024-03-05 23:59:59" acts as "2024-03-05" and
    // both end days are included whole.
    const QString from = range.value("greaterEqual").toString().left(10);
    const QString to = range.value("lessEqual").toString().left(10);
    QList<QJsonObject> rows;
    for (const QJsonObject &order : store.orders) {
        const QString day = textOf(order.value("order_date")).left(10);
        if ((from.isEmpty() || day >= from) && (to.isEmpty() || day <= to)) rows.append(headerOnly(order));
    }
    std::reverse(rows.begin(), rows.end());
    // This search does not page, so the total is simply the number of rows.
    return nestedListReply(rows, rows.size());
}

FakeReply searchPending(FakeState &state, const FakeRequest &r, FakeUser &user) {
    POS_STORE(state, r, user)
    const QJsonValue table = filterEqual(paramsOf(r), "table_id");
    QList<QJsonObject> rows;
    double amount = 0;
    for (const QJsonObject &order : store.orders) {
        const QJsonValue ref = order.value("ref_transaction_code");
        // An order is pending as long as "ref_transaction_code" is null or missing. createOrder
        // writes null, so a new order starts out pending until an update sets the field.
        if (!(ref.isNull() || ref.isUndefined())) continue;
        if (!table.isUndefined() && textOf(order.value("table_id")) != textOf(table)) continue;
        rows.append(headerOnly(order));
        // Summed from the stored order and not from the row just added, whose amounts are already
        // text and would read as 0.
        amount += order.value("amount").toDouble();
    }
    // In contrast to nestedListReply, "count" and the totals stand beside "data" and not inside
    // it.
    QJsonObject body{{"success", true},
                     {"message", "OK"},
                     {"data", QJsonObject{{"data", toArray(rows)}}},
                     {"count", QString::number(rows.size())},
                     {"sub_totals", QJsonObject{{"amount", moneyText(amount)}, {"tax_amount", moneyText(0)}}}};
    return FakeReply::json(body);
}

// ---- product pictures ----

// Pictures are public, as on the real storage: no token is asked for.
FakeReply productPicture(FakeState &state, const FakeRequest &r) {
    // Joined again because a picture name may itself contain slashes.
    const QString name = r.rest.join(QLatin1Char('/'));
    // There is no user to tell the store from, so all stores are searched. Only a name listed by
    // one of them gets a picture, and as_const keeps the loop from detaching the container.
    for (const PosStoreData &store : std::as_const(state.feature<FakePosData>().stores))
        if (store.pictures.contains(name)) return FakeReply::raw(200, posseed::productPicturePng(name), "image/png");
    return FakeReply::failure(404, QStringLiteral("Not found: ") + r.path);
}

void installPosRoutes(FakeBackOffice &fake) {
    FakeState &state = fake.state();
    // Fits a plain handler function to the shape a route expects. The function pointer is copied,
    // but the state is held by reference and must outlive the routes.
    auto bind = [&state](FakeReply (*handler)(FakeState &, const FakeRequest &, FakeUser &)) {
        return [&state, handler](const FakeRequest &r, FakeUser &user) { return handler(state, r, user); };
    };
    fake.authRoute("POST", "/api/area/search", bind(areaSearch));
    fake.authRoutePrefix("GET", "/api/area/", bind(areaTables));
    fake.authRoute("GET", "/api/favourite", bind(favourites));
    fake.authRoutePrefix("GET", "/api/favourite/", bind(favouriteItems));
    fake.authRoute("GET", "/api/discount/active", bind(activeDiscounts));
    fake.authRoute("POST", "/api/customer/searchByNameAndPhone", bind(customerSearch));

    fake.authRoute("POST", "/api/product/search-for-pos", bind(searchForPos));
    fake.authRoute("POST", "/api/product/search-by-code", bind(searchByCode));
    // Works like bind for catalogLookup, with the list to read fixed when the route is installed.
    auto lookup = [&state](QList<QJsonObject> PosStoreData::*rows) {
        return [&state, rows](const FakeRequest &r, FakeUser &user) { return catalogLookup(state, r, user, rows); };
    };
    fake.authRoute("POST", "/api/tax-category/search", lookup(&PosStoreData::taxCategories));
    fake.authRoute("POST", "/api/catalog/product-category/search", lookup(&PosStoreData::productCategories));
    fake.authRoute("POST", "/api/catalog/product-unit/search", lookup(&PosStoreData::productUnits));

    fake.authRoute("POST", "/api/order", bind(createOrder));
    // The searches are exact POST paths, and the prefixes below serve only GET, PUT and DELETE, so
    // "search" is not taken for an order id.
    fake.authRoute("POST", "/api/order/search", bind(searchOrders));
    fake.authRoute("POST", "/api/order/search-pending", bind(searchPending));
    fake.authRoutePrefix("GET", "/api/order/", bind(getOrder));
    fake.authRoutePrefix("PUT", "/api/order/", bind(updateOrder));
    fake.authRoutePrefix("DELETE", "/api/order/", bind(deleteOrder));
    fake.routePrefix("GET", "/uploads/products/", [&state](const FakeRequest &r) { return productPicture(state, r); });
}

void seedPosDemo(FakeState &state) {
    FakePosData &pos = state.feature<FakePosData>();
    // Assigning through store() replaces everything kept for that store, so changes a test makes
    // have to come after the seeding.
    pos.store(democafe::firstStoreId) = posseed::demoCafeStore(democafe::firstStoreId, true);
    pos.store(democafe::secondStoreId) = posseed::demoCafeStore(democafe::secondStoreId, false);
}

} // namespace

QEV_FAKE_FEATURE(pos, installPosRoutes, seedPosDemo)

} // namespace qev
