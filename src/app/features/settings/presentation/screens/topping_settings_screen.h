#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;

namespace qev {

class ProgressSpinner;
class ProviderContainer;
class SetupHeaderBar;
class ToggleSwitch;

// The account's topping-management switch (ToppingSettingsStorage): turning it changes nothing
// until "Xác nhận thay đổi", which stores it, says so and closes the page.
class ToppingSettingsScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ToppingSettingsScreen(ProviderContainer &container, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    ToggleSwitch *managementSwitch() const { return m_switch; }
    QPushButton *confirmButton() const { return m_confirm; }

protected:
    void retranslate() override;
    void applyTheme() override;
    bool event(QEvent *event) override;

private:
    void load();
    QCoro::Task<void> confirm();

    ProviderContainer &m_container;
    bool m_loading = true;
    bool m_started = false;
    bool m_saving = false;
    SetupHeaderBar *m_header;
    ProgressSpinner *m_spinner;
    QWidget *m_body;
    QWidget *m_block;
    QLabel *m_title;
    ToggleSwitch *m_switch;
    QLabel *m_explanation;
    QPushButton *m_confirm;
};

} // namespace qev
