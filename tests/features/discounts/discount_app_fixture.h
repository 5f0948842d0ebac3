#pragma once

// The whole app over the demo café's back office, with its owner signed in and working in the
// first store, for the discount list, its create sheet and the discount edit page.

#include "../products/catalog_app_fixture.h"
#include "common_widgets/snack_bar.h"
#include "core/theme/qt/app_theme_data.h"
#include "features/products/presentation/screens/discount_edit_screen.h"
#include "features/products/presentation/shared/catalog_routes.h"
#include "features/products/presentation/widgets/catalog_row_card.h"
#include "features/products/presentation/widgets/discount_create_bottom_sheet.h"
#include "features/products/presentation/widgets/discount_type_switch.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>

namespace qev {

namespace testsupport {

struct DiscountApp : CatalogApp {
    // The demo café's two discounts in the first store, newest first as the list shows them.
    static inline const QStringList demoRows{"Giảm 5.000đ, VNĐ, 5.000đ", "Giảm 10% giờ vàng, %, 10%"};

    // A discount of the first store as the back office keeps it.
    void addDiscount(const QString &id, const QString &name, double value, const QString &type) {
        store().discounts.append(QJsonObject{
            {"discount_id", id}, {"discount_name", name}, {"discount_value", value}, {"discount_type", type}});
    }

    DiscountListScreen *list() const { return shown<DiscountListScreen>(); }
    DiscountEditScreen *editor() const { return shown<DiscountEditScreen>(); }
    DiscountCreateSheetBody *sheet() const { return shown<DiscountCreateSheetBody>(); }
    template<typename T = QWidget>
    T *named(const QString &name) const {
        return shown<T>(name);
    }

    QList<FakeRequest> searches() const { return s.f.fake.requestsTo("POST", QStringLiteral("/api/discount/search")); }
    QString lastSearchText() const {
        return searches()
            .last()
            .jsonObject()
            .value("params")
            .toObject()
            .value("searchText")
            .toString(QStringLiteral("<none>"));
    }
    QList<FakeRequest> creates() const { return s.f.fake.requestsTo("POST", QStringLiteral("/api/discount")); }
    QList<FakeRequest> reads() const { return s.f.fake.requestsTo("GET", QStringLiteral("/api/discount/*")); }
    QList<FakeRequest> updates() const { return s.f.fake.requestsTo("PUT", QStringLiteral("/api/discount/*")); }
    QList<FakeRequest> deletes() const { return s.f.fake.requestsTo("DELETE", QStringLiteral("/api/discount/*")); }

    // What each row says: its name, its type chip and its value.
    QStringList rowTexts() const {
        QStringList texts;
        if (DiscountListScreen *screen = list())
            for (CatalogRowCard *card : screen->rowCards()) texts << card->text();
        return texts;
    }
    // Waits until the shown list has loaded and shows `count` rows.
    [[nodiscard]] bool waitForRows(int count) const {
        return waitForRowCards<DiscountListScreen>(count, QStringLiteral("discountRow_0"));
    }
    void openList() { go(catalogroutes::discounts); }

    // Opens the edit page of `id` on top of the list and waits for it to have loaded.
    [[nodiscard]] bool openEditor(const QString &id) {
        go(catalogroutes::discountEdit(id));
        return QTest::qWaitFor([&] { return editor() && !editor()->isLoading(); }, 10000);
    }
    // Opens the list, waits for its `rows`, and opens the first row's edit page.
    [[nodiscard]] bool openEditorFromList(int rows) {
        openList();
        if (!waitForRows(rows)) return false;
        QTest::mouseClick(list()->rowCards().first(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return editor() && !editor()->isLoading(); }, 10000);
    }
    QLineEdit *nameField() const { return named<QLineEdit>(QStringLiteral("discountEditName")); }
    QLineEdit *valueField() const { return named<QLineEdit>(QStringLiteral("discountEditValue")); }
    ToggleSwitch *typeToggle() const { return named<ToggleSwitch>(QStringLiteral("discountTypeToggle")); }
    // Clicks Save on the edit page and waits until that save (and the load after a good one) ended.
    [[nodiscard]] bool saveEdits() {
        QSignalSpy ended(editor(), &DiscountEditScreen::saveEnded);
        QTest::mouseClick(named<QPushButton>(QStringLiteral("discountEditSave")), Qt::LeftButton);
        return QTest::qWaitFor([&] { return ended.count() == 1 && editor() && !editor()->isLoading(); }, 10000);
    }
    // The body of the last update, as sent.
    QJsonObject lastUpdate() const { return updates().isEmpty() ? QJsonObject() : updates().last().jsonObject(); }

    // The message on screen (after waiting for one), taken off so the next shows at once.
    QString takeSnackBar() const {
        if (!QTest::qWaitFor([&] { return !s.snackBarText().isEmpty(); }, 10000)) return QStringLiteral("<none>");
        const QString text = s.snackBarText();
        s.app->findChild<SnackBarHost *>()->clear();
        return text;
    }
};

} // namespace testsupport

} // namespace qev

