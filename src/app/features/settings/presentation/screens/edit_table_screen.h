#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/floor_plan/domain/models/pos_area.h"
#include "features/floor_plan/domain/models/pos_table_with_area.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class QComboBox;

namespace qev {

class ProviderContainer;
class SettingsRecordEditorPage;

// Renames a table, moves it to another area or deletes it (after asking). The name and the area
// are copied in once per table id from the flat table list and the areas, so a reload keeps the
// user's changes. The area is preselected by the table's area id (by its name only when the id is
// missing); an area that is gone preselects nothing and saving waits for a choice. After a change
// the tables of the table's old and new area, the flat list and the areas load again.
class EditTableScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    EditTableScreen(ProviderContainer &container, QString tableId, QWidget *parent = nullptr);

    SettingsRecordEditorPage *page() const { return m_page; }
    QComboBox *areaChoice() const { return m_areas; }
    std::optional<QString> selectedAreaId() const { return m_selectedAreaId; }
    void setTableId(const QString &tableId);

    // The area to preselect for `row` among `areas`.
    static std::optional<QString> preselectedArea(const PosTableWithArea &row, const QList<PosArea> &areas);

protected:
    void retranslate() override;

private:
    void render();
    void fillAreas(const QList<PosArea> &areas);
    QCoro::Task<void> save();
    QCoro::Task<void> remove();

    ProviderContainer &m_container;
    QString m_tableId;
    std::optional<QString> m_hydratedTableId;
    std::optional<QString> m_selectedAreaId;
    // The area the table was in when the form was filled.
    QString m_originalAreaId;
    bool m_saving = false;
    bool m_deleting = false;
    SettingsRecordEditorPage *m_page;
    QComboBox *m_areas;
};

} // namespace qev
