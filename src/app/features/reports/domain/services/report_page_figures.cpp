/*
 * Turns the JSON rows, sub-totals and chart lists of a loaded report into typed figures for the
 * report pages. Values pass through numberOf, then through asNum, numOf or moneyOf, so unreadable
 * input ends as a fallback rather than an error. A page function usually builds its row list
 * first, reads the headline totals from the sub-totals without checking them against the rows, and
 * sorts or ranks last. Payment methods differ: they have no sub-totals and are summed from the
 * rows. The functions keep no state between calls, so they can be called in any order.
 */
#include "features/reports/domain/services/report_page_figures.h"

#include "core/utils/json_readers.h"
#include "core/utils/lenient_json.h"
#include "features/reports/domain/services/report_chart_helpers.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace qev::reportfigures {

namespace {

// A value that is neither absent nor null.
bool present(const QJsonValue &value) { return !value.isNull() && !value.isUndefined(); }

// The first of `keys` that is present in `row` (null counts as absent); null when none is.
QJsonValue firstPresent(const QJsonObject &row, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue value = row.value(QLatin1String(key));
        // An empty string counts as present and ends the search, so a later key is tried only
        // after an absent or null one.
        if (present(value)) return value;
    }
    return QJsonValue();
}

// The empty optional keeps "no number" apart from a real 0. numOf and taxRateLabel depend on this
// to move on to the next key only when a value is unreadable.
std::optional<double> numberOf(const QJsonValue &value) {
    if (value.isDouble()) return value.toDouble();
    return json::readDecimal(json::textForm(value));
}

// Sorts by `key`, largest first; equal keys keep their report order.
template<typename T, typename Key>
void sortLargestFirst(QList<T> &list, Key key) {
    // Swapping the operands gives descending order while asking only for operator< of the key, so
    // the same helper serves Money and double. Equal keys compare false both ways, as a strict
    // ordering needs.
    std::stable_sort(list.begin(), list.end(), [&](const T &a, const T &b) { return key(b) < key(a); });
}

// Pads to two places, so 8 becomes "08". toppingHourLabel and toppingFigures both build their hour
// texts with it, which is what makes their hash lookups meet.
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

double asNum(const QJsonValue &value, double fallback) { return numberOf(value).value_or(fallback); }

// Unlike firstPresent, a key with unreadable text is passed over: with "count" as "abc" and
// "invoice_count" as 4, the result is 4. The order of the keys is their priority.
double numOf(const QJsonObject &row, std::initializer_list<const char *> keys) {
    for (const char *key : keys)
        if (const std::optional<double> n = numberOf(row.value(QLatin1String(key)))) return *n;
    return 0;
}

Money moneyOf(const QJsonObject &row, std::initializer_list<const char *> keys) {
    return Money::fromAmount(numOf(row, keys));
}

QString asString(const QJsonValue &value) { return json::textForm(value); }

QString rangeLabel(const QDate &from, const QDate &to) {
    const QString a = from.toString(QStringLiteral("dd/MM/yyyy"));
    const QString b = to.toString(QStringLiteral("dd/MM/yyyy"));
    // The texts are compared, not the dates. An invalid date formats as empty text, so two invalid
    // dates give an empty label.
    return a == b ? a : a + QStringLiteral(" - ") + b;
}

// ---- Customers -------------------------------------------------------------------------------

CustomersFigures customersFigures(const QList<QJsonObject> &rows, const QJsonObject &subTotals) {
    CustomersFigures f;
    for (const QJsonObject &row : rows) {
        QString name = asString(row.value(QLatin1String("customer_name")));
        // A row without a name is kept under this label, where staffFigures drops it. Several such
        // rows stay separate entries, as nothing here merges customers.
        if (name.isEmpty()) name = QStringLiteral("Khách lẻ");
        f.rows << CustomerRow{name, numOf(row, {"count", "invoice_count"}), moneyOf(row, {"amount", "total_amount"})};
    }
    sortLargestFirst(f.rows, [](const CustomerRow &r) { return r.amount; });
    f.revenue = moneyOf(subTotals, {"amount", "total_amount"});
    // The row count is used only when the sub-totals hold no readable count; a count of 0 stays 0.
    f.customerCount = asNum(subTotals.value(QLatin1String("count")), double(rows.size()));
    // The test keeps a zero or negative count out of the division. A revenue of 900000 over 4
    // customers gives 225000.
    f.averageRevenue = f.customerCount > 0 ? f.revenue.dividedBy(f.customerCount) : Money();
    return f;
}

