/*
 * Turns raw pending-order rows into what the hub and the report show: a tree of areas, tables and
 * orders, a set of totals, and a searched and sorted list. The functions keep no state, and all
 * read their fields through the same lenient helpers, so a missing or odd value becomes empty
 * text, no date or zero instead of an error. Names and area ids that a row lacks are looked up in
 * the catalog the caller passes. A pending search reaches the totals in two steps:
 * buildUnpaidOrdersReportFromPending writes a summary map, and computeUnpaidReportTotals reads it
 * back under the same keys.
 */
#include "features/unpaid_orders/domain/models/unpaid_order_hierarchy.h"

#include "core/utils/iso_date_time.h"
#include "core/utils/json_readers.h"
#include "core/utils/lenient_json.h"

#include <algorithm>

namespace qev {

namespace {

// The value's text form, "" when missing or null.
QString plain(const QJsonObject &row, const QString &key) { return json::textForm(row.value(key)); }
// Used for ids and names that are tested for emptiness or serve as keys, so that a blank value
// counts as missing and stray spaces do not split a group.
QString trimmed(const QJsonObject &row, const QString &key) { return plain(row, key).trimmed(); }

bool isAbsent(const QJsonValue &value) { return value.isUndefined() || value.isNull(); }

// The first of `keys` whose value is present and not null; null when none is.
QJsonValue firstPresent(const QJsonObject &object, std::initializer_list<const char *> keys) {
    // Presence decides, not size: with final_amount 0 and amount 500 the result is 0, because a
    // zero is a value.
    for (const char *key : keys) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!isAbsent(value)) return value;
    }
    return QJsonValue();
}

Money atLeastZero(Money value) { return value < Money(0) ? Money(0) : value; }

} // namespace

std::optional<QDateTime> parseUnpaidOrderDate(const QJsonObject &row) {
    QJsonValue value = row.value(QLatin1String("order_date"));
    if (isAbsent(value)) value = row.value(QLatin1String("delivery_date"));
    if (!value.isString()) return std::nullopt;
    const std::optional<QDateTime> parsed = parseIsoDateTime(value.toString());
    if (!parsed) return std::nullopt;
    // A moment (a zone was given) is shown, grouped and sorted in the till's own time; a time
    // without a zone already is the store's local time.
    return parsed->timeSpec() == Qt::LocalTime ? *parsed : parsed->toLocalTime();
}

Money parseUnpaidAmount(const QJsonValue &value) { return json::lenientMoney(value); }

// Copies the row's own fields without trimming them or filling gaps from the catalog. An order
// whose row has no area_id therefore keeps an empty areaId, even inside an area node with a key,
// and the report screen relies on that to fall back on the node's key.
UnpaidOrderRow toUnpaidOrderRow(const QJsonObject &row) {
    UnpaidOrderRow order;
    order.orderId = plain(row, QStringLiteral("order_id"));
    order.tableId = plain(row, QStringLiteral("table_id"));
    order.areaId = plain(row, QStringLiteral("area_id"));
    order.orderCode = plain(row, QStringLiteral("order_code"));
    order.orderName = plain(row, QStringLiteral("order_name"));
    order.customerName = plain(row, QStringLiteral("customer_name"));
    order.amount = parseUnpaidAmount(row.value(QLatin1String("amount")));
    order.date = parseUnpaidOrderDate(row);
    return order;
}

QString resolveUnpaidTableName(const QJsonObject &row, const UnpaidOrderCatalog &catalog) {
    const QString name = trimmed(row, QStringLiteral("table_name"));
    if (!name.isEmpty()) return name;
    const QString tableId = trimmed(row, QStringLiteral("table_id"));
    if (tableId.isEmpty()) return QStringLiteral("Không có bàn");
    const QString known = catalog.tableNames.value(tableId);
    if (!known.isEmpty()) return known;
    return QStringLiteral("Bàn ") + tableId;
}

