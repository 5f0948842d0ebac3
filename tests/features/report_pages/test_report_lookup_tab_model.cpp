/*
 * Checks how a report lookup tab is configured, searched, turned into cells and summed up, with
 * JSON literals standing for the replies. The helpers turn those literals into rows, objects and
 * configs, and the slots compare what the lookup functions make of them. The tab builders go
 * through a data table, while the other slots spell out their cases in place. The slots share only
 * the constant params, so they do not depend on running in order.
 */
#include "features/reports/domain/services/report_lookup_tab_model.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace qev;

namespace {

// Text that does not parse gives an empty array and so no rows, and an element that is not an
// object becomes an empty row. A typo in a literal therefore shows up as a failed comparison, not
// as a parse error.
QList<QJsonObject> rowsOf(const char *json) {
    QList<QJsonObject> rows;
    const QJsonArray array = QJsonDocument::fromJson(QByteArray(json)).array();
    for (const QJsonValue &v : array) rows << v.toObject();
    return rows;
}

// Malformed text, or an array at the top level, gives an empty object, which reads like a row with
// no keys.
QJsonObject objectOf(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Decodes the Vietnamese literals as UTF-8 and gives QCOMPARE a QString on both sides, since it
// needs matching types.
QString u(const char *text) { return QString::fromUtf8(text); }

// Passed to every builder and compared with config.params afterwards, so a builder that drops or
// alters a value fails.
const ReportScreenParams params{QStringLiteral("tax"), QStringLiteral("acc"), 7, QDate(2024, 5, 1), QDate(2024, 5, 6)};

// The number is an index private to this file, which is why the data rows state the expected kind
// in a column of their own. Anything outside 0 to 3 gives the tax tab, so a new builder needs its
// own case.
ReportLookupTabConfig configOf(int builder) {
    switch (builder) {
    case 0: return customerLookupTab(params);
    case 1: return paymentLookupTab(params);
    case 2: return productLookupTab(params);
    case 3: return employeeLookupTab(params);
    default: return taxLookupTab(params);
    }
}

// The names of the rows a search keeps, read from `key`.
QStringList kept(const ReportLookupRows &rows, const QString &search, const char *key) {
    QStringList names;
    // Names come in the order matching() returns the rows. A row whose key is missing or not a
    // string adds an empty name, so the list is still as long as the number of matches.
    for (const QJsonObject &row : rows.matching(search)) names << row.value(QLatin1String(key)).toString();
    return names;
}

} // namespace

class ReportLookupTabModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buildersAndTheirFilters_data() {
        QTest::addColumn<int>("builder");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("filterId");
        QTest::addColumn<QString>("sent");  // the extra filter as compact JSON
        QTest::addColumn<QString>("shown"); // the "Đang lọc: " label, empty when hidden

        QTest::newRow("customer") << 0 << int(ReportLookupKind::customer) << 0 << ""
                                  << "{}"
                                  << "";
        QTest::newRow("product") << 2 << int(ReportLookupKind::product) << 0 << ""
                                 << "{}"
                                 << "";
        QTest::newRow("staff") << 3 << int(ReportLookupKind::employee) << 0 << ""
                               << "{}"
                               << "";
        // The 4 options include the leading one with an empty id, which stands for no filter and
        // sends an empty object.
        QTest::newRow("payment, all") << 1 << int(ReportLookupKind::payment) << 4 << ""
                                      << "{}"
                                      << "";
        QTest::newRow("payment, card") << 1 << int(ReportLookupKind::payment) << 4 << "2"
                                       << R"({"payment_type":"2"})" << u("Thanh toán thẻ");
        // An id outside the options is still sent as payment_type, but without an option to name
        // it there is no label.
        QTest::newRow("payment, id not offered") << 1 << int(ReportLookupKind::payment) << 4 << "9"
                                                 << R"({"payment_type":"9"})"
                                                 << "";
        QTest::newRow("tax, all") << 4 << int(ReportLookupKind::tax) << 7 << ""
                                  << "{}"
                                  << "";
        // Tax tab ids carry a prefix that picks the key: "tax:0" sends tax_percent "0", while
        // "payment:3" below sends payment_type "3". Payment tab ids are bare values. The "0" is a
        // real filter and must not be taken for an empty one.
        QTest::newRow("tax, untaxed") << 4 << int(ReportLookupKind::tax) << 7 << "tax:0"
                                      << R"({"tax_percent":"0"})" << u("Thuế không tính");
        QTest::newRow("tax, 8 %") << 4 << int(ReportLookupKind::tax) << 7 << "tax:8"
                                  << R"({"tax_percent":"8"})" << u("Thuế suất 8%");
        QTest::newRow("tax, voucher") << 4 << int(ReportLookupKind::tax) << 7 << "payment:3"
                                      << R"({"payment_type":"3"})" << u("Thanh toán voucher");
    }
    void buildersAndTheirFilters() {
        QFETCH(int, builder);
        QFETCH(int, kind);
        QFETCH(int, options);
        QFETCH(QString, filterId);
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        const ReportLookupTabConfig config = configOf(builder);
        QCOMPARE(int(config.kind), kind);
        QCOMPARE(config.params, params);
        QCOMPARE(config.filterOptions.size(), options);
        QVERIFY(config.initialFilterId.isEmpty());
        // Tabs without options have an empty list, on which first() must not be called.
        if (options) QVERIFY(config.filterOptions.first().id.isEmpty());
        // Compact output has no whitespace, so the bytes can be compared directly; the values must
        // be JSON strings, as {"tax_percent":8} would differ from the expected text.
        QCOMPARE(QJsonDocument(reportLookupExtraFilter(config, filterId)).toJson(QJsonDocument::Compact),
                 sent.toUtf8());
        // A hidden label comes back as nullopt and is turned into an empty string to match the
        // table.
        QCOMPARE(reportLookupActiveFilterLabel(config, filterId).value_or(QString()), shown);
    }