// ---- Payment methods -------------------------------------------------------------------------

PaymentMethod paymentMethodOf(const QJsonObject &row) {
    QJsonValue id = row.value(QLatin1String("payment_type_id"));
    // Emptiness is tested before trimming, so an id text of blanks alone would still keep
    // "payment_method_id" from being read and leave the decision to the name.
    if (asString(id).isEmpty()) id = row.value(QLatin1String("payment_method_id"));
    const QString idText = asString(id).trimmed();
    // The whole text must match, so an id of "10" is not taken for cash and falls through to the
    // name.
    if (idText == QLatin1String("1")) return PaymentMethod::cash;
    if (idText == QLatin1String("2")) return PaymentMethod::card;
    if (idText == QLatin1String("3")) return PaymentMethod::voucher;

    QJsonValue name = row.value(QLatin1String("payment_method_name"));
    if (asString(name).isEmpty()) name = row.value(QLatin1String("payment_type_name"));
    // Combining marks (\p{M}) count as part of a word, so a letter written as a base plus separate
    // accents is not cut in two. Being static, the pattern is built once.
    static const QRegularExpression nonWord(QStringLiteral("[^\\p{L}\\p{M}\\p{N}]+"));
    const QStringList words = asString(name).toLower().split(nonWord, Qt::SkipEmptyParts);
    // The blanks at both ends let the first and last words be matched like those in the middle.
    // "Tiền-mặt" becomes " tiền mặt ".
    const QString joined = QLatin1Char(' ') + words.join(QLatin1Char(' ')) + QLatin1Char(' ');
    const auto has = [&](const QString &phrase) {
        // Searching with a blank on each side finds whole words only: "the" is found in " the visa
        // " but not in " other ".
        return joined.contains(QLatin1Char(' ') + phrase + QLatin1Char(' '));
    };

    // The first phrase found wins, so the order decides mixed names: one holding both "tiền mặt"
    // and "thẻ" is cash. The phrases hold accented letters and are therefore read as UTF-8 below.
    const struct {
        const char *phrase;
        PaymentMethod method;
    } tests[] = {
        {"tiền mặt", PaymentMethod::cash},   {"tien mat", PaymentMethod::cash}, {"cash", PaymentMethod::cash},
        {"thẻ", PaymentMethod::card},        {"the", PaymentMethod::card},      {"card", PaymentMethod::card},
        {"voucher", PaymentMethod::voucher}, {"phiếu", PaymentMethod::voucher}, {"phieu", PaymentMethod::voucher}};
    for (const auto &test : tests)
        if (has(QString::fromUtf8(test.phrase))) return test.method;
    return PaymentMethod::none;
}

QList<PaymentMethodRow> paymentMethodRows(const QList<QJsonObject> &rows) {
    // The positions are fixed: the index chosen in the loop below points into this list, so
    // reordering the entries means changing the switch too.
    QList<PaymentMethodRow> result{{QStringLiteral("cash"), QStringLiteral("Tiền mặt"), 0, {}},
                                   {QStringLiteral("card"), QStringLiteral("Thanh toán thẻ"), 0, {}},
                                   {QStringLiteral("voucher"), QStringLiteral("Thanh toán voucher"), 0, {}},
                                   {QStringLiteral("other"), QStringLiteral("Khác"), 0, {}}};
    for (const QJsonObject &row : rows) {
        // Starts at the "other" entry, where a row of no recognised method stays.
        qsizetype index = 3;
        switch (paymentMethodOf(row)) {
        case PaymentMethod::cash: index = 0; break;
        case PaymentMethod::card: index = 1; break;
        case PaymentMethod::voucher: index = 2; break;
        case PaymentMethod::none: break;
        }
        result[index].invoiceCount += numOf(row, {"invoice_count", "count"});
        result[index].amount += moneyOf(row, {"amount", "total_amount"});
    }
    // Both figures must be zero for the entry to go. With 0 invoices but an amount of 5000 it
    // stays, otherwise the listed amounts would fall short of the rows.
    if (result.last().invoiceCount == 0 && result.last().amount == Money()) result.removeLast();
    return result;
}

// ---- Products --------------------------------------------------------------------------------

