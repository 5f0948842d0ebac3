#pragma once

#include "common_widgets/ui_refresh.h"
#include "common_widgets/width_class.h"
#include "core/theme/tokens/app_colors.h"
#include "features/floor_plan/domain/models/pos_table.h"

#include <QAbstractButton>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace qev {

class LoadStateStack;
class ProviderContainer;

// One table as a square tile: its name under a chair icon, on a card of the theme (its surface and
// border); a warm tint of the theme's warning colour and the badge "Đang dùng" when it is in use,
// a tint of its primary colour and a primary border when selected. A tap anywhere on it chooses
// it.
class TableTile : public Refreshable<QAbstractButton> {
    Q_OBJECT
public:
    TableTile(PosTable table, bool inUse, bool selected, bool compact = false, QWidget *parent = nullptr);

    const PosTable &table() const { return m_table; }
    bool inUse() const { return m_inUse; }
    bool isSelected() const { return m_selected; }
    void setInUse(bool inUse);

    QSize sizeHint() const override { return {160, 160}; }

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateAccessibleName();

    AppColors m_colors;
    PosTable m_table;
    bool m_inUse;
    bool m_selected;
    bool m_compact;
};

// One area's tables as a grid of square tiles, as many columns as the width allows (see
// tablepos::tableGridColumns), 20 px apart, scrolling when they do not fit. A table is in use when
// the back office has a pending order for it or the sale screen holds lines for it.
class AreaTablesView : public Refreshable<QWidget> {
    Q_OBJECT
public:
    using TileAction = std::function<void(const QString &areaId, const QString &areaName, const PosTable &table)>;

    AreaTablesView(ProviderContainer &container, QString areaId, QString areaName, QSet<QString> localPendingTableIds,
                   TileAction onTile, QWidget *parent = nullptr);

    const QString &areaId() const { return m_areaId; }
    void setLocalPendingTableIds(const QSet<QString> &ids);
    QList<TableTile *> tiles() const { return m_tiles; }
    int columnCount() const { return m_columns; }
    // What the view shows now: "loading", "message: <text>" or "grid".
    QString shownState() const;
    // The line over the grid when a list behind it failed to load again ("" otherwise).
    QString failureLine() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void placeTiles();
    QSet<QString> tablesInUse() const;

    ProviderContainer &m_container;
    QString m_areaId;
    QString m_areaName;
    QSet<QString> m_local;
    TileAction m_onTile;
    QList<PosTable> m_shownTables;
    bool m_hasShownTables = false;
    int m_columns = 4;

    LoadStateStack *m_states;
    QScrollArea *m_scroll;
    QWidget *m_host;
    QList<TableTile *> m_tiles;
};

} // namespace qev
