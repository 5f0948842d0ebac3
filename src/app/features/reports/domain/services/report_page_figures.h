#pragma once

#include "core/utils/money.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace qev {

// The figures of the six report pages, computed once from a loaded report (rows, sub-totals and
// chart lists) and kept with the page's view; painting only reads them. Amounts are read from a
// row once, rounded to whole dong, and summed exactly; counts and quantities stay real numbers.
// Every function takes plain back-office rows and never fails: a missing or unreadable value reads
// as its fallback (0, or the empty text).
namespace reportfigures {

// The number of a row value: a JSON number as it is; anything else by its text form (the empty
// text for null or absent) read as a decimal number ("12.5" is 12.5; "1.234" is 1.234; "abc" is
// no number); `fallback` when that fails. A present 0 is a number and never falls through.
double asNum(const QJsonValue &value, double fallback = 0);
// The first of `keys` whose value is numeric in the sense of asNum; 0 when none is. This is what
// "key a, else key b" means in every report.
double numOf(const QJsonObject &row, std::initializer_list<const char *> keys);
// numOf as money, rounded half up to whole dong.
Money moneyOf(const QJsonObject &row, std::initializer_list<const char *> keys);
// The text form of a row value (numbers without a trailing ".0"); the empty text for none.
QString asString(const QJsonValue &value);

// "dd/MM/yyyy" of `from`, or "dd/MM/yyyy - dd/MM/yyyy" when the two days differ.
QString rangeLabel(const QDate &from, const QDate &to);

// Accent of a figure or a chart series; the views map it onto the theme's colours.
enum class Accent { green, blue, purple, yellow, red };

// ---- Customers -------------------------------------------------------------------------------

struct CustomerRow {
    QString name; // "Khách lẻ" when the row has none
    double invoiceCount = 0;
    Money amount;
    bool operator==(const CustomerRow &) const = default;
};

struct CustomersFigures {
    QList<CustomerRow> rows; // largest amount first
    Money revenue;
    double customerCount = 0;
    Money averageRevenue;
};

CustomersFigures customersFigures(const QList<QJsonObject> &rows, const QJsonObject &subTotals);

// ---- Payment methods -------------------------------------------------------------------------

enum class PaymentMethod { none, cash, card, voucher };

// The method of a report row. The id ("payment_type_id" when its text is not empty, else
// "payment_method_id") is compared whole, blanks trimmed: "1" cash, "2" card, "3" voucher. Any
// other id, or none, leaves the name ("payment_method_name" when not empty, else
// "payment_type_name"), lower-cased and cut into words at every character that is neither a
// letter nor a digit: the words "tiền mặt", "tien mat" or "cash" are cash; "thẻ", "the" or "card"
// card; "voucher", "phiếu" or "phieu" voucher, tested in that order. Else none.
PaymentMethod paymentMethodOf(const QJsonObject &row);

struct PaymentMethodRow {
    QString methodId; // "cash", "card", "voucher" or "other"
    QString label;
    double invoiceCount = 0;
    Money amount;
    bool operator==(const PaymentMethodRow &) const = default;
};

// Always cash, card and voucher in that order, then "Khác" with the rows of no method when its
// count or amount is not 0, so that the rows add up to the report.
QList<PaymentMethodRow> paymentMethodRows(const QList<QJsonObject> &rows);

// ---- Products --------------------------------------------------------------------------------

struct ProductRow {
    QString name;
    double quantity = 0;
    Money amount;
    bool operator==(const ProductRow &) const = default;
};

struct ChartSeries {
    QString name;
    Accent accent = Accent::blue;
    QList<double> values; // one per category
    bool operator==(const ChartSeries &) const = default;
};

struct ProductFigures {
    QList<ProductRow> products; // report order, rows without a name left out
    Money revenue;
    double quantitySold = 0;
    int productsWithInvoices = 0;
    int slowSellers = 0;
    QString rangeLabel;
    // The best sellers by amount, at most five; their quantities per day (rows matched by their
    // full local date, so the same day of another year adds nothing) and per hour.
    QList<ChartSeries> daySeries;
    QList<ChartSeries> hourSeries; // the same products by hour
    QStringList dayLabels;         // "dd/MM" of each calendar day of the range, at most 366
    QStringList hourLabels;        // "0:00" … "23:00"
};

ProductFigures productFigures(const QList<QJsonObject> &rows, const QJsonObject &subTotals,
                              const QList<QJsonObject> &chartByDay, const QList<QJsonObject> &chartByHour,
                              const QDate &from, const QDate &to);

// ---- Staff -----------------------------------------------------------------------------------

struct StaffRow {
    QString name;
    double invoiceCount = 0;
    Money amount;
    bool operator==(const StaffRow &) const = default;
};

struct StaffFigures {
    QList<StaffRow> staff; // rows with a name, largest amount first
    Money revenue;
    double staffCount = 0;
    Money averageRevenue;
    QString bestSeller; // "--" when there is no one
    QStringList labels;
    QList<double> amountSeries;
    QList<double> countSeries;
};

StaffFigures staffFigures(const QList<QJsonObject> &rows, const QJsonObject &subTotals);

// ---- Tax -------------------------------------------------------------------------------------

struct TaxRow {
    QString label;
    Money taxableAmount;
    Money taxAmount;
    bool operator==(const TaxRow &) const = default;
};

struct TaxFigures {
    QList<TaxRow> groups; // by label, in the order the labels first appear
    Money taxableIncome;
    Money tax;
    Money revenue;
};

// The label of a row's rate: "tax_percent", else "tax_rate", else "vat_rate" (the first present
// and numeric, even 0). A rate above 0 gives "Thuế suất 8%", one decimal kept when it is not whole
// ("Thuế suất 8,5%"); a rate of 0 gives "Thuế không tính" unless the row carries tax, and a row
// without a rate, or with 0 and tax, gives "Thuế suất không xác định": no rate is made up.
QString taxRateLabel(const QJsonObject &row);

TaxFigures taxFigures(const QList<QJsonObject> &rows, const QJsonObject &subTotals);

// ---- Toppings --------------------------------------------------------------------------------

struct ToppingRow {
    qint64 position = 0;
    QString key;
    QString tableName;
    QString legendName;
    double quantity = 0;
    Money amount;
    bool operator==(const ToppingRow &) const = default;
};

struct ToppingFigures {
    QList<ToppingRow> toppings; // report order
    Money value;
    double toppingCount = 0;
    double quantitySold = 0;
    QString rangeLabel;
    QList<ChartSeries> hourSeries; // best sellers by quantity, at most five, 24 values each
};

// "<topping_id>-<topping_option_id>", each the empty text when absent.
QString toppingKey(const QJsonObject &row);
// "08:00" for an hour value that reads as an integer from 0 to 23; the empty text otherwise.
QString toppingHourLabel(const QJsonValue &value);

ToppingFigures toppingFigures(const QList<QJsonObject> &rows, const QJsonObject &subTotals,
                              const QList<QJsonObject> &chartByHour, const QDate &from, const QDate &to);

} // namespace reportfigures
} // namespace qev
