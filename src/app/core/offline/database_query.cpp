/*
 * Builds conditions on JSON values as trees, evaluates them, and supplies the value lookup,
 * ordering and index keys that go with them. A leaf node holds a path and its operands, a group
 * node holds child filters, and a filter without a node holds for everything. Nodes are const once
 * wrapped, so copies of a filter share them. Matching walks the tree, fetches the value at a
 * leaf's path through a callback and tests it with the databasevalues functions. The same tree can
 * also be asked, without a record, which values an index lookup would need.
 */
#include "core/offline/database_query.h"

#include "core/utils/json_writer.h"

#include <cmath>

namespace qev {

// `path`, `steps` and `values` are filled for comparison kinds only, `children` for All and Any
// only. Comparison kinds other than In carry exactly one value, which `matches` relies on when it
// calls `values.first()`.
struct DatabaseFilter::Node {
    enum class Kind { Equals, NotEquals, In, Less, LessEq, Greater, GreaterEq, All, Any };
    Kind kind;
    QString path;
    QStringList steps;
    QList<QJsonValue> values;
    QList<DatabaseFilter> children;
};

namespace {
using Node = DatabaseFilter::Node;

std::shared_ptr<const Node> leaf(Node::Kind kind, const QString &path, QList<QJsonValue> values) {
    auto n = std::make_shared<Node>();
    n->kind = kind;
    n->path = path;
    // Split once here so that matching many records does not repeat it. A dot always separates
    // steps, so a member whose own name contains a dot cannot be reached.
    n->steps = path.split(QLatin1Char('.'));
    n->values = std::move(values);
    return n;
}

// Numbers go through `compare` so that equality agrees with the ordering conditions, large
// integers included. The other kinds use plain JSON equality, which also covers null, arrays and
// objects, for which `compare` gives no order.
bool sameValue(const QJsonValue &a, const QJsonValue &b) {
    if (a.isDouble() && b.isDouble()) return databasevalues::compare(a, b) == 0;
    return a == b;
}
} // namespace

DatabaseFilter::DatabaseFilter() = default;

DatabaseFilter DatabaseFilter::equals(const QString &path, const QJsonValue &value) {
    return DatabaseFilter(leaf(Node::Kind::Equals, path, {value}));
}
DatabaseFilter DatabaseFilter::notEquals(const QString &path, const QJsonValue &value) {
    return DatabaseFilter(leaf(Node::Kind::NotEquals, path, {value}));
}
DatabaseFilter DatabaseFilter::inList(const QString &path, const QList<QJsonValue> &values) {
    return DatabaseFilter(leaf(Node::Kind::In, path, values));
}
DatabaseFilter DatabaseFilter::lessThan(const QString &path, const QJsonValue &value) {
    return DatabaseFilter(leaf(Node::Kind::Less, path, {value}));
}
DatabaseFilter DatabaseFilter::lessOrEqual(const QString &path, const QJsonValue &value) {
    return DatabaseFilter(leaf(Node::Kind::LessEq, path, {value}));
}
DatabaseFilter DatabaseFilter::greaterThan(const QString &path, const QJsonValue &value) {
    return DatabaseFilter(leaf(Node::Kind::Greater, path, {value}));
}
DatabaseFilter DatabaseFilter::greaterOrEqual(const QString &path, const QJsonValue &value) {
    return DatabaseFilter(leaf(Node::Kind::GreaterEq, path, {value}));
}

DatabaseFilter DatabaseFilter::all(const QList<DatabaseFilter> &filters) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::All;
    n->children = filters;
    return DatabaseFilter(n);
}

DatabaseFilter DatabaseFilter::any(const QList<DatabaseFilter> &filters) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Any;
    n->children = filters;
    return DatabaseFilter(n);
}

bool DatabaseFilter::matches(const QJsonObject &value) const {
    return matches([&](const QStringList &steps, const QString &) { return databasevalues::valueAt(value, steps); });
}

// Collects depth first, keeping the first appearance of each path, so a field tested twice is
// listed once.
QStringList DatabaseFilter::paths() const {
    if (!m_node) return {};
    if (m_node->kind != Node::Kind::All && m_node->kind != Node::Kind::Any) return {m_node->path};
    QStringList out;
    for (const DatabaseFilter &c : m_node->children)
        for (const QString &p : c.paths())
            if (!out.contains(p)) out.append(p);
    return out;
}

