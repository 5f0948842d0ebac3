#include "features/products/presentation/screens/topping_list_screen.h"

#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
#include "features/products/presentation/providers/catalog_source_providers.h"
#include "features/products/presentation/shared/catalog_routes.h"
#include "features/products/presentation/utils/catalog_session_scope.h"
#include "features/products/presentation/widgets/catalog_row_card.h"
#include "features/products/presentation/widgets/topping_create_bottom_sheet.h"
#include "localization/texts/topping_texts.h"

namespace qev {

namespace {
CatalogListScreen::Settings toppingListSettings(bool showBackButton) {
    CatalogListScreen::Settings settings;
    settings.showBackButton = showBackButton;
    settings.objectPrefix = QStringLiteral("toppingList");
    settings.cardName = QStringLiteral("toppingRow");
    settings.title = texts::toppings::kTitle;
    settings.searchHint = texts::toppings::kSearchHint;
    settings.addLabel = texts::toppings::kAddTopping;
    settings.listName = texts::toppings::kToppingList;
    settings.emptyText = texts::toppings::kNoToppings;
    settings.emptyIcon = CatalogIcon::menu;
    return settings;
}
} // namespace

ToppingListScreen::ToppingListScreen(bool showBackButton, QWidget *parent)
    : CatalogListScreen(toppingListSettings(showBackButton), parent) {
    setObjectName(QStringLiteral("toppingListScreen"));
}

ToppingListScreen::~ToppingListScreen() = default;

QCoro::Task<void> ToppingListScreen::load(QString searchText) {
    const std::optional<CatalogScope> scope = catalogScopeOf(this);
    if (!scope) {
        m_rows.clear();
        return skipLoad();
    }
    const auto source = ProviderContainer::of(this).read(toppingRemoteDataSourceProvider);
    QCoro::Task<QList<ToppingListRow>> fetch = source->searchToppings(scope->accountKey, *scope->accountId,
                                                                      scope->locationId, 500, searchText);
    return runLoad<QList<ToppingListRow>>(std::move(fetch), [this](QList<ToppingListRow> rows) {
        // The same rows again keep their cards (and the focus and scroll with them).
        if (rows == m_rows) return;
        m_rows = std::move(rows);
        invalidateCards();
    });
}

CatalogRowCard *ToppingListScreen::buildCard(qsizetype index) {
    const ToppingListRow &row = m_rows[index];
    auto *card = new CatalogRowCard({CatalogIcon::menu, row.toppingName, {}, QString()});
    connect(card, &CatalogRowCard::clicked, this,
            [this, id = row.toppingId] { startDetached(openEdit(id), QStringLiteral("Editing a topping")); });
    return card;
}

void ToppingListScreen::addPressed() { startDetached(openCreate(), QStringLiteral("Adding a topping")); }

QCoro::Task<void> ToppingListScreen::openCreate() {
    const LifetimeGuard alive(this);
    QCoro::Task<std::optional<bool>> sheet = showToppingCreateBottomSheet(this);
    const std::optional<bool> added = co_await std::move(sheet);
    if (!alive || added != true) co_return;
    co_await load(currentSearch());
}

QCoro::Task<void> ToppingListScreen::openEdit(QString toppingId) {
    Router *router = Router::of(this);
    if (!router) co_return;
    const LifetimeGuard alive(this);
    QCoro::Task<QVariant> page = router->push(catalogroutes::toppingEdit(toppingId));
    co_await std::move(page);
    // Whatever the page did, the list may have changed under it.
    if (!alive) co_return;
    co_await load(currentSearch());
}

} // namespace qev
