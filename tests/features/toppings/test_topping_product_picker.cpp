#include "common_widgets/catalog_state_view.h"
#include "features/products/presentation/widgets/product_picker_screen.h"
#include "test_registry.h"
#include "topping_app_fixture.h"

using namespace qev;

using namespace testsupport;

namespace {
ProductPickerScreen *picker(const ToppingApp &app) { return app.shown<ProductPickerScreen>(); }

[[nodiscard]] bool pickerLoaded(const ToppingApp &app) {
    return QTest::qWaitFor([&] { return picker(app) && !picker(app)->isLoading() && !picker(app)->rows().isEmpty(); },
                           10000);
}

// The rows' names, "*" after a chosen one.
QStringList marked(const ToppingApp &app) {
    QStringList out;
    for (ProductPickerRow *row : picker(app)->rows())
        if (row->isChecked()) out << row->name();
    return out;
}

ProductPickerRow *rowNamed(const ToppingApp &app, const QString &name) {
    for (ProductPickerRow *row : picker(app)->rows())
        if (row->name() == name) return row;
    return nullptr;
}
} // namespace

// Choosing the products of a topping through the shared product picker, from the create sheet
// and from the edit page.
class ToppingProductPickerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // From the sheet: the picker is titled for the topping and shows no prices; what was chosen
    // when it is left (Escape) is the sheet's choice, and Save links those products.
    void chooseFromTheSheet() {
        ToppingApp app;
        app.start(1280);
        app.openList();
        QVERIFY(app.waitForRows(3));
        QVERIFY(app.openSheet());
        ToppingApp::type(app.named("toppingCreateName"), "Thạch");
        auto *applied = app.named<ToppingAppliedProductsRow>("toppingAppliedProducts");
        QTest::mouseClick(applied, Qt::LeftButton);
        QVERIFY(pickerLoaded(app));
        QCOMPARE(app.named<ElidedLabel>("productPickerTitle")->text(), QString("Sản phẩm áp dụng"));
        for (ProductPickerRow *row : picker(app)->rows()) QVERIFY2(row->priceText().isEmpty(), qPrintable(row->name()));
        QTest::mouseClick(rowNamed(app, "Bánh flan"), Qt::LeftButton);
        QTest::mouseClick(rowNamed(app, "Americano"), Qt::LeftButton);
        QSignalSpy picked(applied, &ToppingAppliedProductsRow::pickEnded);
        QTest::keyClick(picker(app), Qt::Key_Escape);
        QTRY_COMPARE(picked.count(), 1);
        QTRY_VERIFY(app.sheet());
        QCOMPARE(applied->countText(), QString("2 Sản phẩm"));
        QCOMPARE(applied->ids(), QStringList({"101518", "101506"}));

        QVERIFY(app.submitSheet());
        QCOMPARE(app.linkRequests(),
                 QStringList({"GET 101518", "POST 101518 [4]", "GET 101506", "POST 101506 [1,2,3,4]"}));
    }

    // From the edit page: the linked products come marked; taking one away with the back control
    // and saving removes the topping from that product only.
    void chooseFromTheEditPage() {
        ToppingApp app;
        app.start(900);
        QVERIFY(app.openEditor("3"));
        auto *applied = app.named<ToppingAppliedProductsRow>("toppingAppliedProducts");
        QTest::mouseClick(applied, Qt::LeftButton);
        QVERIFY(pickerLoaded(app));
        QCOMPARE(marked(app), QStringList({"Americano", "Cappuccino", "Trà sữa matcha", "Trà sữa trân châu đường đen",
                                           "Trà sữa ô long nướng"}));
        QTest::mouseClick(rowNamed(app, "Cappuccino"), Qt::LeftButton);
        QSignalSpy picked(applied, &ToppingAppliedProductsRow::pickEnded);
        QTest::mouseClick(app.named("productPickerBack"), Qt::LeftButton);
        QTRY_COMPARE(picked.count(), 1);
        QCOMPARE(applied->countText(), QString("4 Sản phẩm"));
        QVERIFY(app.saveEdits());
        QCOMPARE(app.linkRequests(), QStringList({"GET 101505", "POST 101505 []"}));
        QCOMPARE(applied->countText(), QString("4 Sản phẩm"));
    }

    // A picker whose load failed says so where the products would be (a refusal's rows are never
    // listed, and it is never "No products"); its retry loads them again.
    void failedLoadOffersARetry() {
        ToppingApp app;
        app.start(1280);
        QVERIFY(app.openEditor("3"));
        app.fake().failAlways("POST", "/api/product/search",
                              FakeFault::replyWith(FakeReply::json(QJsonObject{
                                  {"success", false},
                                  {"message", "Cửa hàng tạm khóa"},
                                  {"data", QJsonArray{QJsonObject{{"product_id", "1"}, {"product_name", "Trà"}}}}})));
        QTest::mouseClick(app.named("toppingAppliedProducts"), Qt::LeftButton);
        QTRY_VERIFY(app.named<CatalogStateView>("productPickerError"));
        QCOMPARE(app.named<CatalogStateView>("productPickerError")->text(),
                 QString("Không tải được danh sách sản phẩm: Cửa hàng tạm khóa"));
        QCOMPARE(picker(app)->errorText(),
                 std::optional<QString>("Không tải được danh sách sản phẩm: Cửa hàng tạm khóa"));
        QVERIFY(picker(app)->rows().isEmpty());
        QVERIFY(!app.named("productPickerEmpty"));
        app.setEnglish(true);
        QTRY_COMPARE(app.named<CatalogStateView>("productPickerError")->text(),
                     QString("Could not load the product list: Cửa hàng tạm khóa"));
        QCOMPARE(app.named<QPushButton>("productPickerRetry")->text(), QString("Retry"));
        app.s.screenshot(QStringLiteral("toppings_picker_failed"));

        app.fake().clearFaults();
        QTest::mouseClick(app.named("productPickerRetry"), Qt::LeftButton);
        QVERIFY(pickerLoaded(app));
        QVERIFY(!app.named("productPickerError"));
    }

    // The picker at each checked size, opened from the edit page.
    void pickerAtEachSize() {
        ToppingApp app;
        app.start(1280);
        QVERIFY(app.openEditor("3"));
        QTest::mouseClick(app.named("toppingAppliedProducts"), Qt::LeftButton);
        QVERIFY(pickerLoaded(app));
        const QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            QVERIFY(pickerLoaded(app));
            settleLayout();
            app.s.screenshot(QStringLiteral("toppings_picker_%1x%2").arg(size.width()).arg(size.height()));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

QEV_TEST_CLASS(ToppingProductPickerTest)
#include "test_topping_product_picker.moc"
