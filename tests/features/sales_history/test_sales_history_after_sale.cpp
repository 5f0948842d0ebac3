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
#include "test_registry.h"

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
    QCoro::Task<void> printPaidReceipt(PaidSale) override { co_return; }
};

} // namespace

// A sale paid on the sale screen, then the day's sales history of the same store.
class SalesHistoryAfterSaleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paidSaleIsListedToday() {
        SaleOrderFixture sale;
        sale.clock->set(QDateTime::currentDateTime());
        PaymentController payment(*sale.pos.container, *sale.controller, sale.clock);
        payment.setReceiptPrinter(std::make_shared<NoReceipt>());
        sale.choose(1);
        sale.add(SaleOrderFixture::line(QStringLiteral("Trà đào cam sả"), 45000, 2, 10000));
        sale.add(SaleOrderFixture::line(QStringLiteral("Bánh mì chảo"), 105000));
        const Money due = sale.controller->currentTotals().grandTotal;
        QCOMPARE(due, Money(185000));
        QVERIFY(testsupport::runTask(payment.handlePayment(OrderPaymentMethod::cash, 200000, due)));

        QWidget window;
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
        QTRY_VERIFY_WITH_TIMEOUT(hub->showsOwnRange() && !lookup->state().isLoading, 15000);
        QVERIFY(!lookup->state().error);

        InvoiceLookupListModel *rows = hub->lookupTab()->model();
        int found = -1;
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->index(row).data(InvoiceLookupListModel::amountRole).toString() == QStringLiteral("185.000"))
                found = row;
        QVERIFY2(found >= 0, "the paid sale is not in today's list");
        QCOMPARE(rows->index(found).data(InvoiceLookupListModel::customerRole).toString(), QStringLiteral("Khách lẻ"));
        QCOMPARE(rows->index(found).data(InvoiceLookupListModel::timeRole).toString().right(10),
                 QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(hub->reportTab()->figures().total >= Money(185000));
    }
};

QEV_TEST_CLASS(SalesHistoryAfterSaleTest)
#include "test_sales_history_after_sale.moc"
