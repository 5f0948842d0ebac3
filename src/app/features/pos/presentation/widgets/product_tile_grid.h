#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/pos/presentation/widgets/product_grid_layout.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>

#include <memory>

namespace qev {

class ProviderContainer;

// The product pictures of the sale screen's grid, loaded through the app's image cache when a tile
// needs one, scaled to the size the tiles paint them at. The pictures used last are kept, within a
// budget of memory (a chain's catalog scrolled through would otherwise keep every picture it
// showed); one let go is loaded again when a tile needs it. A picture that cannot be had is
// remembered as failed: its tile shows the initial instead.
class ProductImageStore : public QObject {
    Q_OBJECT
public:
    explicit ProductImageStore(ProviderContainer &container, QObject *parent = nullptr);

    // The picture at `url` covering `size`, starting its load when none was asked for; a null
    // pixmap while it loads or when it failed.
    QPixmap pixmap(const QString &url, QSize size);
    bool hasFailed(const QString &url) const { return m_failed.contains(url); }
    bool isLoaded(const QString &url) const { return m_images.contains(url); }
    // The memory kept for pictures as loaded and as scaled, in kilobytes (each far more than a
    // screen's tiles need by default).
    void setMemoryBudget(int picturesKb, int scaledKb) {
        m_images.setMaxCost(picturesKb);
        m_scaled.setMaxCost(scaledKb);
    }

    // What a product's picture field of `size` shows: its picture, else its initials once there
    // is no picture to wait for (none, no store, or its load failed); while it loads, neither.
    struct Picture {
        QPixmap pixmap;
        bool showInitials = false;
    };
    static Picture pictureOf(ProductImageStore *images, const PosProduct &product, QSize size);

Q_SIGNALS:
    // A load ended, with a picture or without.
    void imageSettled(const QString &url);

private:
    QCoro::Task<void> load(QString url);

    ProviderContainer *m_container;
    QCache<QString, QImage> m_images;   // cost: kilobytes
    QCache<QString, QPixmap> m_scaled; // by url, at the last size asked for; cost: kilobytes
    QSet<QString> m_loading;
    QSet<QString> m_failed;
};

// The cells of one catalog tab, five to a row: a product (an index into the catalog) or an empty
// slot. Only the figures of the cells a view paints are ever read.
class ProductGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The cell's catalog index, or posgrid::kEmptySlot; past the last entry, invalid.
    static constexpr int ProductIndexRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void setCells(std::shared_ptr<const posgrid::CatalogIndex> catalog, QList<int> entries);
    const posgrid::CatalogIndex *catalog() const { return m_catalog.get(); }
    const QList<int> &entries() const { return m_entries; }
    // The entry of a cell (posgrid::kEmptySlot for an empty slot or a cell past the end).
    int entryAt(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::shared_ptr<const posgrid::CatalogIndex> m_catalog;
    QList<int> m_entries;
};

// Paints one product tile (picture or initial over name and price) or an empty slot.
class ProductTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Colors {
        QColor surface{Qt::white};
        QColor border{0xE3, 0xE5, 0xE8};
        QColor pictureField{0xEE, 0xF0, 0xF2};
        QColor initial{0xC4, 0xC8, 0xCE};
        QColor text{0x1C, 0x1B, 0x1F};
        QColor price{0x00, 0x55, 0xFF};
        QColor focus{0x00, 0x55, 0xFF};
        QColor emptyFill{0xF4, 0xF5, 0xF6};
    };

    ProductTileDelegate(ProductImageStore *images, QObject *parent = nullptr);

    void setColors(const Colors &colors);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Forgets the tiles painted so far (a picture came, the theme changed).
    void clearPaintedTiles() { m_painted.clear(); }

    // The tile inside its cell: the cell less the 10 px half-gaps, at width : height = 0.86.
    static QRectF tileRect(const QRectF &cell);

private:
    void paintProduct(QPainter &p, const QRectF &tile, const PosProduct &product,
                      const QStyleOptionViewItem &option) const;
    // The tile as painted once, for painting again by copying: scrolling repaints tiles often.
    QPixmap paintedTile(const PosProduct &product, int productIndex, const void *catalog, QSizeF size, qreal ratio,
                        const QStyleOptionViewItem &option) const;

    ProductImageStore *m_images;
    Colors m_colors;
    mutable QCache<QString, QPixmap> m_painted;
};

// One tab's tiles: a table of five columns whose rows keep the tiles' proportions as the width
// changes; only the rows in view are painted, and no widget exists per tile. A click, or Enter or
// Space on the current cell, activates a product tile; empty slots do nothing.
class ProductTileGridView : public Refreshable<QTableView> {
    Q_OBJECT
public:
    static constexpr int kGap = 20;
    static constexpr double kTileAspect = 0.86;

    ProductTileGridView(ProductImageStore *images, QWidget *parent = nullptr);

    ProductGridModel *gridModel() const { return m_model; }
    // The cell that shows the catalog entry `productIndex`; invalid when none does.
    QModelIndex cellOf(int productIndex) const;
    // The focus came by the keyboard (Tab, arrows): the current tile is drawn marked.
    bool showsKeyboardFocus() const { return m_keyboardFocus; }

Q_SIGNALS:
    void productActivated(int productIndex);

protected:
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void fitRows();
    void activate(const QModelIndex &index);

    ProductGridModel *m_model;
    ProductTileDelegate *m_delegate;
    bool m_keyboardFocus = false;
};

} // namespace qev
