#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/floor_plan/domain/models/pos_area.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

namespace qev {

class ProviderContainer;
class SettingsSearchListPage;

// The store's dining areas (posAreasProvider), filtered by the search text on the area name; a
// row opens the area's editor, "+" adds an area. A failed load shows its failure and a retry,
// never the empty text.
class AreasListScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit AreasListScreen(ProviderContainer &container, QWidget *parent = nullptr);

    SettingsSearchListPage *page() const { return m_page; }
    bool isAdding() const { return m_adding; }
    // The areas whose name, lower-cased, holds `query` (already trimmed and lower-cased).
    static QList<PosArea> filter(const QList<PosArea> &areas, const QString &query);

private:
    void render();
    QCoro::Task<void> addArea();

    ProviderContainer &m_container;
    SettingsSearchListPage *m_page;
    bool m_adding = false;
};

} // namespace qev
