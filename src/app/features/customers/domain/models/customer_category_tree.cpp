#include "features/customers/domain/models/customer_category_tree.h"

#include "core/utils/json_readers.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <limits>
#include <vector>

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

// No real group tree comes near this; deeper groups are left out rather than nest without end.
constexpr int kMostLevels = 64;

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
    // One node per id: the first row wins. Rows sharing an id would otherwise each carry the
    // whole subtree below that id, which multiplies at every level.
    QList<const CustomerCategoryRow *> unique;
    QSet<QString> ids;
    unique.reserve(rows.size());
    QStringList repeated;
    QSet<QString> reported;
    for (const CustomerCategoryRow &row : rows) {
        const QString id = idOf(row);
        if (ids.contains(id)) {
            if (!reported.contains(id)) {
                reported.insert(id);
                repeated.append(id);
            }
            continue;
        }
        ids.insert(id);
        unique.append(&row);
    }
    if (!repeated.isEmpty())
        qWarning().noquote() << QStringLiteral("Customer groups: rows repeat the ids %1; the first of each is kept")
                                    .arg(repeated.join(QStringLiteral(", ")));

    QHash<QString, QList<qsizetype>> buckets; // parent key -> rows below it, sorted by name
    for (qsizetype i = 0; i < unique.size(); ++i) {
        QString key = parentKeyOf(*unique[i]);
        if (orphansAsRoots && !ids.contains(key)) key = kRootKey;
        buckets[key].append(i);
    }
    for (QList<qsizetype> &bucket : buckets)
        std::stable_sort(bucket.begin(), bucket.end(), [&](qsizetype a, qsizetype b) {
            // Code unit order of the lower-cased names, not a language's collation.
            return nameOf(*unique[a]).toLower() < nameOf(*unique[b]).toLower();
        });

    // Depth first without recursion: the nodes in the order they are met, each with its children.
    struct Placed {
        qsizetype row;
        QList<qsizetype> children; // positions in `placed`
    };
    std::vector<Placed> placed;
    QList<qsizetype> roots;
    struct Pending {
        qsizetype row;
        qsizetype parent; // position in `placed`, -1 for a root
        int depth;
    };
    std::vector<Pending> stack;
    const auto pushChildren = [&](const QString &key, qsizetype parent, int depth) {
        const auto bucket = buckets.constFind(key);
        if (bucket == buckets.cend()) return;
        for (qsizetype i = bucket->size() - 1; i >= 0; --i) stack.push_back({bucket->at(i), parent, depth});
    };
    pushChildren(kRootKey, -1, 0);
    // Ids are unique, so a group is met once at most: only id "0" (the roots' own key) could
    // lead back to the roots, and it is never descended into.
    bool tooDeep = false;
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        const qsizetype at = qsizetype(placed.size());
        placed.push_back({next.row, {}});
        if (next.parent < 0) roots.append(at);
        else placed[size_t(next.parent)].children.append(at);
        const QString id = idOf(*unique[next.row]);
        if (id == kRootKey) continue;
        if (next.depth + 1 >= kMostLevels) {
            tooDeep = tooDeep || buckets.contains(id);
            continue;
        }
        pushChildren(id, at, next.depth + 1);
    }
    if (tooDeep)
        qWarning().noquote() << QStringLiteral("Customer groups: groups below level %1 are left out").arg(kMostLevels);

    // Children are met after their parent: built from the last met back to the first.
    std::vector<CustomerCategoryNode> nodes(placed.size());
    for (qsizetype i = qsizetype(placed.size()) - 1; i >= 0; --i) {
        CustomerCategoryNode &node = nodes[size_t(i)];
        node.raw = *unique[placed[size_t(i)].row];
        node.children.reserve(placed[size_t(i)].children.size());
        for (qsizetype child : std::as_const(placed[size_t(i)].children))
            node.children.append(std::move(nodes[size_t(child)]));
    }
    QList<CustomerCategoryNode> tree;
    tree.reserve(roots.size());
    for (qsizetype root : std::as_const(roots)) tree.append(std::move(nodes[size_t(root)]));
    return tree;
}

QList<FlattenedCategoryRow> flattenCategoryTree(const QList<CustomerCategoryNode> &nodes, int depth) {
    QList<FlattenedCategoryRow> flat;
    struct Level {
        const QList<CustomerCategoryNode> *nodes;
        qsizetype next;
    };
    std::vector<Level> levels{{&nodes, 0}};
    while (!levels.empty()) {
        Level &level = levels.back();
        if (level.next == level.nodes->size()) {
            levels.pop_back();
            continue;
        }
        const CustomerCategoryNode &node = level.nodes->at(level.next++);
        flat.append({depth + int(levels.size()) - 1, node.raw});
        if (!node.children.isEmpty()) levels.push_back({&node.children, 0});
    }
    return flat;
}

QSet<QString> subtreeIds(const QList<CustomerCategoryRow> &rows, const QString &categoryId) {
    QHash<QString, QStringList> childrenOf;
    for (const CustomerCategoryRow &row : rows) childrenOf[parentKeyOf(row)].append(idOf(row));
    QSet<QString> found{categoryId};
    QStringList pending{categoryId};
    while (!pending.isEmpty()) {
        const QString parent = pending.takeLast();
        for (const QString &id : childrenOf.value(parent)) {
            if (found.contains(id)) continue;
            found.insert(id);
            pending.append(id);
        }
    }
    return found;
}

Placement placementUnder(const std::optional<CustomerCategoryRow> &parent) {
    if (!parent) return {};
    // Read as 64 bits and checked: a depth that is no whole number (or beyond 64 bits) counts as 0,
    // and one step below the largest depth stays there rather than wrapping.
    const qint64 parentDepth =
        std::max<qint64>(json::checkedInteger(parent->value(QStringLiteral("level_depth")), json::Fraction::truncate)
                             .value_or(0),
                         0);
    const QString parentPath = textAt(*parent, "tree_path");
    const QString parentId = idOf(*parent);
    Placement placement;
    placement.levelDepth = parentDepth == std::numeric_limits<qint64>::max() ? parentDepth : parentDepth + 1;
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
