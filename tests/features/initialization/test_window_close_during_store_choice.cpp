#include "core/sync/sync_lock.h"
#include "features/initialization/presentation/screens/initialization_screen.h"
#include "features/initialization/presentation/widgets/store_card.h"
#include "test_registry.h"
#include "window_close_fixture.h"

using namespace qev;
using namespace testsupport;

// Closing the window while the store choice (or the store list) waits for the back office ends
// the instance at once. The reply comes afterwards: the choice resumes without the window, opens
// no database and starts no sync for it, and nothing may touch what the window owned.
class WindowCloseDuringStoreChoiceTest : public QObject {
    Q_OBJECT

    // The owner, signed in before the window opens, as a restart finds them.
    static void signInOwner(ClosingWindow &w) {
        w.f.build();
        w.f.signInDirectly(democafe::ownerId);
        w.f.container.reset();
    }

    // Opens the window on the store selection, its cards shown.
    static InitializationScreen *openAtTheStores(ClosingWindow &w) {
        w.open();
        [&] {
            QTRY_COMPARE_WITH_TIMEOUT(w.location(), QStringLiteral("/initialization"), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(w.find<StoreCard>("storeCard_1") && w.find<StoreCard>("storeCard_1")->isVisible(),
                                     20000);
        }();
        return w.find<InitializationScreen>("initializationScreen");
    }

private Q_SLOTS:
    void closingWhileAChoiceStepWaits_data() {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("closed by its user") << true;
        QTest::newRow("gone without signing out") << false;
    }
    void closingWhileAChoiceStepWaits() {
        QFETCH(bool, signOut);
        ClosingWindow w;
        signInOwner(w);
        w.f.fake.failNext("GET", "/api/config", FakeFault::stall());
        InitializationScreen *screen = openAtTheStores(w);
        QVERIFY(screen);
        const Location store = screen->pageStores().at(1);

        auto choice = std::make_shared<Finished>();
        watch(screen->handleStoreSelection(store), choice);
        QTRY_COMPARE_WITH_TIMEOUT(w.f.fake.stalledCount(), 1, 20000);
        QVERIFY(screen->isChoosing());

        w.close(signOut);
        QVERIFY(!choice->done);
        w.f.fake.releaseStalled();
        QTRY_VERIFY_WITH_TIMEOUT(choice->done, 20000);
        // The choice ended there: no database opened, no sync started for a window that is gone.
        QVERIFY(w.f.starter->calls.isEmpty());
    }

    // The choice starts the account's sync, which runs on its own; its cycle goes on to its end
    // after the window is gone.
    void closingWhileTheFirstSyncWaits() {
        ClosingWindow w;
        w.f.realSync = true;
        signInOwner(w);
        w.f.fake.failNext("GET", "/api/product", FakeFault::stall());
        InitializationScreen *screen = openAtTheStores(w);
        QVERIFY(screen);
        auto choice = std::make_shared<Finished>();
        watch(screen->handleStoreSelection(screen->pageStores().at(1)), choice);
        QTRY_COMPARE_WITH_TIMEOUT(w.f.fake.stalledCount(), 1, 20000);

        QVERIFY(SyncLock::processWide()->isHeld(democafe::ownerId));

        w.close();
        w.f.fake.releaseStalled();
        QTRY_VERIFY_WITH_TIMEOUT(choice->done, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(w.repliesLogged(QStringLiteral("/api/product")), 1, 20000);
        // The cycle has ended once it gave the account's lock back.
        QTRY_VERIFY_WITH_TIMEOUT(!SyncLock::processWide()->isHeld(democafe::ownerId), 20000);
    }

    // The store list's own load resumes into a container that is gone.
    void closingWhileTheStoresLoad() {
        ClosingWindow w;
        signInOwner(w);
        w.f.fake.failNext("GET", "/api/auth/my-locations", FakeFault::stall());
        w.open();
        QTRY_COMPARE_WITH_TIMEOUT(w.location(), QStringLiteral("/initialization"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(w.f.fake.stalledCount(), 1, 20000);
        w.close();
        QCOMPARE(w.repliesLogged(QStringLiteral("/api/auth/my-locations")), 0);
        w.f.fake.releaseStalled();
        QTRY_COMPARE_WITH_TIMEOUT(w.repliesLogged(QStringLiteral("/api/auth/my-locations")), 1, 20000);
    }
};

QEV_TEST_CLASS(WindowCloseDuringStoreChoiceTest)

#include "test_window_close_during_store_choice.moc"
