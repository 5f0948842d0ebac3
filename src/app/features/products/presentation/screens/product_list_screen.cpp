/*
 * Fills the shared catalog card list with the products of the current scope and opens the pages
 * that add or edit them. load() hands the request to the base class and stores the reply in
 * m_products, which rowCount() and buildCard() read to make the cards. Creating, importing and
 * editing each run as a coroutine on this widget: it waits for the page's answer, checks that the
 * widget still lives, and calls load() with the current search only when the answer is true.
 */
#include "features/products/presentation/screens/product_list_screen.h"

#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "core/utils/number_formatter.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/products/presentation/screens/product_create_screen.h"
#include "features/products/presentation/screens/product_edit_screen.h"
#include "features/products/presentation/screens/product_menu_image_import_screen.h"
#include "features/products/presentation/utils/catalog_session_scope.h"
#include "features/products/presentation/utils/product_menu_image_picker.h"
#include "features/products/presentation/widgets/product_add_options_sheet.h"
#include "features/products/presentation/widgets/product_card.h"
#include "localization/texts/products_texts.h"

namespace qev {

namespace {
CatalogListScreen::Settings productListSettings(bool showBackButton) {
    CatalogListScreen::Settings settings;
    settings.showBackButton = showBackButton;
    settings.objectPrefix = QStringLiteral("productList");
    settings.cardName = QStringLiteral("productCard");
    settings.searchHint = texts::products::kSearchHint;
    settings.addLabel = texts::products::kAddProduct;
    settings.listName = texts::products::kProductList;
    settings.retryOnFailure = true;
    settings.emptyText = texts::products::kNoProducts;
    settings.emptyIcon = CatalogIcon::box;
    return settings;
}
} // namespace

ProductListScreen::ProductListScreen(bool showBackButton, QWidget *parent)
    : CatalogCardListScreen(productListSettings(showBackButton), parent) {
    setObjectName(QStringLiteral("productListScreen"));
}

ProductListScreen::~ProductListScreen() = default;

QString ProductListScreen::formatPrice(double price) {
    return NumberFormatter::formatDecimalPattern(price) + QStringLiteral(" đ");
}

QList<ProductCard *> ProductListScreen::cards() const {
    QList<ProductCard *> cards;
    // The cast is unchecked; it holds because buildCard() makes nothing but ProductCard.
    for (CatalogRowCard *card : rowCards()) cards << static_cast<ProductCard *>(card);
    return cards;
}

QCoro::Task<void> ProductListScreen::load(QString searchText) {
    const std::optional<CatalogScope> scope = catalogScopeOf(this);
    if (!scope) {
        // Without a scope the earlier products are dropped first, so rowCount() is already 0 when
        // skipLoad() runs, and no request is made.
        m_products.clear();
        return skipLoad();
    }
    const auto source = ProviderContainer::of(this).read(productRemoteDataSourceProvider);
    QCoro::Task<QList<ProductDto>> fetch = source->searchProductsCatalog(scope->accountKey, *scope->accountId,
                                                                         scope->locationId, searchText);
    return runLoad<QList<ProductDto>>(std::move(fetch), [this](QList<ProductDto> products) {
        // The same products again keep their cards (and the focus and scroll with them).
        if (products == m_products) return;
        // The list is replaced before the cards are invalidated, since the new cards are built
        // from it.
        m_products = std::move(products);
        invalidateCards();
    });
}

CatalogRowCard *ProductListScreen::buildCard(qsizetype index) {
    const ProductDto &product = m_products[index];
    auto *card = new ProductCard({product.name.value_or(QString()), product.code.value_or(QString()),
                                  product.unit.value_or(QString()), formatPrice(product.price)});
    // The handler keeps its own copy of the product: a reference into m_products would dangle once
    // a reload replaces the list.
    connect(card, &ProductCard::clicked, this,
            [this, product] { startDetached(openEditSheet(product), QStringLiteral("Editing a product")); });
    return card;
}

void ProductListScreen::addPressed() { startDetached(onAddPressed(), QStringLiteral("Adding products")); }

QCoro::Task<void> ProductListScreen::onAddPressed() {
    const LifetimeGuard alive(this);
    const std::optional<ProductAddOption> option = co_await showProductAddOptionsSheet(this);
    if (!alive || !option) co_return;
    if (*option == ProductAddOption::create) {
        co_await openCreateSheet();
        co_return;
    }
    // Any option but create takes the photo path. The options sheet has to be gone before the
    // picker opens over this widget.
    co_await waitForModalRouteDismissed();
    if (!alive) co_return;
    const std::optional<PickedMenuImage> photo = co_await pickProductMenuImage(this);
    if (!alive || !photo) co_return;
    QList<PickedMenuImage> photos;
    photos.append(*photo);
    const std::optional<bool> created = co_await showProductMenuImageImportScreen(this, std::move(photos));
    // An empty answer and false both differ from true, so a wizard that was cancelled or created
    // nothing causes no reload.
    if (!alive || created != true) co_return;
    co_await load(currentSearch());
}

QCoro::Task<void> ProductListScreen::openCreateSheet() {
    const LifetimeGuard alive(this);
    const std::optional<bool> added = co_await showProductCreateScreen(this);
    if (!alive || added != true) co_return;
    // The search text is read after the wait, so the reload keeps the filter as it stands now.
    co_await load(currentSearch());
}

// The product is taken by value, so it lives in the coroutine while the edit page is open. A true
// answer can also follow a save that failed part way; the reload then shows what was really
// written.
QCoro::Task<void> ProductListScreen::openEditSheet(ProductDto product) {
    const LifetimeGuard alive(this);
    const std::optional<bool> changed = co_await showProductEditScreen(this, std::move(product));
    if (!alive || changed != true) co_return;
    co_await load(currentSearch());
}

} // namespace qev
