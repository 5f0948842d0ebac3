/*
 * Drives the product edit screen through its widgets against an in-memory back office, and checks
 * both what the user sees and which requests go out. Each test builds its own fixture, and those
 * with a session first put rows into its store. The usual path is to list the product, open the
 * screen on it, mark the request log, click a button and wait for the snack bar. Only then are the
 * logged requests, their JSON bodies and the store compared. The order matters: a fault or a
 * seeded row has to be in place before the step that reads it, and the mark has to come right
 * before the step under test.
 */
#include "product_form_fixture.h"
#include "test_registry.h"

#include "backoffice/fake_catalog_rows.h"

#include <QAccessible>
#include <QSignalSpy>

using namespace qev;
using namespace qev::testsupport;

namespace {

// Flags and prices are text here, so a default row is marked "1" and not true. A row made without
// a barcode still has the key, with an empty string.
QJsonObject unitRow(const char *id, const char *name, const char *price, const char *isDefault,
                    const char *barcode = "") {
    return QJsonObject{{"product_unit_id", id},
                       {"unit_name", name},
                       {"price", price},
                       {"default_unit", isDefault},
                       {"barcode", barcode}};
}

// "Trà đào" with three sizes, two of them marked default and the plain one first, the toppings
// "Đường" and "Topping", and in the menu of category 2 ("Trà").
void seedPeachTea(ProductFormFixture &f) {
    // The spaces around the name and description are there to be trimmed: the load must show "Trà
    // đào" and "Mát". The unit rows are stored as L, M, S with L not default, so showing them in
    // stored order would fail the load test.
    f.store().products.append(QJsonObject{
        {"product_id", "900"},
        {"product_name", " Trà đào "},
        {"product_code", "TD01"},
        {"description", " Mát "},
        {"default_product_category_id", "2"},
        {"default_tax_category_id", "2"},
        {"product_unit_products", QJsonArray{unitRow("3", "L", "45000", "0", "TD-L"), unitRow("1", "M", "39000", "1"),
                                             unitRow("2", "S", "35000", "1")}},
        {"toppings", QJsonArray{QJsonObject{{"topping_id", "1"}, {"topping_name", "Đường"}},
                                QJsonObject{{"topping_id", "3"}, {"topping_name", "Topping"}}}}});
    // The menu switches are the product categories; this store keeps a favourite menu of the same
    // id as the category "Trà".
    f.store().favourites.append(QJsonObject{{"favourite_id", "2"}, {"favourite_name", "Trà"}});
    // The menu link is kept under the favourite's id and not inside the product, so a test of the
    // links has to look here as well as at the product's "toppings".
    f.store().favouriteItems.insert("2", {QJsonObject{{"item_id", "900"}, {"item_type", "2"}, {"position", 1}}});
}

// A product the back office keeps without any unit row.
void seedBareProduct(ProductFormFixture &f) {
    // There is no product code either, so the form starts with an empty size and code and takes
    // only the price from the product itself.
    f.store().products.append(QJsonObject{{"product_id", "901"}, {"product_name", "Bánh mì"}, {"price", "20000"}});
}

// Writes each price row as "size|code|price" plus its marks, so one list comparison covers
// content, order and state. A default size M that cannot be edited gives "M|TD01|39000.00 default
// fixed". "fixed" is read from the widget's read-only flag, as the row's value does not tell it.
// The strings go in through a single arg() call, so a "%1" inside a name would not be replaced
// again.
QStringList rowTexts(ProductFormView *form) {
    QStringList out;
    for (PriceRowEditor *row : form->rowEditors()) {
        const PriceRowValue v = row->value();
        out << QStringLiteral("%1|%2|%3%4%5")
                   .arg(v.sizeName, v.code, v.price, v.isDefault ? QStringLiteral(" default") : QString(),
                        row->sizeField()->isReadOnly() ? QStringLiteral(" fixed") : QString());
    }
    return out;
}

// Names of the checked switches, in the order the section shows them. It reads the accessible
// name, so a switch without one would fail the comparison too.
QStringList selected(ProductSwitchSection *section) {
    QStringList out;
    for (ToggleSwitch *toggle : section->switches())
        if (toggle->isChecked()) out << toggle->accessibleName();
    return out;
}

// Ids of one link list in the order sent. A missing list gives the same empty result as an empty
// one, so the test that turns every switch off compares the raw JSON value instead.
QStringList linkIds(const QJsonObject &body, const char *list, const char *key) {
    QStringList out;
    for (const QJsonValue &row : body.value(QLatin1String(list)).toArray())
        out << fakecatalog::textOf(row.toObject().value(key));
    return out;
}

// Expected in two cases: when the product has no unit rows and no size was typed, and when the
// load failed, whatever the size field then holds.
const QString kNoDefaultSize = QStringLiteral("Vui lòng nhập tên size ở dòng đầu tiên");

} // namespace

