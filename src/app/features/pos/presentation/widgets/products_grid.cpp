/*
 * Builds the sale screen's product catalog: tabs over a stack of tile pages, with one search box
 * that filters the tiles and takes scanned codes. Provider changes reach the grid's refresh, which
 * turns the product list into a shared catalog index, hands it to the pages and rebuilds the tabs
 * when the menus differ. Each page turns catalog, query and, for a menu, its slots into cells for
 * its view, and puts this off while hidden. A chosen tile or a scanned code ends in the
 * product-added callback. Tabs, page list and page stack must keep the same order, since a tab's
 * index picks its page.
 */
#include "features/pos/presentation/widgets/products_grid.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/icon_line_edit.h"
#include "common_widgets/snack_bar.h"
#include "core/exceptions/failure_text.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/lifetime_guard.h"
#include "features/pos/presentation/providers/pos_product_search.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/choose_table_hint.h"
#include "features/pos/presentation/widgets/load_state_stack.h"
#include "features/pos/presentation/widgets/pos_icons.h"
#include "features/pos/presentation/widgets/product_configurator.h"
#include "features/pos/presentation/widgets/product_tile_grid.h"
#include "features/pos/presentation/widgets/table_pos_layout_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace qev {

namespace {

// Shared wording: a page whose filter leaves nothing and a scan that finds nothing show the same
// sentence, as do an empty catalog and an empty tab.
const QString kNoMatch = QStringLiteral("Không tìm thấy sản phẩm phù hợp.");
const QString kLookupFailed = QStringLiteral("Không tìm được sản phẩm");
const QString kNoProducts = QStringLiteral("Chưa có sản phẩm để bán.");

} // namespace

// ---- one tab ----

