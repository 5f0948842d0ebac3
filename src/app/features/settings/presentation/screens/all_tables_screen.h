#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/floor_plan/domain/models/pos_table_with_area.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

namespace qev {

class ProviderContainer;
class SettingsSearchListPage;

// Every table of the store with its area (posAllTablesFlatProvider), filtered by the search text
// on the table or the area name; a row opens the table's editor, "+" adds a table to a chosen
// area. A failed load shows its failure and a retry, never the empty text.
class AllTablesScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit AllTablesScreen(ProviderContainer &container, QWidget *parent = nullptr);

    SettingsSearchListPage *page() const { return m_page; }
    bool isAdding() const { return m_adding; }
    // The rows whose table or area name, lower-cased, holds `query` (trimmed and lower-cased).
    static QList<PosTableWithArea> filter(const QList<PosTableWithArea> &rows, const QString &query);

private:
    void render();
    QCoro::Task<void> addTable();

    ProviderContainer &m_container;
    SettingsSearchListPage *m_page;
    bool m_adding = false;
};

} // namespace qev
