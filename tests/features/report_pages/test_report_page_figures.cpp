/*
 * Feeds hand-written JSON rows and totals to the functions that work out the report pages'
 * figures, and compares the labels, rows, sums and chart series they return with values worked out
 * by hand. The JSON text goes through small parsing helpers, then into one figures function, and
 * comes out as a struct or list whose parts are checked. No app, network or shared state takes
 * part, so the tests do not depend on their order. Where a slot has a partner ending in _data,
 * QtTest fills a table from that partner and runs the slot once for each row of it.
 */
#include "features/reports/domain/services/report_page_figures.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace qev;
using namespace qev::reportfigures;

namespace {

// Rows written as JSON, as the back office sends them.
QList<QJsonObject> rowsOf(const char *json) {
    QList<QJsonObject> rows;
    // Text that does not parse, or whose top level is no array, gives an empty array here, so a
    // typo in a fixture shows up as missing rows and not as a parse error. An element that is no
    // object becomes an empty object and still counts as a row.
    const QJsonArray array = QJsonDocument::fromJson(QByteArray(json)).array();
    for (const QJsonValue &v : array) rows << v.toObject();
    return rows;
}

// Unparsable text gives an empty object, which a figures function cannot tell from a reply without
// totals.
QJsonObject objectOf(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Expected texts hold Vietnamese letters outside ASCII, so the bytes of the literal are decoded as
// UTF-8 explicitly.
QString u(const char *text) { return QString::fromUtf8(text); }

} // namespace

// Numbers, numbers as text, null, empty text and missing keys take different paths through the
// code under test, and the fixtures mix them for that. Rewriting a value as a tidier type changes
// what a test covers.
class ReportPageFiguresTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The keys are tried in order. The first one that reads as a number ends the search, even at
    // 0; null, a boolean or unreadable text passes on to the next key, and with no key left the
    // result is 0.
    void readsRowValuesLeniently_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<double>("expected"); // "amount", else "total_amount"

