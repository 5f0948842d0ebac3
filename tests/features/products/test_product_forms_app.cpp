/*
 * Runs the product forms inside the whole app against a fake back office and follows what they
 * leave behind in the list. A small helper starts the app, opens a form by mouse and waits until
 * it has loaded; the tests then type, press buttons and watch the cards, the snack bar and the
 * recorded requests. Reloads are proved by counting searches: the first belongs to opening the
 * list, so a second is either the reload or the text typed next. Stalled replies make it possible
 * to leave a form or close the window in the middle of a request. Faults have to be set before the
 * action that sends the request.
 */
#include "event_wait.h"
#include "catalog_app_fixture.h"
#include "test_registry.h"

#include "backoffice/fake_catalog_rows.h"
#include "core/platform/image_picker.h"
#include "fake_image_picker.h"
#include "features/products/presentation/controllers/product_create_controller.h"
#include "features/products/presentation/controllers/product_edit_controller.h"
#include "features/products/presentation/screens/catalog_edit_screen.h"
#include "features/products/presentation/screens/product_create_screen.h"
#include "features/products/presentation/screens/product_edit_screen.h"
#include "features/products/presentation/shared/catalog_routes.h"
#include "features/products/presentation/widgets/product_form_parts.h"

#include "common_widgets/snack_bar.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace qev;
using namespace qev::testsupport;

namespace {

// The number of products the fake store starts with. Tests that add or delete one expect 22 or 20
// cards, so a change to the demo rows has to be made here too.
constexpr int kDemoProducts = 21;
// The body of a refused request. Its message is the text that the forms are expected to show.
const QByteArray kServerError = R"({"message": "Lỗi máy chủ"})";

// The catalog app with the list shown and a scripted picker.
struct FormsApp {
    CatalogApp app;
    // Made together with this object, so it exists before start() hands it to the app.
    std::shared_ptr<ScriptedImagePicker> picker = std::make_shared<ScriptedImagePicker>();

    // Store rows and faults meant for the first load have to be set before this call, as it opens
    // the product list at once. The call doesn't wait for the cards; tests do that themselves.
    void start(int width = 1280) {
        app.start(width, 800, {imagePickerProvider.overrideWithValue(std::static_pointer_cast<ImagePicker>(picker))});
        app.go("/products/all");
    }
    // Usable before start() too, which is how the failure tests prepare their faults.
    FakeBackOffice &fake() { return app.s.f.fake; }

    // Opens the create form through the add menu and returns it once its lookups have ended, or
    // null after a timeout. The Qt Test macros leave a function with a plain return, which one
    // with a result can't do, so it polls with waitUntil and the caller verifies the pointer.
    QPointer<ProductCreateScreen> openCreate() {
        QTest::mouseClick(app.shown<QWidget>("catalogAddButton"), Qt::LeftButton);
        if (!waitUntil([&] { return app.shown<QWidget>("productAddOptionCreate") != nullptr; }, 5000)) return {};
        QTest::mouseClick(app.shown<QWidget>("productAddOptionCreate"), Qt::LeftButton);
        QPointer<ProductCreateScreen> screen;
        const bool ready = waitUntil(
            [&] {
                screen = app.shown<ProductCreateScreen>();
                // Ended includes failed: the tests with a refused lookup or topping search get
                // their form from here as well.
                return screen && !screen->controller()->lookupsLoading() && !screen->controller()->toppingsLoading();
            },
            10000);
        return ready ? screen : nullptr;
    }

    // Clicks the card at this place in the shown order, so the cards have to be there already;
    // at() needs an index within the list. The result is null if the product hasn't loaded in
    // time.
    QPointer<ProductEditScreen> openEdit(int card) {
        QTest::mouseClick(app.list()->cards().at(card), Qt::LeftButton);
        QPointer<ProductEditScreen> screen;
        const bool ready = waitUntil(
            [&] {
                screen = app.shown<ProductEditScreen>();
                return screen && !screen->controller()->loading();
            },
            10000);
        return ready ? screen : nullptr;
    }

