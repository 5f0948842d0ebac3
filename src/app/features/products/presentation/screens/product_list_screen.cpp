#include "features/products/presentation/screens/product_list_screen.h"

#include "common_widgets/progress_spinner.h"
#include "common_widgets/pull_to_refresh.h"
#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/exceptions/plain_error.h"
#include "core/providers/provider_container.h"
#include "core/theme/app_theme_data.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "core/utils/number_formatter.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/products/presentation/screens/product_create_screen.h"
#include "features/products/presentation/screens/product_edit_screen.h"
#include "features/products/presentation/screens/product_menu_image_import_screen.h"
#include "features/products/presentation/shared/catalog_routes.h"
#include "features/products/presentation/shared/products_catalog_page_scaffold.h"
#include "features/products/presentation/shared/products_viewport.h"
#include "features/products/presentation/utils/product_menu_image_picker.h"
#include "features/products/presentation/widgets/catalog_state_view.h"
#include "features/products/presentation/widgets/product_add_options_sheet.h"
#include "features/products/presentation/widgets/product_card.h"
#include "localization/texts/products_texts.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qev {

namespace {

// The session's account key, account id and store id, when all three are there.
struct LoadScope {
    QString accountKey;
    qint64 accountId = 0;
    qint64 locationId = 0;
};

std::optional<LoadScope> loadScopeOf(const QObject *context) {
    try {
        const std::optional<AccountSession> session =
            ProviderContainer::of(context).read(sessionManagerProvider)->currentSession();
        if (!session) return std::nullopt;
        const AccountConfig &config = session->config();
        if (config.accountKey.isEmpty() || !config.accountId || !config.locationId) return std::nullopt;
        return LoadScope{config.accountKey, *config.accountId, *config.locationId};
    } catch (const ProviderStateError &) {
        // Not (or no longer) inside an app instance.
        return std::nullopt;
    }
}

QCoro::Task<void> nothingToWaitFor() { co_return; }

} // namespace

// Tells of the load's end once it has ended, if the screen is still there.
QCoro::Task<void> ProductListScreen::announceEnd(QPointer<ProductListScreen> screen, QCoro::Task<void> load) {
    co_await std::move(load);
    if (screen) Q_EMIT screen->loadEnded();
}

ProductListScreen::ProductListScreen(bool showBackButton, QWidget *parent)
    : Refreshable<QWidget>(parent), m_showBackButton(showBackButton) {
    setObjectName(QStringLiteral("productListScreen"));

    m_states = new QStackedWidget;
    m_states->setObjectName(QStringLiteral("productListStates"));
    m_loadingPage = new QWidget(m_states);
    auto *loading = new QVBoxLayout(m_loadingPage);
    auto *spinner = new ProgressSpinner(32, m_loadingPage);
    spinner->setObjectName(QStringLiteral("productListLoading"));
    loading->addStretch(1);
    loading->addWidget(spinner, 0, Qt::AlignCenter);
    loading->addStretch(2);
    m_states->addWidget(m_loadingPage);
    m_errorView = new CatalogStateView(m_states);
    m_errorView->setObjectName(QStringLiteral("productListError"));
    m_states->addWidget(m_errorView);
    m_emptyView = new CatalogStateView(m_states);
    m_emptyView->setObjectName(QStringLiteral("productListEmpty"));
    m_states->addWidget(m_emptyView);

    m_listScroll = new QScrollArea(m_states);
    m_listScroll->setObjectName(QStringLiteral("productListScroll"));
    m_listScroll->setWidgetResizable(true);
    m_listScroll->setFrameShape(QFrame::NoFrame);
    m_listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listScroll->viewport()->setAutoFillBackground(false);
    m_listHost = new QWidget;
    m_listHost->setObjectName(QStringLiteral("productListCards"));
    m_listScroll->setStyleSheet(
        QStringLiteral("QScrollArea#productListScroll, QWidget#productListCards { background: transparent; }"));
    m_listLayout = new QVBoxLayout(m_listHost);
    m_listLayout->addStretch(1);
    m_listScroll->setWidget(m_listHost);
    m_states->addWidget(m_listScroll);

    ProductsCatalogPageScaffold::Settings settings;
    settings.body = m_states;
    settings.searchHint = localizedText(this, texts::products::kSearchHint);
    settings.addLabel = localizedText(this, texts::products::kAddProduct);
    settings.addAction = [this] { startDetached(onAddPressed(), QStringLiteral("Adding products")); };
    if (showBackButton) settings.backAction = [this] { catalogroutes::pop(this); };
    settings.background = productsPageBackground();
    m_scaffold = new ProductsCatalogPageScaffold(std::move(settings), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scaffold);

    // Only the cards can be pulled: the other states are left through a search or a reload.
    m_pull = new PullToRefresh(m_listScroll, [this] { return load(currentSearch()); }, this);

    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kSearchDebounce);
    connect(m_scaffold->searchField(), &QLineEdit::textChanged, m_debounce, qOverload<>(&QTimer::start));
    connect(m_debounce, &QTimer::timeout, this,
            [this] { startDetached(load(currentSearch()), QStringLiteral("Searching products")); });

    retranslate();
    applyTheme();
    render();
}

ProductListScreen::~ProductListScreen() = default;

QString ProductListScreen::formatPrice(double price) {
    return NumberFormatter::formatDecimalPattern(price) + QStringLiteral(" đ");
}

QString ProductListScreen::currentSearch() const { return m_scaffold->searchField()->text().trimmed(); }

void ProductListScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    if (m_firstLoadStarted) return;
    // The first load starts once the first frame is up. A page shown only for a moment (a parent
    // page built under the one navigated to) loads when it is shown for real.
    QTimer::singleShot(0, this, [this] {
        if (m_firstLoadStarted || !isVisible()) return;
        m_firstLoadStarted = true;
        startDetached(load(QString()), QStringLiteral("Loading products"));
    });
}

QCoro::Task<void> ProductListScreen::load(QString searchText) {
    const std::optional<LoadScope> scope = loadScopeOf(this);
    if (!scope) {
        m_loads.abandon();
        m_error.reset();
        m_products.clear();
        render();
        Q_EMIT loadEnded();
        return nothingToWaitFor();
    }
    const auto source = ProviderContainer::of(this).read(productRemoteDataSourceProvider);
    const LatestLoad::Ticket ticket = m_loads.begin();
    // Loading, without the last failure; the products shown stay.
    m_error.reset();
    render();
    QCoro::Task<void> applied = applyIfLatest<QList<ProductDto>, ProductListScreen>(
        this, m_loads, ticket,
        source->searchProductsCatalog(scope->accountKey, scope->accountId, scope->locationId, searchText),
        [this](LoadOutcome<QList<ProductDto>> outcome) {
            if (outcome.error) m_error = failureText(outcome.error);
            else m_products = std::move(*outcome.value);
            render();
        });
    return announceEnd(this, std::move(applied));
}

void ProductListScreen::render() {
    const bool empty = m_products.isEmpty();
    QWidget *page = m_listScroll;
    if (m_loads.isLoading() && empty) page = m_loadingPage;
    else if (m_error && empty) page = m_errorView;
    else if (empty) page = m_emptyView;
    if (page == m_errorView) m_errorView->set(CatalogIcon::error, *m_error, AppThemeData(this).colors().error);
    if (page == m_listScroll) rebuildCards();
    m_states->setCurrentWidget(page);
}

void ProductListScreen::rebuildCards() {
    if (m_cardsBuilt && m_cardProducts == m_products) return;
    m_cardsBuilt = true;
    m_cardProducts = m_products;
    const bool compact = ProductsViewport::of(this) == ProductsDeviceType::mobile;
    m_listHost->setUpdatesEnabled(false);
    for (ProductCard *card : std::as_const(m_cards)) {
        m_listLayout->removeWidget(card);
        card->deleteLater();
    }
    m_cards.clear();
    m_cards.reserve(m_products.size());
    for (qsizetype i = 0; i < m_products.size(); ++i) {
        const ProductDto &product = m_products[i];
        auto *card = new ProductCard({product.name.value_or(QString()), product.code.value_or(QString()),
                                      product.unit.value_or(QString()), formatPrice(product.price)},
                                     m_listHost);
        card->setObjectName(QStringLiteral("productCard_%1").arg(i));
        card->setCompact(compact);
        connect(card, &ProductCard::clicked, this, [this, product] {
            startDetached(openEditSheet(product), QStringLiteral("Editing a product"));
        });
        m_listLayout->insertWidget(int(i), card);
        m_cards << card;
    }
    m_listHost->setUpdatesEnabled(true);
}

QCoro::Task<void> ProductListScreen::onAddPressed() {
    const LifetimeGuard alive(this);
    const std::optional<ProductAddOption> option = co_await showProductAddOptionsSheet(this);
    if (!alive || !option) co_return;
    if (*option == ProductAddOption::create) {
        co_await openCreateSheet();
        co_return;
    }
    co_await waitForModalRouteDismissed();
    if (!alive) co_return;
    const std::optional<PickedMenuImage> photo = co_await pickProductMenuImage(this);
    if (!alive || !photo) co_return;
    QList<PickedMenuImage> photos;
    photos.append(*photo);
    const std::optional<bool> created = co_await showProductMenuImageImportScreen(this, std::move(photos));
    if (!alive || created != true) co_return;
    co_await load(currentSearch());
}

QCoro::Task<void> ProductListScreen::openCreateSheet() {
    const LifetimeGuard alive(this);
    const std::optional<bool> added = co_await showProductCreateScreen(this);
    if (!alive || added != true) co_return;
    co_await load(currentSearch());
}

QCoro::Task<void> ProductListScreen::openEditSheet(ProductDto product) {
    const LifetimeGuard alive(this);
    const std::optional<bool> changed = co_await showProductEditScreen(this, std::move(product));
    if (!alive || changed != true) co_return;
    co_await load(currentSearch());
}

void ProductListScreen::retranslate() {
    m_scaffold->setSearchHint(localizedText(this, texts::products::kSearchHint));
    m_scaffold->setAddLabel(localizedText(this, texts::products::kAddProduct));
    m_listScroll->setAccessibleName(localizedText(this, texts::products::kProductList));
    m_emptyView->set(CatalogIcon::box, localizedText(this, texts::products::kNoProducts),
                     AppThemeData(this).colors().textSecondary);
}

void ProductListScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_loadingPage->findChild<ProgressSpinner *>()->setColor(colors.primary);
    m_emptyView->set(CatalogIcon::box, localizedText(this, texts::products::kNoProducts), colors.textSecondary);
    if (m_error) m_errorView->set(CatalogIcon::error, *m_error, colors.error);
}

bool ProductListScreen::event(QEvent *event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        const bool compact = ProductsViewport::of(this) == ProductsDeviceType::mobile;
        // A gap of 10 between cards on mobile, 12 otherwise; cards on mobile keep off the edges.
        m_listLayout->setSpacing(compact ? 10 : 12);
        m_listLayout->setContentsMargins(compact ? 12 : 0, 2, compact ? 12 : 0, 16);
        for (ProductCard *card : std::as_const(m_cards)) card->setCompact(compact);
    }
    return Refreshable<QWidget>::event(event);
}

} // namespace qev
