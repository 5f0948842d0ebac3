#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace qev {

// One stored record as a find gives it.
struct DatabaseRecord {
    QString key;
    QJsonObject value;
};

// A condition on record values. A field is named by its path: "meta.deleted" is the member
// "deleted" of the member "meta". Comparisons hold only between values of one kind (numbers with
// numbers, texts with texts, booleans with booleans); a missing member equals nothing and is
// neither less nor greater than anything, while `notEquals` holds for it.
class DatabaseFilter {
public:
    DatabaseFilter(); // holds for every record

    static DatabaseFilter equals(const QString &path, const QJsonValue &value);
    static DatabaseFilter notEquals(const QString &path, const QJsonValue &value);
    static DatabaseFilter inList(const QString &path, const QList<QJsonValue> &values);
    static DatabaseFilter lessThan(const QString &path, const QJsonValue &value);
    static DatabaseFilter lessOrEqual(const QString &path, const QJsonValue &value);
    static DatabaseFilter greaterThan(const QString &path, const QJsonValue &value);
    static DatabaseFilter greaterOrEqual(const QString &path, const QJsonValue &value);
    static DatabaseFilter all(const QList<DatabaseFilter> &filters);
    static DatabaseFilter any(const QList<DatabaseFilter> &filters);

    bool matches(const QJsonObject &value) const;
    // The same, given the value at each path the filter names (undefined when missing).
    bool matches(const std::function<QJsonValue(const QStringList &steps, const QString &path)> &valueAt) const;
    // Every path the filter names.
    QStringList paths() const;

    // The values that a record must hold at `path` for this filter to hold, when the filter pins
    // them down (an equality or list condition, alone or inside `all`). Lets the database answer
    // from an index instead of reading every record.
    std::optional<QList<QJsonValue>> requiredValues(const QString &path) const;

    struct Node;

private:
    explicit DatabaseFilter(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}
    std::shared_ptr<const Node> m_node; // none: holds for every record
};

struct DatabaseSort {
    QString path;
    bool ascending = true;
};

// What a find gives: the records that pass the filter, ordered by the sort fields (then by
// record key), from `offset` on, at most `limit` of them (a negative limit: all).
struct DatabaseQuery {
    DatabaseFilter filter;
    QList<DatabaseSort> sort;
    int limit = -1;
    int offset = 0;
};

namespace databasevalues {
// The value at a dotted path, or an undefined value when a step is missing or not an object.
QJsonValue valueAt(const QJsonObject &object, const QStringList &path);
// Order of two values of one kind; none for values of different kinds or of kinds without order.
std::optional<int> compare(const QJsonValue &a, const QJsonValue &b);
// A total order for sorting: missing and null first, then booleans, numbers, texts, the rest.
int sortOrder(const QJsonValue &a, const QJsonValue &b);
// The key under which an equality index files a value (its compact JSON text).
QByteArray indexKey(const QJsonValue &value);
} // namespace databasevalues

} // namespace qev
