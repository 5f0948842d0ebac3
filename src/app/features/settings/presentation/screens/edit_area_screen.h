#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

namespace qev {

class ProviderContainer;
class SettingsRecordEditorPage;

// Renames or deletes one dining area. The name is copied in once per area id from the areas
// (posAreasProvider), so a reload keeps what was typed; a delete asks first. After a change the
// sale screen's area and table entries load again and the editor closes; a failure keeps it open
// with what was typed. While a request runs every control is inert.
class EditAreaScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    EditAreaScreen(ProviderContainer &container, QString areaId, QWidget *parent = nullptr);

    SettingsRecordEditorPage *page() const { return m_page; }
    const QString &areaId() const { return m_areaId; }
    // Shows another area (the route's id changed): the form starts over.
    void setAreaId(const QString &areaId);

private:
    void render();
    QCoro::Task<void> save();
    QCoro::Task<void> confirmDelete();

    ProviderContainer &m_container;
    QString m_areaId;
    std::optional<QString> m_hydratedAreaId;
    bool m_saving = false;
    bool m_deleting = false;
    SettingsRecordEditorPage *m_page;
};

} // namespace qev
