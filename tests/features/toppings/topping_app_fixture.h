#pragma once

// The whole app over the demo café's back office, with its owner signed in and working in the
// first store, for the topping list, its create sheet, the topping edit page and its linked
// products.

#include "../products/catalog_app_fixture.h"
#include "backoffice/fake_fault.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/snack_bar.h"
#include "features/products/presentation/screens/topping_edit_screen.h"
#include "features/products/presentation/screens/topping_linked_products_screen.h"
#include "features/products/presentation/screens/topping_list_screen.h"
#include "features/products/presentation/shared/catalog_routes.h"
#include "features/products/presentation/widgets/catalog_row_card.h"
#include "features/products/presentation/widgets/topping_create_bottom_sheet.h"
#include "features/products/presentation/widgets/topping_form_parts.h"
#include "topping_link_requests.h"

#include <QJsonArray>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace qev {

namespace testsupport {

struct ToppingApp : CatalogApp {
    // The demo café's first store: its three toppings, and products that offer them.
    static inline const QStringList demoRows{"Đường", "Đá", "Topping"};
    static inline const QString coffee = QStringLiteral("101501");     // sugar, ice
    static inline const QString cappuccino = QStringLiteral("101505"); // the extras
    static inline const QString banhMi = QStringLiteral("101516");     // none

    ToppingListScreen *list() const { return shown<ToppingListScreen>(); }
    ToppingEditScreen *editor() const { return shown<ToppingEditScreen>(); }
    ToppingCreateSheetBody *sheet() const { return shown<ToppingCreateSheetBody>(); }
    ToppingLinkedProductsScreen *linked() const { return shown<ToppingLinkedProductsScreen>(); }
    template<typename T = QWidget>
    T *named(const QString &name) const {
        return shown<T>(name);
    }

    FakeBackOffice &fake() { return s.f.fake; }
    QList<FakeRequest> searches() const { return s.f.fake.requestsTo("POST", QStringLiteral("/api/topping/search")); }
    // The search text of the last search ("" when it sent no filter).
    QString lastSearchText() const {
        return searches()
            .last()
            .jsonObject()
            .value("params")
            .toObject()
            .value("filter")
            .toObject()
            .value("topping_name")
            .toObject()
            .value("like")
            .toString();
    }
    QList<FakeRequest> creates() const { return s.f.fake.requestsTo("POST", QStringLiteral("/api/topping")); }
    QList<FakeRequest> updates() const { return s.f.fake.requestsTo("PUT", QStringLiteral("/api/topping/*")); }
    QStringList linkRequests() const { return toppinglinktest::linkRequests(s.f.fake); }
    QString toppingsOf(const QString &productId) { return toppinglinktest::toppingsOf(store(), productId); }

    QStringList rowNames() const {
        QStringList names;
        if (ToppingListScreen *screen = list())
            for (CatalogRowCard *card : screen->rowCards()) names << card->shownName();
        return names;
    }
    // Waits until the shown list has loaded and shows `count` rows.
    [[nodiscard]] bool waitForRows(int count) const {
        return waitForRowCards<ToppingListScreen>(count, QStringLiteral("toppingRow_0"));
    }
    void openList() { go(catalogroutes::toppings); }
    [[nodiscard]] bool openEditor(const QString &id) {
        go(catalogroutes::toppingEdit(id));
        return QTest::qWaitFor([&] { return editor() && !editor()->isLoading(); }, 10000);
    }
    // Opens the list, waits for its three demo rows, and opens row `row`'s edit page on top of it.
    [[nodiscard]] bool openEditorFromList(int row) {
        openList();
        if (!waitForRows(3)) return false;
        QTest::mouseClick(list()->rowCards().at(row), Qt::LeftButton);
        return QTest::qWaitFor([&] { return editor() && !editor()->isLoading(); }, 10000);
    }
    [[nodiscard]] bool openSheet() {
        QTest::mouseClick(named("catalogAddButton"), Qt::LeftButton);
        return QTest::qWaitFor([&] { return sheet() != nullptr; }, 10000);
    }

    QLineEdit *optionName(int i) const { return named<QLineEdit>(QStringLiteral("toppingOptionName_%1").arg(i)); }
    QLineEdit *optionPrice(int i) const { return named<QLineEdit>(QStringLiteral("toppingOptionPrice_%1").arg(i)); }
    // Every option line as "<name>=<price>".
    QStringList optionTexts() const {
        QStringList out;
        for (int i = 0; optionName(i); ++i) out << optionName(i)->text() + "=" + optionPrice(i)->text();
        return out;
    }

    // Every message shown from now on, in order.
    std::unique_ptr<QSignalSpy> watchMessages() {
        return std::make_unique<QSignalSpy>(SnackBarHost::of(s.app.get()), &SnackBarHost::messageShown);
    }
    // Waits until `count` messages in all have shown, taking each off the screen so that the next
    // one shows; gives them all.
    QStringList takeMessages(QSignalSpy &spy, int count) const {
        SnackBarHost *host = SnackBarHost::of(s.app.get());
        for (int i = 0; i < count; ++i) {
            if (!QTest::qWaitFor([&] { return spy.count() > i; }, 10000)) break;
            if (host->currentText() == spy.at(i).first().toString()) host->hideCurrent();
        }
        return texts(spy);
    }
    static QStringList texts(const QSignalSpy &spy) {
        QStringList out;
        for (const QList<QVariant> &args : spy) out << args.first().toString();
        return out;
    }

    // Clicks Save on the sheet and waits until that save ended.
    [[nodiscard]] bool submitSheet() {
        QSignalSpy ended(sheet(), &ToppingCreateSheetBody::submitEnded);
        QTest::mouseClick(named<QPushButton>(QStringLiteral("toppingCreateSave")), Qt::LeftButton);
        return QTest::qWaitFor([&] { return ended.count() == 1; }, 10000);
    }
    // Clicks Save on the edit page and waits until that save (and the load after a good one) ended.
    [[nodiscard]] bool saveEdits() {
        QSignalSpy ended(editor(), &ToppingEditScreen::saveEnded);
        QTest::mouseClick(named<QPushButton>(QStringLiteral("toppingEditSave")), Qt::LeftButton);
        return QTest::qWaitFor([&] { return ended.count() == 1 && editor() && !editor()->isLoading(); }, 10000);
    }
};

} // namespace testsupport

} // namespace qev