// The area named by the row itself is tried before the area of its table. Only the row's own id
// goes into the fallback text: area_id 7 with no name found anywhere gives "Khu vực 7", while a
// row without area_id gives otherLabel.
QString resolveUnpaidAreaName(const QJsonObject &row, const UnpaidOrderCatalog &catalog, const QString &otherLabel) {
    const QString name = trimmed(row, QStringLiteral("area_name"));
    if (!name.isEmpty()) return name;
    const QString areaId = trimmed(row, QStringLiteral("area_id"));
    if (!areaId.isEmpty()) {
        const QString known = catalog.areaNames.value(areaId);
        if (!known.isEmpty()) return known;
    }
    const QString tableId = trimmed(row, QStringLiteral("table_id"));
    if (!tableId.isEmpty()) {
        const QString tableArea = catalog.tableAreaIds.value(tableId);
        if (!tableArea.isEmpty()) {
            const QString known = catalog.areaNames.value(tableArea);
            if (!known.isEmpty()) return known;
        }
    }
    return areaId.isEmpty() ? otherLabel : QStringLiteral("Khu vực ") + areaId;
}

// Works in one pass over the rows: find or create the area node, then the table node inside it,
// then add the order and its amount to both. Nodes are matched by key and never by name, so two
// areas with the same name stay apart.
QList<UnpaidAreaNode> buildUnpaidOrderHierarchy(const QList<QJsonObject> &rows, const UnpaidOrderCatalog &catalog,
                                                const QString &otherLabel) {
    QList<UnpaidAreaNode> areas;
    for (const QJsonObject &row : rows) {
        const QString tableId = trimmed(row, QStringLiteral("table_id"));
        QString areaKey = trimmed(row, QStringLiteral("area_id"));
        // The catalog's area of the table stands in for a missing area_id, so such an order joins
        // the others of that area. For example, table 12 listed under area 3 gives the key "3".
        if (areaKey.isEmpty() && !tableId.isEmpty()) areaKey = catalog.tableAreaIds.value(tableId);
        if (areaKey.isEmpty()) areaKey = QStringLiteral("other");
        const QString areaName = resolveUnpaidAreaName(row, catalog, otherLabel);

        const QJsonValue orderId = row.value(QLatin1String("order_id"));
        // The order id keeps orders without a table in separate nodes: order 51 gets
        // "no-table-51". Rows that have neither id share "no-table-null".
        const QString tableKey = !tableId.isEmpty()
                                     ? tableId
                                     : QStringLiteral("no-table-") +
                                           (isAbsent(orderId) ? QStringLiteral("null") : json::textForm(orderId));
        const QString tableName = resolveUnpaidTableName(row, catalog);
        const Money amount = parseUnpaidAmount(row.value(QLatin1String("amount")));

        auto area = std::find_if(areas.begin(), areas.end(),
                                 [&](const UnpaidAreaNode &node) { return node.areaId == areaKey; });
        if (area == areas.end()) {
            UnpaidAreaNode node;
            node.areaId = areaKey;
            node.name = areaName;
            areas.append(node);
            // Appending may move the list's storage, so the iterator is taken again instead of
            // reusing the one from the search.
            area = areas.end() - 1;
        } else if (!areaName.isEmpty() && areaName != otherLabel) {
            // The catch-all label never replaces a name, so a row that resolves to nothing better
            // leaves the node's earlier name alone.
            area->name = areaName;
        }

        auto table = std::find_if(area->tables.begin(), area->tables.end(),
                                  [&](const UnpaidTableNode &node) { return node.tableId == tableKey; });
        if (table == area->tables.end()) {
            UnpaidTableNode node;
            node.tableId = tableKey;
            node.name = tableName;
            area->tables.append(node);
            table = area->tables.end() - 1;
        }
        if (!tableName.isEmpty()) table->name = tableName;

        table->orders.append(toUnpaidOrderRow(row));
        table->count += 1;
        table->amount += amount;
        area->count += 1;
        area->amount += amount;
    }

    // Plain code-unit order, as the names stand: case, accents and digits count as characters.
    const auto byName = [](const auto &a, const auto &b) { return a.name < b.name; };
    // Sorting waits until all rows are in, because a later row can still rename a node. The stable
    // sort keeps nodes with equal names in the order they first appeared.
    std::stable_sort(areas.begin(), areas.end(), byName);
    for (UnpaidAreaNode &area : areas) std::stable_sort(area.tables.begin(), area.tables.end(), byName);
    return areas;
}

