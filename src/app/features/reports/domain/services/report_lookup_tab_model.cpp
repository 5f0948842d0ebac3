/*
 * Supplies the lookup tab with its logic: a config per kind, the request filter for a chosen
 * option, and the search, cells and summary cards for the loaded reply. A filter id travels from
 * the config's options through reportLookupExtraFilter into the request. The reply's rows then go
 * to ReportLookupRows for searching and to reportLookupRowCells for display, while its totals feed
 * the cards. The kind selects the branch at each step, so a new kind needs a case in each switch
 * here.
 */
#include "features/reports/domain/services/report_lookup_tab_model.h"

#include "features/reports/domain/services/report_lookup_helpers.h"

#include <initializer_list>

namespace qev {

namespace {

using reportfigures::Accent;

// Leaves the options and the parser empty, so the tab has no filter menu entries, and for the
// product, employee and customer kinds the extra filter stays empty.
ReportLookupTabConfig plainTab(ReportLookupKind kind, const ReportScreenParams &params) {
    ReportLookupTabConfig config;
    config.kind = kind;
    config.params = params;
    return config;
}

bool present(const QJsonValue &value) { return !value.isNull() && !value.isUndefined(); }

// The first of `keys` whose value is not null; null when none is.
QJsonValue firstNotNull(const QJsonObject &row, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue value = row.value(QLatin1String(key));
        if (present(value)) return value;
    }
    return QJsonValue();
}

// The key is chosen by presence, not by value: with "amount" 0 and "total_amount" 500 the result
// is 0, since a zero is a real figure and must not be replaced by the next field.
double firstNum(const QJsonObject &row, std::initializer_list<const char *> keys) {
    return reportLookupAsNum(firstNotNull(row, keys));
}

// The first of `keys` whose trimmed text is not empty; the empty text when none is.
QString nameOf(const QJsonObject &row, std::initializer_list<const char *> keys) {
    // Unlike firstNotNull, this passes over blank texts as well as nulls, so an empty
    // "customer_name" lets the next field supply the name.
    for (const char *key : keys) {
        const QString text = reportLookupAsString(row.value(QLatin1String(key)));
        if (!text.isEmpty()) return text;
    }
    return {};
}

QString invoiceCode(const QJsonObject &row) {
    const QString code = reportLookupAsString(firstNotNull(row, {"invoice_code", "invoice_number"}));
    return code.isEmpty() ? QStringLiteral("--") : code;
}

QString customerOfInvoice(const QJsonObject &row) {
    return nameOf(row, {"customer_name", "invoice_full_name", "invoice_user"});
}

// Reads the same name and code fields as reportLookupRowCells, so a search finds what a row shows;
// change the two together. The customer code is an extra key with no cell of its own. Substitute
// names such as "Khách lẻ" are set only in the cells and so cannot be searched for.
QStringList searchKeys(ReportLookupKind kind, const QJsonObject &row) {
    switch (kind) {
    case ReportLookupKind::product: return {nameOf(row, {"product_name", "invoice_product_name"})};
    case ReportLookupKind::employee: return {nameOf(row, {"user_full_name", "invoice_full_name"})};
    case ReportLookupKind::customer:
        return {nameOf(row, {"customer_name"}), reportLookupAsString(row.value(QLatin1String("customer_code")))};
    case ReportLookupKind::payment:
    case ReportLookupKind::tax: return {invoiceCode(row), customerOfInvoice(row)};
    }
    return {};
}

} // namespace

ReportLookupTabConfig customerLookupTab(const ReportScreenParams &params) {
    return plainTab(ReportLookupKind::customer, params);
}

ReportLookupTabConfig productLookupTab(const ReportScreenParams &params) {
    return plainTab(ReportLookupKind::product, params);
}

ReportLookupTabConfig employeeLookupTab(const ReportScreenParams &params) {
    return plainTab(ReportLookupKind::employee, params);
}

ReportLookupTabConfig paymentLookupTab(const ReportScreenParams &params) {
    ReportLookupTabConfig config = plainTab(ReportLookupKind::payment, params);
    // These ids are sent as they stand: with no parser set, reportLookupExtraFilter turns "2" into
    // {"payment_type": "2"}.
    config.filterOptions = {{QString(), QStringLiteral("Tất cả phương thức")},
                            {QStringLiteral("1"), QStringLiteral("Tiền mặt")},
                            {QStringLiteral("2"), QStringLiteral("Thanh toán thẻ")},
                            {QStringLiteral("3"), QStringLiteral("Thanh toán voucher")}};
    return config;
}

