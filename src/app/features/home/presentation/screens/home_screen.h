#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/home/presentation/controllers/home_offline_hook.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QToolButton;

namespace qev {

class OverviewDesktopDashboard;
class ProgressSpinner;
class ProviderContainer;
class PullToRefresh;

// The page of "/home": the dashboard of the current period, or its loading or failed state (what
// failed and "Thử lại"; a reload that fails keeps the dashboard shown, under its failure line), with
// pull-to-refresh and, unless the window's shorter side is under 600 px, a floating refresh
// button (spinning and disabled while a load runs). Opening it also makes sure the account's
// offline store is open and its sync started (HomeOfflineHook). The dashboard's state lives in
// overviewControllerProvider, so leaving and coming back shows it at once. Owned by the router.
class HomeScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kCompactBelow = 600;

    explicit HomeScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~HomeScreen() override;

    OverviewDesktopDashboard *dashboard() const { return m_dashboard; }
    bool isOpeningOffline() const { return m_offline.isOpening(); }

protected:
    void retranslate() override;
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showState();
    void placeRefreshButton();
    void scheduleOfflineHook();
    QCoro::Task<void> onRefresh();
    QScrollArea *listPage(const QString &objectName);
    void addPullToRefresh(QScrollArea *area);
    OverviewDesktopDashboard *ensureDashboard();
    void push(const QString &location);

    QPointer<ProviderContainer> m_container;
    HomeOfflineHook m_offline;
    QStackedLayout *m_stack;
    QScrollArea *m_loadingPage;
    QScrollArea *m_errorPage;
    QLabel *m_errorText;
    QPushButton *m_retry;
    QLabel *m_errorIcon;
    OverviewDesktopDashboard *m_dashboard = nullptr;
    QToolButton *m_refreshButton;
    ProgressSpinner *m_refreshSpinner;
    bool m_busy = false;
};

} // namespace qev