ProductFigures productFigures(const QList<QJsonObject> &rows, const QJsonObject &subTotals,
                              const QList<QJsonObject> &chartByDay, const QList<QJsonObject> &chartByHour,
                              const QDate &from, const QDate &to) {
    ProductFigures f;
    for (const QJsonObject &row : rows) {
        const QString name = resolveProductDisplayName(row);
        // Such a row is also missing from the two counts and the best sellers below, though the
        // sub-totals may still include it.
        if (name.isEmpty()) continue;
        f.products << ProductRow{name, asNum(row.value(QLatin1String("quantity"))),
                                 moneyOf(row, {"include_tax_amount", "total_amount", "amount", "product_amount"})};
    }
    // The sub-totals are asked for "amount" first, while the rows above prefer
    // "include_tax_amount"; the two key orders are not interchangeable when an object carries
    // both.
    f.revenue = moneyOf(subTotals, {"amount", "include_tax_amount", "total_amount", "product_amount"});
    f.quantitySold = asNum(subTotals.value(QLatin1String("quantity")));
    for (const ProductRow &p : f.products) {
        // The two counts overlap: a quantity of 1 adds to both, 0 only to slowSellers, and 3 only
        // to productsWithInvoices.
        if (p.quantity > 0) ++f.productsWithInvoices;
        if (p.quantity <= 1) ++f.slowSellers;
    }
    f.rangeLabel = rangeLabel(from, to);

    // The same category list feeds the day labels and every day series, so a value and its label
    // share an index.
    const QList<ReportChartCategory> days = buildDateRangeCategories(from, to);
    QList<ReportChartCategory> hours;
    for (int h = 0; h < 24; ++h) {
        // There is no leading zero here ("8:00"), whereas toppingHourLabel writes "08:00". The two
        // forms must not be mixed when matching hours.
        const QString label = QString::number(h) + QStringLiteral(":00");
        hours << ReportChartCategory{label, label};
    }
    for (const ReportChartCategory &day : days) f.dayLabels << day.label;
    for (const ReportChartCategory &hour : hours) f.hourLabels << hour.label;

    // Chooses the date that places a chart row on a day. A null "invoice_date" gives way to
    // "sale_date", then to "created_at".
    const ReportCategoryKeyRule dayKey = [](const QJsonObject &row) {
        return reportDateKey(firstPresent(row, {"invoice_date", "sale_date", "created_at"}));
    };
    // The time stamp and the separate hour field are both handed over, each with its own fallback
    // key, and the helper derives one hour label from them.
    const ReportCategoryKeyRule hourKey = [](const QJsonObject &row) {
        return normalizeReportHourLabel(firstPresent(row, {"invoice_date", "created_at"}),
                                        firstPresent(row, {"invoice_hour", "hour"}));
    };
    // A copy is sorted, because f.products has to keep the report order.
    QList<ProductRow> best = f.products;
    sortLargestFirst(best, [](const ProductRow &p) { return p.amount; });
    // One accent per rank. The loop below stops at five, the length of this array; a higher limit
    // needs more accents or the index runs past the end.
    static constexpr Accent palette[] = {Accent::blue, Accent::yellow, Accent::green, Accent::red, Accent::purple};
    for (qsizetype i = 0; i < std::min<qsizetype>(5, best.size()); ++i) {
        const QString &name = best.at(i).name;
        // Chart rows are matched through the product name, not an id, so two product rows with the
        // same name ask for their series with the same arguments.
        f.daySeries << ChartSeries{name, palette[i], buildProductChartSeries(days, dayKey, name, chartByDay)};
        f.hourSeries << ChartSeries{name, palette[i], buildProductChartSeries(hours, hourKey, name, chartByHour)};
    }
    return f;
}

// ---- Staff -----------------------------------------------------------------------------------