ReportLookupTabConfig taxLookupTab(const ReportScreenParams &params) {
    ReportLookupTabConfig config = plainTab(ReportLookupKind::tax, params);
    // This one menu filters on two different fields, so each id carries a prefix telling which:
    // "payment:1" becomes {"payment_type": "1"} and "tax:8" becomes {"tax_percent": "8"}. A new
    // prefix must also be added to parseTaxLookupFilter, which otherwise gives an empty filter for
    // it.
    config.filterOptions = {{QString(), QStringLiteral("Tất cả")},
                            {QStringLiteral("payment:1"), QStringLiteral("Tiền mặt")},
                            {QStringLiteral("payment:2"), QStringLiteral("Thanh toán thẻ")},
                            {QStringLiteral("payment:3"), QStringLiteral("Thanh toán voucher")},
                            {QStringLiteral("tax:10"), QStringLiteral("Thuế suất 10%")},
                            {QStringLiteral("tax:8"), QStringLiteral("Thuế suất 8%")},
                            {QStringLiteral("tax:0"), QStringLiteral("Thuế không tính")}};
    config.filterParser = &parseTaxLookupFilter;
    return config;
}

QJsonObject reportLookupExtraFilter(const ReportLookupTabConfig &config, const QString &filterId) {
    // A parser takes precedence over the kind and is also called for the empty id, so it has to
    // accept that one itself.
    if (config.filterParser) return config.filterParser(filterId);
    // Covers a tax config made without a parser; taxLookupTab sets this same function, so both
    // routes give the same filter.
    if (config.kind == ReportLookupKind::tax) return parseTaxLookupFilter(filterId);
    if (config.kind == ReportLookupKind::payment && !filterId.isEmpty())
        return QJsonObject{{QStringLiteral("payment_type"), filterId}};
    return {};
}

std::optional<QString> reportLookupActiveFilterLabel(const ReportLookupTabConfig &config, const QString &filterId) {
    // Must come before the search: the "all" options have the empty id too, and their label would
    // otherwise be reported as an active filter.
    if (filterId.isEmpty()) return std::nullopt;
    for (const ReportLookupFilterOption &option : config.filterOptions)
        if (option.id == filterId) return option.label;
    return std::nullopt;
}

QString reportLookupInvoiceId(const QJsonObject &row) {
    return reportLookupAsString(firstNotNull(row, {"invoice_id", "id"}));
}

bool reportLookupOpensInvoice(ReportLookupKind kind) {
    return kind == ReportLookupKind::payment || kind == ReportLookupKind::tax;
}

ReportLookupPaymentType reportLookupPaymentType(const QJsonObject &row) {
    // Compared as trimmed text, so " 2 " still counts as card. The second field is read only when
    // the first is null or absent.
    const QString type = reportLookupAsString(firstNotNull(row, {"payment_type", "payment_type_id"}));
    if (type == QLatin1String("1")) return ReportLookupPaymentType::cash;
    if (type == QLatin1String("2")) return ReportLookupPaymentType::card;
    if (type == QLatin1String("3")) return ReportLookupPaymentType::voucher;
    return ReportLookupPaymentType::other;
}

