#pragma once

#include "common_widgets/chart_slot.h"
#include "common_widgets/ui_refresh.h"
#include "features/home/domain/models/overview_snapshot.h"
#include "features/home/presentation/providers/overview_date_range_provider.h"

#include <QPointer>

#include <exception>
#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace qev {

class FailureLine;
class ProviderContainer;
class OverviewDateQuickFilter;

// The dashboard of one snapshot: the sales, open-orders and cash cards, revenue by hour, the
// activity timeline, payments and best sellers, and, when wide, the period tabs. Wide means its
// own width is at least 980 px; narrow it stacks the panels and leaves the period to the app bar
// (it says which through overviewPeriodTabsShownProvider). It draws the snapshot it is given and
// the instance's period, and changes nothing but the period. A failed part (open orders, best
// sellers) says so in its place, and a line over the page says why, with the reload that failed
// behind the snapshot shown, and offers "Thử lại". A child of the home screen.
//
// Its widgets are built once per width class, theme and language; a new snapshot or period only
// changes their values in place (the activity and best-seller lists reuse their rows), so a
// reload never throws the page away.
class OverviewDesktopDashboard : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 980;
    static constexpr int kMaxContentWidth = 1420;

    struct Handlers {
        std::function<void()> onSales;
        std::function<void()> onOpenOrders;
        // "Thử lại" of the failure line: loads the period again.
        std::function<void()> onRetry;
    };

    OverviewDesktopDashboard(ProviderContainer &container, ChartModuleHandle charts, Handlers handlers,
                             QWidget *parent = nullptr);
    ~OverviewDesktopDashboard() override;

    void setSnapshot(const OverviewSnapshot &snapshot);
    // The failure of a reload while the snapshot shown stays (none once a load went through).
    void setLoadFailure(std::exception_ptr error);
    const OverviewSnapshot &snapshot() const { return m_snapshot; }
    bool isWide() const { return m_wide; }
    // The list that scrolls the whole page (pull-to-refresh attaches to it).
    QScrollArea *scrollArea() const { return m_scroll; }
    // How far from the page's right edge a button floating over its bottom corner reaches: the
    // panels keep clear of that band, so at no scroll position does the button cover them.
    void setButtonRoom(int pixels);

protected:
    void retranslate() override { rebuild(); }
    void applyTheme() override { rebuild(); }
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Parts;

    void rebuild();
    // Shows the snapshot and the period in the widgets already built.
    void refill();
    // The failure line: a sentence for each failure, or hidden.
    void showFailures();
    int rightMargin() const;
    void tellTabsShown();
    void onSelectPreset(OverviewDatePreset preset);

    QPointer<ProviderContainer> m_container;
    ChartModuleHandle m_charts;
    Handlers m_handlers;
    OverviewSnapshot m_snapshot;
    bool m_wide = false;
    // A rebuild was put off while the page was hidden in a shown window.
    bool m_stale = false;
    int m_buttonRoom = 0;
    std::exception_ptr m_loadFailure;
    QWidget *m_failureBand;
    FailureLine *m_failureLine;
    QScrollArea *m_scroll;
    QWidget *m_page = nullptr;
    OverviewDateQuickFilter *m_tabs = nullptr;
    std::unique_ptr<Parts> m_parts;
};

} // namespace qev
