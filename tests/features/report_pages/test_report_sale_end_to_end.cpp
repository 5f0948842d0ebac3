#include "../pos_screen/order_dialogs_fixture.h"
#include "backoffice/sync_fake_data.h"
#include "core/providers/clock_provider.h"
#include "core/utils/async.h"
#include "features/home/presentation/controllers/overview_controller.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "features/sales_history/presentation/widgets/invoice_detail_dialog.h"
#include "test_registry.h"

#include <cmath>

using namespace qev;
using namespace qev::testsupport;

namespace {

// A figure of a report row, sent as a number or as text.
double figure(const QJsonObject &row, const char *key) {
    const QJsonValue v = row.value(QLatin1String(key));
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// How much a figure grew, to the whole dong.
double gain(const QJsonObject &now, const QJsonObject &before, const char *key) {
    return std::round(figure(now, key) - figure(before, key));
}

// The row whose `key` reads `value` (as text, so a rate of 8 matches "8"); empty when none.
QJsonObject rowOf(const ReportApiResult &report, const char *key, const QString &value) {
    for (const QJsonObject &row : report.rows) {
        const QJsonValue v = row.value(QLatin1String(key));
        const QString text = v.isDouble() ? QString::number(v.toDouble()) : v.toString();
        if (text == value) return row;
    }
    return {};
}

QCoro::Task<void> runDetail(QWidget *context, QString invoiceId) {
    co_await saleshistory::showInvoiceDetailDialog(context, std::move(invoiceId));
}

struct ReportSaleApp : OrderDialogsApp {
    QDate today;

    // Today's report `reportId` of the first store, loaded afresh as a page loads it.
    ReportApiResult load(const QString &reportId) {
        ProviderContainer &c = *s.f.container;
        const QString account = s.f.sessions()->currentSession()->config().accountKey;
        const auto entry = reportInvoicesProvider(
            ReportScreenParams{reportId, account, qint64(democafe::firstStoreId), today, today});
        const auto watching = c.listen(entry, [] {});
        c.invalidate(entry);
        return runTask(c.future(entry), 20000);
    }
    QList<FakeSyncInvoice> invoicesHeld() {
        return fake().state().feature<FakeSyncData>().account(democafe::accountId).invoices;
    }
    OverviewSnapshot dashboard() {
        const auto controller = s.f.container->read(overviewControllerProvider);
        runTask(controller->refresh(), 20000);
        return controller->state().value();
    }
    // Pays the open order in the sheet: `tile` ("paymentVoucherTile"), or cash `handed` when empty.
    QString pay(const QString &tile, const QString &handed = QString()) {
        const qsizetype held = invoicesHeld().size();
        QTest::mouseClick(panelChild<QPushButton>("payButton"), Qt::LeftButton);
        PaymentSheet *sheet = nullptr;
        [&] { QTRY_VERIFY((sheet = shown<PaymentSheet>()) != nullptr); }();
        if (!sheet) return {};
        if (tile.isEmpty()) {
            QTest::keyClicks(sheet->cashField(), handed);
            QTest::mouseClick(sheet->findChild<QPushButton *>("paymentCashPay"), Qt::LeftButton);
        } else {
            QTest::mouseClick(sheet->findChild<QWidget *>(tile), Qt::LeftButton);
        }
        [&] { QTRY_VERIFY(!shown<PaymentSheet>()); }();
        [&] { QTRY_COMPARE_WITH_TIMEOUT(invoicesHeld().size(), held + 1, 20000); }();
        return invoicesHeld().last().row.value("invoice_id").toString();
    }
    // Opens the invoice detail of `id` and gives its figures by name once shown.
    QMap<QString, QString> detail(const QString &id) {
        startDetached(runDetail(s.app.get(), id), QStringLiteral("owner figures detail"));
        QMap<QString, QString> out;
        QWidget *dialog = nullptr;
        const bool shownInTime = QTest::qWaitFor(
            [&] {
                dialog = shown<QWidget>(QStringLiteral("invoiceDetailDialog"));
                QLabel *number = dialog ? dialog->findChild<QLabel *>(QStringLiteral("invoiceDetailNumber")) : nullptr;
                return number && number->isVisible();
            },
            15000);
        if (!shownInTime) return out;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->isVisible() && label->objectName().startsWith(QLatin1String("invoiceDetail")))
                out.insert(label->objectName(), label->text());
        QTest::mouseClick(dialog->findChild<QAbstractButton *>(QStringLiteral("invoiceDetailClose")), Qt::LeftButton);
        [&] { QTRY_VERIFY(!shown<QWidget>(QStringLiteral("invoiceDetailDialog"))); }();
        return out;
    }
};

} // namespace

