/*
 * Drives the menu import wizard in the running app by mouse clicks on widgets found by their
 * names. A test calls start(), then open() with a photo, then analyzeToReview(), and checks each
 * result, because these waits report a timeout as false or null rather than fail the test. The
 * picker is shared with the app through a provider override, so a photo queued here is the one the
 * app receives. The accessors look the wizard up anew at each call.
 */
#pragma once

// The whole app with the product list shown, a scripted image picker and the menu import wizard
// opened from the list's "Thêm mới từ ảnh".

#include "event_wait.h"
#include "catalog_app_fixture.h"

#include "backoffice/catalog_fake_data.h"
#include "core/platform/image_picker.h"
#include "fake_image_picker.h"
#include "features/products/presentation/controllers/product_menu_image_import_controller.h"
#include "features/products/presentation/screens/product_menu_image_import_screen.h"
#include "features/products/presentation/widgets/menu_import_review_step.h"
#include "features/products/presentation/widgets/menu_import_upload_step.h"
#include "image_bytes.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace qev::testsupport {

// A photo as the picker gives it: no path, its name and JPEG bytes of that size.
inline PickedFile menuPhoto(const QString &name, QSize size = QSize(1200, 900),
                            QColor colour = QColor(0xC8, 0x8A, 0x4A)) {
    return PickedFile{QString(), name, jpegBytes(size, colour)};
}

struct MenuImportApp {
    static constexpr int kDemoProducts = 21;
    CatalogApp app;
    std::shared_ptr<ScriptedImagePicker> picker = std::make_shared<ScriptedImagePicker>();

    [[nodiscard]] bool start(int width = 1280, int height = 800) {
        // The override goes in as the app starts, cast to the interface type the provider holds;
        // both pointers share one picker.
        app.start(width, height,
                  {imagePickerProvider.overrideWithValue(std::static_pointer_cast<ImagePicker>(picker))});
        app.go("/products/all");
        return app.waitForCards(kDemoProducts);
    }
    FakeBackOffice &fake() { return app.s.f.fake; }
    FakeCatalogData &catalog() { return fake().state().feature<FakeCatalogData>(); }

    // Picks `photo` through the list's add options and waits for the wizard.
    [[nodiscard]] QPointer<ProductMenuImageImportScreen> open(const PickedFile &photo) {
        // Queued before any click, so that the answer is ready when the gallery option asks the
        // picker.
        picker->queue(photo);
        QTest::mouseClick(app.shown<QWidget>("catalogAddButton"), Qt::LeftButton);
        if (!waitUntil([&] { return app.shown<QWidget>("productAddOptionGallery") != nullptr; }, 5000)) return {};
        QTest::mouseClick(app.shown<QWidget>("productAddOptionGallery"), Qt::LeftButton);
        QPointer<ProductMenuImageImportScreen> screen;
        // The assignment inside the condition keeps the wizard found by the last poll; the
        // QPointer turns null if that screen is deleted later.
        if (!waitUntil([&] { return (screen = wizard()) != nullptr; }, 5000)) return {};
        return screen;
    }
    ProductMenuImageImportScreen *wizard() const { return app.shown<ProductMenuImageImportScreen>(); }
    ProductMenuImageImportController *c() const { return wizard() ? wizard()->controller() : nullptr; }
    template<typename T = QWidget>
    T *shown(const QString &name) const {
        return app.shown<T>(name);
    }
    bool enabled(const QString &name) const {
        QWidget *widget = shown(name);
        return widget && widget->isEnabled();
    }
    void click(const QString &name) {
        QWidget *widget = shown(name);
        // A missing widget fails the test with its name, but the macro returns from click() only:
        // the caller runs on.
        QVERIFY2(widget, qPrintable(name));
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // Analyses and waits for the review with the units loaded.
    [[nodiscard]] bool analyzeToReview() {
        click("menuImportAnalyze");
        return waitUntil(
            [&] { return c() && c()->step() == MenuImageImportStep::review && !c()->unitsLoading(); }, 10000);
    }
    QLineEdit *field(const QString &identity) const {
        return wizard() ? wizard()->reviewStep()->field(identity) : nullptr;
    }
    QString rowId(int row) const { return c()->rows().at(row).id; }
    QList<FakeRequest> analyses() const { return app.s.f.fake.requestsTo("POST", "/api/product/analyze-menu-image"); }
    QString errorText() const {
        auto *label = shown<QLabel>("menuImportError");
        return label ? label->text() : QStringLiteral("<none>");
    }
};

} // namespace qev::testsupport
