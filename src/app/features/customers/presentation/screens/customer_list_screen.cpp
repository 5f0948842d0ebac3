/*
 * Shows the customers of the account and store in force and notices when either has changed. Each
 * read goes through load(), which turns the session and the search text into a key, notes the
 * key's account and store in m_loadedScope and gives the awaited rows to runLoad. refresh() drops
 * the cached result for the current key before it loads, and showEvent() compares the noted scope
 * with the current one to decide whether the rows still belong here.
 */
#include "features/customers/presentation/screens/customer_list_screen.h"

#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "features/customers/presentation/providers/customer_directory_providers.h"
#include "features/customers/presentation/screens/customer_create_screen.h"
#include "features/customers/presentation/shared/customer_routes.h"
#include "features/customers/presentation/widgets/customer_list_row.h"
#include "localization/texts/customer_texts.h"

namespace qev {

namespace {
CatalogListScreen::Settings directorySettings(bool showBackButton) {
    CatalogListScreen::Settings settings;
    settings.showBackButton = showBackButton;
    settings.objectPrefix = QStringLiteral("customerList");
    settings.cardName = QStringLiteral("customerRow");
    settings.searchHint = texts::customers::kSearch;
    settings.addLabel = texts::customers::kAddCustomer;
    settings.listName = texts::customers::kCustomerList;
    settings.emptyText = texts::customers::kNoCustomers;
    settings.emptyIcon = CatalogIcon::menu;
    settings.dividedRows = true;
    settings.retryOnFailure = true;
    return settings;
}
} // namespace

CustomerListScreen::CustomerListScreen(bool showBackButton, QWidget *parent)
    : CatalogListScreen(directorySettings(showBackButton), parent) {
    setObjectName(QStringLiteral("customerListScreen"));
}

QCoro::Task<void> CustomerListScreen::load(QString searchText) {
    // The session is read on every load: the rows are those of the account and store in force.
    const std::optional<CustomerScopedKey> key = customerKeyFor(this, searchText);
    // Without a key there is nothing to read, so the old rows go. The emptied scope also makes
    // showEvent() return early.
    if (!key) {
        m_rows.clear();
        m_loadedScope.reset();
        return skipLoad();
    }
    // Noted before the wait, so a page shown again while the request runs compares against the
    // scope being read and does not start a second read for the same store.
    m_loadedScope = std::pair(key->accountKey, key->locationId);
    ProviderContainer &container = ProviderContainer::of(this);
    rememberDirectorySearch(container, *key);
    return runLoad<QList<CustomerDirectoryRow>>(container.future(customerDirectorySearchProvider(*key)),
                                                [this](QList<CustomerDirectoryRow> rows) {
                                                    // A reload that brings equal rows stops here, so the
                                                    // rows on show are not invalidated for nothing.
                                                    if (rows == m_rows) return;
                                                    m_rows = std::move(rows);
                                                    invalidateRows();
                                                });
}

QCoro::Task<void> CustomerListScreen::refresh() {
    // Must come before load(), which would otherwise be answered with the rows kept for this key.
    if (const std::optional<CustomerScopedKey> key = customerKeyFor(this, currentSearch()))
        ProviderContainer::of(this).invalidate(customerDirectorySearchProvider(*key));
    return load(currentSearch());
}

void CustomerListScreen::showEvent(QShowEvent *event) {
    CatalogListScreen::showEvent(event);
    // Empty before the first load and after a load that found no key: there are no rows of another
    // store to drop.
    if (!m_loadedScope) return;
    const std::optional<CustomerScopedKey> key = customerKeyFor(this, currentSearch());
    // Both parts must match. Rows read at location 3 and shown again at location 5 fall through,
    // as does the same location under another account.
    if (key && std::pair(key->accountKey, key->locationId) == *m_loadedScope) return;
    // Another store (or none) since the rows were read: never show the previous store's customers.
    m_rows.clear();
    invalidateRows();
    startDetached(load(currentSearch()), QStringLiteral("Loading customers"));
}

QWidget *CustomerListScreen::buildRow(qsizetype index) {
    const CustomerDirectoryRow &row = m_rows[index];
    auto *widget = new CustomerListRow({row.displayName(), row.contactSubtitle(), row.categoryName, 16, false, true});
    // The id is copied into the handler because `row` refers into m_rows, which a later load
    // replaces.
    connect(widget, &CustomerListRow::clicked, this, [this, id = row.id] {
        startDetached(openAndReload(customerroutes::detail(id)), QStringLiteral("Opening a customer"));
    });
    return widget;
}

void CustomerListScreen::addPressed() {
    Router *router = Router::of(this);
    // Checked before the form is made, so that without a router no parentless widget is left
    // behind.
    if (!router) return;
    // A create drops the store's searches itself; the rows are read again when the form closes.
    auto *form = new CustomerCreateScreen({});
    startDetached(reloadAfterPage(router->pushPage(form)), QStringLiteral("Adding a customer"));
}

} // namespace qev
