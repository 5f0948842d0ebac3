#pragma once

#include "core/utils/money.h"
#include "features/pos/data/models/pending_orders_search_result.h"
#include "features/reports/domain/models/report_results.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qev {

// The store's pending (unpaid) orders grouped by area and table, for the unpaid-orders hub and
// report. Rows are the back office's pending-order rows as they come (snake_case keys, ids and
// amounts now numbers, now text); every amount is read leniently into whole dong.

// One order of the grouping.
struct UnpaidOrderRow {
    QString orderId;
    QString tableId;
    QString areaId;
    QString orderCode;
    QString orderName;
    QString customerName;
    Money amount;
    // Local time (see parseUnpaidOrderDate).
    std::optional<QDateTime> date;

    bool operator==(const UnpaidOrderRow &) const = default;
};

// One table of an area, its orders in arrival order.
struct UnpaidTableNode {
    QString tableId; // the grouping key: the table id, or "no-table-<order id>"
    QString name;
    qint64 count = 0;
    Money amount;
    QList<UnpaidOrderRow> orders;

    bool operator==(const UnpaidTableNode &) const = default;
};

// One area with its tables.
struct UnpaidAreaNode {
    QString areaId; // the grouping key: the area id, or "other"
    QString name;
    qint64 count = 0;
    Money amount;
    QList<UnpaidTableNode> tables;

    bool operator==(const UnpaidAreaNode &) const = default;
};

// The figures of a set of pending orders.
struct UnpaidReportTotals {
    Money subtotal;
    Money discount;
    Money tax;
    Money total;
    qint64 count = 0;
    Money average;

    bool operator==(const UnpaidReportTotals &) const = default;
};

inline const QString kUnpaidOtherLabel = QStringLiteral("Khác");

UnpaidOrderRow toUnpaidOrderRow(const QJsonObject &row);

// "order_date", else (only when that is missing or null) "delivery_date", as an ISO date-time
// ("T" or a blank between date and time). A time with "Z" or an offset is a moment and is given
// in local time; a time without a zone is the back office's local time as it stands. Text that
// does not read as a date-time, and any other value, give nothing.
std::optional<QDateTime> parseUnpaidOrderDate(const QJsonObject &row);

// A number, or text that spells one, in whole dong (half up); anything else 0.
Money parseUnpaidAmount(const QJsonValue &value);

// "table_name"; else "Không có bàn" without a table id; else the catalog's name of the table;
// else "Bàn <id>".
QString resolveUnpaidTableName(const QJsonObject &row, const UnpaidOrderCatalog &catalog);
// "area_name"; else the catalog's name of "area_id", or of the area the catalog gives the table;
// else "Khu vực <id>", or `otherLabel` without an area id.
QString resolveUnpaidAreaName(const QJsonObject &row, const UnpaidOrderCatalog &catalog,
                              const QString &otherLabel = kUnpaidOtherLabel);

// Groups `rows` by area and table (orders without a table get a table node each, orders without a
// known area fall under "other"), the areas and each area's tables sorted by name in plain
// code-unit order (Bàn 10 before Bàn 2). A later row's name replaces a node's name; orders keep
// their row order.
QList<UnpaidAreaNode> buildUnpaidOrderHierarchy(const QList<QJsonObject> &rows, const UnpaidOrderCatalog &catalog,
                                                const QString &otherLabel = kUnpaidOtherLabel);

// The figures from a summary map (product_amount, reduction_amount, tax_amount, final_amount or
// amount or total_amount, invoice_count or count), falling back on the rows' amounts and count
// when the summary carries no amount.
UnpaidReportTotals computeUnpaidReportTotals(const QList<QJsonObject> &rows, const QJsonObject &subTotals);

// A report result whose summary describes a pending-orders search (rows kept, no charts).
ReportApiResult buildUnpaidOrdersReportFromPending(const PendingOrdersSearchResult &result);

// The search lists of the hub and the report: with a non-blank `query` (trimmed, compared
// lower-cased as a plain substring, accents counting) only the rows whose order code, order name,
// customer name or table name holds it; dated rows first, newest first, then the undated ones in
// their order.
QList<QJsonObject> filterUnpaidLookupRows(const QList<QJsonObject> &rows, const QString &query);

} // namespace qev
