#pragma once

#include "common_widgets/width_class.h"
#include "core/providers/provider_container.h"
#include "features/floor_plan/domain/models/pos_area.h"
#include "features/pos/presentation/screens/table_pos_form.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace qev {

class AreaTablesView;
class OrderSummaryPanel;
class ProductsGrid;
class SaleOrderController;
class TablePosActions;

// The sale screen's desktop and tablet form, a view of the screen's controller; the adaptive
// screen throws it away when the window crosses a width class, and nothing of the order is lost.
//
// With table management: the tabs "Chọn bàn" (one tab per area, each a grid of
// tables) and "Chọn sản phẩm" (the catalog) beside the order panel; without it, the catalog and
// the panel alone. Above the panel a slot holds banners other parts of the screen add.
class TablePosLargeForm : public TablePosForm {
    Q_OBJECT
public:
    TablePosLargeForm(ProviderContainer &container, SaleOrderController *controller,
                      std::shared_ptr<TablePosActions> actions, WidthClass widthClass, QWidget *parent = nullptr);

    WidthClass widthClass() const { return m_widthClass; }

    ProductsGrid *productsGrid() const { return m_grid; }
    OrderSummaryPanel *panel() const { return m_panel; }
    // Where banners go, above the order panel; empty until something is put there.
    QVBoxLayout *bannerSlot() const { return m_bannerSlot; }
    // The main tabs: 0 the tables, 1 the products (without tables, always the products).
    int mainTab() const;
    void setMainTab(int index);
    QList<AreaTablesView *> areaViews() const;
    void selectArea(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void applyTheme() override;

    void buildReady(bool withTables) override;
    void showAreas(const QList<PosArea> &areas) override { buildAreaTabs(areas); }

private:
    void buildAreaTabs(const QList<PosArea> &areas);
    void areaTabChanged(int index);
    void followController();
    void fitPanel();

    WidthClass m_widthClass;
    QList<PosArea> m_areas;

    QWidget *m_ready = nullptr;
    QTabBar *m_mainTabs = nullptr;
    QStackedWidget *m_mainPages = nullptr;
    QTabBar *m_areaTabs = nullptr;
    QStackedWidget *m_areaPages = nullptr;
    QList<QPointer<AreaTablesView>> m_areaViews; // one per area, built when its tab is first shown
    ProductsGrid *m_grid = nullptr;
    QWidget *m_panelColumn = nullptr;
    QVBoxLayout *m_bannerSlot = nullptr;
    OrderSummaryPanel *m_panel = nullptr;
};

} // namespace qev