// The edit form over the fake back office: what the load shows, the record and links a save
// writes back, the refusals, and the delete.
class ProductEditFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Default unit rows come first, fixed; a save sends the rows in that order with "1" on the
    // first only; new rows go without a unit id, blank ones not at all. Then the links.
    void loadAndSave() {
        // The product is listed before the log is marked, so the comparison below starts with the
        // requests of the opening screen.
        ProductFormFixture f;
        seedPeachTea(f);
        const ProductDto product = f.listed("900");
        f.markRequests();
        const QPointer<ProductEditScreen> screen = f.openEdit(product);
        // A failed QVERIFY returns from the test function, so the lines below never use a null
        // screen.
        QVERIFY(screen);
        // The load's requests, one after the other.
        QCOMPARE(f.requestsSince(),
                 QStringList({"GET /api/product/900", "POST /api/topping/search",
                              "POST /api/catalog/product-category/search", "GET /api/product/900/units",
                              "GET /api/product/900/toppings", "GET /api/favourite/product/900/favourites"}));
        ProductFormView *form = screen->form();
        QCOMPARE(form->nameField()->text(), QString("Trà đào"));
        QCOMPARE(form->descriptionField()->toPlainText(), QString("Mát"));
        // M and S have no barcode of their own and show the product code TD01, while L shows its
        // own TD-L. The stored "39000" appears with two decimals.
        QCOMPARE(rowTexts(form),
                 QStringList({"M|TD01|39000.00 default fixed", "S|TD01|35000.00 default fixed", "L|TD-L|45000.00"}));
        QCOMPARE(selected(form->toppingSection()), QStringList({"Đường", "Topping"}));
        QCOMPARE(selected(form->menuSection()), QStringList({"Trà"}));
        // A default row cannot be removed; its control does nothing.
        QTest::mouseClick(form->rowEditors()[1]->removeButton(), Qt::LeftButton);
        // The row clicked was S, the second default one, so the protection is not limited to the
        // first row.
        QCOMPARE(form->rowEditors().size(), 3);

        // Two added rows make five, one for each text typed below.
        QTest::mouseClick(f.find<QPushButton>("priceRowAdd"), Qt::LeftButton);
        QTest::mouseClick(f.find<QPushButton>("priceRowAdd"), Qt::LeftButton);
        // The texts are size, code and price. The first two leave the size empty, and the saved
        // rows still carry M and S. "45000,5" must go out as "45000.50". "|XX|1" has a code and a
        // price but no size, which makes it a blank row that is not sent. " XL |  |50000" is sent
        // with its name trimmed and its blank code as null.
        ProductFormFixture::typeRows(form,
                                     {"|TD01|39000", "|TD01|35000.00", "L|TD-L|45000,5", "|XX|1", " XL |  |50000"});
        form->toppingSection()->switches().at(1)->click(); // "Đá" on
        form->nameField()->setText("  Trà đào cam sả ");
        f.markRequests();
        // The spy has to exist before the click, as it records only signals emitted after it was
        // made.
        QSignalSpy closing(screen->controller(), &ProductEditController::closeRequested);
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        // The save runs asynchronously, so this keeps the event loop going until the message
        // appears. The checks below count on the save having got that far.
        QTRY_COMPARE(f.snackBarText(), QString("Cập nhật sản phẩm thành công"));
        QCOMPARE(closing.size(), 1);
        QCOMPARE(closing.first().first().toBool(), true);
        // The record goes first, then the topping links, then the menu links. No picture was
        // picked, so there is no upload among them.
        QCOMPARE(f.requestsSince(), QStringList({"PUT /api/product/900", "POST /api/product/900/toppings",
                                                 "POST /api/favourite/product/900/favourites"}));
        const QList<FakeRequest> sent = f.requestsSinceTo("PUT", "/api/product/900");
        const QJsonArray units = sent.first().jsonObject().value("product_unit_products").toArray();
        // Builds the full unit row a save must send. The arrays are compared as a whole, so an
        // extra or missing key fails as well. An empty id leaves the key out altogether, which is
        // how a new row differs from a stored one.
        const auto unit = [](const char *id, const char *isDefault, const QJsonValue &barcode, const char *price,
                             const char *name) {
            QJsonObject row{{"product_id", "900"},         {"default_unit", isDefault},
                            {"barcode", barcode},          {"disp_status", "1"},
                            {"quantity", "1.00"},          {"wholesale_price", "0.00"},
                            {"average_price", "0.00"},     {"price", price},
                            {"include_tax_price", "0.00"}, {"unit_name", name}};
            if (*id) row.insert("product_unit_id", id);
            return row;
        };
        // S was stored with "1" and goes out with "0", because only the first row stays the
        // default. The unnamed fourth row is gone and XL follows L directly.
        QCOMPARE(units, QJsonArray({unit("1", "1", "TD01", "39000.00", "M"), unit("2", "0", "TD01", "35000.00", "S"),
                                    unit("3", "0", "TD-L", "45000.50", "L"),
                                    unit("", "0", QJsonValue::Null, "50000.00", "XL")}));
        // The request carries the whole selection and not just the change: 1 and 3 came from the
        // load, 2 was switched on above.
        QCOMPARE(linkIds(f.requestsSinceTo("POST", "/api/product/900/toppings").first().jsonObject(), "toppings",
                         "topping_id"),
                 QStringList({"1", "2", "3"}));
        QCOMPARE(linkIds(f.requestsSinceTo("POST", "/api/favourite/product/").first().jsonObject(), "favourites",
                         "favourite_id"),
                 QStringList({"2"}));
    }

    // The footer's "Lưu" and the arrow beside it: in the edit form the arrow saves as "Lưu" does,
    // so readers and the keyboard meet one control of that name; in the create form the arrow
    // saves and goes on to a new product, a control of its own name.
    void theSplitSaveButtonIsHeardOnce_data() {
        // Qt Test runs the test once for each row added here. The column names and types must
        // match the QFETCH lines of the test.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QStringList>("heard"); // the footer's save controls a reader meets
        QTest::newRow("edit form") << true << QStringList{"Lưu"};
        QTest::newRow("create form") << false << QStringList{"Lưu", "Lưu và thêm tiếp"};
    }
    void theSplitSaveButtonIsHeardOnce() {
        QFETCH(bool, edit);
        QFETCH(QStringList, heard);
        ProductFormFixture f;
        seedPeachTea(f);
        // The cast gives both branches of the conditional one common type, since the two forms are
        // different screen classes.
        QWidget *screen = edit ? static_cast<QWidget *>(f.openEdit(f.listed("900"))) : f.openCreate();
        QVERIFY(screen);
        // The arrow has a different object name in each form, so the lookup has to follow the
        // case.
        auto *arrow = f.find<QToolButton>(edit ? "productFormSaveAgain" : "productFormSaveAndContinue");
        QVERIFY(arrow && arrow->isVisible());
        QStringList names;
        for (QAbstractButton *button : {static_cast<QAbstractButton *>(f.find<QPushButton>("productFormSave")),
                                        static_cast<QAbstractButton *>(arrow)}) {
            // Collects what a screen reader would meet. The arrow was just found visible on the
            // screen, so in the edit form it is the accessible state alone that has to hide it and
            // leave a single "Lưu".
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(button);
            if (node && !node->state().invisible) names << node->text(QAccessible::Name);
        }
        QCOMPARE(names, heard);
        // The Tab key reaches the arrow only in the create form, where it is an action of its own.
        QCOMPARE(bool(arrow->focusPolicy() & Qt::TabFocus), !edit);
        // The last name heard is "Lưu" in the edit form and "Lưu và thêm tiếp" in the create form,
        // so the arrow's tooltip must tell what a click on it does in either.
        QCOMPARE(arrow->toolTip(), heard.last());
        // The mouse still saves with the arrow.
        if (edit) {
            QTest::mouseClick(arrow, Qt::LeftButton);
            QTRY_COMPARE(f.snackBarText(), QString("Cập nhật sản phẩm thành công"));
        }
    }

    // The product record, key by key, kinds included.
    void recordKeys() {
        ProductFormFixture f;
        seedPeachTea(f);
        const QPointer<ProductEditScreen> screen = f.openEdit(f.listed("900"));
        QVERIFY(screen);
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), QString("Cập nhật sản phẩm thành công"));
        QJsonObject sent = f.requestsSinceTo("PUT", "/api/product/900").first().jsonObject();
        // The unit rows are compared in full by loadAndSave, so they are taken out here.
        sent.remove("product_unit_products");
        // A default QJsonValue is null, not undefined. Looking up a missing key gives undefined,
        // so a key expected as null must really be in the record.
        const QJsonValue null;
        // Text and number are different values in this comparison: the category id is "2" but the
        // tax category id is 2, and the price is 39000 while the average price is "0.00". The
        // price, default unit id and unit name all come from the first price row, M with id 1.
        const QJsonObject expected{
            {"product_id", "900"},
            {"default_product_category_id", "2"},
            {"default_product_industry_id", null},
            {"default_product_unit_id", "1"},
            {"manufacture_id", null},
            {"product_type", "1"},
            {"product_name", "Trà đào"},
            {"wholesale_price", 0},
            {"average_price", "0.00"},
            {"retail_price", null},
            {"price", 39000},
            {"include_tax_price", null},
            {"min_price", "0.00"},
            {"max_price", "0.00"},
            {"reduction_price", "0.00"},
            {"reduction_percent", "0.00"},
            {"reduction_from", null},
            {"reduction_to", null},
            {"default_tax_category_id", 2},
            {"guarantee_time", null},
            {"guarantee_time_unit", null},
            {"min_stock_qty", 0},
            {"max_stock_qty", 0},
            {"short_description", ""},
            {"description", "Mát"},
            {"disp_status", "1"},
            {"link_rewrite", null},
            {"meta_title", null},
            {"meta_description", null},
            {"meta_keywords", null},
            {"lang_id", null},
            {"product_material_option", "0"},
            {"product_balance_option", "1"},
            {"sell_negative_option", null},
            {"wholesale_price_option", null},
            {"include_tax_option", null},
            {"color", ""},
            {"account_id", democafe::accountId},
            {"location_id", democafe::firstStoreId},
            {"product_name_ascii", null},
            // No picture: the product's own address as the list gave it.
            {"avatar", ""},
            {"price_big_sale", 0},
            {"default_price_row_unit_name", "M"},
            {"default_unit", QJsonObject{{"product_unit_id", "1"}, {"unit_name", "M"}}},
            {"default_category", QJsonObject{{"product_category_id", "2"}, {"category_name", ""}}},
            {"default_tax_category", null},
            {"printer", null},
            {"category_name", ""},
            {"product_code", "TD01"}};
        // Comparing key by key lets a failure name the key and print the value sent. The value is
        // wrapped in an array because a JSON document can hold only an array or an object.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(sent.value(it.key()) == it.value(),
                     qPrintable(it.key() + ": " +
                                QJsonDocument(QJsonArray{sent.value(it.key())}).toJson(QJsonDocument::Compact)));
        // The loop above finds missing or different keys, and this finds extra ones. QJsonObject
        // returns its keys sorted, so the order they are written in above does not matter.
        QCOMPARE(sent.keys(), expected.keys());
    }

    // Every switch off: both lists go out empty, and the back office drops every link.
    void allSwitchesOffSendsEmptyLists() {
        ProductFormFixture f;
        seedPeachTea(f);
        const QPointer<ProductEditScreen> screen = f.openEdit(f.listed("900"));
        QVERIFY(screen);
        // A click toggles, so only switches that are on are clicked.
        for (ToggleSwitch *toggle : screen->form()->toppingSection()->switches())
            if (toggle->isChecked()) toggle->click();
        for (ToggleSwitch *toggle : screen->form()->menuSection()->switches())
            if (toggle->isChecked()) toggle->click();
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), QString("Cập nhật sản phẩm thành công"));
        // Compares with an empty array itself, so leaving the list out of the body or sending null
        // would fail.
        QCOMPARE(f.requestsSinceTo("POST", "/api/product/900/toppings").first().jsonObject().value("toppings"),
                 QJsonValue(QJsonArray()));
        QCOMPARE(f.requestsSinceTo("POST", "/api/favourite/product/").first().jsonObject().value("favourites"),
                 QJsonValue(QJsonArray()));
        // Points into the store's own list, which must not change while the pointer is in use.
        const QJsonObject *stored = nullptr;
        for (const QJsonObject &row : f.store().products)
            if (row.value("product_id") == "900") stored = &row;
        QCOMPARE(stored->value("toppings"), QJsonValue(QJsonArray()));
        QVERIFY(f.store().favouriteItems.value("2").isEmpty());
    }

    // A read of the product's links or units that cannot be trusted fails the load: the failure
    // shows in both sections, the first size stays fixed and empty, and saving is refused, so the
    // links on the back office stay as they were.
    void anUntrustedReadRefusesSaving_data() {
        // An empty "shown" means the exact text is not checked, only that both sections show the
        // same. A body that starts with "<" is served as an HTML page, the others as JSON replies.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("topping ids not JSON") << "/api/product/900/toppings" << QByteArray("<html>") << "";
        QTest::newRow("topping ids refused")
            << "/api/product/900/toppings" << QByteArray(R"({"success": false, "message": "Lỗi đọc topping"})")
            << "Lỗi đọc topping";
        QTest::newRow("topping ids without a list")
            << "/api/product/900/toppings" << QByteArray(R"({"success": true, "data": null})")
            << "Máy chủ trả lời dữ liệu không đọc được";
        // One row that cannot be read fails the whole list; the good rows are not used on their
        // own.
        QTest::newRow("a topping row without id")
            << "/api/product/900/toppings" << QByteArray(R"({"success": true, "data": [{"topping_name": "Đường"}]})")
            << "Máy chủ gửi một dòng dữ liệu không đọc được";
        // This refusal has no message of its own, so a general text stands in. The earlier refusal
        // with a message shows the server's words.
        QTest::newRow("favourite ids refused")
            << "/api/favourite/product/900/favourites" << QByteArray(R"({"success": false})") << "Máy chủ báo lỗi";
        QTest::newRow("unit rows not a list")
            << "/api/product/900/units" << QByteArray(R"({"success": true, "data": {}})")
            << "Máy chủ trả lời dữ liệu không đọc được";
    }
    void anUntrustedReadRefusesSaving() {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        ProductFormFixture f;
        seedPeachTea(f);
        const ProductDto product = f.listed("900");
        // The fault is set after the product was listed and before the screen opens, so that it
        // meets the load.
        f.fake().failNext("GET", path, body.startsWith('<') ? FakeFault::htmlPage() : jsonReply(body));
        const QPointer<ProductEditScreen> screen = f.openEdit(product);
        QVERIFY(screen);
        auto *error = f.find<QLabel>("toppingError");
        QVERIFY(error && f.find<QLabel>("menuError"));
        if (!shown.isEmpty()) QCOMPARE(error->text(), shown);
        // Whichever of the three reads failed, topping ids, favourite ids or units, the text is
        // the same in both sections.
        QCOMPARE(f.find<QLabel>("menuError")->text(), error->text());
        // Only one row appears, without a size, even when the unit rows themselves could be read.
        // Its price has one decimal, as for the product without units, where loaded unit rows show
        // "39000.00".
        QCOMPARE(rowTexts(screen->form()), QStringList({"|TD01|39000.0 default fixed"}));
        QVERIFY(screen->form()->toppingSection()->switches().isEmpty());

        // Even with a size forced into the row, nothing is written.
        screen->form()->rowEditors().first()->sizeField()->setText("M");
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        // The first size now holds "M" and the refusal is still the one for a missing size, so it
        // does not depend on the text in the field alone.
        QTRY_COMPARE(f.snackBarText(), kNoDefaultSize);
        QVERIFY(f.requestsSince().isEmpty());
        QCOMPARE(f.store().favouriteItems.value("2").size(), 1);
        for (const QJsonObject &row : f.store().products)
            if (row.value("product_id") == "900") QCOMPARE(row.value("toppings").toArray().size(), 2);
    }

    // A product without unit rows gets an editable first size; it is saved as a unit row without
    // a unit id.
    void aProductWithoutUnitsTakesATypedSize() {
        ProductFormFixture f;
        seedBareProduct(f);
        const QPointer<ProductEditScreen> screen = f.openEdit(f.listed("901"));
        QVERIFY(screen);
        // There is no "fixed" mark here, which is the difference from the row left by a failed
        // load: this size may be typed.
        QCOMPARE(rowTexts(screen->form()), QStringList({"||20000.0 default"}));
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), kNoDefaultSize);
        QVERIFY(f.requestsSince().isEmpty());
        // The size is trimmed to "Ổ", the empty code goes out as null and "20000,0" becomes
        // "20000.00".
        ProductFormFixture::typeRows(screen->form(), {" Ổ ||20000,0"});
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), QString("Cập nhật sản phẩm thành công"));
        const QJsonObject sent = f.requestsSinceTo("PUT", "/api/product/901").first().jsonObject();
        QCOMPARE(sent.value("product_unit_products"), QJsonValue(QJsonArray{QJsonObject{{"product_id", "901"},
                                                                                        {"default_unit", "1"},
                                                                                        {"barcode", QJsonValue::Null},
                                                                                        {"disp_status", "1"},
                                                                                        {"quantity", "1.00"},
                                                                                        {"wholesale_price", "0.00"},
                                                                                        {"average_price", "0.00"},
                                                                                        {"price", "20000.00"},
                                                                                        {"include_tax_price", "0.00"},
                                                                                        {"unit_name", "Ổ"}}}));
        // The first row has no unit id yet, so the record names "0" as the default unit and
        // identifies it by the typed size name.
        QCOMPARE(sent.value("default_product_unit_id"), QJsonValue("0"));
        QCOMPARE(sent.value("default_price_row_unit_name"), QJsonValue("Ổ"));
        // A product without a code sends no such key at all, unlike the many record fields that go
        // out as null.
        QVERIFY(!sent.contains("product_code"));
    }

    // The first price: "," is the decimal point, "." stays one; what is no finite number or is
    // below 0 is refused.
    void firstPriceReading_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::newRow("12,5") << "12,5"
                              << "12.50";
        // The point is not a thousands separator: "35.000" means thirty-five and is sent as
        // "35.00".
        QTest::newRow("35.000") << "35.000"
                                << "35.00";
        // Zero is allowed; the refusal starts below it.
        QTest::newRow("0") << "0"
                           << "0.00";
        // With the comma read as a point this becomes "1.234.5", which has two points and is no
        // number.
        QTest::newRow("1.234,5") << "1.234,5"
                                 << "";
        // "nan" and "inf" can be parsed as floating-point values, so a check that the text parses
        // would not be enough to refuse them.
        QTest::newRow("nan") << "nan"
                             << "";
        QTest::newRow("inf") << "inf"
                             << "";
        QTest::newRow("-1") << "-1"
                            << "";
    }
    void firstPriceReading() {
        QFETCH(QString, price);
        QFETCH(QString, sent);
        ProductFormFixture f;
        seedPeachTea(f);
        const QPointer<ProductEditScreen> screen = f.openEdit(f.listed("900"));
        QVERIFY(screen);
        // Only the first row is changed, as its price is also the price of the product record.
        screen->form()->rowEditors().first()->priceField()->setText(price);
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        if (sent.isEmpty()) {
            QTRY_COMPARE(f.snackBarText(), QString("Giá bán không hợp lệ"));
            QVERIFY(f.requestsSince().isEmpty());
            return;
        }
        QTRY_COMPARE(f.snackBarText(), QString("Cập nhật sản phẩm thành công"));
        const QJsonObject body = f.requestsSinceTo("PUT", "/api/product/900").first().jsonObject();
        // The same price goes out twice, as text in the unit row and as a number in the record:
        // "12,5" gives "12.50" here and 12.5 below.
        QCOMPARE(body.value("product_unit_products").toArray().first().toObject().value("price").toString(), sent);
        QCOMPARE(body.value("price").toDouble(), sent.toDouble());
    }

    // Checks before anything is sent, in order.
    void refusals() {
        ProductFormFixture f;
        seedPeachTea(f);
        ProductDto product = f.listed("900");
        const QPointer<ProductEditScreen> screen = f.openEdit(product);
        QVERIFY(screen);
        // A name made only of spaces counts as empty.
        screen->form()->nameField()->setText("  ");
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), QString("Tên sản phẩm là bắt buộc"));

        // The second part needs a product whose id is blank, so it changes the local copy and
        // makes a controller of its own, without a screen.
        product.id = QStringLiteral("  ");
        auto controller = std::make_shared<ProductEditController>(ProductFormServices::of(&f.window), product);
        QSignalSpy messages(controller.get(), &ProductEditController::message);
        // The name and the row are filled in, so the blank id is the only reason left to refuse.
        runTask(controller->save({"Trà", {}, {PriceRowValue{"M", "", "1", true}}}));
        // The delete takes its question as a coroutine. This one aborts the test run if it is ever
        // called, which proves that the id is checked before the user is asked. The co_return is
        // what makes the lambda a coroutine.
        const auto never = [](QString) -> QCoro::Task<bool> {
            qFatal("asked");
            co_return true;
        };
        runTask(controller->deleteProduct("Trà", never));
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].first().toString(), QString("Không tìm thấy product_id để cập nhật"));
        QCOMPARE(messages[1].first().toString(), QString("Không tìm thấy product_id để xoá"));
        // The log was marked before the first refusal, so this covers all three.
        QVERIFY(f.requestsSince().isEmpty());
    }

    // Without a store: the sections say so, and saving and deleting are refused.
    void withoutASession() {
        // With false the fixture has no session, so the product is put together by hand and not
        // listed.
        ProductFormFixture f(false);
        ProductDto product;
        product.id = QStringLiteral("900");
        product.name = QStringLiteral("Trà đào");
        const QPointer<ProductEditScreen> screen = f.openEdit(product);
        QVERIFY(screen);
        QCOMPARE(f.find<QLabel>("toppingError")->text(), QString("Không tìm thấy thông tin phiên đăng nhập"));
        QCOMPARE(f.find<QLabel>("menuError")->text(), QString("Không tìm thấy thông tin phiên đăng nhập"));
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), QString("Không tìm thấy phiên đăng nhập"));
        // The delete is refused with the same text as the save. Without clearing it, the next wait
        // would pass at once on the old message.
        f.clearSnackBar();
        QTest::mouseClick(f.find<QPushButton>("productFormDelete"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), QString("Không tìm thấy phiên đăng nhập"));
        QVERIFY(!f.find<QWidget>("confirmDialog"));
        // This looks at the whole log and not at a marked part, so the load must have sent nothing
        // either.
        QVERIFY(f.fake().requests().isEmpty());
    }

    // A failed request of a save or of the delete says so with the failure's text; the form stays.
    void failedWrites() {
        ProductFormFixture f;
        seedPeachTea(f);
        const QPointer<ProductEditScreen> screen = f.openEdit(f.listed("900"));
        QVERIFY(screen);
        QSignalSpy closing(screen->controller(), &ProductEditController::closeRequested);
        // The record itself is accepted and the second request of the save fails, so a failure
        // after a partly finished save is reported as well. The text after the colon comes from
        // the body of the 500 reply.
        f.fake().failNext("POST", "/api/product/900/toppings", FakeFault::status(500, R"({"message": "Lỗi máy chủ"})"));
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), QString("Lưu sản phẩm thất bại: Lỗi máy chủ"));
        // The button comes back only when the save has ended, so the delete below does not start
        // while the save is still running.
        QTRY_VERIFY(f.find<QPushButton>("productFormSave")->isEnabled());
        f.clearSnackBar();
        // This reply is well formed but says success false, which has to count as a failure just
        // as the error status above does.
        f.fake().failNext("DELETE", "/api/product/900",
                          jsonReply(R"({"success": false, "message": "Sản phẩm đã có hoá đơn"})"));
        QTest::mouseClick(f.find<QPushButton>("productFormDelete"), Qt::LeftButton);
        QTRY_VERIFY(f.find<QPushButton>("confirmAccept"));
        QTest::mouseClick(f.find<QPushButton>("confirmAccept"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), QString("Xoá sản phẩm thất bại: Sản phẩm đã có hoá đơn"));
        QTRY_VERIFY(f.find<QPushButton>("productFormDelete")->isEnabled());
        // Neither failure asked for the form to be closed, counted over both attempts.
        QCOMPARE(closing.size(), 0);
    }

    // The delete asks first; cancelling or dismissing the question deletes nothing.
    void deleteAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("escape") << "escape";
        QTest::newRow("outside") << "outside";
        QTest::newRow("confirm") << "confirm";
    }
    void deleteAsksFirst() {
        QFETCH(QString, answer);
        ProductFormFixture f;
        seedPeachTea(f);
        const QPointer<ProductEditScreen> screen = f.openEdit(f.listed("900"));
        QVERIFY(screen);
        // The edited name is not saved, yet the question must use it, trimmed, and not the name
        // from the list.
        screen->form()->nameField()->setText(" Trà đào mới ");
        QSignalSpy closing(screen->controller(), &ProductEditController::closeRequested);
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormDelete"), Qt::LeftButton);
        QTRY_VERIFY(f.find<QWidget>("confirmDialog"));
        QCOMPARE(f.find<QLabel>("confirmTitle")->text(), QString("Xoá sản phẩm"));
        QCOMPARE(f.find<QLabel>("confirmMessage")->text(), QString("Bạn có chắc muốn xoá sản phẩm \"Trà đào mới\"?"));
        QCOMPARE(f.find<QPushButton>("confirmCancel")->text(), QString("Huỷ"));
        QCOMPARE(f.find<QPushButton>("confirmAccept")->text(), QString("Xoá"));
        // Exactly one of these four lines acts in each run, depending on the data row.
        if (answer == "cancel") QTest::mouseClick(f.find<QPushButton>("confirmCancel"), Qt::LeftButton);
        if (answer == "escape") QTest::keyClick(f.find<QPushButton>("confirmCancel"), Qt::Key_Escape);
        // The point (5, 5) is near the corner of the overlay, away from the dialog.
        if (answer == "outside") QTest::mouseClick(f.find<QWidget>("dialogOverlay"), Qt::LeftButton, {}, QPoint(5, 5));
        if (answer == "confirm") QTest::mouseClick(f.find<QPushButton>("confirmAccept"), Qt::LeftButton);
        QTRY_VERIFY(!f.find<QWidget>("confirmDialog"));
        if (answer != "confirm") {
            // The form works on: a save goes out, and it is the first request.
            QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
            QTRY_COMPARE(f.snackBarText(), QString("Cập nhật sản phẩm thành công"));
            // The log was marked before the delete button was clicked, so having the save first
            // shows that the dismissed question sent nothing.
            QCOMPARE(f.requestsSince().first(), QString("PUT /api/product/900"));
            QVERIFY(f.requestsSinceTo("DELETE", "/api/product/").isEmpty());
            return;
        }
        QTRY_COMPARE(f.snackBarText(), QString("Xoá sản phẩm thành công"));
        // A confirmed delete is one request, and the edited name is not saved on the way.
        QCOMPARE(f.requestsSince(), QStringList({"DELETE /api/product/900"}));
        QCOMPARE(closing.size(), 1);
        QVERIFY(std::none_of(f.store().products.begin(), f.store().products.end(),
                             [](const QJsonObject &p) { return p.value("product_id") == "900"; }));
    }

    // The form goes while its save runs: the save sends its remaining requests in order and shows
    // nothing.
    void closingDuringASave() {
        ProductFormFixture f;
        seedPeachTea(f);
        QPointer<ProductEditScreen> screen = f.openEdit(f.listed("900"));
        QVERIFY(screen);
        // The back office holds back its reply to the PUT, which stops the save at a known point
        // with two requests still to come.
        f.fake().failNext("PUT", "/api/product/900", FakeFault::stallAfterCommit());
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.fake().stalledCount(), 1);
        // The controller lives as long as the save that holds it.
        const QPointer<ProductEditController> controller = screen->controller();
        // Deleted directly and not with deleteLater, so the screen is already gone when the held
        // reply arrives.
        delete screen.data();
        QVERIFY(controller);
        f.fake().releaseStalled();
        // No message will appear to wait for, so the end of the save is seen by the controller's
        // going: the QPointer turns null when it is destroyed.
        QTRY_VERIFY(!controller);
        QCOMPARE(f.requestsSince(), QStringList({"PUT /api/product/900", "POST /api/product/900/toppings",
                                                 "POST /api/favourite/product/900/favourites"}));
        QCOMPARE(f.snackBarText(), QString());
    }

    // A picked picture shows with a remove control that drops only it; the stored picture stays
    // the product's and is what the record names. Saving with a picked picture uploads it.
    void pictures() {
        ProductFormFixture f;
        seedPeachTea(f);
        // The seeded product was appended last, so last() is product 900. The address has to be
        // added before the product is listed.
        f.store().products.last().insert("image_url", "https://cdn.example.vn/uploads/products/900/tra-dao.png");
        const QPointer<ProductEditScreen> screen = f.openEdit(f.listed("900"));
        QVERIFY(screen);
        // The expected address keeps the stored path but puts it on the fake's own base URL.
        // Trailing slashes are cut off first, so that the joined address has a single one.
        const QString address = f.fake().baseUrl().toString().remove(QRegularExpression("/+$")) +
                                "/uploads/products/900/tra-dao.png";
        QCOMPARE(screen->controller()->pictureAddress(), std::optional<QString>(address));
        // The stored picture offers no remove control; that belongs to a picked one.
        QVERIFY(!f.find<QToolButton>("productRemovePicture"));

        // The picker answers from its queue, so the file has to be queued before the button is
        // clicked.
        f.picker->queue({"/tmp/new.png", "new.png", tinyPng()});
        QTest::mouseClick(screen->form()->pickButton(), Qt::LeftButton);
        QTRY_VERIFY(f.find<QToolButton>("productRemovePicture"));
        QCOMPARE(f.find<QLabel>("productPictureFileName")->text(), QString("new.png"));
        QTest::mouseClick(f.find<QToolButton>("productRemovePicture"), Qt::LeftButton);
        QVERIFY(!screen->controller()->picture());
        QVERIFY(!f.find<QToolButton>("productRemovePicture"));
        // Dropping the picked picture brings the form back to the stored address.
        QCOMPARE(screen->controller()->pictureAddress(), std::optional<QString>(address));

        // The first file was used up by the first pick, so it is queued again.
        f.picker->queue({"/tmp/new.png", "new.png", tinyPng()});
        QTest::mouseClick(screen->form()->pickButton(), Qt::LeftButton);
        QTRY_VERIFY(screen->controller()->picture());
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), QString("Cập nhật sản phẩm thành công"));
        // The upload comes right after the record and before the links. Only the first two
        // requests are compared here.
        QCOMPARE(f.requestsSince().mid(0, 2),
                 QStringList({"PUT /api/product/900", "POST /api/product/update-image/900"}));
        // The record goes out before the upload, so it still names the stored picture and not the
        // picked file.
        QCOMPARE(f.requestsSinceTo("PUT", "/api/product/900").first().jsonObject().value("avatar").toString(), address);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc file is included here at the end, where
// the class is already defined.
QEV_TEST_CLASS(ProductEditFormTest)
#include "test_product_edit_form.moc"
