/*
 * Reads and writes the home layout as JSON and holds the built-in default. Parsing goes from the
 * config through a shared list reader down to each item, and a wrong element or number throws, so
 * a config is read whole or not at all. A widget has two readers because the reply and the stored
 * form keep its options under different keys. Both default lists are built from one table, which
 * keeps their ids in step.
 */
#include "features/home/domain/models/home_config.h"

#include "core/utils/json_readers.h"

#include <QJsonArray>

#include <limits>

namespace qev {

namespace {

// Grid places are read as 64 bits and must fit an int: 4294967297 is refused, not read as 1.
int inIntRange(const QString &key, qint64 value) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw JsonReadError(key, QStringLiteral("number out of the integer range"));
    return int(value);
}

int requiredWhole(const QJsonObject &json, const QString &key) {
    return inIntRange(key, json::requiredInt(json, key));
}

// The fallback stands in only when there is no value; a number that is present still has to pass
// the range check.
int wholeOr(const QJsonObject &json, const QString &key, int fallback) {
    return inIntRange(key, json::intOrNull(json, key).value_or(fallback));
}

// A list that is not there reads as empty, but one element that is no object fails the whole list
// under the list's key.
template<typename T, typename Read>
QList<T> readList(const QJsonObject &json, const QString &key, Read read) {
    QList<T> out;
    const auto list = json::arrayOrNull(json, key);
    if (!list) return out;
    for (const QJsonValue &element : *list) {
        if (!element.isObject()) throw JsonReadError(key, QStringLiteral("expected a list of objects"));
        out.append(read(element.toObject()));
    }
    return out;
}

template<typename T>
QJsonArray writeList(const QList<T> &items) {
    QJsonArray out;
    for (const T &item : items) out.append(item.toJson());
    return out;
}

} // namespace

// The braces fill the fields in the order the struct declares them, so swapping two int fields in
// the header would swap their values here without a compile error.
HomeLayoutItem HomeLayoutItem::fromJson(const QJsonObject &json) {
    return HomeLayoutItem{json::requiredText(json, QStringLiteral("id")), requiredWhole(json, QStringLiteral("x")),
                          requiredWhole(json, QStringLiteral("y")),       requiredWhole(json, QStringLiteral("w")),
                          requiredWhole(json, QStringLiteral("h")),       wholeOr(json, QStringLiteral("minW"), 1),
                          wholeOr(json, QStringLiteral("minH"), 1)};
}

QJsonObject HomeLayoutItem::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},    {QStringLiteral("x"), x}, {QStringLiteral("y"), y},
                       {QStringLiteral("w"), w},      {QStringLiteral("h"), h}, {QStringLiteral("minW"), minW},
                       {QStringLiteral("minH"), minH}};
}

HomeWidget HomeWidget::fromReply(const QJsonObject &json) {
    return HomeWidget{json::requiredText(json, QStringLiteral("id")), json::requiredText(json, QStringLiteral("type")),
                      json::textOrNull(json, QStringLiteral("title")),
                      json::objectOrNull(json, QStringLiteral("settings"))};
}

// Reads back what toJson writes, and is the reader HomeConfig::fromJson uses; a widget from the
// network goes through fromReply.
HomeWidget HomeWidget::fromJson(const QJsonObject &json) {
    return HomeWidget{json::requiredText(json, QStringLiteral("id")), json::requiredText(json, QStringLiteral("type")),
                      json::textOrNull(json, QStringLiteral("title")),
                      json::objectOrNull(json, QStringLiteral("config"))};
}

QJsonObject HomeWidget::toJson() const {
    // An unset title or config is written as an explicit null, so both keys are in every object
    // written.
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("title"), title ? QJsonValue(*title) : QJsonValue()},
                       {QStringLiteral("config"), config ? QJsonValue(*config) : QJsonValue()}};
}

HomeConfig HomeConfig::fromJson(const QJsonObject &json) {
    return HomeConfig{readList<HomeLayoutItem>(json, QStringLiteral("layout"), HomeLayoutItem::fromJson),
                      readList<HomeWidget>(json, QStringLiteral("widgets"), HomeWidget::fromJson)};
}

QJsonObject HomeConfig::toJson() const {
    return QJsonObject{{QStringLiteral("layout"), writeList(layout)}, {QStringLiteral("widgets"), writeList(widgets)}};
}

namespace HomeDefaultConfig {

namespace {
// Plain pointers and ints let the table be a compile-time constant; QStrings are made when a list
// is built.
struct DefaultEntry {
    const char *id;
    const char *title;
    int x, y, w, h, minW, minH;
};
// The first entry fills 12 columns in rows 0 and 1. Below it the others stand in pairs of width 6
// at x 0 and x 6, in rows 2 to 4 and then 5 to 7, so no two places overlap.
constexpr DefaultEntry kDefaults[] = {
    {"app-list", "Danh sách app", 0, 0, 12, 2, 6, 2}, {"meeting-calendar", "Lịch họp", 0, 2, 6, 3, 4, 3},
    {"tasks", "Công việc", 6, 2, 6, 3, 4, 3},         {"deadlines", "Việc đến hạn", 0, 5, 6, 3, 4, 3},
    {"approvals", "Phê duyệt", 6, 5, 6, 3, 4, 3},
};
} // namespace

// The id serves as the widget's type as well, and no config is set.
QList<HomeWidget> defaultWidgets() {
    QList<HomeWidget> out;
    for (const DefaultEntry &e : kDefaults)
        out.append(
            HomeWidget{QString::fromUtf8(e.id), QString::fromUtf8(e.id), QString::fromUtf8(e.title), std::nullopt});
    return out;
}

QList<HomeLayoutItem> defaultLayout() {
    QList<HomeLayoutItem> out;
    for (const DefaultEntry &e : kDefaults)
        out.append(HomeLayoutItem{QString::fromUtf8(e.id), e.x, e.y, e.w, e.h, e.minW, e.minH});
    return out;
}

HomeConfig defaultConfig() { return HomeConfig{defaultLayout(), defaultWidgets()}; }

} // namespace HomeDefaultConfig

} // namespace qev