// A sale rung up and paid on the sale screen reaches the back office through the outbox and then
// counts in that day's reports: its product, the way it was paid, its cashier and its rate of tax,
// each with the sale's amounts added to what the day already held; the owner reads the same VAT,
// cashier, amounts and way to pay in the invoice detail, the sales history and on the dashboard.
class ReportSaleEndToEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paidSaleShowsInTodaysReports() {
        ReportSaleApp app;
        app.orderOneLine(); // one Bạc xỉu (29.000đ) on Bàn 1, with the store's 8 % VAT
        app.withoutReceiptPrint();
        app.today = app.s.f.container->read(clockProvider)->now().date();
        const QString code = app.ordersOfTable(1).first().value("order_code").toString();
        QVERIFY(!code.isEmpty());
        const Money due = app.controller()->currentTotals().grandTotal;
        QCOMPARE(due, Money(31320));

        // What the day held before the sale (the demo back office has sales today already).
        const ReportApiResult productsBefore = app.load("products");
        const ReportApiResult paymentsBefore = app.load("payment-methods");
        const ReportApiResult staffBefore = app.load("staff");
        const ReportApiResult taxBefore = app.load("tax");
        const qsizetype heldBefore = app.invoicesHeld().size();

        // Paid by card through the sheet, as a cashier does.
        QTest::mouseClick(app.panelChild<QPushButton>("payButton"), Qt::LeftButton);
        QTRY_VERIFY(app.shown<PaymentSheet>());
        QTest::mouseClick(app.shown<PaymentSheet>()->findChild<QWidget *>("paymentCardTile"), Qt::LeftButton);
        QTRY_VERIFY(!app.shown<PaymentSheet>());
        QTRY_COMPARE(app.s.snackBarText(), QString("Thanh toán bằng thẻ thành công"));

        // The outbox delivers the invoice; the back office holds it once.
        QTRY_COMPARE_WITH_TIMEOUT(app.invoicesHeld().size(), heldBefore + 1, 20000);
        QCOMPARE(app.invoicesHeld().last().refTransactionCode, code);

        const ReportApiResult products = app.load("products");
        const ReportApiResult payments = app.load("payment-methods");
        const ReportApiResult staff = app.load("staff");
        const ReportApiResult tax = app.load("tax");

        const QString product = "Bạc xỉu";
        const QJsonObject productRow = rowOf(products, "product_name", product);
        const QJsonObject productWas = rowOf(productsBefore, "product_name", product);
        QVERIFY2(!productRow.isEmpty(), qPrintable(product));
        QCOMPARE(gain(productRow, productWas, "quantity"), 1.0);
        QCOMPARE(gain(productRow, productWas, "include_tax_amount"), 31320.0);
        QCOMPARE(gain(productRow, productWas, "product_amount"), 29000.0);
        QCOMPARE(gain(products.subTotals, productsBefore.subTotals, "include_tax_amount"), 31320.0);

        const QString card = "Thẻ ngân hàng";
        const QJsonObject cardRow = rowOf(payments, "payment_method_name", card);
        const QJsonObject cardWas = rowOf(paymentsBefore, "payment_method_name", card);
        QVERIFY2(!cardRow.isEmpty(), qPrintable(card));
        QCOMPARE(gain(cardRow, cardWas, "invoice_count"), 1.0);
        QCOMPARE(gain(cardRow, cardWas, "amount"), 31320.0);
        // No other way to pay moved.
        for (const QJsonObject &row : payments.rows) {
            const QString name = row.value("payment_method_name").toString();
            if (name == card) continue;
            QCOMPARE(figure(row, "amount"), figure(rowOf(paymentsBefore, "payment_method_name", name), "amount"));
        }

        const QString cashier = "Nguyễn Thị Lan"; // the owner, signed in at the till
        const QJsonObject cashierRow = rowOf(staff, "user_full_name", cashier);
        const QJsonObject cashierWas = rowOf(staffBefore, "user_full_name", cashier);
        QVERIFY2(!cashierRow.isEmpty(), qPrintable(cashier));
        QCOMPARE(gain(cashierRow, cashierWas, "count"), 1.0);
        QCOMPARE(gain(cashierRow, cashierWas, "amount"), 31320.0);