    // Fails by the widget's name when it isn't shown. The macro returns from this helper only, so
    // the calling test goes on with its next line.
    void click(const char *name) {
        QWidget *widget = app.shown<QWidget>(QLatin1String(name));
        QVERIFY2(widget, name);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
};

} // namespace

// The product forms in the whole app: opened from the product list, which reloads when a form
// added, saved or deleted a product and not when it was closed; and where each failure shows.
class ProductFormsAppTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Adds a product from the dialog and follows it into the list: the dialog goes, one more card
    // appears and the name is among the cards.
    void createFromTheList() {
        FormsApp f;
        f.start();
        QVERIFY(f.app.waitForCards(kDemoProducts));
        QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        // The dialog's box: 0.85 × 1280 and 0.88 × 800, inside the insets.
        QWidget *panel = f.app.shown<QWidget>("dialogPanel");
        // The height is 0.88 × 800 = 704. The width expected here, 960, is less than 0.85 × 1280 =
        // 1088, so it is not the bare share of the window.
        QCOMPARE(panel->size(), QSize(960, 704));
        // A click outside does not close it.
        QTest::mouseClick(f.app.shown<QWidget>("dialogOverlay"), Qt::LeftButton, {}, QPoint(5, 5));
        // The click landed 5 pixels from the overlay's corner, well away from the panel, and the
        // form has to be there still with its input.
        QVERIFY(f.app.shown<ProductCreateScreen>());

        screen->form()->nameField()->setText("Ắc ăn sáng");
        ProductFormFixture_typeRow(screen->form());
        f.click("productFormSave");
        // The form closes by itself only after a successful save, so this wait also shows that the
        // save went through.
        QEV_TRY_VERIFY(!f.app.shown<ProductCreateScreen>());
        QVERIFY(f.app.waitForCards(kDemoProducts + 1));
        // One search for opening the list and one for the reload. A third would mean that the list
        // was loaded twice for one save.
        QCOMPARE(f.app.searches().size(), 2);
        QVERIFY(f.app.cardNames().contains("Ắc ăn sáng"));
    }

    // Closing the form, also after products were added with the arrow, reloads nothing: the next
    // search is the one typed.
    void closedCreateFormDoesNotReload() {
        FormsApp f;
        f.start();
        QVERIFY(f.app.waitForCards(kDemoProducts));
        QPointer<ProductCreateScreen> screen = f.openCreate();
        QVERIFY(screen);
        screen->form()->nameField()->setText("Bánh da lợn");
        ProductFormFixture_typeRow(screen->form());
        // Saves like the plain button but leaves the form open for the next product.
        f.click("productFormSaveAndContinue");
        QEV_TRY_COMPARE(f.app.s.snackBarText(), QString("Đã thêm sản phẩm"));
        // The emptied name shows that the form has been made ready again. Closing it earlier could
        // still meet the save at work.
        QEV_TRY_COMPARE(screen->form()->nameField()->text(), QString());
        f.click("productFormClose");
        QEV_TRY_VERIFY(!f.app.shown<ProductCreateScreen>());
        f.app.searchField()->insert("bánh da");
        // The first search opened the list. Had closing the form caused a reload, that would be
        // the second one, with no text, and the next line would find the wrong text.
        QEV_TRY_COMPARE(f.app.searches().size(), 2);
        QCOMPARE(f.app.lastSearchText(), QString("bánh da"));
        // Only the product just added matches, so this also proves that the save reached the store
        // although the list had not shown it.
        QVERIFY(f.app.waitForCards(1));
    }

    // Editing from a card: a page over the catalog; saving closes it and the list reloads.
    void editFromTheList() {
        FormsApp f;
        // A narrower window than the default, where the form is a page and takes the list's place.
        f.start(900);
        QVERIFY(f.app.waitForCards(kDemoProducts));
        QPointer<ProductEditScreen> screen = f.openEdit(0);
        QVERIFY(screen);
        QCOMPARE(screen->form()->nameField()->text(), QString("Americano"));
        // The list is out of sight while the page is open, so no card can be clicked behind it.
        QVERIFY(!f.app.list());
        screen->form()->nameField()->setText("Americano đá");
        f.click("productFormSave");
        QEV_TRY_VERIFY(!f.app.shown<ProductEditScreen>());
        // The list the page went back to shows the same number of cards until its reload lands.
        QEV_TRY_COMPARE(f.app.searches().size(), 2);
        QVERIFY(f.app.waitForCards(kDemoProducts));
        // The reloaded names may arrive after the card count already fits, since editing leaves
        // that count at 21. The new name is waited for.
        QEV_TRY_COMPARE(f.app.cardNames().first(), QString("Americano đá"));
        // Saving has to lead back to the list's own address and not just remove the page from
        // view.
        QCOMPARE(f.app.router().location(), QString("/products/all"));
    }

