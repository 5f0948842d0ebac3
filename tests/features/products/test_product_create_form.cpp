/*
 * Drives the product create form against a fake back office and checks the requests a save sends,
 * the message it shows and the result the dialog gives. A typical test builds a fixture, prepares
 * the store, the picker or a failing reply, opens the screen, fills the form, marks the request
 * log and clicks save, so that only requests sent after the mark are compared. Messages and
 * results arrive asynchronously and are polled before anything that depends on them is read.
 * Expected request lists use "<id>" for the new product's id, which is filled in once a test has
 * asked its own store for it.
 */
#include "product_form_fixture.h"
#include "test_registry.h"

#include "backoffice/fake_catalog_rows.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"

#include "common_widgets/ui_refresh.h"
#include "localization/localization_scope.h"

#include <QSignalSpy>

using namespace qev;
using namespace qev::testsupport;

namespace {

// Written as "METHOD path", the form requestsSince() returns, so expected and recorded lists
// compare directly.
const QString kProductPost = QStringLiteral("POST /api/product");
const QString kUnitPost = QStringLiteral("POST /api/catalog/product-unit");

// The product the fake creates next.
QString nextProductId(PosStoreData &store) {
    // The answer depends on the products the store holds at the moment of the call, so callers
    // take it before the save that adds one.
    return QString::number(fakecatalog::nextId(store.products, QStringLiteral("product_id"), 1));
}

// The calls expected once the product exists, in the order the save makes them: picture, toppings,
// menus. The last two are expected even when no switch was turned on. The id may be the
// placeholder "<id>", to be replaced later.
QStringList followUps(const QString &id, bool picture) {
    QStringList out;
    // The picture goes first, so a list without it is exactly the tail that follows the upload.
    // The retry cases rely on this.
    if (picture) out << QStringLiteral("POST /api/product/update-image/") + id;
    out << QStringLiteral("POST /api/product/%1/toppings").arg(id)
        << QStringLiteral("POST /api/favourite/product/%1/favourites").arg(id);
    return out;
}

// The extra unit records of a create request, each "name@unit id=price" and "#barcode" when sent.
QStringList extraSummary(const QJsonObject &form) {
    // A key that is missing or of the wrong kind reads as an empty name or 0, so it shows up as a
    // mismatch in the line. A record with unit_name "l", product_unit_id 6, price 41000 and
    // barcode "LL" becomes "l@6=41000#LL".
    QStringList out;
    for (const QJsonValue &value : form.value("extra_product_unit_products").toArray()) {
        const QJsonObject unit = value.toObject();
        QString line = QStringLiteral("%1@%2=%3")
                           .arg(unit.value("unit_name").toString())
                           .arg(unit.value("product_unit_id").toInteger())
                           .arg(unit.value("price").toDouble());
        // Tests for the key, not its value: a record sent with an empty barcode would end in a
        // bare "#" and fail the comparison. This pins down that a blank barcode is left out of the
        // record.
        if (unit.contains("barcode")) line += QStringLiteral("#") + unit.value("barcode").toString();
        out << line;
    }
    return out;
}

} // namespace