        const QJsonObject rateRow = rowOf(tax, "tax_percent", "8");
        const QJsonObject rateWas = rowOf(taxBefore, "tax_percent", "8");
        QVERIFY(!rateRow.isEmpty());
        QCOMPARE(gain(rateRow, rateWas, "pre_tax_amount"), 29000.0);
        QCOMPARE(gain(rateRow, rateWas, "tax_amount"), 2320.0);
        QCOMPARE(gain(rateRow, rateWas, "total_amount"), 31320.0);
        QCOMPARE(tax.rows.size(), taxBefore.rows.size() + (rateWas.isEmpty() ? 1 : 0));
    }

    // One Bạc xỉu (29.000đ + 8 % VAT = 31.320đ) paid by voucher: the same VAT, cashier, amount and
    // way to pay wherever the owner looks.
    void voucherSaleReadsTheSameEverywhere() {
        ReportSaleApp app;
        app.orderOneLine();
        app.withoutReceiptPrint();
        app.today = app.s.f.container->read(clockProvider)->now().date();
        QCOMPARE(app.controller()->currentTotals().grandTotal, Money(31320));
        const ReportApiResult paymentsBefore = app.load("payment-methods");
        const OverviewSnapshot dashboardBefore = app.dashboard();

        const QString id = app.pay(QStringLiteral("paymentVoucherTile"));
        QVERIFY(!id.isEmpty());

        const QMap<QString, QString> detail = app.detail(id);
        QCOMPARE(detail.value("invoiceDetailTax"), QStringLiteral("2.320"));
        QVERIFY(!detail.contains("invoiceDetailSurcharge"));
        QCOMPARE(detail.value("invoiceDetailSalesperson"), QStringLiteral("Nguyễn Thị Lan"));
        QCOMPARE(detail.value("invoiceDetailQuantity"), QStringLiteral("1"));
        QCOMPARE(detail.value("invoiceDetailPaid"), QStringLiteral("31.320"));
        QVERIFY(!detail.contains("invoiceDetailHanded"));

        // The payment-methods report: the voucher line, and no other, grew by the sale.
        const ReportApiResult payments = app.load("payment-methods");
        const QString voucher = QStringLiteral("Phiếu quà tặng");
        QCOMPARE(std::round(figure(rowOf(payments, "payment_method_name", voucher), "amount") -
                            figure(rowOf(paymentsBefore, "payment_method_name", voucher), "amount")),
                 31320.0);
        for (const QJsonObject &row : payments.rows) {
            const QString name = row.value("payment_method_name").toString();
            if (name != voucher)
                QCOMPARE(figure(row, "amount"), figure(rowOf(paymentsBefore, "payment_method_name", name), "amount"));
        }

        // The dashboard: the voucher line, never card or cash.
        const OverviewSnapshot dashboard = app.dashboard();
        QCOMPARE(dashboard.voucherPayments.amount - dashboardBefore.voucherPayments.amount, Money(31320));
        QCOMPARE(dashboard.cardTransferPayments.amount, dashboardBefore.cardTransferPayments.amount);
        QCOMPARE(dashboard.cashPayments.amount, dashboardBefore.cashPayments.amount);

        // The sales history's report tab: the day's invoices carry no other tax.
        const QString day = app.today.toString(Qt::ISODate);
        app.s.app->router()->go(QStringLiteral("/sales-history?from=%1&to=%1").arg(day));
        QTRY_COMPARE_WITH_TIMEOUT(app.shown<QLabel>(QStringLiteral("invoiceSummaryAmount_tax"))
                                      ? app.shown<QLabel>(QStringLiteral("invoiceSummaryAmount_tax"))->text()
                                      : QString(),
                                  QStringLiteral("2.320"), 20000);
    }

    // Cash handed beyond the total: paid is the total, the rest is the change, as on the receipt.
    void cashHandedShowsTheChange() {
        ReportSaleApp app;
        app.orderOneLine();
        app.withoutReceiptPrint();
        const QString id = app.pay(QString(), QStringLiteral("50000"));
        QVERIFY(!id.isEmpty());
        const QMap<QString, QString> detail = app.detail(id);
        QCOMPARE(detail.value("invoiceDetailPaid"), QStringLiteral("31.320"));
        QCOMPARE(detail.value("invoiceDetailHanded"), QStringLiteral("50.000"));
        QCOMPARE(detail.value("invoiceDetailChange"), QStringLiteral("18.680"));
        QCOMPARE(detail.value("invoiceDetailTax"), QStringLiteral("2.320"));
        QVERIFY(!detail.contains("invoiceDetailSurcharge"));
    }
};

QEV_TEST_CLASS(ReportSaleEndToEndTest)
#include "test_report_sale_end_to_end.moc"
