#pragma once

#include "core/utils/money.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace qev {

struct OverviewPaymentRow {
    qint64 count = 0;
    Money amount;

    bool operator==(const OverviewPaymentRow &) const = default;
};

struct OverviewHourlyRevenuePoint {
    int hour = 0; // 0..23, local time
    Money amount;

    bool operator==(const OverviewHourlyRevenuePoint &) const = default;
};

enum class OverviewInvoiceStatus { pending, paid, cancelled };

struct OverviewRecentInvoice {
    QString code;
    Money amount;
    OverviewInvoiceStatus status = OverviewInvoiceStatus::pending;
    std::optional<QDateTime> date; // local time

    bool operator==(const OverviewRecentInvoice &) const = default;
};

struct OverviewTopProduct {
    QString name;
    double quantity = 0;
    Money amount;

    bool operator==(const OverviewTopProduct &) const = default;
};

// One period's figures as the dashboard shows them. The default value is the zero snapshot: no
// invoices, no open orders, every amount 0 and every list empty.
struct OverviewSnapshot {
    qint64 invoiceCount = 0;
    Money revenue;
    qint64 openOrderCount = 0;
    Money openOrderAmount;
    // False when the open orders could not be asked for: their figures are then unknown, not 0.
    bool openOrdersAvailable = true;
    std::exception_ptr openOrdersFailure; // why, when they could not
    // Why the best sellers' report failed, when it did: the best sellers are then the last ones
    // the report gave for the period (none on a first load), never the invoices' lines in their
    // place, which would pass for the report's.
    std::exception_ptr topProductsFailure;
    Money cashAmount; // the cash row's amount
    qint64 cashCount = 0;
    OverviewPaymentRow cashPayments;
    OverviewPaymentRow cardTransferPayments; // bank and prepaid
    OverviewPaymentRow voucherPayments;
    OverviewPaymentRow pointPayments;
    QList<OverviewHourlyRevenuePoint> hourlyRevenue; // ascending by hour, hours with dated invoices
    QList<OverviewRecentInvoice> recentInvoices;     // at most 5, newest first, undated last
    QList<OverviewTopProduct> topProducts;           // at most 5

    bool operator==(const OverviewSnapshot &) const = default;
};

} // namespace qev
