#pragma once

#include "common_widgets/adaptive_screen.h"
#include "common_widgets/ui_refresh.h"
#include "core/navigation/route.h"
#include "features/reports/domain/models/report_date_filter.h"

#include <QDate>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLabel;

namespace qev {

class AccountSession;
class BackKeys;
class ProviderContainer;

// What a report route shows.
enum class ReportEntryPage {
    salesHistory,   // "invoices": the sales history, which reads the route itself
    sessionMissing, // no session, account key or store: "Không thể tải thông tin phiên làm việc"
    unpaidOrders,
    products,
    topping,
    staff,
    customers,
    tax,
    paymentMethods,
    categoryPlaceholder, // any id outside the menu
};

// The page of a report route and what it is given. The account and store are set for every page
// but the sales history and the session page; the days and device scope for the six report pages.
struct ReportEntryTarget {
    ReportEntryPage page = ReportEntryPage::categoryPlaceholder;
    QString reportId;
    QString accountKey;
    qint64 locationId = 0;
    QDate from;
    QDate to;
    ReportDeviceFilterScope deviceScope = ReportDeviceFilterScope::allSalesDevices;

    bool operator==(const ReportEntryTarget &) const = default;
};

// The route query's "from", "to" and "device" (none when absent).
struct ReportEntryQuery {
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<QString> device;
};

// A route date "yyyy-MM-dd": three parts split at "-", each an integer (leading zeros optional);
// a month or day out of range carries over as the calendar does (month 13 is January of the next
// year, 31 April is 1 May, day 0 the last day of the month before). None for anything else.
std::optional<QDate> parseReportRouteDate(const QString &text);

// Picks the page of "/reports/<reportId>" (ids compared exactly, case included). "invoices" is
// the sales history whatever the session. Every other id needs a session with an account key and
// a store, else the session page. The days: "from" read as a route date (yyyy-MM-dd, leading
// zeros optional, out-of-range months and days carried over), else `today`; "to" likewise, else
// the start; a start after the end is kept as given. The device scope: "this" in any letter case
// is this sales device, anything else (or none) all sales devices.
ReportEntryTarget reportEntryTarget(const QString &reportId, const std::optional<AccountSession> &session,
                                    const ReportEntryQuery &query, const QDate &today);

// The placeholder of a report id outside the menu, in the reports' page frame: a header with the
// back arrow (when `showsBack`; it and Escape / Alt+Left leave the report as a report page's
// arrow does) and the heading "Báo cáo", then a card saying the report is being finished.
class ReportCategoryPlaceholderScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    ReportCategoryPlaceholderScreen(QString reportId, bool showsBack, QWidget *parent = nullptr);

    QString reportId() const { return m_reportId; }
    bool showsBack() const { return m_showsBack; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QString m_reportId;
    bool m_showsBack;
    QWidget *m_back = nullptr;
    QLabel *m_heading;
    QLabel *m_icon;
    QLabel *m_cardTitle;
    QLabel *m_cardText;
    QLabel *m_cardNote;
    QWidget *m_card;
};

// The pages of other features that a report route shows, given by the route table (those features
// build on the reports, so the reports do not reach for them).
struct ReportEntryPages {
    // "invoices": the sales history, which reads the route's days and device itself.
    std::function<QWidget *(const RouteState &)> salesHistory;
    // "unpaid-orders": the unpaid-orders report of the account key and store (a marked placeholder
    // stands in when it is not given, as in tests of the entry alone).
    std::function<QWidget *(const QString &accountKey, qint64 locationId)> unpaidOrders;
    // The invoice detail that the payment and tax lookups open.
    std::function<void(QWidget *context, const QString &invoiceId)> openInvoice;
};

// "/reports/:reportId": reads the route's range and device scope and shows the report's page
// (see reportEntryTarget). On desktop the sales history, and the placeholder of an unknown id,
// stand in the reports' split layout (the report pages put themselves there); the sales history
// is built once and moves between forms, so a resize keeps its state. The session is read once,
// when the screen is built: a sign-in builds the pages anew.
class ReportDetailEntryScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    ReportDetailEntryScreen(ProviderContainer &container, QString reportId, const RouteState &state,
                            const ReportEntryPages &pages = {}, QWidget *parent = nullptr);

    const ReportEntryTarget &target() const { return m_target; }
    // The page built for the route (the sales history, the session page or the report's page);
    // null for an unknown id, whose placeholder each form builds itself.
    QWidget *page() const { return m_page; }

protected:
    QWidget *buildForm(WidthClass widthClass) override;

private:
    ReportEntryTarget m_target;
    QPointer<QWidget> m_page;
};

} // namespace qev
