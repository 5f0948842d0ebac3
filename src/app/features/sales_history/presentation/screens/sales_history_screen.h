#pragma once

#include "common_widgets/adaptive_screen.h"
#include "common_widgets/ui_refresh.h"

#include <QPointer>
#include <QString>

#include <optional>

class QLabel;

namespace qev {
class ProviderContainer;
class RouteState;
} // namespace qev

namespace qev::saleshistory {

class InvoiceHubScreen;

// What the sales history takes from its location: the path ("/sales-history" or
// "/reports/invoices") and the query's "from", "to" and "device" (none when absent).
struct SalesHistoryRouteArgs {
    QString path = QStringLiteral("/sales-history");
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<QString> device;
};

// The arguments of a location's state.
SalesHistoryRouteArgs salesHistoryRouteArgs(const RouteState &state);

// Shown in place of the hub when there is no signed-in session, or it has no account key or no
// chosen store: a red error mark, "Không thể tải thông tin phiên làm việc" and "Vui lòng đăng
// nhập lại" (Vietnamese in both languages). Nothing is asked of the back office.
class SalesHistorySessionPage : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit SalesHistorySessionPage(QWidget *parent = nullptr);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_hint;
};

// The session's store and the route's days, made into the hub: the start is "from" (today when
// it does not read as a date), the end "to" (the start when it does not). Each range is a page
// of its own (the router builds a new page for a new location), so a new range gets a fresh hub
// that searches it. Without a usable session it shows SalesHistorySessionPage.
class SalesHistoryScreen : public QWidget {
    Q_OBJECT
public:
    SalesHistoryScreen(ProviderContainer &container, const SalesHistoryRouteArgs &args, QWidget *parent = nullptr);

    // The hub, or null on the session page.
    InvoiceHubScreen *hub() const { return m_hub; }

private:
    InvoiceHubScreen *m_hub = nullptr;
};

// The forms of the sales history by width class; each shows the one SalesHistoryScreen of its
// wrapper (moved into it when the class changes, so the hub keeps its state).
class DesktopSalesHistoryScreen : public QWidget {
    Q_OBJECT
public:
    explicit DesktopSalesHistoryScreen(SalesHistoryScreen *screen, QWidget *parent = nullptr);
};
class TabletSalesHistoryScreen : public QWidget {
    Q_OBJECT
public:
    explicit TabletSalesHistoryScreen(SalesHistoryScreen *screen, QWidget *parent = nullptr);
};
class MobileSalesHistoryScreen : public QWidget {
    Q_OBJECT
public:
    explicit MobileSalesHistoryScreen(SalesHistoryScreen *screen, QWidget *parent = nullptr);
};

// "/sales-history" (and the invoices report): the form for the window's width class.
class AdaptiveSalesHistoryScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    AdaptiveSalesHistoryScreen(ProviderContainer &container, const SalesHistoryRouteArgs &args,
                               QWidget *parent = nullptr);

    SalesHistoryScreen *salesHistoryScreen() const { return m_screen; }

protected:
    QWidget *buildForm(WidthClass widthClass) override;

private:
    QPointer<SalesHistoryScreen> m_screen;
};

} // namespace qev::saleshistory
