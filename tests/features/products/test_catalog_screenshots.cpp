#include "catalog_app_fixture.h"
#include "test_registry.h"

#include <QAbstractButton>

using namespace qev;

using namespace testsupport;

namespace {

// What a keyboard and screen-reader user meets in the catalog page (and a sheet over it): every
// shown control has a name in the current language and can be reached with Tab. The app bar and
// a line edit's own buttons are not the catalog's.
QStringList accessibilityProblems(QWidget *window) {
    QStringList problems;
    const auto inCatalog = [](QWidget *w) {
        if (qobject_cast<QLineEdit *>(w->parentWidget())) return false;
        for (QWidget *p = w; p; p = p->parentWidget())
            if (p->objectName().startsWith(QLatin1String("Adaptive")) || p->objectName() == QLatin1String("productAddOptionsSheet"))
                return true;
        return false;
    };
    const auto check = [&](QWidget *control, const QString &name) {
        if (!control->isVisible() || !inCatalog(control)) return;
        const QString label = QStringLiteral("%1#%2").arg(QString::fromLatin1(control->metaObject()->className()),
                                                          control->objectName());
        if (name.trimmed().isEmpty()) problems << label + QStringLiteral(": no accessible name");
        if (!(control->focusPolicy() & Qt::TabFocus)) problems << label + QStringLiteral(": not reachable by Tab");
    };
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        check(button, button->accessibleName().isEmpty() ? button->text() : button->accessibleName());
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        check(edit, edit->accessibleName().isEmpty() ? edit->placeholderText() : edit->accessibleName());
    return problems;
}

} // namespace

// The catalog at each checked size: the layout check, the accessibility pass, and pictures in
// build/screenshots/catalog_<state>_<width>x<height>.png to look at.
class CatalogScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogAtEachSize_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("hub") << "hub";
        QTest::newRow("rows") << "rows";
        QTest::newRow("empty") << "empty";
        QTest::newRow("error") << "error";
        QTest::newRow("sheet") << "sheet";
    }
    void catalogAtEachSize() {
        QFETCH(QString, state);
        CatalogApp app;
        if (state == "empty") app.store().products.clear();
        if (state == "rows") {
            // Long names and codes beside the café's own products.
            app.store().products.prepend(QJsonObject{
                {"product_id", "900"},
                {"product_code", "COMBO-SANG-TAO-2024"},
                {"product_name", "Combo bữa sáng: bánh mì ốp la, xúc xích Đức, salad trộn dầu giấm và cà phê sữa đá size lớn"},
                {"product_unit_products", QJsonArray{QJsonObject{{"product_unit_id", "9"}, {"unit_name", "Phần (2 người)"},
                                                                 {"price", "1289500.5"}, {"default_unit", "1"}}}}});
        }
        if (state == "error") {
            app.s.f.fake.failAlways("POST", "/api/product/search",
                                    FakeFault::status(503, "{\"message\":\"Hệ thống đang bảo trì để nâng cấp, vui lòng "
                                                           "thử lại sau ít phút. Xin lỗi quý khách vì sự bất tiện này.\"}"));
        }
        app.start(1280);
        app.go(state == "hub" ? "/products" : "/products/all");

        const auto ready = [&] {
            if (state == "hub") return bool(app.shown<ProductsMenuScreen>()) || app.waitForCards(kDemoProductsWith(app));
            if (state == "empty") return QTest::qWaitFor([&] { return app.shown<QWidget>("productListEmpty") != nullptr; }, 10000);
            if (state == "error") return QTest::qWaitFor([&] { return app.shown<QWidget>("productListError") != nullptr; }, 10000);
            return app.waitForCards(kDemoProductsWith(app));
        };
        QVERIFY(ready());
        if (state == "sheet") {
            QTest::mouseClick(app.shown<QAbstractButton>(app.shown<QWidget>("catalogAddButton") ? "catalogAddButton"
                                                                                                 : "catalogAddIconButton"),
                              Qt::LeftButton);
            QTRY_VERIFY(app.shown<QWidget>("productAddOptionsSheet"));
        }
        QStringList accessibility;
        const QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            QVERIFY2(state == "sheet" || ready(), qPrintable(QStringLiteral("not ready at %1").arg(size.width())));
            settleLayout();
            app.s.screenshot(QStringLiteral("catalog_%1_%2x%3").arg(state).arg(size.width()).arg(size.height()));
            for (const QString &problem : accessibilityProblems(app.s.app.get()))
                accessibility << QStringLiteral("%1: %2").arg(size.width()).arg(problem);
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        QVERIFY2(accessibility.isEmpty(), qPrintable(accessibility.join('\n')));
    }

private:
    static int kDemoProductsWith(CatalogApp &app) { return int(app.store().products.size()); }
};

QEV_TEST_CLASS(CatalogScreenshotsTest)
#include "test_catalog_screenshots.moc"