// The create form over the fake back office: the requests each save sends, in order, what it
// refuses before sending anything, the picture and the retry of a half-finished product.
class ProductCreateFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One save with "Lưu": the requests in order ("<id>" is the new product's), the extra unit
    // records sent and the message.
    void saveSequence_data() {
        // Each row is "size|barcode|price". The first is the default size and supplies the
        // product's own fields; the others become extra unit records.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("createReply"); // a reply the product create gets instead, if any
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("extras");
        QTest::addColumn<QString>("message");

        const QString added = QStringLiteral("Đã thêm sản phẩm");
        // The two sizes differ only in case, so they share one new unit: a single unit request
        // goes out and both records carry id 6. Each record still keeps the name as it was typed.
        QTest::newRow("L and l: one unit, two records")
            << QStringList{"M||35000", "L||40000", "l|LL|41000"} << false << QString()
            << (QStringList{kUnitPost, kProductPost} + followUps("<id>", false))
            << QStringList{"L@6=40000", "l@6=41000#LL"} << added;
        // "  cHAI " matches the existing unit 2 after trimming and ignoring case, so no unit
        // request precedes the product. The record sends the trimmed name in its typed case.
        QTest::newRow("a known unit, found by its trimmed lower-case name")
            << QStringList{"M||35000", "  cHAI |8934|10000"} << false << QString()
            << (QStringList{kProductPost} + followUps("<id>", false)) << QStringList{"cHAI@2=10000#8934"} << added;
        // The default unit is "Ly", which "ly" equals when case is ignored. The clash sits in the
        // first extra row, so it is met before any unit has been created.
        QTest::newRow("a clash with the default unit: nothing sent")
            << QStringList{"M||35000", "ly||1"} << false << QString() << QStringList() << QStringList()
            << "Tên size «ly» trùng đơn vị mặc định. Đổi tên size hoặc đơn vị mặc định.";
        // An extra row counts only if its size is not blank after trimming. The barcode "X9" and
        // the unreadable price "abc" are dropped along with their rows and cause no refusal.
        QTest::newRow("blank extra rows ignored")
            << QStringList{"M||35000", "   |X9|5000", "|  |abc"} << false << QString()
            << (QStringList{kProductPost} + followUps("<id>", false)) << QStringList() << added;
        // An extra row is more lenient than the first one: "abc" is no number and "1e999"
        // overflows a double, yet both rows are sent, with price 0.
        QTest::newRow("a bad extra price is 0")
            << QStringList{"M||35000", "Chai||abc", "Hộp||1e999"} << false << QString()
            << (QStringList{kProductPost} + followUps("<id>", false)) << QStringList{"Chai@2=0", "Hộp@5=0"} << added;
        QTest::newRow("with a picture") << QStringList{"M||35000"} << true << QString()
                                        << (QStringList{kProductPost} + followUps("<id>", true)) << QStringList()
                                        << added;
        // Nothing can be attached to a product without its id: the message says what was not.
        QTest::newRow("no id back: no picture or link calls, and it says so")
            << QStringList{"M||35000"} << true << R"({"success": true, "message": "OK", "data": {}})"
            << QStringList{kProductPost} << QStringList()
            << "Đã thêm sản phẩm nhưng chưa gắn được ảnh vì máy chủ không trả về mã sản phẩm. Hãy sửa sản phẩm "
               "để gắn lại.";
        // The reply carries a code, and the user sees the sentence that belongs to it.
        QTest::newRow("refused: the code's text")
            << QStringList{"M||35000"} << false << R"({"success": false, "message": "error_product_name_exists"})"
            << QStringList{kProductPost} << QStringList() << "Tên sản phẩm đã tồn tại";
        // This code has no sentence of its own, so the general one is shown instead of the raw
        // code.
        QTest::newRow("refused without a readable text: the generic text")
            << QStringList{"M||35000"} << false << R"({"success": false, "message": "create_product_unit_failed"})"
            << QStringList{kProductPost} << QStringList() << "Không thể thêm sản phẩm. Vui lòng thử lại.";
    }
    void saveSequence() {
        QFETCH(QStringList, rows);
        QFETCH(bool, picture);
        QFETCH(QString, createReply);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, extras);
        QFETCH(QString, message);
        ProductFormFixture f;
        const QString id = nextProductId(f.store());
        // An empty createReply leaves the fake to answer by itself. The path has no wildcard, so
        // the unit and follow-up requests keep their normal replies.
        if (!createReply.isEmpty()) f.fake().failNext("POST", "/api/product", jsonReply(createReply.toUtf8()));
        // The picker answers from this queue, so the picture has to be in it before the button is
        // clicked.
        if (picture) f.picker->queue({"/tmp/ly.png", "ly.png", tinyPng()});
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        ProductFormView *form = screen->form();
        if (picture) {
            QTest::mouseClick(form->pickButton(), Qt::LeftButton);
            // The picked file reaches the controller asynchronously. Saving before it is held
            // there would send no picture request and fail the row.
            QTRY_VERIFY(screen->controller()->picture());
        }
        // The surrounding spaces are deliberate: the request is checked below for the trimmed
        // name.
        form->nameField()->setText("  Trà sữa  ");
        ProductFormFixture::typeRows(form, rows);
        // Marked after the form has opened, which keeps the lookups made on opening out of the
        // comparison.
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), message);
        // The request list is complete only when the save has ended, so this wait has to come
        // before requestsSince(). After a success the dialog closes by itself, which is why the
        // screen is held in a QPointer.
        QVERIFY(ProductFormFixture::waitSaved(screen));
        requests.replaceInStrings("<id>", id);
        QCOMPARE(f.requestsSince(), requests);
        const QList<FakeRequest> creates = f.requestsSinceTo("POST", "/api/product");
        // requestsSinceTo() also returns longer paths that start with the one given, so the path
        // is checked to be the creation itself. The row refused for its unit clash has no creation
        // and skips this block.
        if (!creates.isEmpty() && creates.first().path == "/api/product") {
            // Inside this block the name means the body of the request and hides the form view
            // declared above.
            const QJsonObject form = creates.first().jsonObject();
            QCOMPARE(extraSummary(form), extras);
            QCOMPARE(form.value("product_name").toString(), QString("Trà sữa"));
        }
        // The prefix also matches the longer message about a missing product id: the product was
        // added there too, so the dialog still closes with true.
        if (message.startsWith(QStringLiteral("Đã thêm sản phẩm"))) {
            QTRY_COMPARE(*f.createResult, std::optional<bool>(true));
        } else {
            // After a refusal the screen is still there, so the entries can be corrected and saved
            // again.
            QVERIFY(f.find<ProductCreateScreen>(QString()));
        }
    }

    // The record of the product, key by key, kinds included, from the lookups' defaults and the
    // store's parameters.
    void recordKeys() {
        ProductFormFixture f;
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        screen->form()->nameField()->setText("Bạc xỉu");
        screen->form()->descriptionField()->setPlainText("  Ít đá \n");
        // The first row feeds the product itself: the size becomes default_price_row_unit_name and
        // the barcode becomes product_code, both trimmed, and "12,5" is sent as the number 12.5.
        ProductFormFixture::typeRows(screen->form(), {" Vừa | BX01 |12,5"});
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), QString("Đã thêm sản phẩm"));
        const QJsonObject sent = f.requestsSinceTo("POST", "/api/product").first().jsonObject();
        // JSON kinds matter here: product_type and product_balance_option are strings, while the
        // ids, prices and stock limits are numbers. With a single price row the list of extra
        // units is still sent, as an empty array.
        const QJsonObject expected{
            {"product_name", "Bạc xỉu"},
            {"product_code", "BX01"},
            {"default_price_row_unit_name", "Vừa"},
            {"product_type", "1"},
            {"price", 12.5},
            {"price_big_sale", 0},
            {"wholesale_price", 0},
            // The default unit "Ly", the first category ("is_default" 1) and the "VAT 8%" tax category.
            {"default_product_unit_id", 1},
            {"default_product_category_id", 1},
            {"default_tax_category_id", 2},
            {"tax_percent", 8},
            {"manufacture_id", 0},
            {"average_price", 0},
            {"description", "Ít đá"},
            {"short_description", ""},
            {"product_balance_option", "1"},
            {"min_stock_qty", 0},
            {"max_stock_qty", 500},
            {"extra_product_unit_products", QJsonArray()},
            {"location_id", democafe::firstStoreId},
            {"account_id", democafe::accountId}};
        // Compared one key at a time so that a failure names the key at fault.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(sent.value(it.key()) == it.value(), qPrintable(it.key()));
        // The loop above would overlook an additional key; this comparison does not. QJsonObject
        // returns its keys sorted, so the order in which they are written above has no effect.
        QCOMPARE(sent.keys(), expected.keys());
        QCOMPARE(sent.value("default_tax_category_id").type(), QJsonValue::Double);
        QCOMPARE(sent.value("product_type").type(), QJsonValue::String);
    }

    // The first price decides: what is not a finite number, or is below 0, is refused before any
    // request; "." stays a decimal point.
    void firstPriceReading_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("sent"); // -1: refused
        // A comma is read as the decimal sign.
        QTest::newRow("12,5") << "12,5" << 12.5;
        // Read as thirty-five, not thirty-five thousand: the dot does not group thousands.
        QTest::newRow("35.000") << "35.000" << 35.0;
        // Zero is the lowest price accepted.
        QTest::newRow("0") << "0" << 0.0;
        // With both signs present the text is no number, so it is refused rather than read as
        // 1234.5.
        QTest::newRow("1.234,5") << "1.234,5" << -1.0;
        // Text such as "nan" or "inf" can parse as a double, and JSON has no number for either, so
        // a successful parse is not enough: the value has to be finite as well.
        QTest::newRow("nan") << "nan" << -1.0;
        QTest::newRow("inf") << "inf" << -1.0;
        QTest::newRow("1e999") << "1e999" << -1.0;
        QTest::newRow("-1") << "-1" << -1.0;
        // A blank first price is refused and not taken as 0.
        QTest::newRow("empty") << " " << -1.0;
    }
    void firstPriceReading() {
        QFETCH(QString, price);
        QFETCH(double, sent);
        ProductFormFixture f;
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        screen->form()->nameField()->setText("Trà");
        ProductFormFixture::typeRows(screen->form(), {"M||" + price});
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        // -1 can stand for a refusal because a negative price is itself refused and so cannot be
        // an expected value.
        if (sent < 0) {
            QTRY_COMPARE(f.snackBarText(), QString("Giá không hợp lệ"));
            // The price check comes before any unit or product request, so a refusal leaves
            // nothing behind in the store.
            QVERIFY(f.requestsSince().isEmpty());
            return;
        }
        QTRY_COMPARE(f.snackBarText(), QString("Đã thêm sản phẩm"));
        QCOMPARE(f.requestsSinceTo("POST", "/api/product").first().jsonObject().value("price").toDouble(), sent);
    }

    // The checks in their order, each with nothing sent; the English forms follow the language.
    void refusals_data() {
        // The checks run in the order size, name, price. Apart from the last, each row also breaks
        // the checks that come after the one it is about, so the message shows which check came
        // first.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("firstRow");
        QTest::addColumn<bool>("vietnamese");
        QTest::addColumn<QString>("message");
        // Size, name and price are all wrong here, and the message about the size wins.
        QTest::newRow("default size first") << ""
                                            << "||x" << true << "Vui lòng nhập tên size ở dòng đầu tiên";
        // This message has no English form: the same sentence is expected with the language flag
        // turned off.
        QTest::newRow("default size, English too") << ""
                                                   << "||x" << false << "Vui lòng nhập tên size ở dòng đầu tiên";
        // A name made only of spaces counts as empty. The price "x" is wrong too but is not
        // reached.
        QTest::newRow("name") << "  "
                              << "M||x" << true << "Vui lòng nhập tên sản phẩm";
        QTest::newRow("name, English") << "  "
                                       << "M||x" << false << "Please enter the product name";
        QTest::newRow("price, English") << "Trà"
                                        << "M||x" << false << "Invalid price";
    }
    void refusals() {
        QFETCH(QString, name);
        QFETCH(QString, firstRow);
        QFETCH(bool, vietnamese);
        QFETCH(QString, message);
        ProductFormFixture f;
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        // split() keeps empty parts, so "||x" yields "", "" and "x", and the indexes 0 to 2 used
        // below exist for every row.
        const QStringList parts = firstRow.split('|');
        // Attached before the save, because the message is emitted while the save runs.
        QSignalSpy messages(screen->controller(), &ProductCreateController::message);
        f.markRequests();
        // Calls the controller directly, which lets a row choose the language by argument, with no
        // need for a locale scope on the window.
        runTask(screen->controller()->save({name, QString(), {PriceRowValue{parts[0], parts[1], parts[2], true}}},
                                           false, vietnamese));
        // Exactly one message: the save stops at the first check that fails and does not collect
        // the rest.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), message);
        QVERIFY(f.requestsSince().isEmpty());
    }

    // A unit created by a save that is then refused joins the lookup: the next save finds it
    // rather than creating it again (which the back office would refuse).
    void aCreatedUnitIsReusedNextTime() {
        ProductFormFixture f;
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        screen->form()->nameField()->setText("Sinh tố bơ");
        // The rows are handled in order. "XL" is unknown and gets created as unit 6; only then is
        // "LY" found to clash with the default unit "Ly", and the save is refused.
        ProductFormFixture::typeRows(screen->form(), {"M||45000", "XL||55000", "LY||1"});
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_VERIFY(f.snackBarText().contains("trùng đơn vị mặc định"));
        QVERIFY(ProductFormFixture::waitSaved(screen));
        // One request went out before the refusal, so the store now holds a unit that no product
        // uses yet.
        QCOMPARE(f.requestsSince(), QStringList{kUnitPost});
        // Clears the first save's message so that what is read next belongs to the second save.
        f.clearSnackBar();

        // Index 2 is the third row, since index 0 is the default size. Renaming "LY" to "L"
        // removes the clash and asks for one more new unit.
        screen->form()->rowEditors()[2]->sizeField()->setText("L");
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), QString("Đã thêm sản phẩm"));
        const QList<FakeRequest> units = f.requestsSinceTo("POST", "/api/catalog/product-unit");
        // Only "L" is created, as unit 7. "XL" is found with the id 6 that the refused save gave
        // it; a second request for it would make this 2.
        QCOMPARE(units.size(), 1);
        QCOMPARE(units.first().jsonObject().value("unit_name").toString(), QString("L"));
        QCOMPARE(extraSummary(f.requestsSinceTo("POST", "/api/product").first().jsonObject()),
                 QStringList({"XL@6=55000", "L@7=1"}));
    }

    // A unit the back office cannot create stops the save before the product.
    void aUnitThatCannotBeCreated() {
        ProductFormFixture f;
        // The reply claims success but carries no unit id. An extra record refers to its unit by
        // id, so the save treats this as a failure.
        f.fake().failNext("POST", "/api/catalog/product-unit", jsonReply(R"({"success": true, "data": {}})"));
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        screen->form()->nameField()->setText("Trà");
        ProductFormFixture::typeRows(screen->form(), {"M||1", "XXL||2"});
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), QString("Không thể thêm sản phẩm: không tạo được đơn vị «XXL»."));
        // The unit request is the only one: the product request does not follow a failed unit, so
        // no product is left with its sizes missing.
        QCOMPARE(f.requestsSince(), QStringList{kUnitPost});
    }

    // A picture or link call fails once the product exists: the form keeps the product, turns
    // read-only and says so; "Lưu" then sends only what failed or did not run. Nothing is created
    // twice, and the picture is sent once successfully.
    void aFailedFollowUpIsRetriedAlone_data() {
        // The path whose next request fails. "<id>" is replaced before use, and "*" stands for the
        // rest of the path.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("retried");
        // The calls run in order and stop at the first failure, so a failed picture leaves all
        // three to be sent again.
        QTest::newRow("picture") << "/api/product/update-image/*" << followUps("<id>", true);
        // The picture had already been accepted, so the retry starts at the toppings.
        QTest::newRow("toppings") << "/api/product/<id>/toppings" << followUps("<id>", false);
        // mid(1) drops the toppings entry, which leaves just the menu call.
        QTest::newRow("menus") << "/api/favourite/product/*" << followUps("<id>", false).mid(1);
    }
    void aFailedFollowUpIsRetriedAlone() {
        QFETCH(QString, failing);
        QFETCH(QStringList, retried);
        ProductFormFixture f;
        // Read before the save; afterwards the store would already hold the product this id
        // belongs to.
        const QString id = nextProductId(f.store());
        retried.replaceInStrings("<id>", id);
        failing.replace("<id>", id);
        f.picker->queue({"/tmp/a.png", "a.png", tinyPng()});
        // The menu switches are the product categories; this store keeps a favourite menu of the
        // first category's id.
        f.store().favourites.append(QJsonObject{{"favourite_id", "1"}, {"favourite_name", "Cà phê"}});
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        QTest::mouseClick(screen->form()->pickButton(), Qt::LeftButton);
        QTRY_VERIFY(screen->controller()->picture());
        screen->form()->menuSection()->switches().first()->click();
        screen->form()->nameField()->setText("Trà vải");
        // "L" is an unknown unit, so the first save also creates it. The retry list holds no unit
        // request, which shows that this step is not repeated either.
        ProductFormFixture::typeRows(screen->form(), {"M||30000", "L||35000"});
        // Only the next matching request fails, so the same call succeeds when it is sent again.
        f.fake().failNext("POST", failing, FakeFault::status(500, R"({"message": "Lỗi máy chủ"})"));
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(),
                     QString("Đã tạo sản phẩm nhưng chưa lưu xong ảnh, topping hoặc menu. Nhấn Lưu để thử lại."));
        QVERIFY(ProductFormFixture::waitSaved(screen));
        // The controller remembers that the product exists and still has calls outstanding; that
        // state is what makes the next click a retry and not a second creation.
        QVERIFY(screen->controller()->finishing());
        // The notice carries the server's own text, while the snack bar tells the user what to do.
        QVERIFY(f.find<QLabel>("productFormNotice")->text().contains("Lỗi máy chủ"));
        QVERIFY(screen->form()->nameField()->isReadOnly());
        QVERIFY(!screen->form()->pickButton()->isEnabled());
        QVERIFY(!screen->form()->menuSection()->switches().first()->isEnabled());
        // Save has to stay usable while the fields are locked, because it is the way to retry.
        QVERIFY(f.find<QPushButton>("productFormSave")->isEnabled());

        f.clearSnackBar();
        // A fresh mark, so the comparison below covers the retry alone.
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        // Waiting for the result first means that the retry has sent all its requests before they
        // are compared.
        QTRY_COMPARE(*f.createResult, std::optional<bool>(true));
        QCOMPARE(f.requestsSince(), retried);
        // One product with the picture and its menu.
        QCOMPARE(std::count_if(f.store().products.begin(), f.store().products.end(),
                               [](const QJsonObject &p) { return p.value("product_name") == "Trà vải"; }),
                 1);
        QVERIFY(f.fake().state().feature<FakeCatalogData>().productImages.contains(id));
        QCOMPARE(f.store().favouriteItems.value("1").size(), 1);
        // Counted from the second mark: the upload is repeated only when it was the call that
        // failed.
        QCOMPARE(f.requestsSinceTo("POST", "/api/product/update-image/").size(), failing.contains("image") ? 1 : 0);
    }

    // "Làm lại" while a created product is being finished starts a new product: the next save
    // creates one.
    void resetGivesUpTheCreatedProduct() {
        ProductFormFixture f;
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        screen->form()->nameField()->setText("Trà vải");
        ProductFormFixture::typeRows(screen->form(), {"M||30000"});
        // The wildcard needs something after "/api/product/", so the creation itself succeeds.
        // With no picture, the first call to match is the one for the toppings.
        f.fake().failNext("POST", "/api/product/*", FakeFault::status(500, R"({"message": "Lỗi máy chủ"})"));
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_VERIFY(screen->controller()->finishing());
        // Reset is disabled while a save runs, so a click made before the save has ended would do
        // nothing.
        QVERIFY(ProductFormFixture::waitSaved(screen));
        QTest::mouseClick(f.find<QPushButton>("productFormReset"), Qt::LeftButton);
        QVERIFY(!screen->controller()->finishing());
        QVERIFY(!screen->form()->nameField()->isReadOnly());
        QCOMPARE(screen->form()->nameField()->text(), QString());
        QVERIFY(!f.find<QLabel>("productFormNotice"));
        screen->form()->nameField()->setText("Trà đào");
        ProductFormFixture::typeRows(screen->form(), {"M||30000"});
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(*f.createResult, std::optional<bool>(true));
        // The search also returns the follow-up calls, so the first path being the bare one shows
        // that a second product was created and the first was not resumed.
        QCOMPARE(f.requestsSinceTo("POST", "/api/product").first().path, QString("/api/product"));
    }

    // The arrow saves and clears the form, which stays open; switches keep their selection; the
    // close control then gives false.
    void saveAndContinue() {
        ProductFormFixture f;
        f.picker->queue({"/tmp/a.png", "a.png", tinyPng()});
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        QTest::mouseClick(screen->form()->pickButton(), Qt::LeftButton);
        QTRY_VERIFY(screen->controller()->picture());
        screen->form()->toppingSection()->switches().at(1)->click();
        screen->form()->nameField()->setText("Trà");
        screen->form()->descriptionField()->setPlainText("Mô tả");
        ProductFormFixture::typeRows(screen->form(), {"M||30000", "L||35000"});
        QTest::mouseClick(f.find<QToolButton>("productFormSaveAndContinue"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), QString("Đã thêm sản phẩm"));
        QVERIFY(ProductFormFixture::waitSaved(screen));
        QCOMPARE(screen->form()->nameField()->text(), QString());
        QCOMPARE(screen->form()->descriptionField()->toPlainText(), QString());
        // A cleared form is not empty: it keeps one default row with the price "0".
        QCOMPARE(screen->form()->rows(), QList<PriceRowValue>({PriceRowValue{"", "", "0", true}}));
        QVERIFY(!screen->controller()->picture());
        // The name, description, sizes and picture belong to one product and are cleared, while
        // the chosen toppings carry over to the next.
        QVERIFY(screen->form()->toppingSection()->switches().at(1)->isChecked());
        QTest::mouseClick(f.find<QToolButton>("productFormClose"), Qt::LeftButton);
        QTRY_COMPARE(*f.createResult, std::optional<bool>(false));
    }

    // The lookups and the toppings as the form shows them, and what each failure leaves.
    void loadsAndTheirNotices_data() {
        // setUp names a state prepared before the form opens. The two section columns hold what
        // sectionState returns: "list", "empty", or "error" followed by the label's text.
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("toppingSection");
        QTest::addColumn<QString>("menuSection");
        QTest::newRow("loaded") << ""
                                << ""
                                << "list"
                                << "list";
        QTest::newRow("no units") << "no units"
                                  << "Cửa hàng chưa có đơn vị sản phẩm nào."
                                  << "list"
                                  << "list";
        // The lookups run one after the other, units before categories. When the units fail there
        // are no categories, and as the menu switches are built from them, that section is empty.
        // The toppings load on their own and are still listed.
        QTest::newRow("unit lookup fails") << "units fail"
                                           << "Lỗi máy chủ"
                                           << "list"
                                           << "empty";
        // A failed topping search shows its error in both sections, yet the notice stays empty
        // because the lookups themselves succeeded.
        QTest::newRow("toppings fail") << "toppings fail"
                                       << ""
                                       << "error Lỗi máy chủ"
                                       << "error Lỗi máy chủ";
        QTest::newRow("no toppings") << "no toppings"
                                     << ""
                                     << "empty"
                                     << "list";
    }
    void loadsAndTheirNotices() {
        QFETCH(QString, setUp);
        QFETCH(QString, notice);
        QFETCH(QString, toppingSection);
        QFETCH(QString, menuSection);
        ProductFormFixture f;
        const QByteArray serverError = R"({"message": "Lỗi máy chủ"})";
        // The form loads its data as it opens, so the store and the faults have to be prepared
        // before openCreate().
        if (setUp == "no units") f.store().productUnits.clear();
        if (setUp == "units fail")
            f.fake().failNext("POST", "/api/catalog/product-unit/search", FakeFault::status(500, serverError));
        if (setUp == "toppings fail")
            f.fake().failNext("POST", "/api/topping/search", FakeFault::status(500, serverError));
        if (setUp == "no toppings") f.store().toppings.clear();
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        // When there is nothing to report the label may not exist, so a null result counts as an
        // empty notice.
        QLabel *noticeLabel = f.find<QLabel>("productFormNotice");
        QCOMPARE(noticeLabel ? noticeLabel->text() : QString(), notice);
        // Names a section's state by which of its widgets can be found. "?" matches no expected
        // value, so a section showing none of them fails the test.
        const auto sectionState = [&](const QString &prefix) -> QString {
            if (f.find<QWidget>(prefix + "List")) return "list";
            if (f.find<QWidget>(prefix + "Empty")) return "empty";
            if (auto *error = f.find<QLabel>(prefix + "Error")) return "error " + error->text();
            return "?";
        };
        QCOMPARE(sectionState("topping"), toppingSection);
        QCOMPARE(sectionState("menu"), menuSection);
        // The notice does not block saving.
        QVERIFY(f.find<QPushButton>("productFormSave")->isEnabled());
        if (setUp == "no units") {
            screen->form()->nameField()->setText("Trà");
            ProductFormFixture::typeRows(screen->form(), {"M||1"});
            f.markRequests();
            QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
            QTRY_COMPARE(f.snackBarText(), QString("Đã thêm sản phẩm"));
            const QJsonObject sent = f.requestsSinceTo("POST", "/api/product").first().jsonObject();
            // With no units to choose from, the id is sent as 0; the key is still present.
            QCOMPARE(sent.value("default_product_unit_id"), QJsonValue(0));
            QCOMPARE(sent.value("extra_product_unit_products"), QJsonValue(QJsonArray()));
        }
    }

    // The notice is the shop's sentence in the page's language, never a code, and follows a
    // change of language while the form is open.
    void noticesAreSentencesInThePagesLanguage_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("vietnamese");
        QTest::addColumn<QString>("english");
        QTest::newRow("no store") << "no store"
                                  << "Cần đăng nhập và chọn cửa hàng."
                                  << "Sign in and select a store.";
        QTest::newRow("no units") << "no units"
                                  << "Cửa hàng chưa có đơn vị sản phẩm nào."
                                  << "The store has no product units yet.";
        // The reply is a web page and not JSON, so there is no server message to show and a
        // sentence about unreadable data takes its place.
        QTest::newRow("a lookup answered with a web page") << "units page"
                                                           << "Máy chủ trả lời dữ liệu không đọc được"
                                                           << "The server's reply could not be read";
    }
    void noticesAreSentencesInThePagesLanguage() {
        QFETCH(QString, setUp);
        QFETCH(QString, vietnamese);
        QFETCH(QString, english);
        // Running from both languages covers the text as first shown and the text after a switch,
        // each way round. Every pass needs a new fixture, because the queued fault is used up by a
        // single request.
        for (const bool startInEnglish : {false, true}) {
            // The argument says whether the fixture starts with a signed-in store.
            ProductFormFixture f(setUp != "no store");
            // The scopes have to be on the window before LocalizationScope::of() looks for one.
            installRefreshScopes(&f.window);
            LocalizationScope *scope = LocalizationScope::of(&f.window);
            // Set before the form opens, so that the first text shown is already the English one.
            if (startInEnglish) scope->setLocale(AppLocales::english());
            if (setUp == "no units") f.store().productUnits.clear();
            if (setUp == "units page")
                f.fake().failNext("POST", "/api/catalog/product-unit/search", FakeFault::htmlPage());
            const QPointer<ProductCreateScreen> screen = f.openCreate();
            QVERIFY(screen);
            QLabel *notice = f.find<QLabel>("productFormNotice");
            QVERIFY(notice);
            QCOMPARE(notice->text(), startInEnglish ? english : vietnamese);
            scope->setLocale(startInEnglish ? AppLocales::vietnamese() : AppLocales::english());
            // Reads the same label again: the notice has to change its text in place. The refresh
            // may come a little after the change of locale, hence the polling.
            QTRY_COMPARE(notice->text(), startInEnglish ? vietnamese : english);
        }
    }

    // A product the back office adds without naming it gets none of what was chosen for it: the
    // message names what was not attached (nothing is lost when nothing was chosen), no picture
    // or link call goes out, and the form ends as after an addition.
    void addedWithoutAnId_data() {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("topping");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        // %1 takes the list of what was not attached, in the fixed order picture, toppings, menus.
        const QString vi = QStringLiteral(
            "Đã thêm sản phẩm nhưng chưa gắn được %1 vì máy chủ không trả về mã sản phẩm. Hãy sửa sản phẩm để gắn lại.");
        const QString en = QStringLiteral("The product was added, but its %1 could not be attached: the server did "
                                          "not return the product's id. Edit the product to attach them.");
        // With nothing chosen nothing is missing, so the plain message is used even though no id
        // came back.
        QTest::newRow("nothing chosen") << false << false << false << false << "Đã thêm sản phẩm";
        QTest::newRow("toppings") << false << true << false << false << vi.arg("topping");
        QTest::newRow("menus, in English") << false << false << true << true << en.arg("menus");
        QTest::newRow("picture and menus") << true << false << true << false << vi.arg("ảnh và menu");
        // Three items are joined with a comma and then the word for "and"; two take only that
        // word.
        QTest::newRow("all three") << true << true << true << false << vi.arg("ảnh, topping và menu");
        QTest::newRow("all three, in English") << true << true << true << true << en.arg("picture, toppings and menus");
    }
    void addedWithoutAnId() {
        QFETCH(bool, picture);
        QFETCH(bool, topping);
        QFETCH(bool, menu);
        QFETCH(bool, english);
        QFETCH(QString, message);
        ProductFormFixture f;
        // Without a locale scope the form uses Vietnamese, so the scopes are installed only for
        // the English rows.
        if (english) {
            installRefreshScopes(&f.window);
            LocalizationScope::of(&f.window)->setLocale(AppLocales::english());
        }
        // Here the id is present but empty, whereas a row of saveSequence leaves the key out. Both
        // count as no id.
        f.fake().failNext("POST", "/api/product", jsonReply(R"({"success": true, "data": {"product_id": ""}})"));
        if (picture) f.picker->queue({"/tmp/ly.png", "ly.png", tinyPng()});
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        if (picture) {
            QTest::mouseClick(screen->form()->pickButton(), Qt::LeftButton);
            QTRY_VERIFY(screen->controller()->picture());
        }
        if (topping) screen->form()->toppingSection()->switches().at(0)->click();
        if (menu) screen->form()->menuSection()->switches().at(0)->click();
        screen->form()->nameField()->setText("Trà");
        ProductFormFixture::typeRows(screen->form(), {"M||1"});
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.snackBarText(), message);
        // The product exists, so the dialog gives true although nothing could be attached to it.
        QTRY_COMPARE(*f.createResult, std::optional<bool>(true));
        QCOMPARE(f.requestsSince(), QStringList{kProductPost});
    }

    // "Lưu" and the arrow wait for the lookups; the toppings never block them.
    void savingWaitsForTheLookups() {
        ProductFormFixture f;
        // Holds back the reply to the category search, which keeps the chain of lookups unfinished
        // for as long as the test needs.
        f.fake().failNext("POST", "/api/catalog/product-category/search", FakeFault::stall());
        f.fake().failNext("POST", "/api/topping/search", FakeFault::stall());
        // The form has to be examined while its lookups hang, so the dialog is started detached
        // and the test goes on without waiting for the loads.
        startDetached(ProductFormFixture::keepResult(&f.window, f.createResult), "create form");
        QTRY_VERIFY(f.find<QPushButton>("productFormSave"));
        // Both searches must have reached the fake before the checks below can say which request
        // was not sent.
        QTRY_COMPARE(f.fake().stalledCount(), 2);
        // The lookups one after the other: the tax categories wait for the categories.
        QVERIFY(f.fake().requestsTo("POST", "/api/tax-category/search").isEmpty());
        // The units come first in the chain and have been asked for once.
        QCOMPARE(f.fake().requestsTo("POST", "/api/catalog/product-unit/search").size(), 1);
        QVERIFY(!f.find<QPushButton>("productFormSave")->isEnabled());
        QVERIFY(!f.find<QToolButton>("productFormSaveAndContinue")->isEnabled());
        QVERIFY(f.find<QWidget>("toppingLoading") && f.find<QWidget>("menuLoading"));
        // Reset does not depend on the lookups, so it is usable from the start.
        QVERIFY(f.find<QPushButton>("productFormReset")->isEnabled());
        f.fake().releaseStalled();
        QTRY_VERIFY(f.find<QPushButton>("productFormSave")->isEnabled());
    }

    // Without a store the notice asks for one and a save ends silently.
    void withoutASession() {
        ProductFormFixture f(false);
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        QCOMPARE(f.find<QLabel>("productFormNotice")->text(), QString("Cần đăng nhập và chọn cửa hàng."));
        QVERIFY(f.find<QWidget>("toppingEmpty") && f.find<QWidget>("menuEmpty"));
        screen->form()->nameField()->setText("Trà");
        ProductFormFixture::typeRows(screen->form(), {"M||1"});
        QSignalSpy messages(screen->controller(), &ProductCreateController::message);
        // Calls save() directly, past the button, with entries that would pass the checks: the
        // silence comes from the missing store and not from a refusal.
        runTask(screen->controller()->save({"Trà", {}, screen->form()->rows()}, false, true));
        QCOMPARE(messages.size(), 0);
        // Looks at the whole log and not just at what follows a mark, so opening the form without
        // a store sends nothing either.
        QVERIFY(f.fake().requests().isEmpty());
    }

    // Closing the dialog while a save runs: the save goes on with its remaining requests in order;
    // once it has ended, the dialog gives true (something was added) and the save's message shows
    // where the form was opened from.
    void closingDuringASave() {
        ProductFormFixture f;
        const QString id = nextProductId(f.store());
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        screen->form()->nameField()->setText("Trà");
        ProductFormFixture::typeRows(screen->form(), {"M||1"});
        // The fake adds the product but holds back its reply, which stops the save exactly between
        // the creation and the follow-up calls.
        f.fake().failNext("POST", "/api/product", FakeFault::stallAfterCommit());
        f.markRequests();
        QTest::mouseClick(f.find<QPushButton>("productFormSave"), Qt::LeftButton);
        QTRY_COMPARE(f.fake().stalledCount(), 1);
        // Reset is locked while the save runs; clearing the form now would take away the state the
        // save is still working with.
        QVERIFY(!f.find<QPushButton>("productFormReset")->isEnabled());
        // The controller outlives the screen here. A QPointer turns null when its object is
        // destroyed, so both its survival and its end can be checked.
        const QPointer<ProductCreateController> controller = screen->controller();
        QTest::mouseClick(f.find<QToolButton>("productFormClose"), Qt::LeftButton);
        QTRY_VERIFY(!f.window.findChild<ProductCreateScreen *>());
        // The screen is gone but the dialog has not answered yet: the optional stays empty until
        // the save has ended.
        QVERIFY(!f.createResult->has_value());
        // The controller lives as long as the save that holds it.
        QVERIFY(controller);
        f.fake().releaseStalled();
        QTRY_COMPARE(*f.createResult, std::optional<bool>(true));
        // Once the save ends nothing holds the controller any longer, and it is destroyed.
        QTRY_VERIFY(!controller);
        // The toppings and menu calls were sent after the dialog had closed, with the id from the
        // delayed reply.
        QCOMPARE(f.requestsSince(), QStringList{kProductPost} + followUps(id, false));
        QCOMPARE(f.snackBarText(), QString("Đã thêm sản phẩm"));
    }

    // "Chọn ảnh": png, jpg, jpeg or gif; an empty file or a cancel keeps the picture picked before.
    void pickingAPicture() {
        ProductFormFixture f;
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        // The three clicks take these answers in order: a real picture, an empty file, a cancel.
        f.picker->queue({"/tmp/menu/ly.png", "ly.png", tinyPng()});
        f.picker->queue({"/tmp/menu/empty.jpg", "empty.jpg", QByteArray()});
        f.picker->queueCancel();
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(screen->form()->pickButton(), Qt::LeftButton);
            // The picture is already set after the first click, so the count of questions is what
            // shows that a later click reached the picker.
            QTRY_COMPARE(f.picker->asked.size(), i + 1);
            QTRY_VERIFY(screen->controller()->picture());
            QCOMPARE(screen->controller()->picture()->fileName, QString("ly.png"));
        }
        QCOMPARE(f.picker->asked.first().extensions, QStringList({"png", "jpg", "jpeg", "gif"}));
        QCOMPARE(f.find<QLabel>("productPictureFileName")->text(), QString("ly.png"));
        QCOMPARE(screen->form()->preview()->shown(), ProductPicturePreview::Shown::image);
    }

    // Under a price that holds "." or ",", what saving will read.
    void priceEcho_data() {
        // Row 0 is the default size and row 1 an extra one; the two treat an unreadable price
        // differently.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("echo"); // empty: hidden
        QTest::newRow("plain") << 0 << "35000"
                               << "";
        // Shows the user that the dot was read as a decimal sign: 35, not 35000.
        QTest::newRow("35.000") << 0 << "35.000"
                                << "= 35 đ";
        QTest::newRow("12,5") << 0 << "12,5"
                              << "= 12,5 đ";
        // Saving would refuse this price in the first row, so the echo says it is not a number.
        QTest::newRow("1.234,5 first") << 0 << "1.234,5"
                                       << "Không phải số";
        // In an extra row the same text is saved as 0, and the echo shows that 0.
        QTest::newRow("1.234,5 extra") << 1 << "1.234,5"
                                       << "= 0 đ";
    }
    void priceEcho() {
        QFETCH(int, row);
        QFETCH(QString, price);
        QFETCH(QString, echo);
        ProductFormFixture f;
        const QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        // The form opens with one row, so this click is what makes index 1 exist. It is done in
        // every case, including those that use row 0.
        QTest::mouseClick(f.find<QPushButton>("priceRowAdd"), Qt::LeftButton);
        QLineEdit *field = screen->form()->rowEditors()[row]->priceField();
        // A price field can start out with "0"; typing without clearing it would add to that text.
        field->clear();
        QTest::keyClicks(field, price);
        QLabel *label = screen->form()->rowEditors()[row]->echoLabel();
        // A hidden label may still hold text, so only a visible one is read, and hidden counts as
        // an empty echo.
        QCOMPARE(label->isVisible() ? label->text() : QString(), echo);
    }
};

QEV_TEST_CLASS(ProductCreateFormTest)
#include "test_product_create_form.moc"