    void searchesByKind() {
        const ReportLookupRows customers(ReportLookupKind::customer, rowsOf(R"([
            {"customer_name":"Lê Hoa","customer_code":" KH-012 "},
            {"customer_name":"Trần An","customer_code":7012},
            {"customer_name":"Lê Hòa"}
        ])"));
        // The search text is trimmed to "012", which is found inside " KH-012 " and inside the
        // numeric code 7012 once it is read as text. The third row has no code and drops out.
        QCOMPARE(kept(customers, u("  012 "), "customer_name"), (QStringList{u("Lê Hoa"), u("Trần An")}));
        // Case is ignored, but "ho" does not match the "hò" of the third customer.
        QCOMPARE(kept(customers, u("LÊ HO"), "customer_name"), (QStringList{u("Lê Hoa")})); // accents count
        QCOMPARE(kept(customers, u(""), "customer_name").size(), 3);
        QVERIFY(customers.matching(u("zzz")).isEmpty());

        const ReportLookupRows products(ReportLookupKind::product, rowsOf(R"([
            {"product_name":"","invoice_product_name":"Bạc xỉu"},
            {"product_name":"Trà đào"}
        ])"));
        // An empty product_name gives way to invoice_product_name, so the search finds the name
        // under the second key.
        QCOMPARE(kept(products, u("xỉu"), "invoice_product_name"), (QStringList{u("Bạc xỉu")}));

        // A name of spaces only counts as missing too, and the search moves on to
        // invoice_full_name.
        const ReportLookupRows staff(ReportLookupKind::employee, rowsOf(R"([
            {"user_full_name":"  ","invoice_full_name":"Minh"},{"user_full_name":"Lan"}
        ])"));
        QCOMPARE(kept(staff, u("minh"), "invoice_full_name"), (QStringList{u("Minh")}));

        // A hyphen keeps the invoices without a code, which show "--"; the customer falls back
        // along its keys.
        const ReportLookupRows payments(ReportLookupKind::payment, rowsOf(R"([
            {"id":"a","invoice_code":"HD001","customer_name":"An"},
            {"id":"b","invoice_number":"HD002","invoice_user":"Bình"},
            {"id":"c","customer_name":"Chi"}
        ])"));
        QCOMPARE(kept(payments, u("-"), "id"), (QStringList{u("c")}));
        // The code is found under invoice_code in row a and under invoice_number in row b, with
        // case ignored.
        QCOMPARE(kept(payments, u("hd00"), "id"), (QStringList{u("a"), u("b")}));
        QCOMPARE(kept(payments, u("bình"), "id"), (QStringList{u("b")}));
    }

    void cellsOfRows() {
        // One row is read as two kinds below, to show that each kind has its own amount key and
        // its own text for a missing customer.
        const QJsonObject noCustomer = objectOf(R"({"invoice_code":"HD1","invoice_date":"2024-05-06 09:15:00",
            "pay_amount":"12500","amount":1,"total_amount":2,"tax_amount":"x","payment_type_id":2})");
        const ReportLookupRowCells payment = reportLookupRowCells(ReportLookupKind::payment, noCustomer);
        QCOMPARE(payment.name, u("--"));
        QCOMPARE(payment.invoiceCode, u("HD1"));
        QCOMPARE(payment.time, u("09:15:00"));
        // The payment amount comes from pay_amount, given as a string, even though amount and
        // total_amount are present.
        QCOMPARE(payment.amount, 12500.0);
        QCOMPARE(payment.paymentType, ReportLookupPaymentType::card);

