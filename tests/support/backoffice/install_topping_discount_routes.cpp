// The catalog's discounts and toppings as their list and edit screens use them: search, read,
// create, update, delete, and the products that offer a topping. Discounts are the store's rows
// that "/api/discount/active" serves to the till; toppings are one table per store whose entries
// the products' topping lists copy, so a link written through the product routes shows under
// "linked-products" and a topping edited here reaches the till's products.
//
// Quirks the back office has: ids and amounts as text ("15,000.00"), "count" as text, topping rows
// under "data"."data", a new topping's id as a number (under "data", at the top level or not at
// all: FakeReplyVariants::newToppingId), 404 from linked-products when no product offers the
// topping, deletes answering with an empty body, and refusals as "success" false with HTTP 200.
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_catalog_rows.h"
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

namespace qev {

using namespace fakecatalog;

namespace {

// Accepts a JSON number or text that reads as one, with blanks around it allowed: "15000" passes,
// while "15,000" and empty text don't. toppingOptions asks this before reading a price, so a bad
// price is refused, not taken as some number.
bool isNumber(const QJsonValue &v) {
    if (v.isDouble()) return true;
    bool ok = false;
    v.toString().trimmed().toDouble(&ok);
    return v.isString() && ok;
}

// The reply has no "data" member at all, so a client can't expect the changed record back.
FakeReply done(const QString &message) { return FakeReply::json(QJsonObject{{"success", true}, {"message", message}}); }

// Deletes answer 200 with nothing in the body.
FakeReply emptyBody() { return FakeReply::raw(200, QByteArray(), QByteArray()); }

// A time the rows sort by; strictly after every earlier one the fake handed out, so rows created
// within one second still sort newest first.
QString registrationTime() {
    static QDateTime last;
    QDateTime now = QDateTime::currentDateTime();
    // Covers two calls within one millisecond and a clock that was set back: if the last time was
    // 10:00:00.005 and the clock still shows that, the row gets 10:00:00.006.
    if (last.isValid() && now <= last) now = last.addMSecs(1);
    last = now;
    // All parts have a fixed width, largest first, so comparing these texts gives the order in
    // time. searchDiscounts sorts by them as text.
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// ---- discounts ----

QJsonObject *discountIn(PosStoreData &store, const QString &id) {
    // The pointer leads into the store's list, so changes through it are kept. Adding or removing
    // discounts makes it invalid, so it must not be held across such a step.
    for (QJsonObject &row : store.discounts)
        if (textOf(row.value("discount_id")) == id) return &row;
    return nullptr;
}

// The discount as the catalog endpoints send it: ids and values as text, amounts of money with
// their thousands grouped by "," ("15,000.00").
QJsonObject discountRow(const QJsonObject &row) {
    QJsonObject out = row;
    out.insert("discount_id", textOf(row.value("discount_id")));
    const double value = numberOf(row.value("discount_value"));
    QString text = moneyText(value);
    if (textOf(row.value("discount_type")) == QLatin1String("AMOUNT")) {
        // Groups from the decimal point leftwards, so a comma put in doesn't shift the places
        // still to come: "1234567.00" becomes "1234,567.00" and then "1,234,567.00". For a
        // negative value the limit is 1, which keeps "-123.00" from becoming "-,123.00".
        // Percentages are not grouped.
        for (qsizetype at = text.indexOf(QLatin1Char('.')) - 3; at > (value < 0 ? 1 : 0); at -= 3)
            text.insert(at, QLatin1Char(','));
    }
    out.insert("discount_value", text);
    return out;
}

QString validDiscountType(const QJsonValue &type) {
    // The spelling must match exactly, capitals included. Empty text stands for an invalid type,
    // which discountFields turns into a refusal.
    const QString text = type.toString();
    return text == QLatin1String("PERCENT") || text == QLatin1String("AMOUNT") ? text : QString();
}

// The name, type and value of a discount write, or the refusal to send.
std::variant<QJsonObject, FakeReply> discountFields(const QJsonObject &body) {
    const QString name = body.value("discount_name").toString().trimmed();
    if (name.isEmpty()) return refusal(QStringLiteral("Tên giảm giá không được để trống"));
    const QString type = validDiscountType(body.value("discount_type"));
    if (type.isEmpty()) return refusal(QStringLiteral("Loại giảm giá không hợp lệ"));
    const QJsonValue value = body.value("discount_value");
    // A write must send the value as a JSON number, although the answers give it as text; "10" in
    // quotes is refused. Zero is allowed.
    if (!value.isDouble() || value.toDouble() < 0) return refusal(QStringLiteral("Giá trị giảm giá không hợp lệ"));
    // Exactly 100 percent still passes, and amounts of money have no upper limit.
    if (type == QLatin1String("PERCENT") && value.toDouble() > 100)
        return refusal(QStringLiteral("Phần trăm giảm giá không được vượt quá 100"));
    // Builds a new object from the three checked members, so nothing else in the body can reach
    // the stored row.
    return QJsonObject{
        {"discount_name", name}, {"discount_type", type}, {"discount_value", moneyText(value.toDouble())}};
}

FakeReply searchDiscounts(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    if (foreignAccount(r.jsonObject().value("accountId"), user)) return foreignAccountReply();
    const QJsonObject params = r.jsonObject().value("params").toObject();
    const QString needle = params.value("searchText").toString().trimmed().toLower();
    // Holds a pointer to the row instead of a copy, which works because the list isn't changed
    // during the search. The index is the row's place in the store and settles equal times.
    struct Ranked {
        QString time;
        qsizetype index;
        const QJsonObject *row;
    };
    QList<Ranked> rows;
    for (qsizetype i = 0; i < store.discounts.size(); ++i) {
        const QJsonObject &row = store.discounts[i];
        // Promotions share the till's list but are not discounts of the catalog.
        if (!row.contains("discount_id")) continue;
        // Matches any part of the name without regard to case; an empty search text lets all
        // discounts through.
        if (!needle.isEmpty() && !textOf(row.value("discount_name")).toLower().contains(needle)) continue;
        rows.append({textOf(row.value("reg_dttm")), i, &row});
    }
    const QJsonObject sort = params.value("sort").toObject();
    // Without a sort on "reg_dttm" the rows stay in the order the store holds them.
    if (sort.value("field").toString() == QLatin1String("reg_dttm")) {
        // Only the exact text "asc" sorts oldest first; a missing or different direction means
        // newest first.
        const bool descending = sort.value("direction").toString() != QLatin1String("asc");
        std::stable_sort(rows.begin(), rows.end(), [descending](const Ranked &a, const Ranked &b) {
            const auto ka = std::make_pair(a.time, a.index);
            const auto kb = std::make_pair(b.time, b.index);
            // Descending swaps both parts of the comparison, so among equal times the row added
            // last comes first.
            return descending ? kb < ka : ka < kb;
        });
    }
    const QJsonObject paging = params.value("paging").toObject();
    const int size = std::max(1, paging.value("pageSize").toInt(20));
    const int number = std::max(1, paging.value("pageNumber").toInt(1));
    QJsonArray page;
    // With 45 matches and size 20, page 2 sends indexes 20 to 39, page 3 sends 40 to 44, and page
    // 4 is empty without being an error.
    for (qsizetype i = qsizetype(number - 1) * size; i < std::min(rows.size(), qsizetype(number) * size); ++i)
        page.append(discountRow(*rows[i].row));
    // The count covers all matches, not only the page sent.
    return FakeReply::json(
        QJsonObject{{"success", true}, {"message", "OK"}, {"data", page}, {"count", QString::number(rows.size())}});
}

FakeReply getDiscount(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    const QJsonObject *row = r.rest.size() == 1 ? discountIn(store, r.rest.at(0)) : nullptr;
    // Reading an unknown discount is refused in the body, while updating one answers 404, so a
    // client has to handle both forms.
    if (!row) return refusal(QStringLiteral("Không tìm thấy giảm giá"));
    return FakeReply::success(discountRow(*row));
}

FakeReply createDiscount(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    if (foreignAccount(r.jsonObject().value("accountId"), user)) return foreignAccountReply();
    // Checked before the id and time are made, so a refused create changes nothing.
    auto fields = discountFields(r.jsonObject());
    if (auto *refused = std::get_if<FakeReply>(&fields)) return *refused;
    QJsonObject row = std::get<QJsonObject>(fields);
    // The id is stored as text, the form in which the endpoints send it.
    row.insert("discount_id", QString::number(nextId(store.discounts, QStringLiteral("discount_id"), 1)));
    row.insert("reg_dttm", registrationTime());
    store.discounts.append(row);
    return FakeReply::success(discountRow(row), QStringLiteral("Thêm giảm giá thành công"));
}

FakeReply updateDiscount(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    QJsonObject *row = r.rest.size() == 1 ? discountIn(store, r.rest.at(0)) : nullptr;
    if (!row) return FakeReply::failure(404, QStringLiteral("Không tìm thấy giảm giá"));
    // The update keeps the discount's account and store; a body naming them is refused.
    if (r.jsonObject().contains("accountId") || r.jsonObject().contains("locationId"))
        return refusal(QStringLiteral("Không được đổi cửa hàng của giảm giá"));
    // All checks come before the first change to the row, so a refused update leaves the discount
    // as it was.
    auto fields = discountFields(r.jsonObject());
    if (auto *refused = std::get_if<FakeReply>(&fields)) return *refused;
    const QJsonObject changed = std::get<QJsonObject>(fields);
    // Writes just the name, type and value. The id and "reg_dttm" remain, so an edited discount
    // keeps its place when the list is sorted by date.
    for (auto it = changed.begin(); it != changed.end(); ++it) row->insert(it.key(), it.value());
    return done(QStringLiteral("Cập nhật giảm giá thành công"));
}

FakeReply deleteDiscount(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    const QString id = r.rest.value(0);
    // The path must consist of the id alone. An unknown id is refused, so deleting the same
    // discount twice fails the second time.
    if (r.rest.size() != 1 || !discountIn(store, id)) return refusal(QStringLiteral("Không tìm thấy giảm giá"));
    store.discounts.erase(
        std::remove_if(store.discounts.begin(), store.discounts.end(),
                       [&](const QJsonObject &row) { return textOf(row.value("discount_id")) == id; }),
        store.discounts.end());
    return emptyBody();
}

// ---- toppings ----

QJsonObject *toppingIn(PosStoreData &store, const QString &id) {
    // Points into the store's own list, so updateTopping can write through it; adding or removing
    // a topping makes the pointer invalid.
    for (QJsonObject &row : store.toppings)
        if (textOf(row.value("topping_id")) == id) return &row;
    return nullptr;
}

// Looks at the copies inside the product, since that is where a link is recorded. A product
// without a "toppings" array offers none.
bool offers(const QJsonObject &product, const QString &toppingId) {
    const QJsonArray groups = product.value("toppings").toArray();
    return std::any_of(groups.begin(), groups.end(), [&](const QJsonValue &group) {
        return textOf(group.toObject().value("topping_id")) == toppingId;
    });
}

// The topping as its endpoints send it: ids and prices as text.
QJsonObject toppingRow(const QJsonObject &row) {
    // Builds the answer member by member, so anything else a stored topping or option holds is not
    // sent.
    QJsonArray options;
    for (const QJsonValue &value : row.value("options").toArray()) {
        const QJsonObject option = value.toObject();
        options.append(QJsonObject{{"topping_option_id", textOf(option.value("topping_option_id"))},
                                   {"topping_option_name", option.value("topping_option_name")},
                                   {"price", moneyText(numberOf(option.value("price")))}});
    }
    // An empty description is sent as null, although the store keeps it as empty text.
    const QString description = textOf(row.value("description"));
    return QJsonObject{{"topping_id", textOf(row.value("topping_id"))},
                       {"topping_name", row.value("topping_name")},
                       {"description", description.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(description)},
                       {"options", options}};
}

// The options of a topping write, numbered where they are new; or the refusal to send. Options
// that keep their id keep it only when the topping has it.
std::variant<QJsonArray, FakeReply> toppingOptions(const QJsonValue &sent, const QJsonObject *existing,
                                                   qint64 &nextOptionId) {
    // The first faulty option refuses the whole write. Nothing is stored here; the caller gets the
    // finished array and puts it into the topping.
    if (!sent.isArray()) return refusal(QStringLiteral("Danh sách tuỳ chọn không hợp lệ"));
    // Stays empty when a topping is being created, so any option id in a create is refused as
    // unknown.
    QStringList known;
    if (existing)
        for (const QJsonValue &o : existing->value("options").toArray())
            known << textOf(o.toObject().value("topping_option_id"));
    QJsonArray options;
    for (const QJsonValue &value : sent.toArray()) {
        const QJsonObject option = value.toObject();
        const QString name = option.value("topping_option_name").toString().trimmed();
        if (name.isEmpty()) return refusal(QStringLiteral("Tên tuỳ chọn không được để trống"));
        // A price may be a number or text and may be 0; it is stored in the form moneyText gives.
        if (!isNumber(option.value("price")) || numberOf(option.value("price")) < 0)
            return refusal(QStringLiteral("Giá tuỳ chọn không hợp lệ"));
        QString id = textOf(option.value("topping_option_id"));
        if (!id.isEmpty() && !known.contains(id)) return refusal(QStringLiteral("Không tìm thấy tuỳ chọn: ") + id);
        // New options take the next free numbers. For a topping with options 4 and 5 and a next
        // number of 9, sending 4 and two without ids gives 4, 9 and 10; option 5, not sent, is
        // gone.
        if (id.isEmpty()) id = QString::number(nextOptionId++);
        options.append(QJsonObject{{"topping_option_id", id},
                                   {"topping_option_name", name},
                                   {"price", moneyText(numberOf(option.value("price")))}});
    }
    return options;
}

// Looks through all toppings of the store, so an option id is unique across them and not just
// within one: options 3 and 8 in two toppings give 9. A store without options starts at 1.
qint64 nextOptionIdOf(const PosStoreData &store) {
    qint64 next = 1;
    for (const QJsonObject &topping : store.toppings)
        for (const QJsonValue &o : topping.value("options").toArray())
            next = std::max(next, textOf(o.toObject().value("topping_option_id")).toLongLong() + 1);
    return next;
}

// The products that offer the topping carry its new form (or lose it when `topping` is null).
void updateProductCopies(PosStoreData &store, const QString &toppingId, const QJsonObject *topping) {
    // Products hold whole copies of a topping, not references, so a change to the table reaches
    // them only through this step.
    for (QJsonObject &product : store.products) {
        if (!offers(product, toppingId)) continue;
        QJsonArray groups;
        // The list is rebuilt in its old order, with the new form in the place of the old one, so
        // the product's other toppings keep their places.
        for (const QJsonValue &group : product.value("toppings").toArray()) {
            if (textOf(group.toObject().value("topping_id")) != toppingId) groups.append(group);
            else if (topping) groups.append(*topping);
        }
        product.insert("toppings", groups);
    }
}

FakeReply searchToppings(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    if (foreignAccount(r.jsonObject().value("accountId"), user)) return foreignAccountReply();
    const QJsonObject params = r.jsonObject().value("params").toObject();
    // Missing levels of the filter read as empty objects and end in empty text, so a search
    // without a filter lists all toppings.
    const QString needle =
        params.value("filter").toObject().value("topping_name").toObject().value("like").toString().trimmed().toLower();
    QList<QJsonObject> rows;
    for (const QJsonObject &row : store.toppings)
        if (needle.isEmpty() || textOf(row.value("topping_name")).toLower().contains(needle)) rows.append(row);
    // The paging names differ from the discount search: "items_per_page" and "page" stand directly
    // under "params".
    const int size = std::max(1, params.value("items_per_page").toInt(20));
    const int page = std::max(1, params.value("page").toInt(1));
    QJsonArray out;
    for (qsizetype i = qsizetype(page - 1) * size; i < std::min(rows.size(), qsizetype(page) * size); ++i) {
        const QJsonObject &row = rows[i];
        // The list carries only the number of options; their names and prices come from reading
        // the single topping.
        out.append(QJsonObject{{"topping_id", textOf(row.value("topping_id"))},
                               {"topping_name", row.value("topping_name")},
                               {"option_count", QString::number(row.value("options").toArray().size())}});
    }
    return FakeReply::success(QJsonObject{{"data", out}, {"count", QString::number(rows.size())}});
}

FakeReply getTopping(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    if (r.rest.size() == 2 && r.rest.at(1) == QLatin1String("linked-products")) {
        // For "/api/topping/5/linked-products" the rest of the path is "5" and "linked-products".
        // This case comes first because the read below accepts a single part only.
        const QString id = r.rest.at(0);
        QJsonArray rows;
        for (const QJsonObject &product : store.products)
            if (offers(product, id))
                rows.append(QJsonObject{{"product_id", textOf(product.value("product_id"))},
                                        {"product_name", product.value("product_name")}});
        // The topping itself isn't looked up, so one that doesn't exist gets the same 404 as one
        // that no product uses.
        if (rows.isEmpty()) return FakeReply::failure(404, QStringLiteral("Không có sản phẩm nào dùng topping này"));
        return FakeReply::success(rows);
    }
    const QJsonObject *row = r.rest.size() == 1 ? toppingIn(store, r.rest.at(0)) : nullptr;
    if (!row) return refusal(QStringLiteral("Không tìm thấy topping"));
    return FakeReply::success(toppingRow(*row));
}

FakeReply createTopping(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    const QJsonObject body = r.jsonObject();
    if (foreignAccount(body.value("accountId"), user)) return foreignAccountReply();
    const QString name = body.value("topping_name").toString().trimmed();
    if (name.isEmpty()) return refusal(QStringLiteral("Tên topping không được để trống"));
    // A local counter that toppingOptions moves on. As it is worked out anew from the stored
    // toppings for each write, a refused one uses up no numbers.
    qint64 nextOption = nextOptionIdOf(store);
    auto options = toppingOptions(body.value("options"), nullptr, nextOption);
    if (auto *refused = std::get_if<FakeReply>(&options)) return *refused;
    const qint64 id = nextId(store.toppings, QStringLiteral("topping_id"), 1);
    // The id is stored as text, while the reply below sends it as a number.
    store.toppings.append(QJsonObject{{"topping_id", QString::number(id)},
                                      {"topping_name", name},
                                      {"description", body.value("description").toString().trimmed()},
                                      {"options", std::get<QJsonArray>(options)}});
    // The topping is already stored at this point; the variant changes only where the reply puts
    // the new id. With Absent the reply has no id, and a client has to find the topping by another
    // request.
    switch (state.variants.newToppingId) {
    case FakeNewIdShape::InData:
        return FakeReply::success(QJsonObject{{"topping_id", id}}, QStringLiteral("Thêm topping thành công"));
    case FakeNewIdShape::TopLevel:
        return FakeReply::json(
            QJsonObject{{"success", true}, {"message", "Thêm topping thành công"}, {"topping_id", id}});
    case FakeNewIdShape::Absent: break;
    }
    return done(QStringLiteral("Thêm topping thành công"));
}

FakeReply updateTopping(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    const QJsonObject body = r.jsonObject();
    if (foreignAccount(body.value("accountId"), user)) return foreignAccountReply();
    const QString id = r.rest.value(0);
    QJsonObject *row = r.rest.size() == 1 ? toppingIn(store, id) : nullptr;
    if (!row) return FakeReply::failure(404, QStringLiteral("Không tìm thấy topping"));
    const QString name = body.value("topping_name").toString().trimmed();
    if (name.isEmpty()) return refusal(QStringLiteral("Tên topping không được để trống"));
    // An update must name the description as text, though it may be empty; a create accepts a body
    // without one.
    if (!body.value("description").isString()) return refusal(QStringLiteral("Thiếu mô tả"));
    qint64 nextOption = nextOptionIdOf(store);
    // Passing the present row lets options keep the ids they already have. It is the last check,
    // so the writes below happen together or not at all.
    auto options = toppingOptions(body.value("options"), row, nextOption);
    if (auto *refused = std::get_if<FakeReply>(&options)) return *refused;
    row->insert("topping_name", name);
    row->insert("description", body.value("description").toString().trimmed());
    row->insert("options", std::get<QJsonArray>(options));
    const QJsonObject copy = *row;
    // Products are brought up to date in the same request, so the till doesn't go on showing the
    // old name, prices or options.
    updateProductCopies(store, id, &copy);
    return done(QStringLiteral("Cập nhật topping thành công"));
}

FakeReply deleteTopping(FakeState &state, const FakeRequest &r, FakeUser &user) {
    FAKE_CATALOG_STORE(state, r, user)
    const QString id = r.rest.value(0);
    if (r.rest.size() != 1 || !toppingIn(store, id)) return refusal(QStringLiteral("Không tìm thấy topping"));
    store.toppings.erase(std::remove_if(store.toppings.begin(), store.toppings.end(),
                                        [&](const QJsonObject &row) { return textOf(row.value("topping_id")) == id; }),
                         store.toppings.end());
    // The null removes the topping from the products that had it. Otherwise they would still offer
    // one that can no longer be read or edited.
    updateProductCopies(store, id, nullptr);
    return emptyBody();
}

void installToppingDiscountRoutes(FakeBackOffice &fake) {
    FakeState &state = fake.state();
    // Search and create are exact POST paths of their own, while the prefix routes below take the
    // id from what follows the last "/".
    fake.authRoute("POST", "/api/discount/search", bind(state, searchDiscounts));
    fake.authRoute("POST", "/api/discount", bind(state, createDiscount));
    fake.authRoutePrefix("GET", "/api/discount/", bind(state, getDiscount));
    fake.authRoutePrefix("PUT", "/api/discount/", bind(state, updateDiscount));
    fake.authRoutePrefix("DELETE", "/api/discount/", bind(state, deleteDiscount));

    fake.authRoute("POST", "/api/topping/search", bind(state, searchToppings));
    fake.authRoute("POST", "/api/topping", bind(state, createTopping));
    // Serves both the single topping and its "linked-products" list; getTopping tells them apart
    // by the number of path parts.
    fake.authRoutePrefix("GET", "/api/topping/", bind(state, getTopping));
    fake.authRoutePrefix("PUT", "/api/topping/", bind(state, updateTopping));
    fake.authRoutePrefix("DELETE", "/api/topping/", bind(state, deleteTopping));
}

} // namespace

QEV_FAKE_FEATURE(toppingsDiscounts, installToppingDiscountRoutes, nullptr)

} // namespace qev
