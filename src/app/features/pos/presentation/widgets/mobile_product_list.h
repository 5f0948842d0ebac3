#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/providers/provider_container.h"
#include "features/pos/domain/models/pos_product.h"
#include "features/pos/presentation/widgets/product_grid_layout.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

#include <memory>
#include <optional>

namespace qev {

class ChooseTableHint;
class LoadStateStack;
class ProductImageStore;
class SaleOrderController;
class TablePosActions;

// The rows of the phone-wide product list: catalog indexes, one per row.
class MobileProductListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int ProductIndexRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::shared_ptr<const posgrid::CatalogIndex> catalog, QList<int> rows);
    const posgrid::CatalogIndex *catalog() const { return m_catalog.get(); }
    const QList<int> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::shared_ptr<const posgrid::CatalogIndex> m_catalog;
    QList<int> m_rows;
};

// Paints one product row: the 58 px picture (or the product's initials), the name over
// "Thêm vào đơn", and the trailing label over a round "+".
class MobileProductRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 80;
    static constexpr int kPicture = 58;
    static constexpr int kPlus = 32;

    struct Colors {
        QColor surface{Qt::white};
        QColor divider{0xE6, 0xE8, 0xEB};
        QColor pictureField{0xE8, 0xEF, 0xFF};
        QColor primary{0x00, 0x55, 0xFF};
        QColor onPrimary{Qt::white};
        QColor text{0x1C, 0x1B, 0x1F};
        QColor secondaryText{0x6B, 0x72, 0x80};
        QColor focus{0x00, 0x55, 0xFF};
    };

    MobileProductRowDelegate(ProductImageStore *images, QObject *parent = nullptr);
    void setColors(const Colors &colors) { m_colors = colors; }

    // Where the round "+" of a row sits.
    static QRect plusRect(const QRect &row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    ProductImageStore *m_images;
    Colors m_colors;
};

// The list itself: only the rows in view are painted, and no widget exists per product. A click on
// a row or its "+", or Enter or Space on the current row, activates its product.
class MobileProductListView : public Refreshable<QListView> {
    Q_OBJECT
public:
    MobileProductListView(ProductImageStore *images, QWidget *parent = nullptr);

    MobileProductListModel *listModel() const { return m_model; }
    // The row that shows the catalog entry `productIndex`; invalid when none does.
    QModelIndex rowOf(int productIndex) const;

Q_SIGNALS:
    void productActivated(int productIndex);

protected:
    void applyTheme() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void activate(const QModelIndex &index);

    MobileProductListModel *m_model;
    MobileProductRowDelegate *m_delegate;
};

// The products pane of the sale screen's phone-wide form: the catalog as one list, narrowed to a
// favourite menu and to the search text the form gives it. A row opens the product configurator
// (a sheet on a phone-wide window), whose line goes to the order. While the order cannot take a
// line (tables are managed and none is chosen) a hint row asks for a table, and a row says so in
// orange and asks the form for the tables pane.
class MobileProductList : public Refreshable<QWidget> {
    Q_OBJECT
public:
    // The list opens the configurator itself; `actions` is taken for the frame's convenience.
    MobileProductList(ProviderContainer &container, QPointer<SaleOrderController> controller,
                      std::shared_ptr<TablePosActions> actions, QWidget *parent = nullptr);
    ~MobileProductList() override;

    // The search text as typed; trimmed and lower-cased here.
    void setQuery(const QString &query);
    // A favourite menu's id, or none for every product.
    void setCategoryFilter(std::optional<QString> favouriteId);
    // The query as used: trimmed and lower-cased.
    const QString &query() const { return m_query; }
    const std::optional<QString> &categoryFilter() const { return m_favouriteId; }

    bool canAddProducts() const;
    MobileProductListView *view() const { return m_view; }
    // What the pane shows now: "loading", "message: <text>" or "list".
    QString shownState() const;
    // The names of the products listed, in order.
    QStringList rowNames() const;

    // A row was chosen.
    QCoro::Task<void> openProduct(PosProduct product);

protected:
    void applyTheme() override;

private:
    void refresh();
    void refreshBody();
    void refreshHint();
    void requestTables();

    ProviderContainer &m_container;
    QPointer<SaleOrderController> m_controller;
    QString m_query; // trimmed, lower-cased
    std::optional<QString> m_favouriteId;
    std::optional<ProviderSubscription> m_itemsSubscription;
    std::shared_ptr<const posgrid::CatalogIndex> m_catalog;

    ProductImageStore *m_images;
    QWidget *m_content;
    LoadStateStack *m_states;
    QWidget *m_hintHolder;
    MobileProductListView *m_view;
    LoadStateStack *m_bodyStates;
};

} // namespace qev
