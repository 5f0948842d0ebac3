#include "common_widgets/accessibility.h"
#include "common_widgets/elided_label.h"
#include "core/exceptions/failure_text.h"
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

    // A queued sale's invoice refused when pushed: the banner words the refusal as the payment
    // sheet does, never the outbox's own text (a status line, "Non-retryable error", a code or
    // JSON). An error status is not given up, so it shows no banner.
    void refusalWordedFromItsKind_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("reason"); // empty: still retried, no banner
        auto json = [](int status, const char *body) {
            return FakeFault::status(status, QByteArray(body).replace('\'', '"'));
        };
        QTest::newRow("refused with words") << json(200, "{'success':false,'message':'Ca làm việc đã đóng'}")
                                            << QString::fromUtf8("Ca làm việc đã đóng");
        QTest::newRow("refused without words") << json(200, "{'success':false}") << "Máy chủ báo lỗi";
        QTest::newRow("refused with a code")
            << json(200, "{'success':false,'code':'INVOICE_LOCKED'}") << "Máy chủ báo lỗi";
        QTest::newRow("422 with an error member and no message")
            << json(422, "{'success':false,'error':'SQLSTATE[23000]: Integrity constraint violation: 1062'}")
            << "Máy chủ báo lỗi (mã 422)";
        QTest::newRow("400 with a message object")
            << json(400, "{'success':false,'message':{'paymentType':['The payment type is invalid.']}}")
            << "Máy chủ báo lỗi (mã 400)";
        QTest::newRow("422 with a page wrapped in its message")
            << json(422, "{'message':'<html><body><h1>422 Unprocessable Entity</h1></body></html>'}")
            << "Máy chủ báo lỗi (mã 422)";
        QTest::newRow("500 with a web server's page") << FakeFault::htmlPage(500) << "";
    }
    void refusalWordedFromItsKind() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, reason);
        f->choose(1);
        f->add(SaleOrderFixture::line(QStringLiteral("Bạc xỉu"), 30000));
        const qint64 orderId = f->orderOfTable(1);
        const QString code = f->store().orders.value(orderId).value("order_code").toString();
        DeadInvoiceBanner banner(*f->pos.container);

        f->fake().failAlways("POST", "/api/invoice", FakeFault::drop());
        QVERIFY(f->pay(OrderPaymentMethod::card));
        QVERIFY(f->pos.syncSettled());
        f->fake().clearFaults();
        f->fake().failAlways("POST", "/api/invoice", fault);
        f->pos.storage.clock->advanceSeconds(600);
        f->push();
        QCOMPARE(f->invoices(), 0);
        const OutboxEvent event = f->outbox("invoice").first();
        if (reason.isEmpty()) {
            QCOMPARE(event.status, OutboxStatus::failed);
            QCOMPARE(failureReason(event.lastFailureError()), QStringLiteral("Máy chủ báo lỗi (mã 500)"));
            QCOMPARE(runTask(f->pos.container->future(deadInvoiceEventsProvider)).size(), 0);
            QVERIFY(banner.isHidden());
            return;
        }
        QCOMPARE(event.status, OutboxStatus::dead);
        QTRY_VERIFY(!banner.isHidden());
        auto *line = banner.findChild<ElidedLabel *>("deadInvoiceLine_0");
        QVERIFY(line);
        QCOMPARE(line->text(), code + QStringLiteral(": ") + reason);
        QCOMPARE(line->toolTip(), line->text());

        // The same refusal stored by a version that kept only a code and a message is worded
        // from those, never shown raw.
        const auto database = runTask(f->pos.offline->databaseFileProvider().openDatabase(f->pos.accountKey));
        QJsonObject old = *database->get(OutboxStore::storeName, event.id);
        for (const char *member : {"lastErrorKind", "lastErrorStatus", "lastErrorWords"}) old.remove(member);
        database->putJson(OutboxStore::storeName, event.id, QJsonDocument(old).toJson(QJsonDocument::Compact));
        f->pos.container->invalidate(deadInvoiceEventsProvider);
        const QList<DeadInvoiceEvent> dead = runTask(f->pos.container->future(deadInvoiceEventsProvider));
        QCOMPARE(dead.size(), 1);
        QVERIFY2(!dead.first().lastError.contains(event.lastErrorMessage.value_or("-")) &&
                     !dead.first().lastError.contains(event.lastErrorCode.value_or("-")),
                 qPrintable(dead.first().lastError));
        QVERIFY(dead.first().lastError.startsWith(QStringLiteral("Máy chủ báo lỗi")));
    }
};

QEV_TEST_CLASS(DeadInvoiceBannerTest)
#include "test_dead_invoice_banner.moc"
