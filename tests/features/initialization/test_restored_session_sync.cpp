#include "backoffice/sync_fake_data.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sync_lock.h"
#include "features/pos/data/services/invoice_outbox_service.h"
#include "features/pos/presentation/providers/invoice_outbox_service_provider.h"
#include "sign_in_fixture.h"
#include "test_registry.h"

#include <QJsonArray>

using namespace qev;
using namespace testsupport;

// A restart finds an account signed in: the window opens on its pages without the sign-in or the
// store choice, so it opens the account's database and starts its sync itself once its first frame
// is drawn, when a store is chosen, and does nothing else.
class RestoredSessionSyncTest : public QObject {
    Q_OBJECT

    static QString ownerKey(SignInFixture &f) { return f.sessions()->currentSession()->config().accountKey; }

    // The owner signed in before the window opens, with the first store chosen or not.
    static void signInOwner(SignInFixture &f, bool withStore) {
        f.build();
        f.signInDirectly(democafe::ownerId);
        if (withStore) {
            AccountConfigChanges changes;
            changes.locationId = democafe::firstStoreId;
            changes.locationName = QStringLiteral("Tầng 1");
            runTask(f.sessions()->saveAccountConfig(democafe::ownerId, changes));
        }
    }

private Q_SLOTS:
    void startsOnlyForAChosenStore_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("withStore");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("started");
        QTest::newRow("signed out") << false << false << "/login" << false;
        QTest::newRow("signed in, no store chosen") << true << false << "/initialization" << false;
        QTest::newRow("store chosen") << true << true << "/home" << true;
    }
    void startsOnlyForAChosenStore() {
        QFETCH(bool, signedIn);
        QFETCH(bool, withStore);
        QFETCH(QString, page);
        QFETCH(bool, started);
        SignInApp app;
        QString key;
        if (signedIn) {
            signInOwner(app.f, withStore);
            key = ownerKey(app.f);
        }
        app.start();
        QTRY_COMPARE_WITH_TIMEOUT(app.location(), page, 20000);
        QTRY_VERIFY(app.app->hasPaintedFirstFrame());
        const QStringList expected = started ? QStringList{"open " + key, "start " + key, "syncNow"} : QStringList();
        // The steps run after the first frame; a later turn of the event loop settles them.
        QTRY_COMPARE(app.f.starter->calls, expected);
        runQueuedWork();
        QCOMPARE(app.f.starter->calls, expected);
    }

    // A sale paid while the back office was down waits in the outbox; after a restart it is
    // delivered once, with no new sale to push it.
    void aSaleQueuedBeforeTheRestartIsDelivered() {
        SignInApp app;
        app.f.realSync = true;
        signInOwner(app.f, true);
        const QString key = ownerKey(app.f);
        runTask(app.f.offline->openForAccount(key));
        const auto service = app.f.container->read(invoiceOutboxServiceProvider);
        const QJsonObject payload{
            {"locationId", democafe::firstStoreId},
            {"accountId", democafe::accountId},
            {"refTransactionCode", "DH.0042"},
            {"paymentType", 1},
            {"paidAmount", 45000},
            {"details",
             QJsonArray{QJsonObject{{"product_id", "301"}, {"quantity", 1}, {"price", 45000}, {"amount", 45000}}}}};
        app.f.fake.failAlways("*", "*", FakeFault::drop());
        const InvoiceCreateOutcome outcome = runTask(
            service->createInvoiceNowOrEnqueue(key, payload, QStringLiteral("DH.0042")));
        QCOMPARE(outcome.dispatchResult, InvoiceCreateDispatchResult::queuedForSync);
        // The push the sale started fails into the outage; the back office comes back later.
        QVERIFY(QTest::qWaitFor([&] { return !SyncLock::processWide()->isHeld(key); }, 10000));
        app.f.fake.clearFaults();
        // The restart: the database closed, a new instance over the same files.
        runTask(app.f.offline->dispose());
        app.f.container.reset();

        app.start();
        QTRY_COMPARE_WITH_TIMEOUT(app.location(), QStringLiteral("/home"), 20000);
        FakeSyncData &sync = app.f.fake.state().feature<FakeSyncData>();
        QTRY_COMPARE_WITH_TIMEOUT(sync.invoicesWithReference(democafe::accountId, "DH.0042").size(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(runTask(app.f.offline->outboxStore()->findUndelivered(key, "invoice")).size(), 0,
                                  20000);
        QCOMPARE(sync.invoicesWithReference(democafe::accountId, "DH.0042").size(), 1);
    }
};

QEV_TEST_CLASS(RestoredSessionSyncTest)
#include "test_restored_session_sync.moc"
