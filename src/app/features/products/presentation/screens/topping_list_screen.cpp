/*
 * Fills a CatalogCardListScreen with the toppings of the current scope. load() puts the search
 * result in m_rows, and the base builds cards from it through rowCount() and buildCard(). Opening
 * a card or adding a topping starts a detached task that can lead back to load().
 */
#include "features/products/presentation/screens/topping_list_screen.h"

#include "core/providers/provider_container.h"
#include "core/utils/async.h"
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
    settings.retryOnFailure = true;
    settings.emptyText = texts::toppings::kNoToppings;
    settings.emptyIcon = CatalogIcon::menu;
    return settings;
}
} // namespace

ToppingListScreen::ToppingListScreen(bool showBackButton, QWidget *parent)
    : CatalogCardListScreen(toppingListSettings(showBackButton), parent) {
    setObjectName(QStringLiteral("toppingListScreen"));
}

ToppingListScreen::~ToppingListScreen() = default;

QCoro::Task<void> ToppingListScreen::load(QString searchText) {
    const std::optional<CatalogScope> scope = catalogScopeOf(this);
    if (!scope) {
        // Rows of an earlier session must not stay, so they are dropped before the load is
        // skipped.
        m_rows.clear();
        return skipLoad();
    }
    const auto source = ProviderContainer::of(this).read(toppingRemoteDataSourceProvider);
    // Dereferences accountId unchecked, so it relies on catalogScopeOf() giving a scope that has
    // one.
    QCoro::Task<QList<ToppingListRow>> fetch = source->searchToppings(scope->accountKey, *scope->accountId,
                                                                      scope->locationId, 500, searchText);
    return runLoad<QList<ToppingListRow>>(std::move(fetch), [this](QList<ToppingListRow> rows) {
        // The same rows again keep their cards (and the focus and scroll with them).
        if (rows == m_rows) return;
        // Has to come before invalidateCards(), since new cards are built from m_rows.
        m_rows = std::move(rows);
        invalidateCards();
    });
}

CatalogRowCard *ToppingListScreen::buildCard(qsizetype index) {
    // The index must lie within m_rows. This reference serves only while the card is built; the
    // click handler keeps its own copy of the id, because a later load replaces the rows.
    const ToppingListRow &row = m_rows[index];
    auto *card = new CatalogRowCard({CatalogIcon::menu, row.toppingName, {}, QString()});
    connect(card, &CatalogRowCard::clicked, this, [this, id = row.toppingId] {
        startDetached(openAndReload(catalogroutes::toppingEdit(id)), QStringLiteral("Editing a topping"));
    });
    return card;
}

void ToppingListScreen::addPressed() {
    // The task is detached because this handler returns while the sheet is still open.
    startDetached(reloadIfAdded(showToppingCreateBottomSheet(this)), QStringLiteral("Adding a topping"));
}

} // namespace qev