    void deleteFromTheList() {
        FormsApp f;
        f.start();
        QVERIFY(f.app.waitForCards(kDemoProducts));
        QPointer<ProductEditScreen> screen = f.openEdit(0);
        QVERIFY(screen);
        f.click("productFormDelete");
        // Deleting asks first. The accept button is waited for, as the dialog opens in answer to
        // the click.
        QEV_TRY_VERIFY(f.app.shown<QWidget>("confirmAccept"));
        f.click("confirmAccept");
        QEV_TRY_VERIFY(!f.app.shown<ProductEditScreen>());
        QVERIFY(f.app.waitForCards(kDemoProducts - 1));
        // QStringList::contains compares whole names, so another product whose name merely
        // includes the word would not disturb this check.
        QVERIFY(!f.app.cardNames().contains("Americano"));
        QCOMPARE(f.app.s.snackBarText(), QString("Xoá sản phẩm thành công"));
    }

    // The close control: false, and no reload (the next search is the one typed).
    void closedEditFormDoesNotReload() {
        FormsApp f;
        f.start();
        QVERIFY(f.app.waitForCards(kDemoProducts));
        QPointer<ProductEditScreen> screen = f.openEdit(1);
        QVERIFY(screen);
        f.click("productFormClose");
        // Waits until the screen object is gone, not merely hidden: the guarded pointer turns null
        // when it is destroyed.
        QEV_TRY_VERIFY(!screen);
        f.app.searchField()->insert("trà");
        // The same proof as for the create form: the second search must be the typed one, which
        // the next line checks by its text.
        QEV_TRY_COMPARE(f.app.searches().size(), 2);
        QCOMPARE(f.app.lastSearchText(), QString("trà"));
    }

