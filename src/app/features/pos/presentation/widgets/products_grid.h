#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/providers/provider_container.h"
#include "features/pos/domain/models/pos_favourite.h"
#include "features/pos/domain/models/pos_order_item.h"
#include "features/pos/presentation/widgets/product_grid_layout.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QStackedWidget;
class QTabBar;

namespace qev {

class ChooseTableHint;
class IconLineEdit;
class LoadStateStack;
class ProductImageStore;
class ProductTileGridView;

// One tab of the catalog grid: all products, or one favourite menu laid out by its slots. A menu
// tab loads its items the first time it is shown.
class ProductMenuPage : public Refreshable<QWidget> {
    Q_OBJECT
public:
    // `favouriteId` empty: the all-products tab.
    ProductMenuPage(ProviderContainer &container, QString favouriteId, ProductImageStore *images,
                    QWidget *parent = nullptr);

    const QString &favouriteId() const { return m_favouriteId; }
    ProductTileGridView *view() const { return m_view; }
    // What the page shows now: "loading", "message: <text>" or "grid".
    QString shownState() const;

    // The catalog and the lower-cased query changed; a hidden page catches up when next shown.
    void setCatalog(std::shared_ptr<const posgrid::CatalogIndex> catalog);
    void setQuery(const QString &lowerQuery);

Q_SIGNALS:
    void productActivated(const qev::PosProduct &product);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void startWatching();
    void refresh();

    ProviderContainer &m_container;
    QString m_favouriteId;
    std::shared_ptr<const posgrid::CatalogIndex> m_catalog;
    QString m_query;
    bool m_watching = false;
    bool m_stale = true;
    std::optional<QList<int>> m_slots; // a menu's slots, for the catalog it was laid out from
    ProductTileGridView *m_view;
    LoadStateStack *m_states;
};

// The catalog of the sale screen's desktop and tablet forms: "Tất cả sản phẩm" and a tab per
// favourite menu, with one search box for all of them. Typing filters the tiles at once; Enter
// looks the text up as a scanned code and adds the product it finds; a tile opens the product
// configurator, whose line is handed to `onProductAdded`. Without a table (`canAddProducts`
// false) a hint row asks for one, a tile says so in orange and Enter goes to the tables.
class ProductsGrid : public Refreshable<QWidget> {
    Q_OBJECT
public:
    ProductsGrid(ProviderContainer &container, QWidget *parent = nullptr);
    ~ProductsGrid() override;

    void setCanAddProducts(bool canAdd);
    bool canAddProducts() const { return m_canAdd; }
    void setOnProductAdded(std::function<void(PosOrderItem)> callback) { m_onProductAdded = std::move(callback); }
    void setOnRequestTable(std::function<void()> callback) { m_onRequestTable = std::move(callback); }

    QString searchText() const { return m_searchText; }
    ProductMenuPage *currentPage() const;
    QList<ProductMenuPage *> pages() const { return m_pages; }
    // What the grid shows now: "loading", "message: <text>" or "tabs".
    QString shownState() const;

    // Enter in the search box.
    QCoro::Task<void> submitSearch(QString text);
    // A tile was chosen.
    QCoro::Task<void> openProduct(PosProduct product);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void refresh();
    void rebuildTabs(const QList<PosFavourite> &favourites);
    void onSearchChanged(const QString &text);

    ProviderContainer &m_container;
    bool m_canAdd = true;
    std::function<void(PosOrderItem)> m_onProductAdded;
    std::function<void()> m_onRequestTable;
    QString m_searchText;
    std::shared_ptr<const posgrid::CatalogIndex> m_catalog;
    QStringList m_tabKeys; // favourite id and name of each menu tab
    QList<ProductMenuPage *> m_pages;

    ProductImageStore *m_images;
    QWidget *m_content;
    LoadStateStack *m_states;
    ChooseTableHint *m_hintRow;
    QTabBar *m_tabs;
    IconLineEdit *m_search;
    QStackedWidget *m_pageStack;
};

} // namespace qev
