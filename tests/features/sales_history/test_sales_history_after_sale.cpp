/*
 * Pays a sale through the payment controller and then opens the sales history on the same provider
 * container, to check that the sale reaches the list, the report and the detail dialog. The two
 * halves share the account, the store and the fake back office of one fixture, so the payment must
 * be finished before the screen is built, as the screen loads today's invoices when it opens.
 */
#include "../pos/sale_order_fixture.h"
#include "features/pos/presentation/controllers/payment_controller.h"
#include "features/pos/presentation/controllers/payment_receipt_printer.h"
#include "features/sales_history/presentation/controllers/invoice_lookup_controller.h"
#include "features/sales_history/presentation/providers/invoice_providers.h"
#include "features/sales_history/presentation/screens/invoice_hub_screen.h"
#include "features/sales_history/presentation/screens/sales_history_screen.h"
#include "features/sales_history/presentation/widgets/invoice_lookup_list.h"
#include "features/sales_history/presentation/widgets/invoice_lookup_tab.h"
#include "features/sales_history/presentation/widgets/invoice_report_tab.h"
#include "features/sales_history/presentation/widgets/invoice_detail_dialog.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace qev;
using namespace qev::postest;
using namespace qev::saleshistory;

namespace {

// The receipt is not what this test is about.
class NoReceipt final : public PaymentReceiptPrinter {
public:
    // Ends at once, so the payment goes on without a printer.
    QCoro::Task<void> printPaidReceipt(PaidSale) override { co_return; }
};

} // namespace

// A sale paid on the sale screen, then the day's sales history of the same store.
class SalesHistoryAfterSaleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paidSaleIsListedToday() {
        SaleOrderFixture sale;
        // The history opens on the computer's current date, so the sale has to be stamped with the
        // real time to fall in that range.
        sale.clock->set(QDateTime::currentDateTime());
        PaymentController payment(*sale.pos.container, *sale.controller, sale.clock);
        payment.setReceiptPrinter(std::make_shared<NoReceipt>());
        sale.choose(1);
        // Two teas at 45000 with a 5000 topping each, less 10000, make 90000. With the 105000 dish
        // the sale comes to 195000, the amount the row is later found by.
        PosOrderItem tea = SaleOrderFixture::line(QStringLiteral("Trà đào cam sả"), 45000, 2, 10000);
        tea.toppings = {PosToppingOption{QStringLiteral("T1"), QStringLiteral("Trân châu"), QStringLiteral("Đen"),
                                         Money(5000)}};
        tea.note = QStringLiteral("Ít đá");
        sale.add(tea);
        sale.add(SaleOrderFixture::line(QStringLiteral("Bánh mì chảo"), 105000));
        const Money due = sale.controller->currentTotals().grandTotal;
        QCOMPARE(due, Money(195000));
        // 200000 in cash is handed over for 195000 due; the history must show the sale's total,
        // not the cash received.
        QVERIFY(testsupport::runTask(payment.handlePayment(OrderPaymentMethod::cash, 200000, due)));

        // Declared after the fixture, so it is destroyed first, with the screen inside it, while
        // the container still exists.
        QWidget window;
        // The detail dialog is later given only this window and an id, so the container has to be
        // reachable from the window.
        sale.pos.container->attachTo(&window);
        auto *layout = new QVBoxLayout(&window);
        auto *screen = new AdaptiveSalesHistoryScreen(*sale.pos.container, {});
        layout->addWidget(screen);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        InvoiceHubScreen *hub = screen->salesHistoryScreen()->hub();
        QVERIFY(hub);
        QCOMPARE(hub->start(), QDate::currentDate());
        QCOMPARE(hub->end(), QDate::currentDate());
        const auto lookup = sale.pos.container->read(
            invoiceLookupControllerProvider(InvoiceLookupParams{sale.pos.accountKey, democafe::firstStoreId}));
        // Waits for both, because a list that is not loading may still belong to a moment before
        // the hub showed its own range.
        QTRY_VERIFY_WITH_TIMEOUT(hub->showsOwnRange() && !lookup->state().isLoading, 15000);
        QVERIFY(!lookup->state().error);

        InvoiceLookupListModel *rows = hub->lookupTab()->model();
        // Stays -1 if no row shows the amount, which is written with a dot between thousands.
        int found = -1;
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->index(row).data(InvoiceLookupListModel::amountRole).toString() == QStringLiteral("195.000"))
                found = row;
        QVERIFY2(found >= 0, "the paid sale is not in today's list");
        // No customer was named for the sale, so the row shows the text for a walk-in.
        QCOMPARE(rows->index(found).data(InvoiceLookupListModel::customerRole).toString(), QStringLiteral("Khách lẻ"));
        // The date is the last 10 characters, as in 05/03/2024; the time before it is left out of
        // the comparison.
        QCOMPARE(rows->index(found).data(InvoiceLookupListModel::timeRole).toString().right(10),
                 QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        // At least, not exactly: the day may hold other sales too.
        QVERIFY(hub->reportTab()->figures().total >= Money(195000));

        // Its detail: both lines, the topping and the line's note.
        const QString id = rows->index(found).data(InvoiceLookupListModel::invoiceIdRole).toString();
        auto detail = showInvoiceDetailDialog(&window, id);
        // The dialog opens before its invoice has loaded, so the labels are read only once a line
        // is there.
        QTRY_VERIFY_WITH_TIMEOUT(window.findChild<QWidget *>(QStringLiteral("invoiceDetailLine_1")), 15000);
        QStringList texts;
        for (const QLabel *label : window.findChildren<QLabel *>()) texts << label->text();
        const QString shown = texts.join(QLatin1Char('\n'));
        for (const QString &expected : {QStringLiteral("Trà đào cam sả"), QStringLiteral("Bánh mì chảo"),
                                        QStringLiteral("Trân châu"), QStringLiteral("Ít đá")})
            QVERIFY2(shown.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + shown));
        QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("invoiceDetailClose")), Qt::LeftButton);
        // The dialog's task ends only after it closes, so this shows that the close button worked.
        QTRY_VERIFY(detail.isReady());
    }
};

QEV_TEST_CLASS(SalesHistoryAfterSaleTest)
#include "test_sales_history_after_sale.moc"
