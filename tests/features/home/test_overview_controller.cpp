#include "../sales_history/invoice_fixture.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_request.h"
#include "captured_stdout.h"
#include "core/account/account_providers.h"
#include "core/network/network_providers.h"
#include "core/providers/clock_provider.h"
#include "features/home/presentation/controllers/overview_controller.h"
#include "test_registry.h"
#include "thread_pool_hold.h"

#include <QPointer>
#include <QTest>

using namespace qev;
using testsupport::CapturedStdout;
using testsupport::InvoiceFixture;
using testsupport::runTask;


namespace {

const QString orderPath = QStringLiteral("/api/order/search");
const QString reportPath = QStringLiteral("/api/report/revenue/revenue-by-product-detail-data");

// The dashboard of the fixture's owner over a container of its own, on 3 March 2024.
struct Dashboard {
    explicit Dashboard(InvoiceFixture &f, bool withStore = true) {
        if (withStore) {
            AccountConfigChanges changes;
            changes.locationId = InvoiceFixture::storeId;
            runTask(f.sessions->saveAccountConfig(InvoiceFixture::accountKey, changes));
        }
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            sessionManagerProvider.overrideWithValue(f.sessions),
            apiClientRegistryProvider.overrideWithValue(f.registry),
            clockProvider.overrideWithValue(std::make_shared<ManualClock>(QDateTime(QDate(2024, 3, 3), QTime(9, 0)))),
        });
    }
    std::shared_ptr<OverviewController> controller() { return container->read(overviewControllerProvider); }
    // The snapshot once the current controller has loaded.
    OverviewSnapshot loaded() {
        (void)QTest::qWaitFor([&] { return !controller()->state().isLoading(); }, 10000);
        return controller()->state().value();
    }
    void setPeriod(QDate from, QDate to) { container->read(overviewDateRangeProvider)->setRange({from, to}); }

    std::unique_ptr<ProviderContainer> container;
};

} // namespace

class OverviewControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<InvoiceFixture> f;

