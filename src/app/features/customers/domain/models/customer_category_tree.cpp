#include "features/customers/domain/models/customer_category_tree.h"

#include "core/utils/json_readers.h"

#include <QHash>

#include <algorithm>

namespace qev {

const CustomerCategoryListResult &CustomerCategoryListResult::empty() {
    static const CustomerCategoryListResult none;
    return none;
}

namespace customercategory {

namespace {

const QString kRootKey = QStringLiteral("0");

QString textAt(const CustomerCategoryRow &row, const char *key) {
    return json::lenientText(row.value(QLatin1String(key)));
}

using Buckets = QHash<QString, QList<CustomerCategoryRow>>;

void sortByName(QList<CustomerCategoryRow> &rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const CustomerCategoryRow &a, const CustomerCategoryRow &b) {
        // Code unit order of the lower-cased names, not a language's collation.
        return nameOf(a).toLower() < nameOf(b).toLower();
    });
}

QList<CustomerCategoryNode> nodesOf(const QList<CustomerCategoryRow> &bucket, const Buckets &buckets,
                                    QSet<QString> &path) {
    QList<CustomerCategoryNode> nodes;
    nodes.reserve(bucket.size());
    for (const CustomerCategoryRow &row : bucket) {
        CustomerCategoryNode node{row, {}};
        const QString id = idOf(row);
        // An id already on the way down would lead back up the same path, endlessly.
        if (!path.contains(id)) {
            const auto children = buckets.constFind(id);
            if (children != buckets.cend()) {
                path.insert(id);
                node.children = nodesOf(*children, buckets, path);
                path.remove(id);
            }
        }
        nodes.append(std::move(node));
    }
    return nodes;
}

} // namespace

QString idOf(const CustomerCategoryRow &row) { return textAt(row, "customer_category_id"); }

QString nameOf(const CustomerCategoryRow &row) { return textAt(row, "category_name"); }

QString parentKeyOf(const CustomerCategoryRow &row) {
    const QString key = textAt(row, "parent_id");
    if (key.isEmpty() || key == QLatin1String("null")) return kRootKey;
    return key;
}

bool isDefault(const CustomerCategoryRow &row) { return textAt(row, "is_default") == QLatin1String("1"); }

QList<CustomerCategoryNode> buildTree(const QList<CustomerCategoryRow> &rows, bool orphansAsRoots) {
    QSet<QString> ids;
    if (orphansAsRoots)
        for (const CustomerCategoryRow &row : rows) ids.insert(idOf(row));
    Buckets buckets;
    for (const CustomerCategoryRow &row : rows) {
        QString key = parentKeyOf(row);
        if (orphansAsRoots && !ids.contains(key)) key = kRootKey;
        buckets[key].append(row);
    }
    for (QList<CustomerCategoryRow> &bucket : buckets) sortByName(bucket);
    const auto roots = buckets.constFind(kRootKey);
    if (roots == buckets.cend()) return {};
    QSet<QString> path{kRootKey};
    return nodesOf(*roots, buckets, path);
}

QList<FlattenedCategoryRow> flattenCategoryTree(const QList<CustomerCategoryNode> &nodes, int depth) {
    QList<FlattenedCategoryRow> flat;
    for (const CustomerCategoryNode &node : nodes) {
        flat.append({depth, node.raw});
        flat.append(flattenCategoryTree(node.children, depth + 1));
    }
    return flat;
}

QSet<QString> subtreeIds(const QList<CustomerCategoryRow> &rows, const QString &categoryId) {
    QSet<QString> found{categoryId};
    QList<QString> pending{categoryId};
    while (!pending.isEmpty()) {
        const QString parent = pending.takeLast();
        for (const CustomerCategoryRow &row : rows) {
            if (parentKeyOf(row) != parent) continue;
            const QString id = idOf(row);
            if (found.contains(id)) continue;
            found.insert(id);
            pending.append(id);
        }
    }
    return found;
}

Placement placementUnder(const std::optional<CustomerCategoryRow> &parent) {
    if (!parent) return {};
    const qint64 parentDepth = json::lenientInt(parent->value(QStringLiteral("level_depth")));
    const QString parentPath = textAt(*parent, "tree_path");
    const QString parentId = idOf(*parent);
    Placement placement;
    placement.levelDepth = int(parentDepth) + 1;
    placement.treePath = parentDepth != 0 && !parentPath.isEmpty() ? parentPath + QLatin1Char(',') + parentId
                                                                   : parentId;
    return placement;
}

QJsonValue parentIdForApi(const QString &parentId) {
    const QString trimmed = parentId.trimmed();
    if (trimmed.isEmpty() || trimmed == kRootKey || trimmed == QLatin1String("null")) return 0;
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    if (ok) return number;
    return trimmed;
}

} // namespace customercategory

} // namespace qev
