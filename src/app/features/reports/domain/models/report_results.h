#pragma once

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qev {

struct PosArea;
struct PosTableWithArea;

// The key of one report load: which report, for which account and store, over which whole local
// days (`to` included). Equal keys share one load.
struct ReportScreenParams {
    QString reportId;   // "products", "topping", "staff", "customers", "tax", "payment-methods"
    QString accountKey; // picks the account's client; sent as "accountId"
    qint64 locationId = 0;
    QDate from;
    QDate to;

    bool operator==(const ReportScreenParams &) const = default;
};
size_t qHash(const ReportScreenParams &params, size_t seed = 0);

// A report's reply: its rows, its totals (with "invoice_count" added from the reply's "count"
// when the totals have none) and its chart rows per day and per hour.
struct ReportApiResult {
    QList<QJsonObject> rows;
    QJsonObject subTotals;
    QList<QJsonObject> chartByDay;
    QList<QJsonObject> chartByHour;

    bool operator==(const ReportApiResult &) const = default;
};

// What a lookup lists; it decides the lookup tab's search keys, row layout and filter, never the
// endpoint (the report id does).
enum class ReportLookupKind { product, employee, customer, payment, tax };
// "ReportLookupKind." followed by the value's name.
QString reportLookupKindText(ReportLookupKind kind);

// The key of one lookup load: the report's key and the extra filter entries sent with it.
// Equality and hash are by content: the filter's entries compare by key and value whatever order
// they were put in, so two requests for the same filter always share one load.
struct ReportLookupRequest {
    ReportScreenParams params;
    QJsonObject extraFilter;

    bool operator==(const ReportLookupRequest &) const = default;
};
size_t qHash(const ReportLookupRequest &request, size_t seed = 0);

// A lookup's reply: rows, totals, and the count of customers or staff when the report has one.
struct ReportLookupResult {
    QList<QJsonObject> rows;
    QJsonObject subTotals;
    std::optional<double> count;

    bool operator==(const ReportLookupResult &) const = default;
};

// The store's area and table names by id, for naming the areas and tables of open orders.
struct UnpaidOrderCatalog {
    QHash<QString, QString> areaNames;    // area id -> area name
    QHash<QString, QString> tableNames;   // table id -> table name
    QHash<QString, QString> tableAreaIds; // table id -> its area's id

    // Areas with an id give their names (a later one with the same id wins); tables with an id
    // give theirs and their area's id, and name an area that the area list did not.
    static UnpaidOrderCatalog fromPosData(const QList<PosArea> &areas, const QList<PosTableWithArea> &tables);

    bool operator==(const UnpaidOrderCatalog &) const = default;
};

// The catalog of no area and no table, shown while the real one loads or when it failed.
inline const UnpaidOrderCatalog emptyUnpaidOrderCatalog{};

} // namespace qev
