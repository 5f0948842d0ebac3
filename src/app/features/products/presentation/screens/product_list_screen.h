#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/utils/latest_load.h"
#include "features/pos/data/models/product_dto.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

class QScrollArea;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace qev {

class CatalogStateView;
class ProductCard;
class ProductsCatalogPageScaffold;
class PullToRefresh;

// The products of the current store, read from the back office on every load (nothing is kept),
// and the entry to adding products (one through the create form, several from a menu photo) and
// to editing one. Shown inside the desktop split layout without a back control, and as a page of
// its own on tablet and mobile with one.
//
// The list area shows the first that applies: a progress indicator while loading with no
// products; the failure's text over an empty list; "No products"; the products as cards, which
// can be pulled to refresh. A failed reload keeps the products shown. Without a signed-in session
// or a chosen store the list is empty and nothing is asked of the back office.
//
// Searching: each change of the search text waits 350 ms for the next; then the list loads with
// the trimmed text. When loads overlap, only the newest one's result or failure shows.
class ProductListScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSearchDebounce{350};

    explicit ProductListScreen(bool showBackButton, QWidget *parent = nullptr);
    ~ProductListScreen() override;

    bool showBackButton() const { return m_showBackButton; }
    const QList<ProductDto> &products() const { return m_products; }
    bool isLoading() const { return m_loads.isLoading(); }
    const std::optional<QString> &errorText() const { return m_error; }
    QList<ProductCard *> cards() const { return m_cards; }

    // "35.000 đ", "1.234,5 đ": the locale's decimal pattern and " đ".
    static QString formatPrice(double price);

    // Loads the list for `searchText` (sent as given; callers trim it); completes when that load
    // has ended, whether its outcome showed or a newer load's did.
    QCoro::Task<void> load(QString searchText);

Q_SIGNALS:
    // After every load that ended (or was skipped for want of a session), shown or not.
    void loadEnded();

protected:
    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    static QCoro::Task<void> announceEnd(QPointer<ProductListScreen> screen, QCoro::Task<void> load);
    QString currentSearch() const;
    void render();
    void rebuildCards();
    QCoro::Task<void> onAddPressed();
    QCoro::Task<void> openCreateSheet();
    QCoro::Task<void> openEditSheet(ProductDto product);

    bool m_showBackButton;
    QList<ProductDto> m_products;
    std::optional<QString> m_error;
    LatestLoad m_loads;
    bool m_firstLoadStarted = false;
    // The products the cards show; rebuilt only when the products change.
    QList<ProductDto> m_cardProducts;
    bool m_cardsBuilt = false;

    ProductsCatalogPageScaffold *m_scaffold;
    QTimer *m_debounce;
    QStackedWidget *m_states;
    QWidget *m_loadingPage;
    CatalogStateView *m_errorView;
    CatalogStateView *m_emptyView;
    QScrollArea *m_listScroll;
    QWidget *m_listHost;
    QVBoxLayout *m_listLayout;
    PullToRefresh *m_pull;
    QList<ProductCard *> m_cards;
};

} // namespace qev
