#include "discount_app_fixture.h"
#include "features/products/data/datasources/discount_remote_data_source.h"
#include "features/products/presentation/providers/catalog_source_providers.h"
#include "test_registry.h"

#include <QPointer>

using namespace qev;

using namespace testsupport;

// Closing the window while a discount screen waits on the back office: when the stalled reply
// comes at last, nothing of the gone screens is touched (a sanitizer build would report it) and
// nothing fails.
class DiscountWindowClosingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowClosedWhileWaiting_data() {
        QTest::addColumn<QString>("flow");
        for (const char *flow : {"list load", "create", "edit load", "save", "delete"}) QTest::newRow(flow) << flow;
    }
    void windowClosedWhileWaiting() {
        QFETCH(QString, flow);
        DiscountApp app;
        app.addDiscount("d1", "Giờ vàng", 10, "PERCENT");
        app.start(1280);
        if (flow == "list load") {
            app.s.f.fake.failNext("POST", "/api/discount/search", FakeFault::stall());
            app.openList();
        } else if (flow == "create") {
            app.openList();
            QVERIFY(app.waitForRows(3));
            QTest::mouseClick(app.named("catalogAddButton"), Qt::LeftButton);
            QTRY_VERIFY(app.sheet());
            DiscountApp::type(app.named("discountCreateName"), "Mới");
            app.s.f.fake.failNext("POST", "/api/discount", FakeFault::stall());
            QTest::mouseClick(app.named("discountCreateSave"), Qt::LeftButton);
        } else if (flow == "edit load") {
            app.s.f.fake.failNext("GET", "/api/discount/d1", FakeFault::stall());
            app.go(catalogroutes::discountEdit("d1"));
        } else {
            QVERIFY(app.openEditor("d1"));
            if (flow == "save") {
                app.s.f.fake.failNext("PUT", "/api/discount/d1", FakeFault::stall());
                QTest::mouseClick(app.named("discountEditSave"), Qt::LeftButton);
            } else {
                app.s.f.fake.failNext("DELETE", "/api/discount/d1", FakeFault::stall());
                QTest::mouseClick(app.named("discountEditDelete"), Qt::LeftButton);
                QTRY_VERIFY(app.named("confirmAccept"));
                QTest::mouseClick(app.named("confirmAccept"), Qt::LeftButton);
            }
        }
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        const AccountConfig config = app.s.f.sessions()->currentSession()->config();

        app.s.app.reset();
        app.s.f.fake.releaseStalled();
        // A request sent after the stalled one was answered: its reply comes after that one's.
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 0);
        const auto source = app.s.f.container->read(discountRemoteDataSourceProvider);
        const DiscountSearchResult rows = runTask(
            source->searchDiscounts(config.accountKey, *config.accountId, *config.locationId, QString()));
        QCOMPARE(rows.rows.size(), flow == "create" ? 4 : flow == "delete" ? 2 : 3);
    }

    // The edit page is popped through the router (the window stays) while the back office holds
    // its save; when the reply comes, the gone page is not touched, and the list it was opened
    // from shows the save's message and the discounts as now stored. "refused": the discount was
    // deleted elsewhere meanwhile.
    void pagePoppedWhileSaving_data() {
        QTest::addColumn<bool>("deletedMeanwhile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("rows");
        QTest::newRow("saved") << false << "Đã lưu"
                               << "Giảm mới, VNĐ, 5.000đ|" + DiscountApp::demoRows[1];
        QTest::newRow("refused") << true << "Không thể lưu" << DiscountApp::demoRows[1];
    }
    void pagePoppedWhileSaving() {
        QFETCH(bool, deletedMeanwhile);
        QFETCH(QString, message);
        QFETCH(QString, rows);
        DiscountApp app;
        app.start(1280);
        QVERIFY(app.openEditorFromList(2));
        QPointer<DiscountEditScreen> page = app.editor();
        const QString id = page->discountId();
        app.nameField()->clear();
        DiscountApp::type(app.nameField(), "Giảm mới");
        app.s.f.fake.failNext("PUT", "/api/discount/*", FakeFault::stall());
        QTest::mouseClick(app.named("discountEditSave"), Qt::LeftButton);
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);

        QVERIFY(app.router().pop());
        QTRY_VERIFY(!page);
        QVERIFY(app.waitForRows(2));
        QCOMPARE(app.rowTexts(), DiscountApp::demoRows);
        if (deletedMeanwhile)
            app.store().discounts.removeIf(
                [&](const QJsonObject &row) { return row["discount_id"].toVariant().toString() == id; });
        app.s.f.fake.releaseStalled();
        QCOMPARE(app.takeSnackBar(), message);
        QTRY_COMPARE(app.rowTexts().join("|"), rows);
    }
};

QEV_TEST_CLASS(DiscountWindowClosingTest)
#include "test_discount_window_closing.moc"