    // A form is left while the back office holds its save, the window staying: the edit page
    // popped through the router, the create dialog closed. The save runs to its end, its message
    // shows over the list, and the list loads again with what the back office then holds.
    // "failed": the topping links are refused after the update went through.
    void formLeftWhileSaving_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("linksFail");
        QTest::addColumn<QString>("message");
        // The name the back office holds in the end. It is the new one even in the failed row,
        // because there only the topping links were refused, after the product itself had been
        // updated.
        QTest::addColumn<QString>("shownName");
        QTest::newRow("edit saved") << "edit" << false << "Cập nhật sản phẩm thành công"
                                    << "Americano đá";
        QTest::newRow("edit failed") << "edit" << true << "Lưu sản phẩm thất bại: Lỗi máy chủ"
                                     << "Americano đá";
        QTest::newRow("create saved") << "create" << false << "Đã thêm sản phẩm"
                                      << "Ắc ăn sáng";
    }
    void formLeftWhileSaving() {
        QFETCH(QString, form);
        QFETCH(bool, linksFail);
        QFETCH(QString, message);
        QFETCH(QString, shownName);
        FormsApp f;
        f.start();
        QVERIFY(f.app.waitForCards(kDemoProducts));
        // Typed as a plain widget so that one guarded pointer can watch either form.
        QPointer<QWidget> screen;
        if (form == "edit") {
            QPointer<ProductEditScreen> edit = f.openEdit(0);
            QVERIFY(edit);
            edit->form()->nameField()->setText(shownName);
            // Holds the request before the store takes the change. That is why the list still
            // lacks the new name further down, until the release.
            f.fake().failNext("PUT", "/api/product/*", FakeFault::stall());
            // The path needs the product's own id, which the controller knows once the form has
            // loaded.
            if (linksFail)
                f.fake().failNext("POST", "/api/product/" + *edit->controller()->product().id + "/toppings",
                                  FakeFault::status(500, kServerError));
            screen = edit.data();
        } else {
            QPointer<ProductCreateScreen> create = f.openCreate();
            QVERIFY(create);
            create->form()->nameField()->setText(shownName);
            ProductFormFixture_typeRow(create->form());
            f.fake().failNext("POST", "/api/product", FakeFault::stall());
            screen = create.data();
        }
        f.click("productFormSave");
        // The request must have reached the back office before the form is left. Otherwise the
        // test could leave before any save was under way.
        QEV_TRY_COMPARE(f.fake().stalledCount(), 1);

        // Two ways out: the edit page is taken off by the router, past its own close button, while
        // the dialog is closed with its button.
        if (form == "edit") QVERIFY(f.app.router().pop());
        else f.click("productFormClose");
        QEV_TRY_VERIFY(!screen);
        // The count and the missing name together show the state before the save: nothing has been
        // added or renamed while the reply is held.
        QVERIFY(f.app.waitForCards(kDemoProducts));
        QVERIFY(!f.app.cardNames().contains(shownName));
        // From here on the save runs without its form. What it still has to do, the message and
        // the reload, can't depend on the screen.
        f.fake().releaseStalled();
        QEV_TRY_COMPARE(f.app.s.snackBarText(), message);
        // Leaving the form caused no search, so the second one belongs to the end of the save. The
        // failed row expects it too, since part of that save was done.
        QEV_TRY_COMPARE(f.app.searches().size(), 2);
        QEV_TRY_VERIFY(f.app.cardNames().contains(shownName));
    }

    // The window closes while a save or a load waits for the back office: the save still sends
    // what follows once the reply comes, the load changes nothing, and nothing touches the
    // window that went.
    void closingTheWindowMidFlow_data() {
        QTest::addColumn<QString>("flow");
        QTest::newRow("create save") << "create save";
        QTest::newRow("edit load") << "edit load";
        QTest::newRow("edit save") << "edit save";
    }
    void closingTheWindowMidFlow() {
        QFETCH(QString, flow);
        FormsApp f;
        f.start();
        QVERIFY(f.app.waitForCards(kDemoProducts));
        // The controller is watched and not the screen, because it has to outlive the window for
        // as long as a request is open.
        QPointer<QObject> controller;
        QString followUp;
        if (flow == "create save") {
            QPointer<ProductCreateScreen> screen = f.openCreate();
            QVERIFY(screen);
            screen->form()->nameField()->setText("Trà gừng");
            ProductFormFixture_typeRow(screen->form());
            // Only the answer is held here. The topping links need the new product's id from it,
            // so they can't have been sent yet when the window goes.
            f.fake().failNext("POST", "/api/product", FakeFault::stallAfterCommit());
            controller = screen->controller();
            f.click("productFormSave");
            followUp = "/toppings";
        } else {
            if (flow == "edit load") {
                // Set before the card is clicked, as the load starts with the click. openEdit()
                // can't be used for this flow: it waits for a load that doesn't end until the
                // release.
                f.fake().failNext("GET", "/api/product/*", FakeFault::stall());
                QTest::mouseClick(f.app.list()->cards().at(0), Qt::LeftButton);
                QEV_TRY_VERIFY(f.app.shown<ProductEditScreen>());
                controller = f.app.shown<ProductEditScreen>()->controller();
            } else {
                QPointer<ProductEditScreen> screen = f.openEdit(0);
                QVERIFY(screen);
                f.fake().failNext("PUT", "/api/product/*", FakeFault::stallAfterCommit());
                // Taken before the click, while the screen is certain to be there.
                controller = screen->controller();
                f.click("productFormSave");
                followUp = "/toppings";
            }
        }
        QEV_TRY_COMPARE(f.fake().stalledCount(), 1);
        QVERIFY(controller);
        // Destroys the app with its window while the request is still open.
        f.app.s.app.reset();
        // Objects marked with deleteLater would otherwise wait for the event loop. Sending their
        // delete events now makes sure they are gone before the reply arrives.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.fake().releaseStalled();
        // The controller goes once the flow holding it has ended.
        QEV_TRY_VERIFY(!controller);
        // Empty for the load, after which nothing has to be sent. For both saves the topping links
        // must be among the requests.
        if (!followUp.isEmpty()) {
            // Kept in a variable because begin() and end() have to come from the same list.
            const QList<FakeRequest> all = f.fake().requests();
            QVERIFY(
                std::any_of(all.begin(), all.end(), [&](const FakeRequest &r) { return r.path.endsWith(followUp); }));
        }
    }

    // Each failure of the two forms, where it shows: "notice" under the create form's header,
    // "sections" in both switch sections, "snack" in the snack bar, "picture" in the picture area.
    void failuresWhereTheyShow_data() {
        QTest::addColumn<QString>("form");
        // What is wrong before the app starts: a fault at the back office or a changed store.
        // Empty means that everything works.
        QTest::addColumn<QString>("setUp");
        // What the test does in the open form. "save" may be followed by price rows written
        // size|code|price, by "unnamed" for an empty name or by "nan" for a bad price. An empty
        // text means only looking at the form.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        const QString serverError = "Lỗi máy chủ";
        QTest::newRow("create: lookup fails") << "create"
                                              << "tax lookup fails"
                                              << ""
                                              << "notice" << serverError;
        // Not a failed request: the reply is fine but lists no unit, and the form has to say so in
        // words of its own.
        QTest::newRow("create: no units") << "create"
                                          << "no units"
                                          << ""
                                          << "notice"
                                          << "Cửa hàng chưa có đơn vị sản phẩm nào.";
        QTest::newRow("create: toppings fail") << "create"
                                               << "toppings fail"
                                               << ""
                                               << "sections" << serverError;
        // The row has a code and a price but no size: "|x|1" splits into an empty text, "x" and
        // "1".
        QTest::newRow("create: default size empty") << "create"
                                                    << ""
                                                    << "save |x|1"
                                                    << "snack"
                                                    << "Vui lòng nhập tên size ở dòng đầu tiên";
        QTest::newRow("create: name empty") << "create"
                                            << ""
                                            << "save M||1 unnamed"
                                            << "snack"
                                            << "Vui lòng nhập tên sản phẩm";
        // -5 reads as a number, so it is the form that refuses it and not the number reading.
        QTest::newRow("create: price") << "create"
                                       << ""
                                       << "save M||-5"
                                       << "snack"
                                       << "Giá không hợp lệ";
        // The unit for the second size is answered without an id. The message names that size, so
        // the user knows which row is meant.
        QTest::newRow("create: unit not created") << "create"
                                                  << "unit without id"
                                                  << "save M||1 Size XXL||2"
                                                  << "snack"
                                                  << "Không thể thêm sản phẩm: không tạo được đơn vị «Size XXL».";
        // The first row passes and the second one clashes, so the message has to quote "LY" and
        // not the first size.
        QTest::newRow("create: default unit clash")
            << "create"
            << ""
            << "save M||1 LY||2"
            << "snack"
            << "Tên size «LY» trùng đơn vị mặc định. Đổi tên size hoặc đơn vị mặc định.";
        QTest::newRow("create: request fails") << "create"
                                               << "create fails"
                                               << "save M||1"
                                               << "snack"
                                               << "Lỗi máy chủ";
        // The product was added even though its id didn't come back, so the form reports success
        // and not a failure.
        QTest::newRow("create: no id back") << "create"
                                            << "create without id"
                                            << "save M||1"
                                            << "snack"
                                            << "Đã thêm sản phẩm";
        QTest::newRow("edit: load fails") << "edit"
                                          << "topping ids fail"
                                          << ""
                                          << "sections" << serverError;
        // This save types no price row. After the failed load the first size is still empty, so
        // the form stops there and sends nothing that could overwrite the product with half its
        // data.
        QTest::newRow("edit: load fails, save refused") << "edit"
                                                        << "topping ids fail"
                                                        << "save"
                                                        << "snack"
                                                        << "Vui lòng nhập tên size ở dòng đầu tiên";
        QTest::newRow("edit: name empty") << "edit"
                                          << ""
                                          << "save unnamed"
                                          << "snack"
                                          << "Tên sản phẩm là bắt buộc";
        QTest::newRow("edit: price") << "edit"
                                     << ""
                                     << "save price nan"
                                     << "snack"
                                     << "Giá bán không hợp lệ";
        // Here the server's reason follows a sentence of the form's own, whereas the create form
        // shows the reason alone.
        QTest::newRow("edit: request fails") << "edit"
                                             << "update fails"
                                             << "save"
                                             << "snack"
                                             << "Lưu sản phẩm thất bại: " + serverError;
        QTest::newRow("edit: delete fails") << "edit"
                                            << "delete fails"
                                            << "delete"
                                            << "snack"
                                            << "Xoá sản phẩm thất bại: " + serverError;
        // The last column is only a label in this row. The check compares the preview's state and
        // doesn't read the text.
        QTest::newRow("edit: picture cannot load") << "edit"
                                                   << "missing picture"
                                                   << ""
                                                   << "picture"
                                                   << "broken";
    }
    void failuresWhereTheyShow() {
        QFETCH(QString, form);
        QFETCH(QString, setUp);
        QFETCH(QString, action);
        QFETCH(QString, where);
        QFETCH(QString, text);
        FormsApp f;
        // Refuses each matching request and not just the next one, so a request sent again gets
        // the same answer.
        const auto fail = [&](const QByteArray &method, const QString &path) {
            f.fake().failAlways(method, path, FakeFault::status(500, kServerError));
        };
        // The first card (by name) is "Americano", the product the edit rows open.
        const QString americano = [&] {
            // The id goes into the exact paths below, so that the faults hit this product's
            // requests alone. The store can be read although the app hasn't started.
            for (const QJsonObject &row : f.app.store().products)
                if (row.value("product_name") == "Americano") return fakecatalog::textOf(row.value("product_id"));
            return QString();
        }();
        if (setUp == "tax lookup fails") fail("POST", "/api/tax-category/search");
        // Clears the rows themselves, so the lookup succeeds with an empty list.
        if (setUp == "no units") f.app.store().productUnits.clear();
        if (setUp == "toppings fail") fail("POST", "/api/topping/search");
        // A success without data: the request itself gives no error, and only the missing id shows
        // that there is no unit to use.
        if (setUp == "unit without id")
            f.fake().failAlways("POST", "/api/catalog/product-unit", jsonBody(R"({"success": true, "data": null})"));
        if (setUp == "create fails") fail("POST", "/api/product");
        if (setUp == "create without id")
            f.fake().failAlways("POST", "/api/product", jsonBody(R"({"success": true, "data": {"product_id": ""}})"));
        if (setUp == "topping ids fail") fail("GET", "/api/product/" + americano + "/toppings");
        if (setUp == "update fails") fail("PUT", "/api/product/" + americano);
        if (setUp == "delete fails") fail("DELETE", "/api/product/" + americano);
        // Points the product at a picture that is not there, so the form loads normally and just
        // the preview fails.
        if (setUp == "missing picture")
            for (QJsonObject &row : f.app.store().products)
                if (row.value("product_name") == "Americano") row.insert("image_url", "/uploads/products/none.png");
        f.start();
        // The count comes from the store and not from the constant, so a set-up that changes the
        // products would still fit.
        QVERIFY(f.app.waitForCards(int(f.app.store().products.size())));

        QPointer<ProductCreateScreen> create;
        QPointer<ProductEditScreen> edit;
        // Both screens are built around the same form view, so the steps below can fill either
        // one.
        ProductFormView *view = nullptr;
        if (form == "create") {
            create = f.openCreate();
            QVERIFY(create);
            view = create->form();
        } else {
            edit = f.openEdit(0);
            QVERIFY(edit);
            view = edit->form();
        }
        // Empty parts are skipped, so an empty action gives an empty list and nothing is typed or
        // pressed.
        QStringList words = action.split(' ', Qt::SkipEmptyParts);
        if (!words.isEmpty() && words.first() == "save") {
            // Each save sets the name or clears it, in the edit form too, so what was loaded
            // doesn't decide the outcome.
            if (!words.contains("unnamed")) view->nameField()->setText("Trà chanh");
            else view->nameField()->clear();
            // Only the price changes. The first row keeps the size it was loaded with, so the save
            // gets as far as checking the price.
            if (words.contains("nan")) view->rowEditors().first()->priceField()->setText("nan");
            QStringList rows;
            for (const QString &word : words)
                if (word.contains('|')) rows << word;
            // A size with a blank in it is torn apart by the split: "Size XXL||2" arrives as
            // "Size" and "XXL||2", and the loop above would keep just "XXL||2". The rows are
            // written out again here with the full size.
            if (words.contains("Size")) rows = {"M||1", "Size XXL||2"};
            for (qsizetype i = 0; i < rows.size(); ++i) {
                // i goes up by one at a time, so a single click is enough whenever a row is
                // missing.
                if (i >= view->rowEditors().size())
                    QTest::mouseClick(view->findChild<QPushButton *>("priceRowAdd"), Qt::LeftButton);
                // Empty parts are kept here, unlike in the split above: "M||1" gives "M", an empty
                // code and "1". Skipping them would shift the price into the code's place.
                const QStringList parts = rows[i].split('|');
                view->rowEditors()[i]->sizeField()->setText(parts[0]);
                view->rowEditors()[i]->codeField()->setText(parts[1]);
                view->rowEditors()[i]->priceField()->setText(parts[2]);
            }
            f.click("productFormSave");
        }
        if (action == "delete") {
            f.click("productFormDelete");
            QEV_TRY_VERIFY(f.app.shown<QWidget>("confirmAccept"));
            f.click("confirmAccept");
        }

        if (where == "notice") QEV_TRY_COMPARE(f.app.shown<QLabel>("productFormNotice")->text(), text);
        if (where == "sections") {
            // Only the first label is waited for. The same failed load fills both sections, so the
            // second can be compared straight away.
            QEV_TRY_VERIFY(f.app.shown<QLabel>("toppingError"));
            QCOMPARE(f.app.shown<QLabel>("toppingError")->text(), text);
            QCOMPARE(f.app.shown<QLabel>("menuError")->text(), text);
        }
        if (where == "snack") QEV_TRY_COMPARE(f.app.s.snackBarText(), text);
        if (where == "picture") {
            // The preview learns of the failure only after it has asked for the picture, so its
            // state is waited for.
            QEV_TRY_COMPARE(view->preview()->shown(), ProductPicturePreview::Shown::broken);
            // Saving is not affected.
            f.click("productFormSave");
            QEV_TRY_COMPARE(f.app.s.snackBarText(), QString("Cập nhật sản phẩm thành công"));
        }
    }

    // The catalog's deletes, and the links a product save writes, answered by a body that is not
    // JSON (a portal's page, a reply cut off): the back office may not have done them, so the
    // screen says the write failed, never "deleted" or "saved", and the record stays listed.
    void writesAnsweredWithoutJsonAreNotDone_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("shown");
        // The reason for a body that can't be read. The product form adds it to its own sentence,
        // while the topping and discount rows expect their short sentence without it.
        const QString unreadable = "Máy chủ trả lời dữ liệu không đọc được";
        const struct {
            const char *name;
            FakeFault fault;
        } faults[]{{"web page with 200", FakeFault::htmlPage()}, {"broken JSON with 200", FakeFault::invalidJson()}};
        // Two kinds of unreadable body times five writes make ten rows. addRow fills the fault's
        // name into the row's name, which keeps the rows apart in the output.
        for (const auto &fault : faults) {
            QTest::addRow("product delete, %s", fault.name)
                << "product delete" << fault.fault << "Xoá sản phẩm thất bại: " + unreadable;
            QTest::addRow("product's toppings, %s", fault.name)
                << "product toppings" << fault.fault << "Lưu sản phẩm thất bại: " + unreadable;
            QTest::addRow("product's menus, %s", fault.name)
                << "product menus" << fault.fault << "Lưu sản phẩm thất bại: " + unreadable;
            QTest::addRow("topping delete, %s", fault.name)
                << "topping delete" << fault.fault << "Không thể xoá topping";
            QTest::addRow("discount delete, %s", fault.name)
                << "discount delete" << fault.fault << "Không thể xoá giảm giá";
        }
    }
    void writesAnsweredWithoutJsonAreNotDone() {
        QFETCH(QString, write);
        QFETCH(FakeFault, fault);
        QFETCH(QString, shown);
        FormsApp f;
        f.start();
        QVERIFY(f.app.waitForCards(kDemoProducts));
        // Listens from before the write, so a message that is quickly replaced by another is
        // caught as well. The snack bar's text alone would tell only about the one showing now.
        QSignalSpy messages(SnackBarHost::of(f.app.s.app.get()), &SnackBarHost::messageShown);
        const QString americano = [&] {
            for (const QJsonObject &row : f.app.store().products)
                if (row.value("product_name") == "Americano") return fakecatalog::textOf(row.value("product_id"));
            return QString();
        }();
        // Presses the page's delete button and accepts the question that follows. A failed wait
        // leaves this lambda only, not the test.
        const auto confirmDelete = [&](const char *button) {
            f.click(button);
            QEV_TRY_VERIFY(f.app.shown<QWidget>("confirmAccept"));
            f.click("confirmAccept");
        };
        // The record's name as its list shows it, and the list's names once the page is left.
        QString record;
        // Set by each branch, because products and the other records are listed on different
        // screens. It is called again on each poll and reads what is shown at that moment.
        std::function<QStringList()> listed;
        if (write.startsWith("product")) {
            record = "Americano";
            // Opened before the faults are set. They also name the method, so reading the toppings
            // with GET on the same path would not be hit by the fault for POST.
            QPointer<ProductEditScreen> screen = f.openEdit(0);
            QVERIFY(screen);
            if (write == "product delete") f.fake().failAlways("DELETE", "/api/product/" + americano, fault);
            // Updating the product itself still works here. Only the write of its links gets the
            // unreadable answer, and that is enough for the whole save to count as failed.
            if (write == "product toppings")
                f.fake().failAlways("POST", "/api/product/" + americano + "/toppings", fault);
            if (write == "product menus")
                f.fake().failAlways("POST", "/api/favourite/product/" + americano + "/favourites", fault);
            if (write == "product delete") confirmDelete("productFormDelete");
            else f.click("productFormSave");
            QEV_TRY_COMPARE(f.app.s.snackBarText(), shown);
            // The form must stay open after the failure, so that the user can try again.
            QVERIFY(f.app.shown<ProductEditScreen>());
            // Closed by hand, since the cards can be read only once the list is back.
            f.click("productFormClose");
            QEV_TRY_VERIFY(!f.app.shown<ProductEditScreen>());
            listed = [&] { return f.app.cardNames(); };
        } else {
            const bool topping = write == "topping delete";
            record = topping ? "Topping" : "Giảm 10% giờ vàng";
            // These pages are opened by their address and not from a card, with the ids of two
            // demo records whose names stand in the line above.
            f.app.go(topping ? catalogroutes::toppingEdit("3") : catalogroutes::discountEdit("101011"));
            // The screen must have finished loading before the delete is pressed.
            QEV_TRY_VERIFY(f.app.shown<CatalogEditScreen>() && !f.app.shown<CatalogEditScreen>()->isLoading());
            f.fake().failAlways("DELETE", topping ? "/api/topping/3" : "/api/discount/101011", fault);
            confirmDelete(topping ? "toppingEditDelete" : "discountEditDelete");
            QEV_TRY_COMPARE(f.app.s.snackBarText(), shown);
            QVERIFY(f.app.shown<CatalogEditScreen>());
            // Goes to the list by its address as well, because no list was left open behind this
            // page.
            f.app.go(topping ? catalogroutes::toppings : catalogroutes::discounts);
            // Gives an empty list until the list screen is shown, so the poll below simply goes on
            // while the page changes.
            listed = [&] {
                QStringList names;
                if (auto *screen = f.app.shown<CatalogCardListScreen>())
                    for (CatalogRowCard *card : screen->rowCards()) names << card->shownName();
                return names;
            };
        }
        // Still listed means that the app did not take the record out on its own after the
        // unreadable answer.
        QEV_TRY_VERIFY(listed().contains(record));
        // Goes through the messages caught since the start, at the very end, so a late one counts
        // too. None may contain the words for success or begin like a report of a deletion.
        for (const QList<QVariant> &said : messages) {
            const QString text = said.first().toString();
            QVERIFY2(!text.contains("thành công") && !text.startsWith("Đã xoá"), qPrintable(text));
        }
    }

private:
    // Fills what the first price row needs for a save, a size and a price, and leaves the code
    // empty. The name is the caller's part. It stands under plain private and not among the slots,
    // so Qt Test doesn't run it as a test.
    static void ProductFormFixture_typeRow(ProductFormView *form) {
        PriceRowEditor *row = form->rowEditors().first();
        row->sizeField()->setText("Phần");
        row->priceField()->setText("25000");
    }
};

QEV_TEST_CLASS(ProductFormsAppTest)
#include "test_product_forms_app.moc"