// Groups are settled first because they have no path of their own, and they stop at the first
// child that decides. An empty All therefore holds and an empty Any does not.
bool DatabaseFilter::matches(const std::function<QJsonValue(const QStringList &, const QString &)> &valueAt) const {
    if (!m_node) return true;
    const Node &n = *m_node;
    switch (n.kind) {
    case Node::Kind::All:
        for (const DatabaseFilter &c : n.children)
            if (!c.matches(valueAt)) return false;
        return true;
    case Node::Kind::Any:
        for (const DatabaseFilter &c : n.children)
            if (c.matches(valueAt)) return true;
        return false;
    default: break;
    }
    const QJsonValue v = valueAt(n.steps, n.path);
    switch (n.kind) {
    case Node::Kind::Equals: return !v.isUndefined() && sameValue(v, n.values.first());
    // A missing member is not equal to anything, so it passes here while failing every other
    // comparison.
    case Node::Kind::NotEquals: return v.isUndefined() || !sameValue(v, n.values.first());
    // Handled before the ordering kinds because its list may be empty, in which case nothing
    // matches.
    case Node::Kind::In:
        if (v.isUndefined()) return false;
        for (const QJsonValue &candidate : n.values)
            if (sameValue(v, candidate)) return true;
        return false;
    default: break;
    }
    // No order means no match: with 5 stored, lessThan "9" fails, and so does greaterOrEqual "9".
    // A stored null fails lessOrEqual null too.
    const std::optional<int> order = databasevalues::compare(v, n.values.first());
    if (!order) return false;
    switch (n.kind) {
    case Node::Kind::Less: return *order < 0;
    case Node::Kind::LessEq: return *order <= 0;
    case Node::Kind::Greater: return *order > 0;
    case Node::Kind::GreaterEq: return *order >= 0;
    default: return false;
    }
}

// The result is a necessary condition, not a sufficient one: records found through it must still
// pass the whole filter. An empty list differs from no result: it comes from an empty In and means
// that no record can match.
std::optional<QList<QJsonValue>> DatabaseFilter::requiredValues(const QString &path) const {
    if (!m_node) return std::nullopt;
    const Node &n = *m_node;
    if ((n.kind == Node::Kind::Equals || n.kind == Node::Kind::In) && n.path == path) return n.values;
    // Any pins nothing down here, even when each of its children does, since a record may pass
    // through another branch.
    if (n.kind != Node::Kind::All) return std::nullopt;
    std::optional<QList<QJsonValue>> narrowest;
    for (const DatabaseFilter &c : n.children) {
        auto values = c.requiredValues(path);
        // Every child of All must hold, so any one child's list is a valid bound and the shortest
        // is kept; lists are not intersected. In [1, 2, 3] together with Equals 2 gives [2].
        if (values && (!narrowest || values->size() < narrowest->size())) narrowest = std::move(values);
    }
    return narrowest;
}

namespace databasevalues {

QJsonValue valueAt(const QJsonObject &object, const QStringList &path) {
    if (path.isEmpty()) return QJsonValue(QJsonValue::Undefined);
    QJsonValue current = object.value(path.first());
    for (qsizetype i = 1; i < path.size(); ++i) {
        // Arrays stop the walk as well, so "tags.0" does not reach into a list.
        if (!current.isObject()) return QJsonValue(QJsonValue::Undefined);
        current = current.toObject().value(path[i]);
    }
    return current;
}

std::optional<int> compare(const QJsonValue &a, const QJsonValue &b) {
    if (a.type() != b.type()) return std::nullopt;
    switch (a.type()) {
    case QJsonValue::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        if (x < y) return -1;
        if (x > y) return 1;
        // Equal as doubles: large integers may still differ.
        const qint64 i = a.toInteger(), j = b.toInteger();
        // 9007199254740992 and 9007199254740993 become the same double, but their integer forms
        // differ and give -1. The casts back confirm that both are integers: for 5.5, `toInteger`
        // falls back to 0, the check fails and the values count as equal.
        if (double(i) == x && double(j) == y) return i < j ? -1 : (i > j ? 1 : 0);
        return 0;
    }
    case QJsonValue::String: {
        const int c = QString::compare(a.toString(), b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case QJsonValue::Bool: return int(a.toBool()) - int(b.toBool());
    default: return std::nullopt;
    }
}

static int kindRank(const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null: return 0;
    case QJsonValue::Bool: return 1;
    case QJsonValue::Double: return 2;
    case QJsonValue::String: return 3;
    default: return 4;
    }
}

// Values of different kinds are ordered by rank alone, so true comes before 3 and 3 before "a".
// Within one rank, values without an order, such as two arrays or null and missing, give 0 and
// leave the tie to the caller.
int sortOrder(const QJsonValue &a, const QJsonValue &b) {
    const int ra = kindRank(a), rb = kindRank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    return compare(a, b).value_or(0);
}

QByteArray indexKey(const QJsonValue &value) {
    // A kind mark keeps 5 and "5" apart; integral numbers are filed alike however they were
    // written (5 and 5.0).
    switch (value.type()) {
    case QJsonValue::String: return 's' + value.toString().toUtf8();
    case QJsonValue::Bool: return value.toBool() ? QByteArrayLiteral("b1") : QByteArrayLiteral("b0");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Below 9.0e15 a double holds every integer exactly and the cast to qint64 cannot
        // overflow. Larger integers take the 'd' form, where those sharing a double also share a
        // key although `compare` separates them, so equal keys do not prove equal values.
        if (std::trunc(d) == d && std::abs(d) < 9.0e15) return 'i' + QByteArray::number(qint64(d));
        return 'd' + QByteArray::number(d, 'g', 17);
    }
    default: return 'j' + JsonWriter::compact(value);
    }
}

} // namespace databasevalues

} // namespace qev
