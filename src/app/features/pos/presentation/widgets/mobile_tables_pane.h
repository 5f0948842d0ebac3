#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/providers/provider_container.h"
#include "features/floor_plan/domain/models/pos_area.h"
#include "features/pos/presentation/widgets/mobile_sale_rules.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <map>

class QLabel;
class QScrollArea;

namespace qev {

class LoadStateStack;
class SaleOrderController;
class TableTile;

// The tables pane of the sale screen's phone-width form: the store's tables grouped by area (in
// the order given), narrowed by the controller's area filter and search text, two square tiles a
// row, the tables in use marked and the current table drawn selected. A tap makes the table
// current. Only the areas the filter lets through have their tables asked for; an area whose
// tables cannot be had is left out like an empty one.
class MobileTablesPane : public Refreshable<QWidget> {
    Q_OBJECT
public:
    MobileTablesPane(ProviderContainer &container, QPointer<SaleOrderController> controller, QWidget *parent = nullptr);

    void setAreas(const QList<PosArea> &areas);
    // What the pane shows now: "loading", "message: <text>" or "tables".
    QString shownState() const;
    QList<TableTile *> tiles() const { return m_tiles; }
    // The area headers now shown, in order.
    QStringList areaHeaders() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void applyTheme() override;

private:
    void refresh();
    void follow(const QList<PosArea> &areas);
    void placeTiles();
    void clearTiles();
    QSet<QString> tablesInUse() const;

    ProviderContainer &m_container;
    QPointer<SaleOrderController> m_controller;
    QList<PosArea> m_areas;
    std::map<QString, ProviderSubscription> m_tableSubscriptions; // area id -> its tables, while shown
    QString m_shownKey;                                           // what the tiles were built from

    LoadStateStack *m_states;
    QScrollArea *m_scroll;
    QWidget *m_host;
    QList<QLabel *> m_headers;
    QList<QList<TableTile *>> m_groupTiles;
    QList<TableTile *> m_tiles;
};

} // namespace qev
