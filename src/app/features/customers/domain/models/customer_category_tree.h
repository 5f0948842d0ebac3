#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace qev {

// One customer group as the back office sends it, kept as received: the system reads
// "customer_category_id", "parent_id", "category_name", "description", "level_depth", "tree_path"
// and "is_default" from it.
using CustomerCategoryRow = QJsonObject;

// One node of the group tree: the row and its child nodes, siblings sorted by name.
struct CustomerCategoryNode {
    CustomerCategoryRow raw;
    QList<CustomerCategoryNode> children;
};

// A group search: every row of the reply in reply order, and the tree built from them.
struct CustomerCategoryListResult {
    QList<CustomerCategoryRow> rows;
    QList<CustomerCategoryNode> tree;

    static const CustomerCategoryListResult &empty();
};

// One row of the flattened tree: 0 for a root.
struct FlattenedCategoryRow {
    int depth = 0;
    CustomerCategoryRow raw;
};

namespace customercategory {

// The group's id in its text form ("" when missing): ids are compared as text, so 5 and "5" match.
QString idOf(const CustomerCategoryRow &row);
QString nameOf(const CustomerCategoryRow &row);
// The parent's key: "0" (a root) for a missing or null parent and for "" or "null"; anything else
// as it is, untrimmed.
QString parentKeyOf(const CustomerCategoryRow &row);
bool isDefault(const CustomerCategoryRow &row);

// The tree of `rows`. Roots are the rows whose parent key is "0". While `orphansAsRoots`, a row
// whose parent is not among the rows is a root too (a search that matched a group but not its
// parent still lists it). Siblings are sorted by their lower-cased names, code unit by code unit.
// Rows that repeat an id are one node (the first row wins; the repeats are reported once). A
// group is never placed below itself, so ids "0", a group that is its own parent and loops end;
// groups more than 64 levels down are left out. Built without recursion, in time linear in the
// rows.
QList<CustomerCategoryNode> buildTree(const QList<CustomerCategoryRow> &rows, bool orphansAsRoots = false);

// Depth first, parents before children.
QList<FlattenedCategoryRow> flattenCategoryTree(const QList<CustomerCategoryNode> &nodes, int depth = 0);

// The group `categoryId` and every group below it: what a group cannot take as its parent.
QSet<QString> subtreeIds(const QList<CustomerCategoryRow> &rows, const QString &categoryId);

// Where a new or moved group sits below `parent` (none for the root): "level_depth" and
// "tree_path" as the back office keeps them.
struct Placement {
    qint64 levelDepth = 0;
    QString treePath;
};
Placement placementUnder(const std::optional<CustomerCategoryRow> &parent);

// The parent as the back office takes it: "", "null" and "0" (blanks around ignored) give the
// number 0, whole-number text gives the number, any other text is sent as it is.
QJsonValue parentIdForApi(const QString &parentId);

} // namespace customercategory

} // namespace qev
