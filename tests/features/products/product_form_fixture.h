#pragma once

// The product forms over the demo café's back office (real HTTP on 127.0.0.1), on a plain window
// attached to the app's provider container, with the owner signed in and working in the first
// store, the store's parameters set as the back office gives them and a scripted image picker.

#include "../pos/pos_fixture.h"
#include "backoffice/catalog_fake_data.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "common_widgets/snack_bar.h"
#include "core/platform/image_picker.h"
#include "core/utils/async.h"
#include "fake_image_picker.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/products/presentation/controllers/product_create_controller.h"
#include "features/products/presentation/controllers/product_edit_controller.h"
#include "features/products/presentation/screens/product_create_screen.h"
#include "features/products/presentation/screens/product_edit_screen.h"
#include "features/products/presentation/widgets/product_form_parts.h"
#include "run_task.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace qev::testsupport {

// A fault that answers with the given JSON body.
inline FakeFault jsonReply(const QByteArray &json, int status = 200) {
    return FakeFault::replyWith(FakeReply::raw(status, json, "application/json"));
}

// A PNG of a few bytes' picture.
inline QByteArray tinyPng() {
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
}

struct ProductFormFixture {
    postest::PosFixture pos;
    std::shared_ptr<ScriptedImagePicker> picker = std::make_shared<ScriptedImagePicker>();
    QWidget window;
    // What the create dialog gave once it closed.
    std::shared_ptr<std::optional<std::optional<bool>>> createResult =
        std::make_shared<std::optional<std::optional<bool>>>();
    int requestsBefore = 0;

    explicit ProductFormFixture(bool signedIn = true) {
        const EnvFile env = EnvFile::fromText(QStringLiteral("API_URL_PRODUCTION=") + pos.fake.baseUrl().toString());
        pos.container = std::make_unique<ProviderContainer>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(pos.storage.prefs),
            secureStorageProvider.overrideWithValue(pos.storage.secure),
            apiConstantsProvider.overrideWithValue(std::make_shared<ApiConstants>(env)),
            imagePickerProvider.overrideWithValue(std::static_pointer_cast<ImagePicker>(picker))});
        if (signedIn) {
            pos.signIn();
            AccountConfigChanges changes;
            changes.systemParameters = QJsonObject{
                {"SP_SELL_VAT_VALUE", QJsonObject{{"param_code", "SP_SELL_VAT_VALUE"}, {"param_value", "8"}}},
                {"SP_INVENTORY_PRODUCT_MIN_QTY", QJsonObject{{"param_value", 0}}},
                {"SP_INVENTORY_PRODUCT_MAX_QTY", QJsonObject{{"param_value", "500"}}}};
            runTask(pos.sessions()->saveAccountConfig(pos.accountKey, changes));
        }
        pos.container->attachTo(&window);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    ~ProductFormFixture() {
        // The forms go before the container they read.
        for (QWidget *child : window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) delete child;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PosStoreData &store() { return pos.store(); }
    FakeBackOffice &fake() { return pos.fake; }

    template<typename T = QWidget>
    T *find(const QString &name) const {
        for (T *widget : window.findChildren<T *>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }

    QString snackBarText() const {
        auto *host = window.findChild<SnackBarHost *>();
        return host ? host->currentText() : QString();
    }
    void clearSnackBar() {
        if (auto *host = window.findChild<SnackBarHost *>()) host->clear();
    }

    // ---- create form ----

    static QCoro::Task<void> keepResult(QWidget *context, std::shared_ptr<std::optional<std::optional<bool>>> out) {
        QCoro::Task<std::optional<bool>> shown = showProductCreateScreen(context);
        const std::optional<bool> result = co_await std::move(shown);
        *out = result;
    }

    // Opens the create form and waits until both of its loads have ended.
    QPointer<ProductCreateScreen> openCreate() {
        createResult->reset();
        startDetached(keepResult(&window, createResult), QStringLiteral("create form"));
        ProductCreateScreen *screen = nullptr;
        if (!QTest::qWaitFor([&] { return (screen = find<ProductCreateScreen>(QString())) != nullptr; }, 5000))
            return nullptr;
        if (!QTest::qWaitFor(
                [&] { return !screen->controller()->lookupsLoading() && !screen->controller()->toppingsLoading(); },
                10000))
            return nullptr;
        return screen;
    }

    // Sets the price rows: the first is the default row; each entry "size|code|price".
    static void typeRows(ProductFormView *form, const QStringList &rows) {
        while (form->rowEditors().size() < rows.size())
            QTest::mouseClick(form->findChild<QPushButton *>("priceRowAdd"), Qt::LeftButton);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QStringList parts = rows[i].split(QLatin1Char('|'));
            PriceRowEditor *row = form->rowEditors()[i];
            if (!row->sizeField()->isReadOnly()) row->sizeField()->setText(parts.value(0));
            row->codeField()->setText(parts.value(1));
            row->priceField()->setText(parts.value(2));
        }
    }

    void markRequests() { requestsBefore = int(fake().requests().size()); }
    // The requests since markRequests(), as "METHOD path".
    QStringList requestsSince() const {
        QStringList out;
        const QList<FakeRequest> all = pos.fake.requests();
        for (qsizetype i = requestsBefore; i < all.size(); ++i)
            out << QString::fromLatin1(all[i].method) + QLatin1Char(' ') + all[i].path;
        return out;
    }
    QList<FakeRequest> requestsSinceTo(const QByteArray &method, const QString &prefix) const {
        QList<FakeRequest> out;
        const QList<FakeRequest> all = pos.fake.requests();
        for (qsizetype i = requestsBefore; i < all.size(); ++i)
            if (all[i].method == method && all[i].path.startsWith(prefix)) out << all[i];
        return out;
    }

    // Waits until the form's save has ended (the form closed, or its controller no longer saves).
    template<typename Screen>
    [[nodiscard]] static bool waitSaved(const QPointer<Screen> &shown) {
        return QTest::qWaitFor([&] { return !shown || !shown->controller()->saving(); }, 10000);
    }

    // ---- edit form ----

    // The product as the list reads it.
    ProductDto listed(const QString &productId) {
        const std::shared_ptr<ProductRemoteDataSource> products = pos.container->read(productRemoteDataSourceProvider);
        const QList<ProductDto> all = runTask(
            products->searchProductsCatalog(pos.accountKey, democafe::accountId, democafe::firstStoreId, QString()));
        for (const ProductDto &product : all)
            if (product.id == productId) return product;
        qFatal("no such product");
        return {};
    }

    // The edit form for `product` as a page of the window, after its load ended.
    QPointer<ProductEditScreen> openEdit(const ProductDto &product) {
        auto controller = std::make_shared<ProductEditController>(ProductFormServices::of(&window), product);
        auto *screen = new ProductEditScreen(controller, picker, nullptr, &window);
        screen->setGeometry(window.rect());
        screen->show();
        if (!QTest::qWaitFor([&] { return !controller->loading(); }, 10000)) return nullptr;
        return screen;
    }
};

} // namespace qev::testsupport