        // Were 0 taken for a missing value, this row would give 9.
        QTest::newRow("0 stops the chain") << R"({"amount":0,"total_amount":9})" << 0.0;
        QTest::newRow("text 0 stops the chain") << R"({"amount":"0","total_amount":9})" << 0.0;
        QTest::newRow("decimal text") << R"({"amount":"12.5"})" << 12.5;
        QTest::newRow("not a number falls through") << R"({"amount":"abc","total_amount":"7"})" << 7.0;
        QTest::newRow("null falls through") << R"({"amount":null,"total_amount":7})" << 7.0;
        QTest::newRow("boolean falls through") << R"({"amount":true,"total_amount":7})" << 7.0;
        // With two dots the text is no decimal number, and dots are not dropped as thousands
        // separators, which would give 1234567. There is no second key, so 0 is left.
        QTest::newRow("grouped text is no number") << R"({"amount":"1.234.567"})" << 0.0;
        QTest::newRow("nothing") << R"({})" << 0.0;
    }
    void readsRowValuesLeniently() {
        QFETCH(QString, row);
        QFETCH(double, expected);
        const QJsonObject object = QJsonDocument::fromJson(row.toUtf8()).object();
        // QCOMPARE allows doubles a tiny relative error, but against 0.0 that margin is zero too,
        // so the rows expecting 0 need exactly 0.
        QCOMPARE(numOf(object, {"amount", "total_amount"}), expected);
    }

    // Equal ends collapse to one date, others are joined by a hyphen. Day 5 in month 3 would read
    // 03/05/2024 if day and month were swapped.
    void labelsTheRange() {
        QCOMPARE(rangeLabel(QDate(2024, 3, 5), QDate(2024, 3, 5)), u("05/03/2024"));
        QCOMPARE(rangeLabel(QDate(2024, 3, 5), QDate(2024, 4, 1)), u("05/03/2024 - 01/04/2024"));
    }

    // The totals' 750 differs from the rows' own sum of 750.6, so the revenue has to come from the
    // totals object and not from adding up rows.
    void customers() {
        const CustomersFigures f = customersFigures(rowsOf(R"([
            {"customer_name":"An","count":0,"invoice_count":5,"amount":100},
            {"customer_name":"","invoice_count":5,"amount":"300.6"},
            {"amount":200},
            {"customer_name":"Bình","count":2,"total_amount":150}
        ])"),
                                                    objectOf(R"({"amount":750})"));
        // Largest amount first. Rows without a name get the walk-in label but stay apart: 301 and
        // 200 are not merged to one row. The last row's count of 0 beats its invoice_count of 5,
        // while the row lacking a count takes its invoice_count.
        const QList<CustomerRow> expected{
            {u("Khách lẻ"), 5, 301}, {u("Khách lẻ"), 0, 200}, {u("Bình"), 2, 150}, {u("An"), 0, 100}};
        QCOMPARE(f.rows, expected);
        QCOMPARE(f.revenue, Money(750));
        QCOMPARE(f.customerCount, 4.0);         // no "count": the rows
        QCOMPARE(f.averageRevenue, Money(188)); // 187.5 rounded half up

        // A count of 0 in the totals is kept although there is one row, and the average of 700
        // over 0 customers is 0 instead of a division by zero.
        const CustomersFigures zeroCount = customersFigures(rowsOf("[{}]"), objectOf(R"({"amount":700,"count":0})"));
        QCOMPARE(zeroCount.customerCount, 0.0);
        QCOMPARE(zeroCount.averageRevenue, Money());

        const CustomersFigures empty = customersFigures({}, {});
        QVERIFY(empty.rows.isEmpty());
        QCOMPARE(empty.revenue, Money());
        QCOMPARE(empty.customerCount, 0.0);
        QCOMPARE(empty.averageRevenue, Money());
    }

    // The id decides first, as a number or as text, and the names are read when it gives no
    // method. Names are compared by whole words, without regard to case or accents.
    void paymentMethodOfRow_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("expected");

        // As plain int the enum values fit a QTest column and are printed when a comparison fails.
        const int none = int(PaymentMethod::none), cash = int(PaymentMethod::cash), card = int(PaymentMethod::card),
                  voucher = int(PaymentMethod::voucher);
        QTest::newRow("id 1") << R"({"payment_type_id":1})" << cash;
        QTest::newRow("id text 2") << R"({"payment_type_id":"2"})" << card;
        QTest::newRow("id 3") << R"({"payment_type_id":3})" << voucher;
        // An empty first id does not end the search, so the second id key still gets its turn.
        QTest::newRow("empty type id, method id 2") << R"({"payment_type_id":"","payment_method_id":2})" << card;
        // 12 contains the digits of cash and card, and 32 those of voucher and card: an id has to
        // match as a whole, not by a digit inside it.
        QTest::newRow("id 12 is no method") << R"({"payment_type_id":12})" << none;
        QTest::newRow("id 32 is no method") << R"({"payment_type_id":32})" << none;
        QTest::newRow("unknown id, cash name") << R"({"payment_type_id":12,"payment_method_name":"Tiền mặt"})" << cash;
        QTest::newRow("gift voucher name") << R"({"payment_method_name":"Phiếu quà tặng"})" << voucher;
        QTest::newRow("bank transfer") << R"({"payment_method_name":"Chuyển khoản"})" << none;
        // The Vietnamese word for card, stripped of its accent, has the same three letters as
        // "the". A search for those letters anywhere in the text would turn Other into a card
        // payment.
        QTest::newRow("'the' inside a word") << R"({"payment_method_name":"Other"})" << none;
        QTest::newRow("'the' as a word") << R"({"payment_type_name":"The ATM"})" << card;
        QTest::newRow("card, any case") << R"({"payment_method_name":"Thẻ tín dụng"})" << card;
        QTest::newRow("unaccented cash") << R"({"payment_method_name":"TIEN MAT"})" << cash;
        QTest::newRow("words split by punctuation") << R"({"payment_type_name":"e-voucher"})" << voucher;
        // The two names disagree here, and the method name wins over the type name.
        QTest::newRow("method name first") << R"({"payment_method_name":"Card","payment_type_name":"Cash"})" << card;
        QTest::newRow("nothing") << R"({})" << none;
    }
    void paymentMethodOfRow() {
        QFETCH(QString, row);
        QFETCH(int, expected);
        QCOMPARE(int(paymentMethodOf(QJsonDocument::fromJson(row.toUtf8()).object())), expected);
    }

    // Ids 1 and "1" meet in the cash row: 3 + 4 = 7 invoices and 100000 + 50000 = 150000. The
    // transfer and the unknown id 12 go to the last row: 2 + 1 = 3 and 70000 + 5000 = 75000. The
    // amounts in and out both make 245000, so no payment is lost for having an unknown method.
    void paymentRowsAddUpToTheReport() {
        const QList<PaymentMethodRow> rows = paymentMethodRows(rowsOf(R"([
            {"payment_type_id":1,"invoice_count":3,"amount":100000},
            {"payment_type_id":"1","count":4,"total_amount":50000},
            {"payment_method_name":"Phiếu quà tặng","invoice_count":1,"amount":20000},
            {"payment_method_name":"Chuyển khoản","invoice_count":2,"amount":"70000"},
            {"payment_type_id":12,"invoice_count":1,"amount":5000}
        ])"));
        // The order is fixed and does not follow the amounts: card keeps second place with nothing
        // paid by it.
        const QList<PaymentMethodRow> expected{{u("cash"), u("Tiền mặt"), 7, 150000},
                                               {u("card"), u("Thanh toán thẻ"), 0, 0},
                                               {u("voucher"), u("Thanh toán voucher"), 1, 20000},
                                               {u("other"), u("Khác"), 3, 75000}};
        QCOMPARE(rows, expected);

        const QList<PaymentMethodRow> empty = paymentMethodRows({});
        QCOMPARE(empty.size(), 3); // no "Khác" row when nothing falls outside
        for (const PaymentMethodRow &r : empty) {
            QCOMPARE(r.invoiceCount, 0.0);
            QCOMPARE(r.amount, Money());
        }
    }

    void products() {
        // The name may come from product_name, category_name or name, and the amount from several
        // keys too. Two rows share the name Trà with amounts 0 and 700 and are kept as separate
        // products.
        const QList<QJsonObject> rows = rowsOf(R"([
            {"product_name":"Trà","quantity":1,"include_tax_amount":0,"amount":999},
            {"quantity":9,"amount":1000},
            {"category_name":"Cà phê","quantity":"0","total_amount":500},
            {"name":"Bánh","quantity":4,"product_amount":800},
            {"product_name":"Nước","quantity":2,"amount":100},
            {"product_name":"Kem","quantity":3,"amount":50},
            {"product_name":"Sữa","quantity":5,"amount":10},
            {"product_name":"Trà","quantity":2,"amount":700}
        ])");
        // Entries with quantity 50 must not reach the chart: one slip would turn the expected 5 of
        // 31 December into 55. The 5 itself is 2 from a date with a space before its time plus "3"
        // from one with a T. The third entry is dated by sale_date.
        const QList<QJsonObject> byDay = rowsOf(R"([
            {"product_name":"Bánh","invoice_date":"2024-12-31 10:00:00","quantity":2},
            {"product_name":"Bánh","invoice_date":"2024-12-31T23:30:00","quantity":"3"},
            {"product_name":"Bánh","sale_date":"2025-01-01","quantity":1},
            {"product_name":"Bánh","invoice_date":"2023-12-31","quantity":50},
            {"product_name":"Bánh","invoice_date":"31/12/2024","quantity":50},
            {"product_name":"Bánh","invoice_date":"","quantity":50},
            {"product_name":"Kem","invoice_date":"2024-12-30","quantity":7}
        ])");
        // Hour 9 gets 1 + 2 = 3 from a number and the text "09". An unreadable hour gives way to
        // the time in invoice_date, here 07:45, so 4 goes to hour 7. Hour 24 lies outside 0 to 23
        // and is dropped, while 0 is a real hour.
        const QList<QJsonObject> byHour = rowsOf(R"([
            {"product_name":"Bánh","invoice_hour":9,"quantity":1},
            {"product_name":"Bánh","hour":"09","quantity":2},
            {"product_name":"Bánh","invoice_hour":"x","invoice_date":"2024-12-31T07:45:00","quantity":4},
            {"product_name":"Bánh","invoice_hour":24,"quantity":50},
            {"product_name":"Cà phê","invoice_hour":0,"quantity":6}
        ])");
        const ProductFigures f = productFigures(rows,
                                                objectOf(R"({"amount":"0","include_tax_amount":5,"quantity":"20"})"),
                                                byDay, byHour, QDate(2024, 12, 30), QDate(2025, 1, 1));
        QCOMPARE(f.products.size(), 7);                           // the row without a name is left out
        // This row stays first with amount 0, so the product list is not sorted by amount as the
        // chart series are.
        QCOMPARE(f.products.at(0), (ProductRow{u("Trà"), 1, 0})); // 0 in the first key stops the chain
        // The totals prefer amount "0" to include_tax_amount 5. In the rows it is the other way
        // round: there include_tax_amount 0 beats amount 999.
        QCOMPARE(f.revenue, Money());
        // Taken from the totals, since the named rows add up to 17.
        QCOMPARE(f.quantitySold, 20.0);
        QCOMPARE(f.productsWithInvoices, 6); // all but quantity 0
        QCOMPARE(f.slowSellers, 2);          // quantity 1 and 0
        QCOMPARE(f.rangeLabel, u("30/12/2024 - 01/01/2025"));
        QCOMPARE(f.dayLabels, (QStringList{u("30/12"), u("31/12"), u("01/01")}));
        // Product hours carry no leading zero, unlike the topping hours further down, which read
        // 08:00.
        QCOMPARE(f.hourLabels.first(), u("0:00"));
        QCOMPARE(f.hourLabels.last(), u("23:00"));

        // Best sellers by amount, at most five, in the palette's order.
        QStringList names;
        QList<Accent> accents;
        for (const ChartSeries &s : f.daySeries) names << s.name, accents << s.accent;
        // Ranked by amounts 800, 700, 500, 100 and 50. Sữa with 10 and the Trà row with 0 fall
        // outside the five, so the Trà drawn here is the later row.
        QCOMPARE(names, (QStringList{u("Bánh"), u("Trà"), u("Cà phê"), u("Nước"), u("Kem")}));
        QCOMPARE(accents, (QList<Accent>{Accent::blue, Accent::yellow, Accent::green, Accent::red, Accent::purple}));
        QCOMPARE(f.hourSeries.size(), 5);

        // Days by their full date: the same day of another year, a day/month/year text and an empty
        // date add nothing.
        QCOMPARE(f.daySeries.at(0).values, (QList<double>{0, 5, 1}));
        QCOMPARE(f.daySeries.at(4).values, (QList<double>{7, 0, 0}));
        QList<double> bread(24, 0);
        bread[9] = 3;
        bread[7] = 4;
        QCOMPARE(f.hourSeries.at(0).values, bread);
        QCOMPARE(f.hourSeries.at(2).values.at(0), 6.0);
    }

    // By-day rows are matched to products by name, so two products of one name both receive the
    // full 3. The quantity is neither split between them nor are the two series merged into one.
    void productSeriesShareADisplayName() {
        const ProductFigures f = productFigures(
            rowsOf(R"([{"product_name":"Trà","amount":2},{"product_name":"Trà","amount":1}])"), {},
            rowsOf(R"([{"product_name":"Trà","invoice_date":"2024-05-01","quantity":3}])"), {}, QDate(2024, 5, 1),
            QDate(2024, 5, 1));
        QCOMPARE(f.dayLabels, (QStringList{u("01/05")}));
        QCOMPARE(f.daySeries.size(), 2);
        QCOMPARE(f.daySeries.at(0).values, (QList<double>{3}));
        QCOMPARE(f.daySeries.at(1).values, (QList<double>{3})); // drawn on the same line
    }

    // An empty user_full_name gives way to invoice_full_name. The row where both are empty is left
    // out; with its 900 it would otherwise be the best seller.
    void staff() {
        const StaffFigures f = staffFigures(rowsOf(R"([
            {"user_full_name":"","invoice_full_name":"Lan","count":2,"amount":100},
            {"user_full_name":"","invoice_full_name":"","amount":900},
            {"user_full_name":"Minh","invoice_count":"3","total_amount":400}
        ])"),
                                            objectOf(R"({"total_amount":500})"));
        QCOMPARE(f.staff, (QList<StaffRow>{{u("Minh"), 3, 400}, {u("Lan"), 2, 100}}));
        QCOMPARE(f.staffCount, 2.0); // the nameless row does not count
        QCOMPARE(f.revenue, Money(500));
        // The totals' 500 divided by the 2 named rows.
        QCOMPARE(f.averageRevenue, Money(250));
        QCOMPARE(f.bestSeller, u("Minh"));
        // Labels and both series run in parallel, one entry per person in the order of the staff
        // rows, so an index means the same person in all three.
        QCOMPARE(f.labels, (QStringList{u("Minh"), u("Lan")}));
        QCOMPARE(f.amountSeries, (QList<double>{400, 100}));
        QCOMPARE(f.countSeries, (QList<double>{3, 2}));

        // Revenue without staff: the average stays 0 for a count of 0, and a placeholder stands in
        // for the best seller.
        const StaffFigures none = staffFigures({}, objectOf(R"({"amount":100,"count":0})"));
        QCOMPARE(none.bestSeller, u("--"));
        QCOMPARE(none.averageRevenue, Money());
        QVERIFY(none.labels.isEmpty());
    }

    // tax_percent, tax_rate and vat_rate can each give the rate. A rate of 0 counts as "not taxed"
    // when no tax was charged, and a missing rate reads as unknown instead of 0.
    void taxRateLabels_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("expected");

        QTest::newRow("8 %") << R"({"tax_percent":8})" << u("Thuế suất 8%");
        QTest::newRow("rate as text") << R"({"tax_rate":"10"})" << u("Thuế suất 10%");
        QTest::newRow("vat rate") << R"({"vat_rate":5})" << u("Thuế suất 5%");
        // Labels use the Vietnamese decimal comma, and 8.5 must not be rounded into the 9 % label
        // of the next row.
        QTest::newRow("8.5 keeps its decimal") << R"({"tax_percent":"8.5"})" << u("Thuế suất 8,5%");
        QTest::newRow("9") << R"({"tax_percent":9})" << u("Thuế suất 9%");
        QTest::newRow("no rate, tax") << R"({"tax_amount":5000})" << u("Thuế suất không xác định");
        QTest::newRow("no rate, no tax") << R"({})" << u("Thuế suất không xác định");
        QTest::newRow("0 wins over a later key")
            << R"({"tax_percent":0,"tax_rate":8,"tax_amount":0})" << u("Thuế không tính");
        // A rate of 0 contradicts a tax of 800, so the label says unknown. It does not go on to
        // tax_rate 8, because a readable 0 has already ended the search.
        QTest::newRow("0 with tax") << R"({"tax_percent":0,"tax_rate":8,"tax_amount":800})"
                                    << u("Thuế suất không xác định");
        QTest::newRow("unreadable first key") << R"({"tax_percent":"x","tax_rate":8})" << u("Thuế suất 8%");
    }
    void taxRateLabels() {
        QFETCH(QString, row);
        QFETCH(QString, expected);
        QCOMPARE(taxRateLabel(QJsonDocument::fromJson(row.toUtf8()).object()), expected);
    }

    // The 10 % rows meet although one rate is text: 1000 + 2000.4 rounds to 3000, and the taxes
    // make 100 + 200 = 300. The 8 % row has no pre_tax_amount and uses product_amount.
    void taxGroups() {
        const TaxFigures f = taxFigures(rowsOf(R"([
            {"tax_percent":10,"pre_tax_amount":1000,"tax_amount":100},
            {"tax_percent":8,"product_amount":500,"tax_amount":40},
            {"tax_percent":"10","pre_tax_amount":"2000.4","tax_amount":200},
            {"tax_percent":8.5,"pre_tax_amount":100,"tax_amount":"8.5"},
            {"tax_percent":9,"pre_tax_amount":100,"tax_amount":9}
        ])"),
                                        objectOf(R"({"pre_tax_amount":3700,"tax_amount":357})"));
        // 8.5 % and 9 % show the same figures, since a tax of 8.5 rounds half up to 9, yet they
        // remain two groups. Rounding the rates first would merge them.
        const QList<TaxRow> expected{{u("Thuế suất 10%"), 3000, 300},
                                     {u("Thuế suất 8%"), 500, 40},
                                     {u("Thuế suất 8,5%"), 100, 9},
                                     {u("Thuế suất 9%"), 100, 9}};
        QCOMPARE(f.groups, expected);
        QCOMPARE(f.taxableIncome, Money(3700));
        QCOMPARE(f.tax, Money(357));
        // With no total given, the revenue is built from 3700 + 357.
        QCOMPARE(f.revenue, Money(4057)); // neither "total_amount" nor "amount"

        // A total of 0 that is present is kept and not replaced by the sum of 0 and 5; the next
        // check shows total_amount being read before amount.
        QCOMPARE(taxFigures({}, objectOf(R"({"amount":0,"pre_tax_amount":5})")).revenue, Money());
        QCOMPARE(taxFigures({}, objectOf(R"({"total_amount":"7","amount":9})")).revenue, Money(7));
        const TaxFigures empty = taxFigures({}, {});
        QVERIFY(empty.groups.isEmpty());
        QCOMPARE(empty.revenue, Money());
    }

    // Whole hours from 0 to 23, as number or text, give a two-digit label. Anything else here
    // gives an empty text, including "8.0", which is not written as a whole number.
    void toppingHours_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("8") << QJsonValue(8) << u("08:00");
        QTest::newRow("text 13") << QJsonValue(u("13")) << u("13:00");
        QTest::newRow("0") << QJsonValue(0) << u("00:00");
        QTest::newRow("24") << QJsonValue(24) << u("");
        QTest::newRow("text 8.0") << QJsonValue(u("8.0")) << u("");
        QTest::newRow("null") << QJsonValue() << u("");
        QTest::newRow("empty") << QJsonValue(u("")) << u("");
    }
    void toppingHours() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QCOMPARE(toppingHourLabel(value), expected);
    }

    void toppings() {
        // A row's key is its topping id, a hyphen and the option id, so a row without an option
        // ends in a bare hyphen. The position is stt when given, otherwise the row's place counted
        // from 1.
        const QList<QJsonObject> rows = rowsOf(R"([
            {"stt":7,"topping_id":5,"topping_name":" Trân châu ","quantity":2,"amount":10000},
            {"topping_id":5,"topping_option_id":2,"name":"Thạch","topping_label":"Thạch dừa","quantity":9,"amount":"4500"},
            {"topping_label":"  ","quantity":1,"amount":1},
            {"stt":"4.9","topping_name":"","name":"x","quantity":3},
            {"quantity":4},{"quantity":5},{"quantity":6}
        ])");
        // Id "5" with a null option gives the same key as the number 5 with no option at all. Both
        // entries of 50 have hours that cannot be used and must not count.
        const QList<QJsonObject> byHour = rowsOf(R"([
            {"topping_id":5,"invoice_hour":8,"quantity":2},
            {"topping_id":"5","topping_option_id":null,"hour":13,"quantity":1},
            {"topping_id":5,"topping_option_id":2,"invoice_hour":8,"quantity":4},
            {"topping_id":5,"invoice_hour":"8.0","quantity":50},
            {"topping_id":5,"invoice_hour":24,"quantity":50}
        ])");
        const ToppingFigures f = toppingFigures(rows, objectOf(R"({"amount":14501,"count":"3","quantity":30})"), byHour,
                                                QDate(2024, 5, 6), QDate(2024, 5, 6));
        QCOMPARE(f.toppings.size(), 7);
        // The spaces around the name are trimmed.
        QCOMPARE(f.toppings.at(0), (ToppingRow{7, u("5-"), u("Trân châu"), u("Trân châu"), 2, 10000}));
        QCOMPARE(f.toppings.at(1), (ToppingRow{2, u("5-2"), u("Thạch"), u("Thạch dừa"), 9, 4500}));
        // A label of spaces counts as empty and is replaced by the fallback name.
        QCOMPARE(f.toppings.at(2), (ToppingRow{3, u("-"), u("Topping"), u("Topping"), 1, 1}));
        // The stt of "4.9" must not be rounded up to 5.
        QCOMPARE(f.toppings.at(3).position, 4);
        QCOMPARE(f.toppings.at(3).tableName, u("Topping")); // an empty "topping_name" does not fall to "name"
        QCOMPARE(f.value, Money(14501));
        // The totals' "3" wins over the seven rows.
        QCOMPARE(f.toppingCount, 3.0);
        QCOMPARE(f.quantitySold, 30.0);
        QCOMPARE(f.rangeLabel, u("06/05/2024"));

        QStringList names;
        for (const ChartSeries &s : f.hourSeries) names << s.name;
        // Toppings are ranked by quantity, 9, 6, 5, 4 and 3, and not by amount as products are.
        // The first row has the highest amount, 10000, but its quantity of 2 keeps it off the
        // chart.
        QCOMPARE(names, (QStringList{u("Thạch dừa"), u("Topping"), u("Topping"), u("Topping"), u("Topping")}));
        QCOMPARE(f.hourSeries.at(0).accent, Accent::green);
        QCOMPARE(f.hourSeries.at(4).accent, Accent::red);
        QList<double> option(24, 0);
        option[8] = 4;
        QCOMPARE(f.hourSeries.at(0).values, option);

        // Only the rows of the same key: "5-" gets the hours 8 and 13.
        const ToppingFigures single = toppingFigures(rows.mid(0, 1), {}, byHour, {}, {});
        QList<double> pearls(24, 0);
        pearls[8] = 2;
        pearls[13] = 1;
        QCOMPARE(single.hourSeries.at(0).values, pearls);
        QCOMPARE(single.toppingCount, 1.0);

        const ToppingFigures empty = toppingFigures({}, {}, {}, {}, {});
        QCOMPARE(empty.toppingCount, 0.0);
        QVERIFY(empty.hourSeries.isEmpty());
    }
};

// A class with Q_OBJECT declared in a .cpp file needs the generated .moc file included after it,
// as below; without that include its meta-object code would not be linked.
QEV_TEST_CLASS(ReportPageFiguresTest)

#include "test_report_page_figures.moc"
