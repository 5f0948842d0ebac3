#pragma once

// The whole app (root, router, main layout, catalog screens) over the demo café's back office, with
// its owner signed in and working in the first store.

#include "../initialization/sign_in_fixture.h"
#include "backoffice/pos_store_data.h"
#include "common_widgets/catalog_nav_row.h"
#include "common_widgets/placeholder_screen.h"
#include "common_widgets/pull_to_refresh.h"
#include "event_wait.h"
#include "features/home/presentation/controllers/overview_controller.h"
#include "features/initialization/presentation/widgets/store_card.h"
#include "features/products/presentation/screens/discount_list_screen.h"
#include "features/products/presentation/screens/product_list_screen.h"
#include "features/products/presentation/screens/products_menu_screen.h"
#include "features/products/presentation/shared/desktop_products_split_layout.h"
#include "features/products/presentation/widgets/catalog_row_card.h"
#include "features/products/presentation/widgets/product_card.h"
#include "localization/app_locale.h"
#include "localization/localization_notifier.h"

#include "layout_check.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qev {

namespace testsupport {

// What a keyboard and screen-reader user meets in a catalog page (and a sheet or dialog over it,
// named in `overlays`): every shown control has a name in the current language and can be reached
// with Tab. The app bar, a line edit's own buttons and what readers are not shown are not the
// catalog's.
inline QStringList accessibilityProblems(QWidget *window, const QStringList &overlays = {}) {
    QStringList problems;
    const auto inCatalog = [&](QWidget *w) {
        if (qobject_cast<QLineEdit *>(w->parentWidget())) return false;
        for (QWidget *p = w; p; p = p->parentWidget())
            if (p->objectName().startsWith(QLatin1String("Adaptive")) || overlays.contains(p->objectName()))
                return true;
        return false;
    };
    const auto check = [&](QWidget *control, const QString &name) {
        if (!control->isVisible() || !inCatalog(control)) return;
        // A part of another control kept out of the readers' tree (the edit form's save arrow).
        if (QAccessibleInterface *node = QAccessible::queryAccessibleInterface(control);
            node && node->state().invisible)
            return;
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

// One catalog screen in a window of its own over the demo café's back office, without a chosen
// store: signed out, or (signIn()) signed in without choosing one.
struct StorelessWindow {
    SignInApp s;
    QWidget window;

    StorelessWindow() {
        s.f.build();
        s.f.container->attachTo(&window);
    }
    void signIn() { s.f.signInDirectly(democafe::ownerId); }
    // Shows `screen` filling the window.
    template<typename Screen>
    Screen *show(Screen *screen) {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(screen);
        window.resize(900, 700);
        window.show();
        return screen;
    }
};

struct CatalogApp {
    SignInApp s;
    // start() waits for the dashboard's first load (a test that stalls it says no).
    bool waitForOverview = true;

    // Starts the app at `width`, signs the owner in and chooses the first store.
    void start(int width = 1280, int height = 800, std::vector<Override> extra = {}) {
        s.start(width, height, std::move(extra));
        s.signIn(s.f.credentials.ownerUserName, s.f.credentials.ownerPassword);
        QEV_TRY_COMPARE_WITH_TIMEOUT(s.location(), QStringLiteral("/initialization"), 20000);
        QEV_TRY_VERIFY(s.find<StoreCard>(QStringLiteral("storeCard_0")) &&
                    s.find<StoreCard>(QStringLiteral("storeCard_0"))->isVisible());
        QTest::mouseClick(s.find<StoreCard>(QStringLiteral("storeCard_0")), Qt::LeftButton);
        QEV_TRY_COMPARE_WITH_TIMEOUT(s.location(), QStringLiteral("/home"), 20000);
        QCOMPARE(s.f.sessions()->currentSession()->config().locationId, std::optional<qint64>(democafe::firstStoreId));
        // The dashboard's first load ends before the test goes on, so its requests do not mix
        // with the test's own.
        if (waitForOverview)
            QEV_TRY_VERIFY_WITH_TIMEOUT(!s.f.container->read(overviewControllerProvider)->state().isLoading(), 20000);
    }

    // Types `text` into `widget` key by key (Vietnamese letters too, which QTest::keyClicks
    // cannot send).
    static void type(QWidget *widget, const QString &text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(widget, &press);
            QCoreApplication::sendEvent(widget, &release);
        }
    }
    // Replaces the text of `field` as a user does: selects it all and types.
    static void retype(QLineEdit *field, const QString &text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        type(field, text);
    }

    // Switches the app to English (or back to Vietnamese), as the settings do.
    void setEnglish(bool english) {
        runTask(s.f.container->read(localizationNotifierProvider)
                    ->changeLocale(english ? AppLocales::english() : AppLocales::vietnamese()));
    }

    Router &router() const { return *s.app->router(); }
    void go(const QString &location) { router().go(location); }
    void resize(int width, int height = 800) {
        s.app->resize(width, height);
        settleLayout();
    }

    PosStoreData &store() { return s.f.fake.state().feature<FakePosData>().store(democafe::firstStoreId); }
    QList<FakeRequest> searches() const { return s.f.fake.requestsTo("POST", QStringLiteral("/api/product/search")); }
    QString lastSearchText() const {
        return searches()
            .last()
            .jsonObject()
            .value("params")
            .toObject()
            .value("searchText")
            .toString(QStringLiteral("<none>"));
    }

    // The shown widget of that kind (and name, when given), else null.
    template<typename T>
    T *shown(const QString &name = QString()) const {
        for (T *widget : s.app->findChildren<T *>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }

    // Waits until the shown row list of that kind has loaded and shows `count` rows, the first of
    // them named `firstRow`.
    template<typename List>
    [[nodiscard]] bool waitForRowCards(int count, const QString &firstRow) const {
        return waitUntil(
            [&] {
                List *screen = shown<List>();
                return screen && !screen->isLoading() && screen->rowCards().size() == count &&
                       (count == 0 || shown<CatalogRowCard>(firstRow));
            },
            10000);
    }

    ProductListScreen *list() const { return shown<ProductListScreen>(); }
    QLineEdit *searchField() const { return shown<QLineEdit>(QStringLiteral("catalogSearchField")); }
    QStringList cardNames() const {
        QStringList names;
        if (ProductListScreen *screen = list())
            for (ProductCard *card : screen->cards()) names << card->shownName();
        return names;
    }
    // Waits until the shown list has loaded and shows `count` cards.
    [[nodiscard]] bool waitForCards(int count) const {
        return waitUntil(
            [&] {
                return list() && !list()->isLoading() && list()->cards().size() == count &&
                       (count == 0 || shown<ProductCard>(QStringLiteral("productCard_0")));
            },
            10000);
    }

    // What the catalog shows: "split <selected tile> <list or placeholder>", "hub (no) title",
    // "list (no) back" (the products), "toppings (no) back", "discounts (no) back" or
    // "placeholder <screen> back=<true|false>".
    QString shownForm() const {
        const auto listPart = [this](QWidget *inside) -> QString {
            for (CatalogListScreen *screen : inside->findChildren<CatalogListScreen *>())
                if (screen->isVisible())
                    return (qobject_cast<DiscountListScreen *>(screen)                   ? QStringLiteral("discounts")
                            : screen->objectName() == QLatin1String("toppingListScreen") ? QStringLiteral("toppings")
                                                                                         : QStringLiteral("list")) +
                           (shown<QWidget>(QStringLiteral("catalogBackButton")) ? QStringLiteral(" back")
                                                                                : QStringLiteral(" no back"));
            for (PlaceholderScreen *page : inside->findChildren<PlaceholderScreen *>())
                if (page->isVisible())
                    return QStringLiteral("placeholder %1 back=%2")
                        .arg(page->screenName(), page->arguments().value(QStringLiteral("showBackButton")).toString());
            return QStringLiteral("nothing");
        };
        if (auto *split = shown<DesktopProductsSplitLayout>()) {
            QString selected;
            for (CatalogNavRow *tile : split->findChildren<CatalogNavRow *>())
                if (tile->isSelected()) selected += tile->objectName();
            return QStringLiteral("split %1 %2").arg(selected, listPart(split));
        }
        if (shown<ProductsMenuScreen>())
            return shown<QWidget>(QStringLiteral("productsHubTitle")) ? QStringLiteral("hub title")
                                                                      : QStringLiteral("hub no title");
        return listPart(s.app.get());
    }
};

} // namespace testsupport

} // namespace qev
