/*
 * Brings the product forms into one named state per row and inspects that state at several window
 * sizes. Faults and store rows are prepared first, then the app starts, the list loads, and mouse
 * clicks open the create or the edit form as a user would. When the form has settled, one callback
 * runs per size to save a picture and gather accessibility problems, while the surrounding helper
 * gathers layout problems. Both lists are judged only at the end, so one run reports on all the
 * sizes it visited.
 */
#include "event_wait.h"
#include "catalog_app_fixture.h"
#include "test_registry.h"

#include "backoffice/fake_catalog_rows.h"
#include "core/platform/image_picker.h"
#include "fake_image_picker.h"
#include "features/products/presentation/controllers/product_create_controller.h"
#include "features/products/presentation/controllers/product_edit_controller.h"
#include "features/products/presentation/screens/product_create_screen.h"
#include "features/products/presentation/screens/product_edit_screen.h"
#include "features/products/presentation/widgets/product_form_parts.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace qev;
using namespace qev::testsupport;

namespace {

// Draws a picture in memory and returns it as PNG bytes, so the picker has a real image to hand
// over and the test needs no image file.
QByteArray photoPng() {
    QImage image(320, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(0xC8, 0x8A, 0x4A));
    painter.setBrush(QColor(0xF5, 0xE6, 0xCC));
    painter.drawEllipse(QRect(100, 40, 120, 120));
    // Painting has to end before the image is saved, as the painter is still active on it until
    // then.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The product forms at each checked size: the layout check, the accessibility pass, and pictures
// in build/screenshots/product_form_<state>_<width>x<height>.png to look at.
class ProductFormScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formsAtEachSize_data() {
        // The state does three jobs: its start ("create" or "edit") picks the form, the full word
        // picks the set-up, and it becomes part of the picture's file name. Renaming one changes
        // all three.
        QTest::addColumn<QString>("state");
        QTest::newRow("create empty") << "create_empty";
        QTest::newRow("create notices") << "create_notices";
        QTest::newRow("create rows") << "create_rows";
        QTest::newRow("create finishing") << "create_finishing";
        QTest::newRow("edit loaded") << "edit_loaded";
        QTest::newRow("edit load error") << "edit_error";
        QTest::newRow("delete dialog") << "edit_delete";
    }
    void formsAtEachSize() {
        QFETCH(QString, state);
        CatalogApp app;
        // Shared between the test and the app: the app gets it at the start, and the test queues a
        // picture on it later.
        auto picker = std::make_shared<ScriptedImagePicker>();
        FakeBackOffice &fake = app.s.f.fake;
        // A long sentence on purpose, so the layout check meets server text that needs much room.
        const QByteArray serverError =
            R"({"message": "Hệ thống đang bảo trì để nâng cấp, vui lòng thử lại sau ít phút. Xin lỗi quý khách."})";
        // Both faults have to be set before the form opens, because its lookups run then.
        if (state == "create_notices") {
            fake.failAlways("POST", "/api/tax-category/search", FakeFault::status(503, serverError));
            fake.failAlways("POST", "/api/topping/search", FakeFault::status(503, serverError));
        }
        QString americano;
        // The id is taken from the store by name, since the fault below needs it in its path. The
        // long description is put in before the app reads the row.
        for (QJsonObject &row : app.store().products) {
            if (row.value("product_name") != "Americano") continue;
            americano = fakecatalog::textOf(row.value("product_id"));
            row.insert("description", "Cà phê pha loãng với nước nóng, vị đậm, ít chua; phục vụ nóng hoặc đá.");
        }
        if (state == "edit_error")
            fake.failAlways("GET", "/api/product/" + americano + "/toppings", FakeFault::status(503, serverError));
        // The override has to be given at the start. The cast turns the scripted picker's pointer
        // into the interface type the provider holds.
        app.start(1280, 800, {imagePickerProvider.overrideWithValue(std::static_pointer_cast<ImagePicker>(picker))});
        app.go("/products/all");
        QVERIFY(app.waitForCards(int(app.store().products.size())));

        QWidget *form = nullptr;
        if (state.startsWith("create")) {
            QTest::mouseClick(app.shown<QWidget>("catalogAddButton"), Qt::LeftButton);
            // The option appears only after the first click has been handled, so it is waited for
            // before it is clicked.
            QEV_TRY_VERIFY(app.shown<QWidget>("productAddOptionCreate"));
            QTest::mouseClick(app.shown<QWidget>("productAddOptionCreate"), Qt::LeftButton);
            QPointer<ProductCreateScreen> screen;
            // The assignment sits inside the condition so that each poll looks for the screen
            // again. Toppings load apart from the other lookups, and both must have ended, or the
            // pictures would show a form still loading.
            QEV_TRY_VERIFY((screen = app.shown<ProductCreateScreen>()) && !screen->controller()->lookupsLoading() &&
                        !screen->controller()->toppingsLoading());
            form = screen;
            // The finishing state starts from the same filled form, because it has to save a
            // product with a picture.
            if (state == "create_rows" || state == "create_finishing") {
                // Queued before the click, since the click is what asks the picker for its next
                // picture.
                picker->queue({"/tmp/anh-san-pham-ca-phe-sua-da-ly-lon.png", "anh-san-pham-ca-phe-sua-da-ly-lon.png",
                               photoPng()});
                QTest::mouseClick(screen->form()->pickButton(), Qt::LeftButton);
                QEV_TRY_VERIFY(screen->controller()->picture());
                screen->form()->nameField()->setText("Cà phê sữa đá Sài Gòn pha phin truyền thống, ly lớn");
                screen->form()->descriptionField()->setPlainText("Cà phê Robusta rang mộc, sữa đặc, đá viên.");
                // The form starts with one price row, so two clicks make the three that the loop
                // below fills.
                QTest::mouseClick(screen->form()->findChild<QPushButton *>("priceRowAdd"), Qt::LeftButton);
                QTest::mouseClick(screen->form()->findChild<QPushButton *>("priceRowAdd"), Qt::LeftButton);
                // Size, code and price, parted by bars. The prices use three spellings, and by the
                // number rules the point is decimal: "29.000" means 29, "35000" is whole and
                // "45,5" means 45.5.
                const QStringList rows{"Vừa|CFSD-M|29.000", "Lớn|CFSD-L|35000", "Siêu lớn (1 lít)|CFSD-XL|45,5"};
                for (int i = 0; i < rows.size(); ++i) {
                    const QStringList parts = rows[i].split('|');
                    screen->form()->rowEditors()[i]->sizeField()->setText(parts[0]);
                    screen->form()->rowEditors()[i]->codeField()->setText(parts[1]);
                    screen->form()->rowEditors()[i]->priceField()->setText(parts[2]);
                }
                screen->form()->toppingSection()->switches().first()->click();
            }
            if (state == "create_finishing") {
                // Only the picture upload is refused, so the product itself gets added and the
                // form is left with a remaining step.
                fake.failNext("POST", "/api/product/update-image/*", FakeFault::status(503, serverError));
                QTest::mouseClick(app.shown<QWidget>("productFormSave"), Qt::LeftButton);
                // Both conditions are needed: the form must have reached the finishing state and
                // must also have stopped working on the save.
                QEV_TRY_VERIFY(screen->controller()->finishing() && !screen->controller()->saving());
                // Removes the message of the failed upload, so it covers nothing in the pictures
                // and the layout check sees the form alone.
                app.s.app->findChild<SnackBarHost *>()->clear();
            }
        } else {
            QTest::mouseClick(app.list()->cards().first(), Qt::LeftButton);
            QPointer<ProductEditScreen> screen;
            // Loading also ends when the toppings request fails, so this wait serves the error
            // state too.
            QEV_TRY_VERIFY((screen = app.shown<ProductEditScreen>()) && !screen->controller()->loading());
            form = screen;
            if (state == "edit_delete") {
                QTest::mouseClick(app.shown<QWidget>("productFormDelete"), Qt::LeftButton);
                QEV_TRY_VERIFY(app.shown<QWidget>("confirmDialog"));
            }
        }
        QVERIFY(form);
        QStringList accessibility;
        const QStringList forms{"productCreateScreen", "productEditScreen", "confirmDialog"};
        // Called once the window has a new size. The layout has to settle first, or the picture
        // and the accessibility pass would still see the old arrangement.
        const QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            settleLayout();
            app.s.screenshot(QStringLiteral("product_form_%1_%2x%3").arg(state).arg(size.width()).arg(size.height()));
            for (const QString &problem : accessibilityProblems(app.s.app.get(), forms))
                accessibility << QStringLiteral("%1: %2").arg(size.width()).arg(problem);
        });
        // Checked after the loop and not inside it, so that a problem at one size doesn't keep the
        // pictures of the others from being made.
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        QVERIFY2(accessibility.isEmpty(), qPrintable(accessibility.join('\n')));
    }
};

QEV_TEST_CLASS(ProductFormScreenshotsTest)
#include "test_product_form_screenshots.moc"