StaffFigures staffFigures(const QList<QJsonObject> &rows, const QJsonObject &subTotals) {
    StaffFigures f;
    for (const QJsonObject &row : rows) {
        QString name = asString(row.value(QLatin1String("user_full_name")));
        if (name.isEmpty()) name = asString(row.value(QLatin1String("invoice_full_name")));
        // Rows with neither name are dropped before the fallback count is taken, so that count
        // covers named staff only.
        if (name.isEmpty()) continue;
        f.staff << StaffRow{name, numOf(row, {"count", "invoice_count"}), moneyOf(row, {"amount", "total_amount"})};
    }
    // This has to come before bestSeller and the chart lists are filled, as both take their order
    // from the sorted list.
    sortLargestFirst(f.staff, [](const StaffRow &r) { return r.amount; });
    f.revenue = moneyOf(subTotals, {"amount", "total_amount"});
    f.staffCount = asNum(subTotals.value(QLatin1String("count")), double(f.staff.size()));
    f.averageRevenue = f.staffCount > 0 ? f.revenue.dividedBy(f.staffCount) : Money();
    f.bestSeller = f.staff.isEmpty() ? QStringLiteral("--") : f.staff.first().name;
    // All three lists grow in the same pass, so one index means the same person in each.
    for (const StaffRow &r : f.staff) {
        f.labels << r.name;
        f.amountSeries << r.amount.toDouble();
        f.countSeries << r.invoiceCount;
    }
    return f;
}

// ---- Tax -------------------------------------------------------------------------------------

