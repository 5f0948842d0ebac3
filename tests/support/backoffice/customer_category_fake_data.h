#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>

namespace qev {

// The customer groups of every store, by store id (`fake.state().feature<FakeCustomerCategoryData>()`),
// kept as the back office sends them: ids sometimes numbers, sometimes text, and a root's
// "parent_id" as 0, "0", "", "null" or missing.
struct FakeCustomerCategoryData {
    QHash<int, QList<QJsonObject>> stores;

    QList<QJsonObject> &groups(int locationId) { return stores[locationId]; }
};

namespace customerseed {
// A store's groups for the demo: the default group, a three-level chain of loyalty tiers and a
// group for businesses. `locationId` varies the ids so two stores are told apart.
QList<QJsonObject> demoGroups(int locationId);
} // namespace customerseed

} // namespace qev