private Q_SLOTS:
    void init() {
        f = std::make_unique<InvoiceFixture>();
        f->addInvoice("1", QDateTime(QDate(2024, 3, 3), QTime(8, 15)), "Bạc xỉu", 2, 29000);
        f->addInvoice("2", QDateTime(QDate(2024, 3, 1), QTime(17, 40)), "Trà đào", 1, 35000);
    }
    void cleanup() { f.reset(); }

    // Without a chosen store the dashboard is the zero snapshot and asks nothing.
    void noStoreNoRequest() {
        Dashboard d(*f, false);
        f->fake.clearRequests();
        QTRY_VERIFY(!d.controller()->state().isLoading());
        QCOMPARE(d.controller()->state().value(), OverviewSnapshot{});
        // A request of our own, answered after any the dashboard would have sent.
        runTask(f->source->searchInvoices(InvoiceFixture::accountKey, InvoiceFixture::storeId, {}, {}, {}));
        QCOMPARE(int(f->fake.requests().size()), 1);
    }

    // One load asks the three together, for the store and the whole days of the period.
    void loadsThePeriod() {
        Dashboard d(*f);
        d.setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 3));
        f->fake.failAlways("POST", orderPath,
                           FakeFault::replyWith(FakeReply::json(
                               testsupport::val("{'success':true,'data':[{'amount':50000},{'amount':'25000'},{}]}"))));
        const OverviewSnapshot s = d.loaded();
        QCOMPARE(s.invoiceCount, qint64(2));
        QCOMPARE(s.revenue, Money(93000));
        QCOMPARE(s.openOrderCount, qint64(3));
        QCOMPARE(s.openOrderAmount, Money(75000));
        QVERIFY(s.openOrdersAvailable);
        QCOMPARE(s.topProducts.first().name, QString("Bạc xỉu"));
        const FakeRequest report = f->fake.requestsTo("POST", reportPath).last();
        QCOMPARE(report.queryValue("locationId"), QString("101"));
        QCOMPARE(report.jsonObject(),
                 testsupport::obj("{'params':{'filter':{'invoice_date':{'greaterEqual':'2024-03-01 00:00:00',"
                                  "'lessEqual':'2024-03-03 23:59:59'}},'sort':{'quantity':'desc'},"
                                  "'paging':{'pageNumber':1,'pageSize':9999}}}"));
    }

    // Open orders or the report failing: the load goes on with one console line each, and the
    // snapshot keeps why: open orders are then unavailable, the best sellers none (not the
    // invoices' lines, which would pass for the report's).
    void secondaryFailures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("line");
        QTest::newRow("orders 503") << orderPath << FakeFault::status(503, "{\"message\":\"busy\"}")
                                    << "Overview: order search failed: ";
        QTest::newRow("orders dropped") << orderPath << FakeFault::drop() << "Overview: order search failed: ";
        QTest::newRow("report 500") << reportPath << FakeFault::status(500)
                                    << "Overview: product detail report failed: ";
        QTest::newRow("report refused") << reportPath
                                        << FakeFault::replyWith(FakeReply::failure(200, "Báo cáo đang bảo trì"))
                                        << "Overview: product detail report failed: ";
    }
    void secondaryFailures() {
        QFETCH(QString, path);
        QFETCH(FakeFault, fault);
        QFETCH(QString, line);
        f->fake.failAlways("POST", path, fault);
        CapturedStdout out;
        Dashboard d(*f);
        const OverviewSnapshot s = d.loaded();
        QCOMPARE(s.invoiceCount, qint64(1));
        QCOMPARE(s.openOrdersAvailable, path != orderPath);
        QCOMPARE(bool(s.openOrdersFailure), path == orderPath);
        QCOMPARE(bool(s.topProductsFailure), path == reportPath);
        QCOMPARE(s.topProducts.isEmpty(), path == reportPath);
        QCOMPARE(out.text().count(line), 1);
        QVERIFY(!out.text().contains("Authorization"));
    }

    // A reload whose report fails keeps the period's best sellers from before, under the failure;
    // the next reload that reads the report drops the failure.
    void reportFailureKeepsBestSellers() {
        Dashboard d(*f);
        const auto controller = d.controller();
        const QList<OverviewTopProduct> before = d.loaded().topProducts;
        QVERIFY(!before.isEmpty());
        f->fake.failNext("POST", reportPath, FakeFault::status(500, "{\"message\":\"down\"}"));
        runTask(controller->refresh());
        QVERIFY(controller->state().value().topProductsFailure);
        QCOMPARE(controller->state().value().topProducts, before);
        runTask(controller->refresh());
        QVERIFY(!controller->state().value().topProductsFailure);
        QCOMPARE(controller->state().value().topProducts, before);
    }

    // A failed invoice search fails the load, though the other two answered.
    void invoiceFailureFails() {
        f->fake.failAlways("POST", "/api/invoice/search", FakeFault::status(500, "{\"message\":\"down\"}"));
        Dashboard d(*f);
        QTRY_VERIFY_WITH_TIMEOUT(d.controller()->state().hasError(), 10000);
        QCOMPARE(d.controller()->state().errorText(), QString("AppException: down (Code: 500)"));
    }

    // A period chosen while the previous one still loads: the new period's snapshot wins.
    void periodChangedDuringLoad() {
        f->fake.failNext("POST", "/api/invoice/search", FakeFault::stall());
        Dashboard d(*f);
        // The controller starts its load when first read.
        const QPointer<OverviewController> old = d.controller().get();
        QTRY_COMPARE(f->fake.stalledCount(), 1);
        d.setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 1));
        const OverviewSnapshot s = d.loaded();
        // The old period's load belonged to a controller that is gone: its answer has nowhere to go.
        QTRY_VERIFY(old.isNull());
        f->fake.releaseStalled();
        QCOMPARE(s.invoiceCount, qint64(1));
        QCOMPARE(s.recentInvoices.first().code, QString("HD2"));
    }

    // The period's answers are read and summed on the thread pool. The dashboard dropped while
    // they wait there for a thread: the reading ends without it.
    void droppedWhileReading() {
        QPointer<OverviewController> controller;
        {
            Dashboard d(*f);
            testsupport::ThreadPoolHold hold;
            controller = d.controller().get();
            QTRY_COMPARE(f->fake.requestsTo("POST", reportPath).size(), 1);
            QVERIFY(controller->state().isLoading());
            d.container.reset();
            QVERIFY(controller.isNull());
        }
        // A new dashboard reads the same period whole.
        Dashboard again(*f);
        QCOMPARE(again.loaded().invoiceCount, qint64(1));
    }

    // Two loads of one dashboard overlap and the older one's answer is read last: the newer
    // snapshot stays.
    void olderAnswerReadLast() {
        Dashboard d(*f);
        const auto controller = d.controller();
        QCOMPARE(d.loaded().invoiceCount, qint64(1));
        // The older load's answer is one invoice, held back until the newer one has two.
        f->fake.failNext("POST", "/api/invoice/search", FakeFault::stallAfterCommit());
        QCoro::Task<void> older = controller->refresh();
        QTRY_COMPARE(f->fake.stalledCount(), 1);
        f->addInvoice("3", QDateTime(QDate(2024, 3, 3), QTime(10, 30)));
        runTask(controller->refresh());
        QCOMPARE(controller->state().value().invoiceCount, qint64(2));
        f->fake.releaseStalled();
        runTask(std::move(older));
        QVERIFY(!controller->state().isLoading());
        QCOMPARE(controller->state().value().invoiceCount, qint64(2));
    }

    // An answer that does not read fails the load with why; the snapshot shown before stays whole.
    void unreadableAnswer_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::newRow("short, cut off") << FakeFault::invalidJson();
        QTest::newRow("long, cut off") << FakeFault::replyWith(FakeReply::raw(
            200, invoicefake::brokenSearchAnswer(int(InvoiceFixture::storeId), 1500), "application/json"));
        QTest::newRow("a list, no object") << FakeFault::replyWith(FakeReply::json(QJsonArray{1, 2}));
    }
    void unreadableAnswer() {
        QFETCH(FakeFault, fault);
        Dashboard d(*f);
        const auto controller = d.controller();
        const OverviewSnapshot before = d.loaded();
        f->fake.failNext("POST", "/api/invoice/search", fault);
        runTask(controller->refresh());
        QVERIFY(controller->state().hasError());
        QVERIFY2(controller->state().errorText().contains("Invoice search reply (not a JSON object)"),
                 qPrintable(controller->state().errorText()));
        QCOMPARE(controller->state().value(), before);
    }
};

QEV_TEST_CLASS(OverviewControllerTest)
#include "test_overview_controller.moc"
