/*
 * Presents the tree of customer groups as a flat, searchable list on top of the general
 * CatalogListScreen. load() fetches the tree for the search text and flattens it into m_rows, and
 * buildRow() turns one entry of m_rows into a widget. Adding and editing both go through
 * openAndReload() with the route of the form.
 */
#include "features/customers/presentation/screens/customer_groups_screen.h"

#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "features/customers/presentation/providers/customer_category_providers.h"
#include "features/customers/presentation/shared/customer_routes.h"
#include "features/customers/presentation/widgets/customer_list_row.h"
#include "localization/texts/customer_texts.h"

namespace qev {

namespace {
CatalogListScreen::Settings groupListSettings(bool showBackButton) {
    CatalogListScreen::Settings settings;
    settings.showBackButton = showBackButton;
    settings.objectPrefix = QStringLiteral("customerGroupList");
    settings.cardName = QStringLiteral("customerGroupRow");
    settings.title = texts::customers::kCustomerGroups;
    settings.searchHint = texts::customers::kSearch;
    settings.addLabel = texts::customers::kAddGroup;
    settings.listName = texts::customers::kCustomerGroups;
    settings.emptyText = texts::customers::kNoGroups;
    settings.emptyIcon = CatalogIcon::menu;
    settings.dividedRows = true;
    settings.retryOnFailure = true;
    return settings;
}
} // namespace

CustomerGroupsScreen::CustomerGroupsScreen(bool showBackButton, QWidget *parent)
    : CatalogListScreen(groupListSettings(showBackButton), parent) {
    setObjectName(QStringLiteral("customerGroupsScreen"));
}

QCoro::Task<void> CustomerGroupsScreen::load(QString searchText) {
    ProviderContainer &container = ProviderContainer::of(this);
    const auto query = container.read(customerCategorySearchQueryProvider);
    // Every load asks the back office again: a new text reloads the entry, the same one (a pull,
    // a retry, a form closed) is refreshed.
    if (query->state() == searchText) container.invalidate(customerCategoryListProvider);
    else query->set(searchText);
    // The future is taken only after the query was changed or the entry invalidated, so it belongs
    // to this search and not to the one before.
    return runLoad<CustomerCategoryListResult>(container.future(customerCategoryListProvider),
                                               [this](CustomerCategoryListResult result) {
                                                   // m_rows is replaced before the rows are
                                                   // invalidated, because buildRow() reads from it by
                                                   // index.
                                                   m_rows = customercategory::flattenCategoryTree(result.tree);
                                                   invalidateRows();
                                               });
}

// The index must lie within m_rows. The indent shows the level in the tree: depth 0 gives 16,
// depth 1 gives 36 and depth 2 gives 56.
QWidget *CustomerGroupsScreen::buildRow(qsizetype index) {
    const FlattenedCategoryRow &row = m_rows[index];
    const QString id = customercategory::idOf(row.raw);
    auto *widget = new CustomerListRow(
        {customercategory::nameOf(row.raw), QString(), QString(), 16 + 20 * row.depth, true, !id.isEmpty()});
    // A group without an id has no form to open, so its row gets no click handler. The handler
    // keeps its own copy of the id, since m_rows may be replaced by a later load.
    if (!id.isEmpty())
        connect(widget, &CustomerListRow::clicked, this, [this, id] {
            startDetached(openAndReload(customerroutes::groupEdit(id)), QStringLiteral("Editing a customer group"));
        });
    return widget;
}

void CustomerGroupsScreen::addPressed() {
    startDetached(openAndReload(customerroutes::newGroup), QStringLiteral("Adding a customer group"));
}

} // namespace qev
