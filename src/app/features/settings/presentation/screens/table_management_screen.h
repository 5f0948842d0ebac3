#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;

namespace qev {

class ProgressSpinner;
class ProviderContainer;
class SettingsCatalogPageScaffold;
class SettingsListRow;
class ToggleSwitch;

// The table management page: the account's switch (the store's parameter
// SP_POS_TABLE_MANAGEMENT_OPTION decides what it shows when set, else the account's choice),
// written at once on every change, and the ways to every table and to the areas.
class TableManagementScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit TableManagementScreen(ProviderContainer &container, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    ToggleSwitch *managementSwitch() const { return m_switch; }

protected:
    void retranslate() override;
    void applyTheme() override;
    bool event(QEvent *event) override;

private:
    void load();
    QCoro::Task<void> setEnabled(bool enabled);

    ProviderContainer &m_container;
    bool m_loading = true;
    bool m_started = false;
    ProgressSpinner *m_spinner;
    SettingsCatalogPageScaffold *m_page;
    QWidget *m_switchBlock;
    QLabel *m_title;
    QLabel *m_subtitle;
    ToggleSwitch *m_switch;
    SettingsListRow *m_allTables;
    SettingsListRow *m_areas;
};

} // namespace qev