ProductMenuPage::ProductMenuPage(ProviderContainer &container, QString favouriteId, ProductImageStore *images,
                                 QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container), m_favouriteId(std::move(favouriteId)),
      m_view(new ProductTileGridView(images)),
      m_states(new LoadStateStack(m_view, QStringLiteral("productMenuMessage"), this)) {
    // The menu id makes the object name distinct per tab: id "42" gives "productMenuPage_42", an
    // empty id "productMenuPage_all".
    setObjectName(m_favouriteId.isEmpty() ? QStringLiteral("productMenuPage_all")
                                          : QStringLiteral("productMenuPage_") + m_favouriteId);
    m_view->setObjectName(QStringLiteral("productGridView"));
    m_view->setAccessibleName(QStringLiteral("Sản phẩm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_states);
    // Invalidating the menu's provider has its items fetched anew, and the listener from
    // startWatching() redraws the page. The all-products tab has no provider of its own, so a
    // retry does nothing there.
    m_states->setRetry([this] {
        if (!m_favouriteId.isEmpty()) m_container.invalidate(posFavouriteItemsProvider(m_favouriteId));
    });
    // The view reports a catalog index, turned into the product here. The range check drops an
    // index that the present catalog does not hold.
    connect(m_view, &ProductTileGridView::productActivated, this, [this](int index) {
        if (m_catalog && index >= 0 && index < m_catalog->products().size())
            Q_EMIT productActivated(m_catalog->product(index));
    });
}

QString ProductMenuPage::shownState() const {
    const QString state = m_states->shownState();
    return state == QLatin1String("content") ? QStringLiteral("grid") : state;
}

// The slots are indexes into the catalog they were laid out from, so they are dropped with it;
// kept, they could point at other products. A hidden page is just marked stale and does the work
// in showEvent().
void ProductMenuPage::setCatalog(std::shared_ptr<const posgrid::CatalogIndex> catalog) {
    m_catalog = std::move(catalog);
    m_slots.reset();
    m_stale = true;
    if (isVisible()) refresh();
}

// The slots stay, as they do not depend on the query; the cells are filtered from them again in
// refresh().
void ProductMenuPage::setQuery(const QString &lowerQuery) {
    if (m_query == lowerQuery) return;
    m_query = lowerQuery;
    m_stale = true;
    if (isVisible()) refresh();
}

// Watching starts before the refresh, so a menu whose items are still loading already has the
// listener that will draw them. A new page is stale from the start, so its first showing fills it.
void ProductMenuPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    startWatching();
    if (m_stale) refresh();
}

// Runs on each showing but registers one listener at most; without the flag, each return to the
// tab would add another.
void ProductMenuPage::startWatching() {
    if (m_watching || m_favouriteId.isEmpty()) return;
    m_watching = true;
    // New items make the laid-out slots outdated, so they are dropped before the redraw. This runs
    // for a hidden page too.
    m_container.listen(posFavouriteItemsProvider(m_favouriteId), this, [this] {
        m_slots.reset();
        m_stale = true;
        refresh();
    });
}

void ProductMenuPage::refresh() {
    if (!m_catalog) return;
    // Cleared before the early returns below: if the items are not there yet, the listener calls
    // refresh() again when they change.
    m_stale = false;
    posgrid::GridCells cells;
    if (m_favouriteId.isEmpty()) {
        cells = posgrid::allProductsCells(*m_catalog, m_query);
    } else {
        // Laid out once per catalog and item list, then reused, so typing in the search box does
        // not read the provider or lay out the menu again.
        if (!m_slots) {
            const AsyncValue<QList<PosFavouriteItem>> items = m_container.read(
                posFavouriteItemsProvider(m_favouriteId));
            if (!m_states->hasValueOrShow(items, QStringLiteral("Không tải được sản phẩm yêu thích."))) return;
            m_slots = posgrid::favouriteMenuSlots(items.value(), *m_catalog);
        }
        cells = posgrid::favouriteMenuCells(*m_slots, *m_catalog, m_query);
    }
    // The view's model keeps its earlier cells behind the message; they are replaced the next time
    // there is something to show.
    if (cells.noMatch || cells.noProducts) {
        m_states->showMessage(cells.noMatch ? kNoMatch : kNoProducts);
        return;
    }
    // Entries are indexes into this very catalog, so both are set together; the model shares
    // ownership, which keeps the catalog alive while its cells are shown.
    m_view->gridModel()->setCells(m_catalog, std::move(cells.entries));
    m_states->showContent();
}

// ---- the grid ----

ProductsGrid::ProductsGrid(ProviderContainer &container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container), m_images(new ProductImageStore(container, this)),
      m_content(new QWidget), m_states(new LoadStateStack(m_content, QStringLiteral("productsGridMessage"), this)) {
    setObjectName(QStringLiteral("productsGrid"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_states);

    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(16, 12, 16, 0);
    layout->setSpacing(10);

    m_hintRow = new ChooseTableHint(QStringLiteral("products"), m_content);
    // The callback is looked up at the click, because it is set after construction and may be
    // missing.
    connect(m_hintRow, &ChooseTableHint::chooseTableRequested, this, [this] {
        if (m_onRequestTable) m_onRequestTable();
    });
    layout->addWidget(m_hintRow);

    auto *header = new QHBoxLayout();
    header->setSpacing(12);
    m_tabs = new QTabBar(m_content);
    m_tabs->setObjectName(QStringLiteral("productMenuTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setFixedHeight(54);
    m_tabs->setAccessibleName(QStringLiteral("Thực đơn"));
    m_tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tabs->setMinimumWidth(120);
    tablepos::markTabScrollers(m_tabs);
    m_search = new IconLineEdit(m_content);
    m_search->setObjectName(QStringLiteral("productSearchField"));
    m_search->setPlaceholderText(QStringLiteral("Tìm sản phẩm..."));
    m_search->setAccessibleName(QStringLiteral("Tìm sản phẩm"));
    m_search->setClearButtonEnabled(true);
    nameClearButton(m_search);
    m_search->setFixedHeight(44);
    m_search->setMinimumWidth(180);
    m_search->setMaximumWidth(360);
    m_search->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header->addWidget(m_tabs, 1);
    header->addWidget(m_search, 0);
    layout->addLayout(header);

    m_pageStack = new QStackedWidget(m_content);
    m_pageStack->setObjectName(QStringLiteral("productMenuPages"));
    layout->addWidget(m_pageStack, 1);

    // The index is -1 when the bar has no current tab, hence the range check.
    connect(m_tabs, &QTabBar::currentChanged, m_pageStack, [this](int index) {
        if (index >= 0 && index < m_pages.size()) m_pageStack->setCurrentWidget(m_pages.at(index));
    });
    connect(m_search, &QLineEdit::textChanged, this, &ProductsGrid::onSearchChanged);
    connect(m_search, &QLineEdit::returnPressed, this,
            [this] { startDetached(submitSearch(m_search->text()), QStringLiteral("Adding a scanned product")); });

    m_hintRow->setVisible(!m_canAdd);
    // Just the list that failed is asked for again; one already loaded is left alone.
    m_states->setRetry([this] {
        if (m_container.read(posFavouritesProvider).hasError()) m_container.invalidate(posFavouritesProvider);
        if (m_container.read(posProductsProvider).hasError()) m_container.invalidate(posProductsProvider);
    });
    // Both listeners are in place before the first refresh(), which draws whatever the providers
    // hold now; later changes come through the listeners.
    m_container.listen(posFavouritesProvider, this, [this] { refresh(); });
    m_container.listen(posProductsProvider, this, [this] { refresh(); });
    refresh();
    // Must follow the creation of the tabs and the search field, as it styles both.
    applyTheme();
}

ProductsGrid::~ProductsGrid() = default;

void ProductsGrid::retranslate() {}

void ProductsGrid::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    // The selectors match the object name given to the tab bar in the constructor; renaming one
    // without the other loses the style.
    m_tabs->setStyleSheet(QStringLiteral("QTabBar#productMenuTabs::tab { background: transparent; color: %1;"
                                         " padding: 8px 16px; margin: 8px 4px; border: none; border-radius: 18px;"
                                         " font-weight: 600; }"
                                         "QTabBar#productMenuTabs::tab:selected { background: %2; color: %3; }")
                              .arg(cssColor(c.textSecondary), cssColor(c.primary), cssColor(c.onPrimary)));
    // Drawn by the field: screen readers meet the field, not a nameless icon button.
    m_search->setLeadingIcon(posIcon(PosIcon::search, c.textSecondary, 20), 20);
}

// Tiles and search stay usable without a table; submitSearch() and openProduct() check the flag
// when they run.
void ProductsGrid::setCanAddProducts(bool canAdd) {
    m_canAdd = canAdd;
    m_hintRow->setVisible(!canAdd);
}

ProductMenuPage *ProductsGrid::currentPage() const {
    const int index = m_tabs->currentIndex();
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

QString ProductsGrid::shownState() const {
    const QString state = m_states->shownState();
    return state == QLatin1String("content") ? QStringLiteral("tabs") : state;
}

void ProductsGrid::refresh() {
    // The content built from a list stays while that list reloads.
    const AsyncValue<QList<PosFavourite>> favourites = m_container.read(posFavouritesProvider);
    if (!m_states->hasValueOrShow(favourites, QStringLiteral("Không tải được danh mục sản phẩm."))) return;
    const AsyncValue<QList<PosProduct>> products = m_container.read(posProductsProvider);
    if (!m_states->hasValueOrShow(products, QStringLiteral("Không tải được danh sách sản phẩm."))) return;
    if (products.value().isEmpty()) {
        m_states->showMessage(kNoProducts);
        return;
    }
    // The pointer comparison tells whether the catalog was replaced. If it is the same object, the
    // pages keep their laid-out slots and are not redrawn.
    if (const auto catalog = posgrid::catalogFor(m_catalog, products.value()); catalog != m_catalog) {
        m_catalog = catalog;
        for (ProductMenuPage *page : m_pages) page->setCatalog(m_catalog);
    }
    // Comes after m_catalog is set, since new pages take their catalog from it.
    rebuildTabs(favourites.value());
    m_states->showContent();
}

void ProductsGrid::rebuildTabs(const QList<PosFavourite> &favourites) {
    // One key per menu, in order: id "7" named "Lunch" gives "7", a line break, "Lunch". A
    // renamed, moved, added or removed menu changes the list and leads to a rebuild.
    QStringList keys;
    for (const PosFavourite &favourite : favourites)
        keys << favourite.favouriteId + QLatin1Char('\n') + favourite.favouriteName;
    // The check for no pages matters on the first run without menus: both key lists are then empty
    // and equal, yet the all-products tab must still be made.
    if (!m_pages.isEmpty() && keys == m_tabKeys) return;
    // Read before the pages are cleared, so that the same menu can be selected again afterwards.
    const QString selected = currentPage() ? currentPage()->favouriteId() : QString();
    m_tabKeys = keys;
    // Removing and adding tabs would emit currentChanged while tabs and m_pages disagree. The
    // blocker lasts to the end of the method, so the stack's page has to be set by hand there.
    const QSignalBlocker blocker(m_tabs);
    while (m_tabs->count() > 0) m_tabs->removeTab(0);
    for (ProductMenuPage *page : std::as_const(m_pages)) {
        m_pageStack->removeWidget(page);
        // Deletion waits for the event loop, so a page whose code is still on the call stack can
        // finish.
        page->deleteLater();
    }
    m_pages.clear();

    // Catalog and query are set before the page joins the stack, so its first showing already uses
    // the current search text.
    const auto addPage = [this](const QString &id, const QString &title) {
        auto *page = new ProductMenuPage(m_container, id, m_images, m_pageStack);
        page->setCatalog(m_catalog);
        page->setQuery(m_searchText.toLower());
        connect(page, &ProductMenuPage::productActivated, this, [this](const PosProduct &product) {
            startDetached(openProduct(product), QStringLiteral("Opening the product configurator"));
        });
        m_pages.append(page);
        m_pageStack->addWidget(page);
        m_tabs->addTab(title);
    };
    addPage(QString(), QStringLiteral("Tất cả sản phẩm"));
    int current = 0;
    for (const PosFavourite &favourite : favourites) {
        // The page count before adding is the index the new tab will get: with the all-products
        // page at 0, the second menu finds two pages and gets 2. If the former menu is gone,
        // current stays 0.
        if (!selected.isEmpty() && favourite.favouriteId == selected) current = int(m_pages.size());
        addPage(favourite.favouriteId, favourite.favouriteName);
    }
    m_tabs->setCurrentIndex(current);
    m_pageStack->setCurrentWidget(m_pages.at(current));
}

// "  Trà " is kept as "Trà" and passed to the pages as "trà". Typing just a space at either end
// leaves the query equal, and setQuery() returns at once.
void ProductsGrid::onSearchChanged(const QString &text) {
    m_searchText = text.trimmed();
    const QString query = m_searchText.toLower();
    // The page in view follows at once; the others when they are next shown.
    for (ProductMenuPage *page : std::as_const(m_pages)) page->setQuery(query);
}

// The text is taken by value because the coroutine goes on using its own copy after it suspends.
QCoro::Task<void> ProductsGrid::submitSearch(QString text) {
    const LifetimeGuard alive(this);
    const QString code = text.trimmed();
    if (code.isEmpty()) co_return;
    if (!m_canAdd) {
        if (m_onRequestTable) m_onRequestTable();
        co_return;
    }
    std::optional<PosProduct> found;
    // Holding the exception lets success and failure both pass the lifetime check below before
    // anything of the grid is touched.
    std::exception_ptr failure;
    try {
        found = co_await resolvePosProductForScan(m_container, code);
    } catch (...) {
        failure = std::current_exception();
    }
    // The grid may have been destroyed during the lookup; no member may be used ahead of this
    // line.
    if (!alive) co_return;
    if (failure) {
        // A lookup that failed is no "nothing found": the cashier hears what went wrong, and the
        // code stays in the field to be tried again.
        hideCurrentSnackBar(this);
        showSnackBar(this, failureSentence(kLookupFailed, failure), SnackBarKind::failure);
        co_return;
    }
    if (!found) {
        hideCurrentSnackBar(this);
        showSnackBar(this, kNoMatch);
        co_return;
    }
    if (m_onProductAdded) m_onProductAdded(found->toDefaultOrderItem(code));
    // Reached on success alone. Clearing emits textChanged, so the pages drop the filter and the
    // field is ready for the next code.
    m_search->clear();
}

QCoro::Task<void> ProductsGrid::openProduct(PosProduct product) {
    // The configurator outlives the grid when the page goes while it is open.
    const QPointer<ProductsGrid> self(this);
    if (!m_canAdd) {
        hideCurrentSnackBar(this);
        showSnackBar(this, QStringLiteral("Vui lòng chọn bàn trước khi chọn sản phẩm."), SnackBarKind::warning);
        if (m_onRequestTable) m_onRequestTable();
        co_return;
    }
    // The line is handed on as the cashier accepts it, so the panel shows it in the frame that
    // closes the configurator.
    QCoro::Task<std::optional<PosOrderItem>> configured = openProductConfigurator(
        this, std::move(product), [self](const PosOrderItem &item) {
            if (self && self->m_onProductAdded) self->m_onProductAdded(item);
        });
    // The item this wait yields is dropped on purpose: the callback has already handed it on, and
    // passing it again would add the line twice.
    co_await std::move(configured);
    // Nothing of the grid after the wait: the line went on through the callback.
}

} // namespace qev
