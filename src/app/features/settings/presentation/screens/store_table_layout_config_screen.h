#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/providers/provider_container.h"
#include "features/floor_plan/domain/models/pos_area.h"
#include "features/floor_plan/domain/models/pos_table.h"
#include "features/settings/data/store_setup_remote_data_source.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

namespace qev {

class StoreSetupEditorFrame;

// The table layout editor: the store's areas as tabs (a tap selects, a double tap renames or
// deletes, "+" adds one) over a grid of the selected area's tables with free cells for new ones
// (24 cells while the area has fewer than 24 tables, else one per table and four more). A tap on
// a table renames or deletes it; a tap on a free cell adds one to the area. It holds no copy of
// the data: it shows the sale screen's entries (posAreasProvider, posTablesProvider) and
// invalidates them, with posAllTablesFlatProvider, after each change. One change at a time.
class StoreTableLayoutConfigScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit StoreTableLayoutConfigScreen(ProviderContainer &container, QWidget *parent = nullptr);

    StoreSetupEditorFrame *frame() const { return m_frame; }
    std::optional<QString> selectedAreaId() const { return m_selectedAreaId; }
    bool isSaving() const { return m_saving; }
    // The number of grid cells for an area with `tables` tables.
    static int cellCount(int tables);

private:
    void render();
    void followTables();
    void setSaving(bool saving);
    QCoro::Task<void> createArea();
    QCoro::Task<void> editArea(QString areaId);
    QCoro::Task<void> createTable(QString areaId);
    QCoro::Task<void> editTable(QString areaId, PosTable table);
    void onCellTapped(int index);
    using Request = std::function<QCoro::Task<void>(StoreSetupRemoteDataSource)>;
    // Sends one change (saying so when there is no session payload) while the editor is saving,
    // then makes the sale screen's entries load again; true when it was done.
    QCoro::Task<bool> write(Request request, QStringList areaIds);

    ProviderContainer &m_container;
    StoreSetupEditorFrame *m_frame;
    std::optional<QString> m_selectedAreaId;
    std::optional<QString> m_followedAreaId;
    ProviderSubscription m_tables;
    QList<PosArea> m_areas;
    QSet<QString> m_removedAreaIds;
    QList<PosTable> m_shownTables;
    bool m_saving = false;
};

} // namespace qev
