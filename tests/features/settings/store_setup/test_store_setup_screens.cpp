/*
 * Drives the running app with mouse clicks through the store setup hub and the sales interface
 * page. Each test starts its own app, goes to a location and waits for the screen, because
 * navigation and loading finish later than the call that starts them. State is then read from the
 * widgets. The saving test also reads the preferences and the provider container, so it proves
 * what was stored and not only what is shown.
 */
#include "core/storage/storage_providers.h"
#include "features/pos/presentation/providers/store_sales_interface_provider.h"
#include "store_setup_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;
using namespace qev::testsupport;

// The store setup hub and the sales interface page.
class StoreSetupScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each card opens its page on top of the hub; going back shows the hub again.
    void hubCardsOpenTheirPages_data() {
        // The card column is the name by which the card is looked up on the hub; the location is
        // where its click must lead.
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("location");
        QTest::newRow("layout") << "storeSetupTableLayout"
                                << "/home/settings/store-setup/table-layout";
        QTest::newRow("menu") << "storeSetupMenu"
                              << "/home/settings/store-setup/menu-config";
        QTest::newRow("sales interface") << "storeSetupSalesInterface"
                                         << "/home/settings/store-setup/sales-interface";
    }
    void hubCardsOpenTheirPages() {
        QFETCH(QString, card);
        QFETCH(QString, location);
        StoreSetupApp app;
        app.start(900, 800);
        app.go(QStringLiteral("/home/settings/store-setup"));
        QTRY_VERIFY(app.shown<StoreSetupScreen>());
        auto *button = app.shown<StoreSetupCard>(card);
        QCOMPARE(button->size(), QSize(280, 170));
        QTest::mouseClick(button, Qt::LeftButton);
        // The route is awaited, not compared at once, since the click may return before the
        // navigation is done.
        QTRY_COMPARE(app.s.location(), location);
        QTest::mouseClick(app.shown<QToolButton>("setupBackButton"), Qt::LeftButton);
        QTRY_COMPARE(app.s.location(), QStringLiteral("/home/settings/store-setup"));
        // Checked without waiting: once the location is back at the hub, the hub must already be
        // the screen shown.
        QVERIFY(app.shown<StoreSetupScreen>());
    }

    // The cards stand side by side from 820 logical pixels of their width.
    void cardsSideBySideFrom820() {
        StoreSetupApp app;
        app.start(1000, 800);
        app.go(QStringLiteral("/home/settings/store-setup/sales-interface"));
        // Waits for loading to end as well, so that the cards are measured on the finished page.
        QTRY_VERIFY(app.shown<StoreSalesInterfaceScreen>() && !app.shown<StoreSalesInterfaceScreen>()->isLoading());
        auto *page = app.shown<StoreSalesInterfaceScreen>();
        // Goes down and up again, so the layout has to switch in both directions. The window
        // changes by the missing difference: at a window width of 1000 with cards 760 wide,
        // reaching 820 takes 1000 + 820 - 760 = 1060.
        for (const int wanted : {820, 819, 820}) {
            // The cards' width follows the window's one for one within a width class.
            app.resize(app.s.app->width() + wanted - page->cardsWidth());
            // Makes sure the resize gave exactly the wanted width; otherwise the checks below
            // would say nothing about the limit.
            QCOMPARE(page->cardsWidth(), wanted);
            QCOMPARE(page->cardsSideBySide(), wanted >= 820);
            const QRect first = page->card(StoreSalesInterfaceType::restaurantCafe)->geometry();
            const QRect second = page->card(StoreSalesInterfaceType::fashionRetail)->geometry();
            // Equal tops mean one row. This compares the real positions with the limit, not only
            // the page's own flag.
            QCOMPARE(first.top() == second.top(), wanted >= 820);
        }
    }

    // The page shows the account's own choice (never the store's parameter); a card only chooses;
    // going back stores nothing; confirming stores, refreshes the store switch, says so and closes.
    void choosingAndSaving() {
        StoreSetupApp app;
        app.start(900, 800);
        // A store without the sales interface parameter: the account's choice decides.
        app.chooseStore(democafe::firstStoreId, QStringLiteral("1"));
        ProviderContainer &container = *app.s.f.container;
        // The choice is stored per account; this key is used below to read it back from the
        // preferences.
        const QString key = app.s.f.sessions()->currentSession()->config().accountKey;
        // Enters through the hub, so that going back or confirming has the hub to return to. It
        // returns null on a timeout, because the QVERIFY macros return without a value and cannot
        // be used in a lambda with a result. Callers must check the pointer.
        auto open = [&app]() -> StoreSalesInterfaceScreen * {
            app.go(QStringLiteral("/home/settings/store-setup"));
            if (!QTest::qWaitFor([&] { return app.shown<StoreSetupScreen>() != nullptr; }, 10000)) return nullptr;
            QTest::mouseClick(app.shown<StoreSetupCard>("storeSetupSalesInterface"), Qt::LeftButton);
            const bool loaded = QTest::qWaitFor(
                [&] {
                    // The screen appears before its choice is loaded, and selected() is only worth
                    // reading afterwards. The screen is looked up again on each poll, as it may
                    // not exist yet.
                    return app.shown<StoreSalesInterfaceScreen>() &&
                           !app.shown<StoreSalesInterfaceScreen>()->isLoading();
                },
                10000);
            return loaded ? app.shown<StoreSalesInterfaceScreen>() : nullptr;
        };
        StoreSalesInterfaceScreen *page = open();
        QVERIFY(page);
        QCOMPARE(page->selected(), StoreSalesInterfaceType::restaurantCafe);
        QVERIFY(page->card(StoreSalesInterfaceType::restaurantCafe)->isChecked());
        // Reads the provider before anything is saved. The same read after confirming must give
        // the new value, which shows that saving replaces a result already computed.
        QCOMPARE(runTask(container.future(storeSalesInterfaceProvider)), StoreSalesInterfaceType::restaurantCafe);

        QTest::mouseClick(page->card(StoreSalesInterfaceType::fashionRetail), Qt::LeftButton);
        QCOMPARE(page->selected(), StoreSalesInterfaceType::fashionRetail);
        QTest::mouseClick(app.shown<QToolButton>("setupBackButton"), Qt::LeftButton);
        QTRY_VERIFY(app.shown<StoreSetupScreen>());
        // Looks for the key prefix instead of one account's key, so a choice stored under any
        // account would be noticed.
        const QStringList stored = container.read(sharedPreferencesProvider)->keys();
        QVERIFY(std::none_of(stored.begin(), stored.end(),
                             [](const QString &k) { return k.startsWith("store_sales_interface_"); }));

        // Opens the page again and takes the new pointer, as the old one belongs to a screen that
        // was left.
        page = open();
        QVERIFY(page);
        // The fashion choice made before going back is gone: it lived only in that page.
        QCOMPARE(page->selected(), StoreSalesInterfaceType::restaurantCafe);
        QTest::mouseClick(page->card(StoreSalesInterfaceType::fashionRetail), Qt::LeftButton);
        QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
        // Confirming closes the page without another click, and the message is read once the hub
        // is back.
        QTRY_VERIFY(app.shown<StoreSetupScreen>());
        QCOMPARE(app.snackBar(), QStringLiteral("Đã lưu giao diện bán hàng"));
        // Reads the preferences directly, independent of the page and the provider.
        QCOMPARE(StoreSalesInterfaceStorage::load(*container.read(sharedPreferencesProvider), key),
                 StoreSalesInterfaceType::fashionRetail);
        QCOMPARE(runTask(container.future(storeSalesInterfaceProvider)), StoreSalesInterfaceType::fashionRetail);
        // A third opening shows that the page starts from the stored choice.
        page = open();
        QVERIFY(page);
        QCOMPARE(page->selected(), StoreSalesInterfaceType::fashionRetail);
    }
};

QEV_TEST_CLASS(StoreSetupScreensTest)

#include "test_store_setup_screens.moc"
