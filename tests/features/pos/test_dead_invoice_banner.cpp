#include "common_widgets/accessibility.h"
#include "common_widgets/elided_label.h"
#include "features/pos/presentation/widgets/dead_invoice_banner.h"
#include "layout_check.h"
#include "payment_fixture.h"
#include "test_registry.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace qev;

using namespace postest;
using testsupport::runTask;

// A sale's invoice the back office refuses for good is shown until it is sent again; the paid
// order's deletion waits for it all along.
class DeadInvoiceBannerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PaymentFixture> f;

private Q_SLOTS:
    // What an app instance puts in place before it makes any widget.
    void initTestCase() { installAccessibilityPolicies(); }
    void init() { f = std::make_unique<PaymentFixture>(); }
    void cleanup() { f.reset(); }

    void refusedInvoiceShownThenSentAgain() {
        f->choose(1);
        f->add(SaleOrderFixture::line(QStringLiteral("Trà đào cam sả"), 45000, 2, 10000));
        const qint64 orderId = f->orderOfTable(1);
        const QString code = f->store().orders.value(orderId).value("order_code").toString();

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *banner = new DeadInvoiceBanner(*f->pos.container, &window);
        layout->addWidget(banner);
        layout->addStretch();
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Queued while the invoice endpoint cannot be reached...
        f->fake().failAlways("POST", "/api/invoice", FakeFault::drop());
        QVERIFY(f->pay(OrderPaymentMethod::card));
        QVERIFY(f->pos.syncSettled());
        QVERIFY(!banner->isVisible());

        // ...then refused for good when pushed.
        const QString refusal = QStringLiteral("Thiếu mã số thuế của người mua. Vui lòng cập nhật thông tin khách hàng "
                                               "trước khi xuất hoá đơn điện tử cho đơn hàng này.");
        f->fake().clearFaults();
        f->fake().failAlways(
            "POST", "/api/invoice",
            FakeFault::status(422,
                              QJsonDocument(QJsonObject{{"code", "VALIDATION_ERROR"}, {"message", refusal}}).toJson()));
        f->pos.storage.clock->advanceSeconds(600);
        f->push();
        QTRY_VERIFY(banner->isVisible()); // refreshed after the push
        QCOMPARE(banner->findChild<QLabel *>("deadInvoiceBannerTitle")->text(),
                 QStringLiteral("Có 1 hóa đơn chưa gửi được lên hệ thống."));
        auto *line = banner->findChild<ElidedLabel *>("deadInvoiceLine_0");
        QVERIFY(line);
        QCOMPARE(line->text(), code + QStringLiteral(": ") + refusal);
        QCOMPARE(f->deletesOf(orderId), 0); // held behind the dead invoice
        QCOMPARE(f->invoices(), 0);

        auto *resend = banner->findChild<QPushButton *>("deadInvoiceResendButton");
        QCOMPARE(resend->accessibleName(), QStringLiteral("Gửi lại"));
        QCOMPARE(QAccessible::queryAccessibleInterface(resend)->role(), QAccessible::Button);
        QVERIFY(resend->focusPolicy() & Qt::TabFocus);
        // Pictures for checking it by eye go to build/screenshots.
        const QDir shots(
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screenshots")));
        QDir().mkpath(shots.path());
        const QStringList problems = testsupport::layoutProblemsAtEachSize(&window, [&](QSize size) {
            window.grab().save(
                shots.filePath(QStringLiteral("dead_invoice_banner_%1x%2.png").arg(size.width()).arg(size.height())));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(testsupport::layoutReport(problems)));

        // Pressed while still refused: sent once more, shown again after the push.
        const qsizetype tried = f->fake().requestsTo("POST", "/api/invoice").size();
        QTest::mouseClick(resend, Qt::LeftButton);
        QVERIFY(f->pos.syncSettled());
        QCOMPARE(f->fake().requestsTo("POST", "/api/invoice").size(), tried + 1);
        QCOMPARE(f->outbox("invoice").first().status, OutboxStatus::dead);
        QTRY_VERIFY(resend->isEnabled());
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(f->invoices(), 0);
        QCOMPARE(f->deletesOf(orderId), 0);

        // The back office accepts it now: one invoice, then the deletion; the banner goes.
        f->fake().clearFaults();
        QTest::mouseClick(resend, Qt::LeftButton);
        QTRY_VERIFY(!banner->isVisible());
        QVERIFY(f->pos.syncSettled());
        QCOMPARE(f->invoicesOf(code).size(), 1);
        QCOMPARE(f->invoices(), 1);
        QTRY_COMPARE(f->deletesOf(orderId), 1);
        QVERIFY(!f->store().orders.contains(orderId));
        for (const OutboxEvent &event : f->outbox()) QCOMPARE(event.status, OutboxStatus::succeeded);
    }
};

QEV_TEST_CLASS(DeadInvoiceBannerTest)
#include "test_dead_invoice_banner.moc"