QString taxRateLabel(const QJsonObject &row) {
    std::optional<double> rate;
    // Stops at the first readable rate, even 0. When no key is readable, the optional is left
    // empty by the last attempt.
    for (const char *key : {"tax_percent", "tax_rate", "vat_rate"}) {
        rate = numberOf(row.value(QLatin1String(key)));
        if (rate) break;
    }
    // A missing or unreadable tax amount reads as 0 and counts as no tax.
    const bool carriesTax = asNum(row.value(QLatin1String("tax_amount"))) > 0;
    // A rate of 0 beside a tax amount of 8000 contradicts itself and is labelled as undetermined;
    // the same rate without tax falls to the next line.
    if (!rate || !std::isfinite(*rate) || (*rate <= 0 && carriesTax)) return QStringLiteral("Thuế suất không xác định");
    if (*rate <= 0) return QStringLiteral("Thuế không tính");
    // One decimal, halves away from zero; a rate that rounds to a whole number is written whole.
    const double tenths = std::round(*rate * 10);
    // A rate no 64-bit whole number can write (1e300) is no rate at all.
    const std::optional<qint64> whole = json::checkedInteger(std::trunc(tenths / 10));
    // This check has to precede the text below, which dereferences the whole part.
    if (!whole) return QStringLiteral("Thuế suất không xác định");
    // A rate of 8.25 gives 83 tenths, and the remainder 3 leads to "8,3". A rate of 7.96 gives 80
    // tenths, with no remainder, and is written "8". The decimal point becomes a comma.
    const QString written = std::fmod(tenths, 10) == 0
                                ? QString::number(*whole)
                                : QString::number(tenths / 10, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
    return QStringLiteral("Thuế suất ") + written + QLatin1Char('%');
}

TaxFigures taxFigures(const QList<QJsonObject> &rows, const QJsonObject &subTotals) {
    TaxFigures f;
    for (const QJsonObject &row : rows) {
        const QString label = taxRateLabel(row);
        const Money taxable = moneyOf(row, {"pre_tax_amount", "product_amount"});
        const Money tax = moneyOf(row, {"tax_amount"});
        // Rows are grouped by their written label, not the raw rate, so 8 and 8.04 fall into one
        // group because both are written "Thuế suất 8%".
        auto group = std::find_if(f.groups.begin(), f.groups.end(), [&](const TaxRow &g) { return g.label == label; });
        if (group == f.groups.end()) {
            // The first row of a label opens its group with its own amounts, which also fixes the
            // group's place in the list.
            f.groups << TaxRow{label, taxable, tax};
        } else {
            group->taxableAmount += taxable;
            group->taxAmount += tax;
        }
    }
    f.taxableIncome = moneyOf(subTotals, {"pre_tax_amount", "product_amount"});
    f.tax = moneyOf(subTotals, {"tax_amount"});
    // These are read as optionals because moneyOf would turn a missing total into 0, and a stated
    // total of 0 must still win over the other sources.
    const std::optional<double> total = numberOf(subTotals.value(QLatin1String("total_amount")));
    const std::optional<double> amount = numberOf(subTotals.value(QLatin1String("amount")));
    // With neither total present, 100000 taxable and 8000 tax give a revenue of 108000.
    f.revenue = total ? Money::fromAmount(*total) : amount ? Money::fromAmount(*amount) : f.taxableIncome + f.tax;
    return f;
}

// ---- Toppings --------------------------------------------------------------------------------

QString toppingKey(const QJsonObject &row) {
    // The dash keeps the pairs apart: "1" with "23" is "1-23" and "12" with "3" is "12-3". Rows
    // without either id share the key "-".
    return asString(row.value(QLatin1String("topping_id"))) + QLatin1Char('-') +
           asString(row.value(QLatin1String("topping_option_id")));
}

QString toppingHourLabel(const QJsonValue &value) {
    if (!present(value)) return {};
    const QString text = json::textForm(value);
    if (text.isEmpty()) return {};
    bool ok = false;
    const int hour = text.toInt(&ok);
    // Text such as "8.5" fails the integer conversion and 24 is out of range. Callers treat the
    // empty result as "no hour" and skip the row.
    if (!ok || hour < 0 || hour > 23) return {};
    return twoDigits(hour) + QStringLiteral(":00");
}

namespace {

QString toppingTableName(const QJsonObject &row) {
    QJsonValue name = row.value(QLatin1String("topping_name"));
    // Only an absent key falls back to "name". A null "topping_name" stays, reads as empty text
    // and ends as "Topping".
    if (name.isUndefined()) name = row.value(QLatin1String("name"));
    const QString text = asString(name).trimmed();
    return text.isEmpty() ? QStringLiteral("Topping") : text;
}

} // namespace

ToppingFigures toppingFigures(const QList<QJsonObject> &rows, const QJsonObject &subTotals,
                              const QList<QJsonObject> &chartByHour, const QDate &from, const QDate &to) {
    ToppingFigures f;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject &row = rows.at(i);
        const double place = double(i + 1);
        double stt = asNum(row.value(QLatin1String("stt")), place);
        // Casting an infinite or far too large double to qint64 is undefined, so such a value is
        // replaced by the row's place, counted from 1.
        if (!std::isfinite(stt) || std::abs(stt) > 9e15) stt = place;
        const QString tableName = toppingTableName(row);
        const QString label = asString(row.value(QLatin1String("topping_label"))).trimmed();
        f.toppings << ToppingRow{qint64(std::trunc(stt)),
                                 toppingKey(row),
                                 tableName,
                                 label.isEmpty() ? tableName : label,
                                 asNum(row.value(QLatin1String("quantity"))),
                                 moneyOf(row, {"amount"})};
    }
    f.value = moneyOf(subTotals, {"amount"});
    // The inner asNum is the fallback of the outer one: "topping_count", then "count", then the
    // number of rows.
    f.toppingCount = asNum(subTotals.value(QLatin1String("topping_count")),
                           asNum(subTotals.value(QLatin1String("count")), double(rows.size())));
    f.quantitySold = asNum(subTotals.value(QLatin1String("quantity")));
    f.rangeLabel = rangeLabel(from, to);

    QHash<QString, QHash<QString, double>> byHour; // key -> hour label -> quantity
    for (const QJsonObject &row : chartByHour) {
        QJsonValue hour = row.value(QLatin1String("invoice_hour"));
        // A null "invoice_hour" does not fall back to "hour"; it yields an empty label and the row
        // is skipped.
        if (hour.isUndefined()) hour = row.value(QLatin1String("hour"));
        const QString label = toppingHourLabel(hour);
        if (label.isEmpty()) continue;
        // A missing entry starts at 0, so rows of the same topping and hour add up: quantities 2
        // and 5 at hour 8 give 7 under "08:00".
        byHour[toppingKey(row)][label] += asNum(row.value(QLatin1String("quantity")));
    }

    QList<ToppingRow> best = f.toppings;
    // Toppings are ranked by quantity, whereas products are ranked by amount. The sorted copy
    // leaves f.toppings in report order.
    sortLargestFirst(best, [](const ToppingRow &t) { return t.quantity; });
    static constexpr Accent palette[] = {Accent::green, Accent::blue, Accent::purple, Accent::yellow, Accent::red};
    for (qsizetype i = 0; i < std::min<qsizetype>(5, best.size()); ++i) {
        ChartSeries series{best.at(i).legendName, palette[i], {}};
        // value() gives an empty hash for a topping with no chart rows, so its series becomes 24
        // zeros instead of being left out.
        const QHash<QString, double> perHour = byHour.value(best.at(i).key);
        for (int h = 0; h < 24; ++h) series.values << perHour.value(twoDigits(h) + QStringLiteral(":00"));
        f.hourSeries << series;
    }
    return f;
}

} // namespace qev::reportfigures
