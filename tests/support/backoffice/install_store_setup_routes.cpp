// The store setup writes: favourite menus (POST, PUT with the whole item list, DELETE), areas and
// tables (POST, PUT, DELETE), changing the same store data the sale screen's routes read. New
// records get numeric ids (tables theirs as text, as the back office mixes them); a path id
// matches a stored id whether that is a number or text. A write can be refused per route with
// "success" false and HTTP 200 (FakePosData::refusedSetupWrites).
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_feature.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/pos_store_data.h"

#include <QJsonArray>

#include <algorithm>
#include <optional>
#include <variant>

namespace qev {

namespace {

// Gives ids and positions one text form, so a stored number 12 and a path's "12" compare equal. A
// number is printed without decimals or exponent; null, a missing member or a boolean gives empty
// text.
QString textOf(const QJsonValue &v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'f', 0);
    return QString();
}

// Declares `store` in the handler that uses it and leaves the handler at once with the refusal
// when the store can't be resolved. It therefore fits only in functions returning FakeReply, once
// per scope. `store` refers to the shared data rather than a copy, so what a handler changes stays
// changed for later requests.
#define SETUP_STORE(state, request, user)                                                                              \
    auto found_ = posStoreOf(state, request, user);                                                                    \
    if (auto *refusal_ = std::get_if<FakeReply>(&found_)) return *refusal_;                                            \
    PosStoreData &store = *std::get<PosStoreData *>(found_);

// The refusal set for this write, if any.
std::optional<FakeReply> refused(FakeState &state, const QByteArray &method, const QString &collection) {
    // The key is the method, one blank and the collection path without an id, such as "PUT
    // /api/area", so one entry refuses that write for all records of the collection.
    const QString key = QString::fromLatin1(method) + QLatin1Char(' ') + collection;
    const QHash<QString, QString> &refusals = state.feature<FakePosData>().refusedSetupWrites;
    // Asks for the key rather than for a text, so a refusal set with an empty message still
    // refuses.
    if (!refusals.contains(key)) return std::nullopt;
    return FakeReply::json(
        QJsonObject{{"success", false}, {"message", refusals.value(key)}, {"data", QJsonValue::Null}});
}

// The deletes call this without an argument, which hands on a JSON null as the data.
FakeReply done(const QJsonValue &data = QJsonValue()) { return FakeReply::success(data, QStringLiteral("Thành công")); }

FakeReply notFound(const QString &what) { return FakeReply::failure(404, QStringLiteral("Không tìm thấy ") + what); }

// The path's one id, or empty when the path has none or more.
QString pathId(const FakeRequest &r) { return r.rest.size() == 1 ? r.rest.at(0) : QString(); }

// One more than the highest position, so gaps are not filled: positions 1, 2 and 5 give 6. An
// empty list gives 1, and a position that is not a number counts as 0.
qint64 nextPosition(const QList<QJsonObject> &rows) {
    qint64 top = 0;
    for (const QJsonObject &row : rows) top = std::max<qint64>(top, textOf(row.value("position")).toLongLong());
    return top + 1;
}

// One counter serves menus, areas and tables together, so an area and a table created one after
// the other get consecutive numbers. Handlers call it only after their checks, so a refused create
// uses up no id.
qint64 nextId(FakeState &state) { return state.feature<FakePosData>().nextSetupId++; }

// The body without the ids of who asks.
QJsonObject recordFields(const FakeRequest &r) {
    // Works on a copy of the body; the request itself keeps the ids.
    QJsonObject fields = r.jsonObject();
    fields.remove("accountId");
    fields.remove("locationId");
    return fields;
}

// ---- favourite menus ----

FakeReply createFavourite(FakeState &state, const FakeRequest &r, FakeUser &user) {
    SETUP_STORE(state, r, user)
    if (auto refusal = refused(state, r.method, "/api/favourite")) return *refusal;
    // Trimming makes a name of blanks count as empty, and a value that is not text reads as empty
    // too, so both are refused with 422.
    const QString name = r.jsonObject().value("favourite_name").toString().trimmed();
    if (name.isEmpty()) return FakeReply::failure(422, QStringLiteral("Tên nhóm không được để trống"));
    const qint64 id = nextId(state);
    const QJsonObject group{{"favourite_id", id},
                            {"favourite_name", name},
                            {"description", r.jsonObject().value("description").toString()},
                            {"position", nextPosition(store.favourites)}};
    store.favourites.append(group);
    // A body without "items" still gives the new menu an entry, an empty list, so later reads find
    // one under its id.
    QList<QJsonObject> items;
    for (const QJsonValue &item : r.jsonObject().value("items").toArray()) items.append(item.toObject());
    // The items are kept apart from the menu's row, under the id as text. That is the same form
    // the path id has, which is what update and delete use as the key.
    store.favouriteItems.insert(QString::number(id), items);
    return done(group);
}

// Returns an index rather than a pointer because delete needs it for removeAt; -1 means no menu
// has the id. When ids repeat, the first row is the one found.
qsizetype favouriteIndex(const PosStoreData &store, const QString &id) {
    for (qsizetype i = 0; i < store.favourites.size(); ++i)
        if (textOf(store.favourites[i].value("favourite_id")) == id) return i;
    return -1;
}

FakeReply updateFavourite(FakeState &state, const FakeRequest &r, FakeUser &user) {
    SETUP_STORE(state, r, user)
    if (auto refusal = refused(state, r.method, "/api/favourite")) return *refusal;
    const QString id = pathId(r);
    const qsizetype index = favouriteIndex(store, id);
    if (index < 0) return notFound(QStringLiteral("nhóm menu"));
    QJsonObject fields = recordFields(r);
    // Taken out of the fields before the merge, or the item list would also end up inside the
    // menu's own row.
    const QJsonValue items = fields.take("items");
    QJsonObject &group = store.favourites[index];
    // A merge: members the body leaves out keep their old value. The id is skipped because
    // favouriteItems is keyed by it, and a changed id would cut the menu off from its items.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (it.key() != QLatin1String("favourite_id")) group.insert(it.key(), it.value());
    // An array replaces the whole list, so an empty one clears the menu. Without an array the
    // items stay as they were, which lets a client rename a menu without sending its items.
    if (items.isArray()) {
        QList<QJsonObject> rows;
        for (const QJsonValue &item : items.toArray()) rows.append(item.toObject());
        store.favouriteItems.insert(id, rows);
    }
    return done(group);
}

FakeReply deleteFavourite(FakeState &state, const FakeRequest &r, FakeUser &user) {
    SETUP_STORE(state, r, user)
    if (auto refusal = refused(state, r.method, "/api/favourite")) return *refusal;
    const QString id = pathId(r);
    const qsizetype index = favouriteIndex(store, id);
    if (index < 0) return notFound(QStringLiteral("nhóm menu"));
    store.favourites.removeAt(index);
    // Row and items go together; otherwise the items would stay behind under an id that no menu
    // has.
    store.favouriteItems.remove(id);
    return done();
}

// ---- areas and tables ----

qsizetype areaIndex(const PosStoreData &store, const QString &id) {
    // Compares text forms, so an area stored with the number 7 is found by a path ending in "7".
    for (qsizetype i = 0; i < store.areas.size(); ++i)
        if (textOf(store.areas[i].value("area_id")) == id) return i;
    return -1;
}

// The area list key of an area id as sent (a number or text naming the same area).
std::optional<QString> areaKey(const PosStoreData &store, const QJsonValue &sent) {
    const qsizetype index = areaIndex(store, textOf(sent));
    if (index < 0) return std::nullopt;
    // The table lists are keyed by this text form, so a body sending 7 and one sending "7" both
    // reach the list under "7".
    return textOf(store.areas[index].value("area_id"));
}

FakeReply createArea(FakeState &state, const FakeRequest &r, FakeUser &user) {
    SETUP_STORE(state, r, user)
    if (auto refusal = refused(state, r.method, "/api/area")) return *refusal;
    const QString name = r.jsonObject().value("area_name").toString().trimmed();
    if (name.isEmpty()) return FakeReply::failure(422, QStringLiteral("Tên khu vực không được để trống"));
    const qint64 id = nextId(state);
    // The area's id is stored as a number, while its list of tables is keyed by the same id as
    // text. The store comes from the body's "locationId" and is kept as text.
    const QJsonObject area{{"area_id", id},
                           {"area_name", name},
                           {"position", nextPosition(store.areas)},
                           {"disp_status", "1"},
                           {"location_id", textOf(r.jsonObject().value("locationId"))}};
    store.areas.append(area);
    // The new area gets its empty table list at once, so it is present in tablesByArea before its
    // first table is created.
    store.tablesByArea.insert(QString::number(id), {});
    return done(area);
}

// Only the name can be changed here. Other members of the body are ignored, unlike in
// updateFavourite, which merges what it is sent.
FakeReply updateArea(FakeState &state, const FakeRequest &r, FakeUser &user) {
    SETUP_STORE(state, r, user)
    if (auto refusal = refused(state, r.method, "/api/area")) return *refusal;
    const qsizetype index = areaIndex(store, pathId(r));
    if (index < 0) return notFound(QStringLiteral("khu vực"));
    const QString name = r.jsonObject().value("area_name").toString().trimmed();
    if (name.isEmpty()) return FakeReply::failure(422, QStringLiteral("Tên khu vực không được để trống"));
    store.areas[index].insert("area_name", name);
    return done(store.areas[index]);
}

FakeReply deleteArea(FakeState &state, const FakeRequest &r, FakeUser &user) {
    SETUP_STORE(state, r, user)
    if (auto refusal = refused(state, r.method, "/api/area")) return *refusal;
    const qsizetype index = areaIndex(store, pathId(r));
    if (index < 0) return notFound(QStringLiteral("khu vực"));
    // Must come before the row is removed, because the key is read from that row. The area's
    // tables are deleted with it.
    store.tablesByArea.remove(textOf(store.areas[index].value("area_id")));
    store.areas.removeAt(index);
    return done();
}

// Where the table with this id is: its area's key and its index there.
std::optional<std::pair<QString, qsizetype>> findTable(const PosStoreData &store, const QString &id) {
    // A table's path names no area, so the lists of all areas are searched. The result is a
    // position, not a reference: it holds only until that list changes, and callers use it
    // straight away.
    for (auto it = store.tablesByArea.begin(); it != store.tablesByArea.end(); ++it)
        for (qsizetype i = 0; i < it.value().size(); ++i)
            if (textOf(it.value()[i].value("table_id")) == id) return std::make_pair(it.key(), i);
    return std::nullopt;
}

FakeReply createTable(FakeState &state, const FakeRequest &r, FakeUser &user) {
    SETUP_STORE(state, r, user)
    if (auto refusal = refused(state, r.method, "/api/table")) return *refusal;
    const QString name = r.jsonObject().value("table_name").toString().trimmed();
    if (name.isEmpty()) return FakeReply::failure(422, QStringLiteral("Tên bàn không được để trống"));
    // The area is resolved before an id is taken or anything is stored, so a table can't be
    // created under an area that doesn't exist.
    const std::optional<QString> area = areaKey(store, r.jsonObject().value("area_id"));
    // An unknown area in the body is answered with "success" false in the same form as a set
    // refusal, whereas an unknown table in the path gets a 404.
    if (!area) return FakeReply::json(QJsonObject{{"success", false}, {"message", "Không tìm thấy khu vực"}});
    // A reference to the stored list, so the append below changes the store. An area that has no
    // entry yet gets an empty list here.
    QList<QJsonObject> &tables = store.tablesByArea[*area];
    const QJsonObject table{{"table_id", QString::number(nextId(state))},
                            {"table_name", name},
                            {"position", nextPosition(tables)},
                            {"area_id", *area}};
    tables.append(table);
    return done(table);
}

FakeReply updateTable(FakeState &state, const FakeRequest &r, FakeUser &user) {
    SETUP_STORE(state, r, user)
    if (auto refusal = refused(state, r.method, "/api/table")) return *refusal;
    const auto where = findTable(store, pathId(r));
    if (!where) return notFound(QStringLiteral("bàn"));
    const QString name = r.jsonObject().value("table_name").toString().trimmed();
    if (name.isEmpty()) return FakeReply::failure(422, QStringLiteral("Tên bàn không được để trống"));
    // A copy, so that nothing is stored until the area has been checked too. When the body names
    // an unknown area, the table keeps its old name as well.
    QJsonObject table = store.tablesByArea[where->first].at(where->second);
    table.insert("table_name", name);
    // Starts from the table's present area. A body without "area_id" leaves it there, and one with
    // an unknown area empties the value, which the next check turns into a refusal.
    std::optional<QString> area = where->first;
    if (r.jsonObject().contains("area_id")) area = areaKey(store, r.jsonObject().value("area_id"));
    if (!area) return FakeReply::json(QJsonObject{{"success", false}, {"message", "Không tìm thấy khu vực"}});
    // In the same area the table goes back to its own index and keeps its position.
    if (*area == where->first) {
        store.tablesByArea[where->first][where->second] = table;
    } else {
        // Moved: it leaves its area's list and comes last in the new one.
        store.tablesByArea[where->first].removeAt(where->second);
        QList<QJsonObject> &tables = store.tablesByArea[*area];
        table.insert("area_id", *area);
        // Counted before the table joins the list: moving into an area with positions 1 and 3
        // gives 4. The position it had in the old area is dropped.
        table.insert("position", nextPosition(tables));
        tables.append(table);
    }
    return done(table);
}

FakeReply deleteTable(FakeState &state, const FakeRequest &r, FakeUser &user) {
    SETUP_STORE(state, r, user)
    if (auto refusal = refused(state, r.method, "/api/table")) return *refusal;
    const auto where = findTable(store, pathId(r));
    if (!where) return notFound(QStringLiteral("bàn"));
    // The tables that remain keep their positions, so the gap stays.
    store.tablesByArea[where->first].removeAt(where->second);
    return done();
}

void installStoreSetupRoutes(FakeBackOffice &fake) {
    FakeState &state = fake.state();
    // Turns a handler taking the state into the two-argument callback that the routes expect. The
    // callback holds the state by reference, so the state must live as long as the routes do.
    auto bind = [&state](FakeReply (*handler)(FakeState &, const FakeRequest &, FakeUser &)) {
        return [&state, handler](const FakeRequest &r, FakeUser &user) { return handler(state, r, user); };
    };
    fake.authRoute("POST", "/api/favourite", bind(createFavourite));
    // The prefixes end in "/", so the id is what follows them; creates use the bare collection
    // path.
    fake.authRoutePrefix("PUT", "/api/favourite/", bind(updateFavourite));
    fake.authRoutePrefix("DELETE", "/api/favourite/", bind(deleteFavourite));
    fake.authRoute("POST", "/api/area", bind(createArea));
    fake.authRoutePrefix("PUT", "/api/area/", bind(updateArea));
    fake.authRoutePrefix("DELETE", "/api/area/", bind(deleteArea));
    fake.authRoute("POST", "/api/table", bind(createTable));
    fake.authRoutePrefix("PUT", "/api/table/", bind(updateTable));
    fake.authRoutePrefix("DELETE", "/api/table/", bind(deleteTable));
}

} // namespace

QEV_FAKE_FEATURE(store_setup, installStoreSetupRoutes, nullptr)

} // namespace qev