        const ReportLookupRowCells tax = reportLookupRowCells(ReportLookupKind::tax, noCustomer);
        QCOMPARE(tax.name, u("Khách lẻ"));
        // The same row as a tax line takes amount, 1, and passes over both pay_amount and
        // total_amount.
        QCOMPARE(tax.amount, 1.0);
        QCOMPARE(tax.tax, 0.0); // unreadable shows 0

        // An empty row still gives usable cells: placeholders for the texts and the type other
        // when there is no payment id.
        const ReportLookupRowCells undated = reportLookupRowCells(ReportLookupKind::payment, objectOf(R"({})"));
        QCOMPARE(undated.invoiceCode, u("--"));
        QCOMPARE(undated.time, u("--"));
        QCOMPARE(undated.paymentType, ReportLookupPaymentType::other);

        // A present but unreadable first key shows 0; it does not fall to the next key.
        const ReportLookupRowCells product = reportLookupRowCells(
            ReportLookupKind::product,
            objectOf(R"({"product_name":"Trà","quantity":"2","include_tax_amount":"abc","amount":5})"));
        QCOMPARE(product.amount, 0.0);
        QCOMPARE(product.count, 2.0);
        QCOMPARE(reportLookupRowCells(ReportLookupKind::customer, objectOf(R"({"customer_name":" "})")).name,
                 u("Khách lẻ"));
    }

    void opensInvoices() {
        QVERIFY(reportLookupOpensInvoice(ReportLookupKind::payment));
        QVERIFY(reportLookupOpensInvoice(ReportLookupKind::tax));
        QVERIFY(!reportLookupOpensInvoice(ReportLookupKind::customer));
        // invoice_id wins over id, and the number 77 becomes text.
        QCOMPARE(reportLookupInvoiceId(objectOf(R"({"invoice_id":77,"id":"x"})")), u("77"));
        // A null invoice_id counts as missing, so id is used; with neither key the result is an
        // empty string.
        QCOMPARE(reportLookupInvoiceId(objectOf(R"({"invoice_id":null,"id":"x"})")), u("x"));
        QCOMPARE(reportLookupInvoiceId(objectOf(R"({})")), u(""));
    }

    void summaryCardsComeFromTheTotals() {
        using reportfigures::Accent;
        // The row's amount of 1 must not reach the cards. The separate count of 3 goes before both
        // count and customer_count in the totals, so the average is 900 / 3 = 300.
        const ReportLookupResult customers{rowsOf(R"([{"customer_name":"An","amount":1}])"),
                                           objectOf(R"({"amount":"900","count":4,"customer_count":2})"), 3.0};
        QCOMPARE(reportLookupSummaryCards(ReportLookupKind::customer, customers),
                 (QList<ReportLookupSummaryCard>{{u("Doanh số"), 900, Accent::green},
                                                 {u("Số khách hàng"), 3, Accent::blue},
                                                 {u("Doanh số trung bình"), 300, Accent::purple}}));
        // With no separate count the number comes from employee_count, and total_amount serves as
        // the sales figure since amount is absent. The count is 0, so the average is given as 0
        // instead of 500 divided by zero.
        const ReportLookupResult noCount{{}, objectOf(R"({"total_amount":500,"employee_count":"0"})"), std::nullopt};
        QCOMPARE(reportLookupSummaryCards(ReportLookupKind::employee, noCount),
                 (QList<ReportLookupSummaryCard>{{u("Doanh số"), 500, Accent::green},
                                                 {u("Số nhân viên"), 0, Accent::blue},
                                                 {u("Doanh số trung bình"), 0, Accent::purple}}));
        // The quantity sold is a quantity (0,5 kg), kept with its decimals where it shows.
        const ReportLookupResult products{{}, objectOf(R"({"amount":10,"quantity":"2.5","reduction_amount":"2"})"), {}};
        QCOMPARE(reportLookupSummaryCards(ReportLookupKind::product, products),
                 (QList<ReportLookupSummaryCard>{{u("Doanh số"), 10, Accent::green},
                                                 {u("Số lượng bán"), 2.5, Accent::blue, true},
                                                 {u("Giảm giá"), 2, Accent::purple}}));
        // Payment and tax tabs have no summary cards, even when the totals hold figures that other
        // kinds would show.
        QVERIFY(reportLookupSummaryCards(ReportLookupKind::payment, products).isEmpty());
        QVERIFY(reportLookupSummaryCards(ReportLookupKind::tax, products).isEmpty());
    }
};

QEV_TEST_CLASS(ReportLookupTabModelTest)

#include "test_report_lookup_tab_model.moc"