// Fills gaps in the summary step by step, and the order of the steps matters, since each uses
// figures settled before it. A zero or negative figure counts as missing. With product 90,000,
// discount 5,000, tax 10,000 and no final amount, the total becomes 95,000. With final 110,000,
// tax 10,000 and no product amount, the subtotal becomes 100,000.
UnpaidReportTotals computeUnpaidReportTotals(const QList<QJsonObject> &rows, const QJsonObject &subTotals) {
    UnpaidReportTotals totals;
    totals.subtotal = parseUnpaidAmount(subTotals.value(QLatin1String("product_amount")));
    totals.discount = parseUnpaidAmount(subTotals.value(QLatin1String("reduction_amount")));
    totals.tax = parseUnpaidAmount(subTotals.value(QLatin1String("tax_amount")));
    totals.total = parseUnpaidAmount(firstPresent(subTotals, {"final_amount", "amount", "total_amount"}));
    totals.count = json::lenientInt(firstPresent(subTotals, {"invoice_count", "count"}));

    const qint64 rowCount = rows.size();
    // Without a usable total or subtotal the rows are summed. The count is then replaced by the
    // number of rows as well, so that the average divides the sum by the orders that made it.
    if (totals.total <= Money(0) && totals.subtotal <= Money(0) && rowCount > 0) {
        Money sum;
        for (const QJsonObject &row : rows) sum += parseUnpaidAmount(row.value(QLatin1String("amount")));
        totals.total = sum;
        totals.count = rowCount;
    }
    if (totals.count <= 0) totals.count = rowCount;
    if (totals.subtotal <= Money(0)) totals.subtotal = atLeastZero(totals.total - totals.tax);
    if (totals.total <= Money(0)) totals.total = totals.subtotal - totals.discount + totals.tax;
    totals.average = totals.count > 0 ? totals.total.dividedBy(double(totals.count)) : Money(0);
    return totals;
}

// The discount is summed from the rows, while amount and tax come from the search result. An
// amount of 110,000 with tax 10,000 gives a product amount of 100,000, and the floor of zero
// covers a tax larger than the amount. The final figure is written under all three names that
// computeUnpaidReportTotals accepts.
ReportApiResult buildUnpaidOrdersReportFromPending(const PendingOrdersSearchResult &result) {
    Money reduction;
    for (const QJsonObject &row : result.rows)
        reduction += parseUnpaidAmount(row.value(QLatin1String("reduction_amount")));
    // The search's own count wins when it is at least 1; otherwise the rows are counted.
    const qint64 count = result.count >= 1 ? result.count : qint64(result.rows.size());
    ReportApiResult report;
    report.rows = result.rows;
    report.subTotals = QJsonObject{
        {QStringLiteral("invoice_count"), count},
        {QStringLiteral("product_amount"), atLeastZero(result.amount - result.taxAmount).toJson()},
        {QStringLiteral("reduction_amount"), reduction.toJson()},
        {QStringLiteral("tax_amount"), result.taxAmount.toJson()},
        {QStringLiteral("final_amount"), result.amount.toJson()},
        {QStringLiteral("amount"), result.amount.toJson()},
        {QStringLiteral("total_amount"), result.amount.toJson()},
    };
    return report;
}

QList<QJsonObject> filterUnpaidLookupRows(const QList<QJsonObject> &rows, const QString &query) {
    const QString needle = query.trimmed().toLower();
    static const QStringList keys{QStringLiteral("order_code"), QStringLiteral("order_name"),
                                  QStringLiteral("customer_name"), QStringLiteral("table_name")};
    // Keeps the parsed date beside its row, so a date is read once per row and not in each
    // comparison of the sort.
    struct Entry {
        QJsonObject row;
        std::optional<QDateTime> date;
    };
    QList<Entry> kept;
    for (const QJsonObject &row : rows) {
        if (!needle.isEmpty()) {
            const bool hit = std::any_of(keys.begin(), keys.end(), [&](const QString &key) {
                return plain(row, key).toLower().contains(needle);
            });
            if (!hit) continue;
        }
        kept.append({row, parseUnpaidOrderDate(row)});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Entry &a, const Entry &b) {
        // Two undated rows compare as equal, and the stable sort then leaves them in their
        // incoming order.
        if (a.date && b.date) return *a.date > *b.date;
        return a.date.has_value() && !b.date.has_value();
    });
    QList<QJsonObject> result;
    result.reserve(kept.size());
    for (const Entry &entry : kept) result.append(entry.row);
    return result;
}

} // namespace qev
