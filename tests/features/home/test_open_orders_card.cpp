#include "event_wait.h"
#include "home_app_fixture.h"
#include "localization/localization_notifier.h"
#include "run_task.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace qev;
using namespace testsupport;

// The dashboard's open-orders card when the back office's search of the period's orders fails:
// the card says it could not load, never a figure, and the line over the page says why in the
// back office's words with a "Thử lại" button, in the shop's language.
class OpenOrdersCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void searchFailed_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("vietnamese");
        QTest::addColumn<QString>("english");
        // A refusal carrying two orders of 60 000: they once showed as "120.000đ, 2 đơn hàng".
        const QJsonObject refusal{
            {"success", false},
            {"message", "Hệ thống đang bảo trì"},
            {"data", QJsonObject{{"data", QJsonArray{QJsonObject{{"order_id", 1}, {"amount", "60000.00"}},
                                                     QJsonObject{{"order_id", 2}, {"amount", "60000.00"}}}}}},
            {"count", "2"}};
        QTest::newRow("refused with rows")
            << FakeFault::replyWith(FakeReply::json(refusal)) << "Không tải được đơn hàng mở: Hệ thống đang bảo trì"
            << "Could not load the open orders: Hệ thống đang bảo trì";
        QTest::newRow("refused without words") << FakeFault::replyWith(FakeReply::json(QJsonObject{{"success", false}}))
                                               << "Không tải được đơn hàng mở: Máy chủ báo lỗi"
                                               << "Could not load the open orders: The server reported an error";
        QTest::newRow("web page with 200")
            << FakeFault::htmlPage() << "Không tải được đơn hàng mở: Máy chủ trả lời dữ liệu không đọc được"
            << "Could not load the open orders: The server's reply could not be read";
    }
    void searchFailed() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, vietnamese);
        QFETCH(QString, english);
        HomeApp app;
        app.s.f.fake.failAlways("POST", "/api/order/search", fault);
        app.start(1280);
        QVERIFY(app.waitForDashboard());
        QEV_TRY_COMPARE(app.textOf("overviewOrdersCardValue"), QStringLiteral("Không tải được"));
        QCOMPARE(app.textOf("overviewOrdersCardSubtitle"), QStringLiteral("Chưa lấy được đơn hàng mở"));
        QCOMPARE(app.textOf("overviewFailureText"), vietnamese);
        QCOMPARE(app.named<QAbstractButton>("overviewFailureRetry")->text(), QStringLiteral("Thử lại"));

        runTask(app.s.f.container->read(localizationNotifierProvider)->changeLocale(AppLocales::english()));
        QEV_TRY_COMPARE(app.textOf("overviewFailureText"), english);
        QEV_TRY_COMPARE(app.textOf("overviewOrdersCardValue"), QStringLiteral("Unavailable"));
        QCOMPARE(app.textOf("overviewOrdersCardSubtitle"), QStringLiteral("Open orders could not be loaded"));
        auto *retry = app.named<QAbstractButton>("overviewFailureRetry");
        QCOMPARE(retry->text(), QStringLiteral("Retry"));
        QCOMPARE(retry->accessibleName(), QStringLiteral("Retry"));

        // Once the back office answers, "Retry" brings the figures.
        app.s.f.fake.clearFaults();
        app.click("overviewFailureRetry");
        QEV_TRY_VERIFY_WITH_TIMEOUT(!app.named("overviewFailureLine"), 15000);
        QVERIFY(app.textOf("overviewOrdersCardValue").endsWith(QStringLiteral("đ")));
    }
};

QEV_TEST_CLASS(OpenOrdersCardTest)
#include "test_open_orders_card.moc"