// Cells that a kind does not set keep their defaults, so a product row has an empty time and
// payment type other.
ReportLookupRowCells reportLookupRowCells(ReportLookupKind kind, const QJsonObject &row) {
    ReportLookupRowCells cells;
    switch (kind) {
    case ReportLookupKind::product:
        cells.name = nameOf(row, {"product_name", "invoice_product_name"});
        cells.count = reportLookupAsNum(row.value(QLatin1String("quantity")));
        // The figure including tax is preferred: a row with "include_tax_amount" 110 and "amount"
        // 100 shows 110. The revenue card uses the same order, which keeps rows and total
        // comparable.
        cells.amount = firstNum(row, {"include_tax_amount", "amount", "product_amount"});
        break;
    case ReportLookupKind::employee:
        cells.name = nameOf(row, {"user_full_name", "invoice_full_name"});
        cells.count = firstNum(row, {"count", "invoice_count"});
        cells.amount = firstNum(row, {"amount", "total_amount"});
        break;
    case ReportLookupKind::customer:
        cells.name = nameOf(row, {"customer_name"});
        if (cells.name.isEmpty()) cells.name = QStringLiteral("Khách lẻ");
        cells.count = firstNum(row, {"count", "invoice_count"});
        cells.amount = firstNum(row, {"amount", "total_amount"});
        break;
    case ReportLookupKind::payment:
        cells.invoiceCode = invoiceCode(row);
        cells.name = customerOfInvoice(row);
        if (cells.name.isEmpty()) cells.name = QStringLiteral("--");
        cells.time = reportLookupTimeLabel(row.value(QLatin1String("invoice_date")));
        // The paid amount comes first here but last for tax rows, so a row holding both
        // "pay_amount" and "amount" shows a different figure in each lookup.
        cells.amount = firstNum(row, {"pay_amount", "amount"});
        cells.paymentType = reportLookupPaymentType(row);
        break;
    case ReportLookupKind::tax:
        cells.invoiceCode = invoiceCode(row);
        cells.name = customerOfInvoice(row);
        if (cells.name.isEmpty()) cells.name = QStringLiteral("Khách lẻ");
        cells.time = reportLookupTimeLabel(row.value(QLatin1String("invoice_date")));
        cells.amount = firstNum(row, {"amount", "total_amount", "pay_amount"});
        cells.tax = reportLookupAsNum(row.value(QLatin1String("tax_amount")));
        cells.paymentType = reportLookupPaymentType(row);
        break;
    }
    return cells;
}

QList<ReportLookupSummaryCard> reportLookupSummaryCards(ReportLookupKind kind, const ReportLookupResult &result) {
    const QJsonObject &totals = result.subTotals;
    switch (kind) {
    case ReportLookupKind::product:
        // The trailing true on the second card marks a quantity, so 2.5 sold keeps its decimals
        // instead of being shown as a whole number.
        return {{QStringLiteral("Doanh số"), firstNum(totals, {"include_tax_amount", "amount", "product_amount"}),
                 Accent::green},
                {QStringLiteral("Số lượng bán"), reportLookupAsNum(totals.value(QLatin1String("quantity"))),
                 Accent::blue, true},
                {QStringLiteral("Giảm giá"), reportLookupAsNum(totals.value(QLatin1String("reduction_amount"))),
                 Accent::purple}};
    case ReportLookupKind::employee:
    case ReportLookupKind::customer: {
        const bool staff = kind == ReportLookupKind::employee;
        const double revenue = firstNum(totals, {"amount", "total_amount"});
        // The reply's own count wins whenever it is present, even when it is 0; the totals are
        // consulted only when there is none.
        const double people = result.count ? *result.count
                              : staff      ? firstNum(totals, {"count", "employee_count"})
                                           : firstNum(totals, {"count", "customer_count"});
        // The average is revenue per person, 1000000 over 4 people giving 250000. With no people
        // it is 0, which avoids dividing by zero.
        return {{QStringLiteral("Doanh số"), revenue, Accent::green},
                {staff ? QStringLiteral("Số nhân viên") : QStringLiteral("Số khách hàng"), people, Accent::blue},
                {QStringLiteral("Doanh số trung bình"), people > 0 ? revenue / people : 0, Accent::purple}};
    }
    case ReportLookupKind::payment:
    case ReportLookupKind::tax: return {};
    }
    return {};
}

// The parameter has been moved from once the initializer has run, so the body must read m_rows and
// not rows.
ReportLookupRows::ReportLookupRows(ReportLookupKind kind, QList<QJsonObject> rows) : m_rows(std::move(rows)) {
    m_keys.reserve(m_rows.size());
    for (const QJsonObject &row : m_rows) {
        QStringList keys = searchKeys(kind, row);
        for (QString &key : keys) key = key.toLower();
        // Appends the whole list as one element, even if its texts are empty, so m_keys stays
        // aligned with m_rows; matching relies on the shared index.
        m_keys << keys;
    }
}

QList<QJsonObject> ReportLookupRows::matching(const QString &searchText) const {
    // Must be lowered the same way as the stored keys: " AN " becomes "an" and finds "Lan", but
    // not "Hạnh", whose accented letter differs.
    const QString query = searchText.trimmed().toLower();
    if (query.isEmpty()) return m_rows;
    QList<QJsonObject> kept;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        for (const QString &key : m_keys.at(i)) {
            if (key.contains(query)) {
                kept << m_rows.at(i);
                // One hit is enough; going on would add a row twice when both its code and its
                // name contain the text.
                break;
            }
        }
    }
    return kept;
}

} // namespace qev
