/*
 * Drives the account management page inside the running app, with a fake back office answering its
 * requests, and checks what the page shows against what sessions, secret storage, offline files
 * and the fake hold afterwards. A test usually signs in through startSignedIn(), opens the page
 * with open(), injects faults into the fake, and then presses a button or runs a card's menu
 * entry. Faults go in after the page is open, so start-up and the first sync meet a working
 * server. The page's actionEnded signal and the process-wide sync lock mark when an action or a
 * cycle has finished, and the final state is read after that. Data functions supply the rows, and
 * the app is built anew for every row, while the sync lock is shared by the whole process.
 */
#include "backoffice/sync_fake_data.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/document_store.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_providers.h"
#include "core/sync/sync_scheduler.h"
#include "core/utils/clock.h"
#include "features/pos/data/services/invoice_outbox_service.h"
#include "features/pos/presentation/providers/invoice_outbox_service_provider.h"
#include "features/settings/presentation/screens/account_management_settings_screen.h"
#include "live_theme_check.h"
#include "settings_app_fixture.h"
#include "test_registry.h"
#include "text_contrast.h"

#include <QJsonArray>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace qev;
using namespace qev::testsupport;

namespace {

// Also serves as the expected location in removal(), where removing an account that is not in use
// must leave the page open.
const QString kLocation = QStringLiteral("/home/settings/account-management");
const QString kStaffName = QStringLiteral("Trần Văn Nam");

// Call startSignedIn() first and open() next, because press() and most checks need a page that
// screen() can find. A failing QVERIFY or QTRY macro inside a helper returns from that helper
// alone, so the calling test still runs its next lines and may report follow-on failures.
struct AccountsApp : SettingsApp {
    // Answers for whichever session is current at the moment of the call. After a switch or a
    // removal it names another account, or there may be no session to read, so tests that go on to
    // remove the owner copy the key beforehand.
    QString ownerKey() { return s.f.sessions()->currentSession()->config().accountKey; }

    // The owner in the first store, with the real offline store and sync when `realSync`; with
    // `withStaff` the staff user is signed in too (not the active account), with an offline
    // database of its own.
    void startSignedIn(bool realSync, bool withStaff = false, std::vector<Override> extra = {}) {
        s.f.realSync = realSync;
        start(1280, 800, std::move(extra));
        // Lets the first sync finish before the test goes on, so that faults and request counts
        // set up later apply to the test's own actions.
        if (realSync) waitForSyncToRest();
        if (withStaff) {
            // Taken before the staff account is added, since the key is needed afterwards to make
            // the owner the active account again.
            const QString owner = ownerKey();
            UserAccount staff;
            staff.id = democafe::staffId;
            staff.name = kStaffName;
            // The token comes from the fake's own table, which is what lets requestsOf() trace a
            // request back to the staff user. The same string serves as refresh token.
            staff.token = s.f.fake.state().issueToken(democafe::staffId);
            staff.refreshToken = staff.token;
            runTask(s.f.sessions()->addAccount(staff));
            runTask(s.f.sessions()->setActiveAccount(owner));
            DatabaseFileProvider &files = s.f.offline->databaseFileProvider();
            // Opening and closing once leaves a database file on disk for the staff account, so
            // removal tests can tell a kept file from one that did not exist in the first place.
            runTask(files.openDatabase(democafe::staffId));
            runTask(files.closeDatabase(democafe::staffId));
        }
    }

    // Looks the page up at every call instead of keeping a pointer, so it follows navigation.
    AccountManagementSettingsScreen *screen() const { return shown<AccountManagementSettingsScreen>(); }

    // Opens the page and waits for its first steps.
    void open() {
        go(kLocation);
        // The null check comes first because the page may not exist yet when the polling starts.
        // The accounts load later than the first steps, hence the second wait with its longer
        // limit.
        QTRY_VERIFY_WITH_TIMEOUT(screen() && screen()->hasStarted(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(screen()->shownAccounts().isEmpty(), false, 30000);
    }

    void waitForSyncToRest() {
        // The request is awaited before the lock is looked at. Checking the lock alone could pass
        // at once, before the first cycle had even taken it.
        QTRY_VERIFY_WITH_TIMEOUT(!s.f.fake.requestsTo("GET", "/api/auth/me").isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!SyncLock::processWide()->isHeld(ownerKey()), 20000);
    }

    QAbstractButton *button(const QString &name) const { return shown<QAbstractButton>(name); }

    // Presses a button of the page and waits for its action to end.
    void press(const QString &name) {
        // The spy must exist before the click, because a signal emitted during the click would
        // otherwise be lost. QSignalSpy::wait() reacts to new signals only, so the check below
        // first looks at those already recorded.
        QSignalSpy ended(screen(), &AccountManagementSettingsScreen::actionEnded);
        QTest::mouseClick(button(name), Qt::LeftButton);
        // An action with nothing to wait for ends inside the click.
        QVERIFY(!ended.isEmpty() || ended.wait(30000));
    }

    // Runs an entry of an account card's menu.
    void menu(int card, const QString &action) {
        // Searches from the app's root widget by object name, so card 0 has the menu
        // accountMenu_0. The entry is triggered directly and the menu is not popped up.
        auto *list = s.app->findChild<QMenu *>(QStringLiteral("accountMenu_%1").arg(card));
        QVERIFY(list);
        auto *entry = list->findChild<QAction *>(action);
        QVERIFY(entry);
        entry->trigger();
    }

    bool databaseFileExists(const QString &accountKey) const {
        // Looks at the disk and not at open connections, so a closed database still counts as
        // existing.
        return QFileInfo::exists(QDir(s.f.offline->databaseFileProvider().folderPath())
                                     .filePath(DatabaseFileProvider::fileNameFor(accountKey)));
    }
    // One remaining entry is enough for true. A false result therefore proves that both the access
    // and the refresh token are gone, which is what the removal tests rely on.
    bool hasTokens(const QString &accountKey) const {
        return s.f.secure->entries().contains(AccountStorage::tokenEntry(accountKey)) ||
               s.f.secure->entries().contains(AccountStorage::refreshTokenEntry(accountKey));
    }
    // Requests the fake saw from `sequence` on that carried a token of `userId`.
    int requestsOf(const QString &userId, int fromSequence) {
        // Ownership is decided by the fake's token table, not by the path. A token that the table
        // does not know maps to an empty id and is not counted for a real user.
        int count = 0;
        for (const FakeRequest &request : s.f.fake.requests())
            if (request.sequence >= fromSequence && s.f.fake.state().tokens.value(request.bearerToken()) == userId)
                ++count;
        return count;
    }
    // Gives 0 when nothing was requested, and otherwise the number of the newest request.
    // Comparing two readings shows whether any request arrived in between, and adding one gives
    // the start of a window for requestsOf().
    int lastSequence() const {
        const QList<FakeRequest> all = s.f.fake.requests();
        return all.isEmpty() ? 0 : all.last().sequence;
    }

    // A paid sale of the owner stored in the outbox while the back office is unreachable.
    void queueInvoiceOffline(const QString &reference) {
        // The reference goes into the payload as well as into the service call, and it is what
        // invoicesAtFake() later searches by. Use a different one per sale, or the counts run
        // together.
        const QJsonObject payload{
            {"locationId", democafe::firstStoreId},
            {"accountId", democafe::accountId},
            {"refTransactionCode", reference},
            {"paymentType", 1},
            {"paidAmount", 45000},
            {"details",
             QJsonArray{QJsonObject{{"product_id", "301"}, {"quantity", 1}, {"price", 45000}, {"amount", 45000}}}}};
        // Drops every request, and stays in force after this helper returns. A caller that wants
        // the back office reachable again has to call clearFaults().
        s.f.fake.failAlways("*", "*", FakeFault::drop());
        const auto service = s.f.container->read(invoiceOutboxServiceProvider);
        const InvoiceCreateOutcome outcome = runTask(
            service->createInvoiceNowOrEnqueue(ownerKey(), payload, reference));
        QCOMPARE(outcome.dispatchResult, InvoiceCreateDispatchResult::queuedForSync);
        // Queuing may be followed by a sync attempt. Waiting until the lock is free keeps the
        // caller's next press from meeting a running cycle and stepping aside.
        QTRY_VERIFY_WITH_TIMEOUT(!SyncLock::processWide()->isHeld(ownerKey()), 20000);
    }
    // Counts arrivals and not just presence: 0 means the sale has not been delivered, 1 is the
    // wanted result, and 2 would reveal a sale sent twice.
    int invoicesAtFake(const QString &reference) {
        return int(
            s.f.fake.state().feature<FakeSyncData>().invoicesWithReference(democafe::accountId, reference).size());
    }
};

} // namespace

class AccountManagementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatDateTime_data() {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("59 s") << qint64(59) << "Just now";
        // A negative age places the time after now: -3600 gives 10:30 against a clock of 9:30.
        // Such a time reads as "Just now" and not as a negative count.
        QTest::newRow("a time to come") << qint64(-3600) << "Just now";
        QTest::newRow("1 min") << qint64(60) << "1 minutes ago";
        // The units are cut off and not rounded: 3599 s is 59 whole minutes, and in the next row
        // 61 minutes is 1 whole hour.
        QTest::newRow("59 min 59 s") << qint64(3599) << "59 minutes ago";
        QTest::newRow("61 min") << qint64(61 * 60) << "1 hours ago";
        // 6 * 24 + 23 is 167 hours, one hour short of a week, so this is the last hourly step that
        // is still told in days.
        QTest::newRow("6 d 23 h") << qint64((6 * 24 + 23) * 3600) << "6 days ago";
        // From 604800 s on, the text turns into a date. 8 December less 7 days is 1 December,
        // written day first and without leading zeros.
        QTest::newRow("exactly 7 d") << qint64(7 * 24 * 3600) << "1/12/2026";
    }
    void formatDateTime() {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        // A fixed time is passed in, so the expected date does not depend on the day the test
        // runs.
        const QDateTime now(QDate(2026, 12, 8), QTime(9, 30));
        QCOMPARE(AccountManagementSettingsScreen::formatDateTime(now.addSecs(-secondsAgo), now), expected);
    }

    // The chip and the cards follow the session and the offline store as the page last read them.
    void withoutASessionOrWithAnotherAccountsStore_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("no session") << false;
        QTest::newRow("store open for another account") << true;
    }
    void withoutASessionOrWithAnotherAccountsStore() {
        QFETCH(bool, signedIn);
        StorelessWindow w;
        if (signedIn) {
            w.signIn();
            // The store is open here, but for a key other than the signed-in account's. The page
            // must therefore ask whose store it is, and treat this like having none.
            runTask(w.s.f.offline->openForAccount(QStringLiteral("someone-else")));
        }
        // Shown, before its first steps run.
        auto *screen = w.show(new AccountManagementSettingsScreen);
        // These checks run straight after show() and without retrying, so they cover the state the
        // page is built with, before any loading could change it.
        QCOMPARE(screen->syncChip(), AccountManagementSettingsScreen::SyncChip::notAvailable);
        QCOMPARE(w.window.findChild<QLabel *>("accountManagementSyncChipText")->text(), QStringLiteral("Sync: N/A"));
        QVERIFY(!w.window.findChild<QWidget *>("accountOfflineCard")->isVisible());
        // The session card depends on the sign-in alone, while the offline card above stays hidden
        // in both rows.
        QCOMPARE(w.window.findChild<QWidget *>("accountSessionCard")->isVisible(), signedIn);
        // The accounts load with the store's session: slow under the sanitizers on a loaded machine.
        if (!signedIn) QTRY_VERIFY_WITH_TIMEOUT(w.window.findChild<QLabel *>("accountsEmptyTitle"), 30000);
        else QTRY_COMPARE_WITH_TIMEOUT(screen->shownAccounts().size(), 1, 30000);
    }

    // With the store open and its scheduler running: "Sync: On", the session and the counts.
    void runningSyncShowsEverything() {
        AccountsApp app;
        app.startSignedIn(true);
        app.open();
        auto *screen = app.screen();
        QCOMPARE(screen->syncChip(), AccountManagementSettingsScreen::SyncChip::on);
        QCOMPARE(app.shown<QLabel>("accountManagementSyncChipText")->text(), QStringLiteral("Sync: On"));
        QCOMPARE(app.shown<QLabel>("sessionLocationId")->text(), QString::number(democafe::firstStoreId));
        QCOMPARE(app.shown<QLabel>("sessionAccountId")->text(), QString::number(democafe::accountId));
        // The tile is built after the page has read the store, so its existence is awaited first.
        // The next line dereferences it and would crash on a missing label.
        QTRY_VERIFY(app.shown<QLabel>("offlineProductsTileCount"));
        QTRY_VERIFY(app.shown<QLabel>("offlineProductsTileCount")->text().toInt() > 0);
        QVERIFY(app.button("syncNowButton")->isEnabled());
        QVERIFY(app.button("fullSyncButton")->isEnabled());
        QVERIFY(app.shown<QWidget>("accountActiveBadge_0"));
    }

    // "Đồng bộ ngay" says what the cycle did, not merely that it ended.
    void manualSyncReportsTheRun_data() {
        QTest::addColumn<bool>("realSync");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QString>("message");
        // Without real sync there is no running scheduler to ask, and the page has to report a
        // general error instead of claiming success.
        QTest::newRow("scheduler not started") << false << false << "Lỗi đồng bộ: Đã có lỗi xảy ra";
        QTest::newRow("back office unreachable") << true << true << "Lỗi đồng bộ: Không kết nối được máy chủ";
        QTest::newRow("done") << true << false << "Đồng bộ thành công!";
    }
    void manualSyncReportsTheRun() {
        QFETCH(bool, realSync);
        QFETCH(bool, unreachable);
        QFETCH(QString, message);
        AccountsApp app;
        app.startSignedIn(realSync);
        app.open();
        // Applied after open(), so the first sync has already succeeded and the failure belongs to
        // the pressed button alone.
        if (unreachable) app.s.f.fake.failAlways("*", "*", FakeFault::drop());
        app.press("syncNowButton");
        // Polled, because the message that the sync is running may still be showing when the
        // action ends.
        QTRY_COMPARE(app.snackBar(), message);
        // Whatever the outcome, the page must return to rest: the running flag cleared, the button
        // enabled and its normal caption back.
        QVERIFY(!app.screen()->isManualSyncRunning());
        QVERIFY(app.button("syncNowButton")->isEnabled());
        QCOMPARE(app.button("syncNowButton")->text(), QStringLiteral("Đồng bộ ngay"));
    }

    // Neither sync says it succeeded when its cycle did not: each says why in the page's language,
    // and how many sales still wait when some do.
    void syncTellsEveryFailure_data() {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        // When two things go wrong, the reason comes first and the number of waiting sales follows
        // it after a full stop.
        const QString unreachable = QStringLiteral(
            "Không kết nối được máy chủ. Còn 1 hóa đơn chưa gửi được lên hệ thống");
        const QString portal = QStringLiteral("Máy chủ trả lời dữ liệu không đọc được");
        // This text comes from the server's reply, so the English rows expect it unchanged behind
        // the English prefix.
        const QString refused = QStringLiteral("Không có quyền xem sản phẩm");
        const QString unsent = QStringLiteral("Còn 1 hóa đơn chưa gửi được lên hệ thống");
        // Both buttons go through the same faults, and the expected texts differ in their prefix.
        // The held lock is the exception: the plain sync steps aside and says so, while the full
        // one waits, runs its own cycle and reports what that cycle met.
        for (const bool full : {false, true}) {
            const QString vi = full ? QStringLiteral("Lỗi đồng bộ toàn bộ: ") : QStringLiteral("Lỗi đồng bộ: ");
            const QString en = full ? QStringLiteral("Full sync failed: ") : QStringLiteral("Sync failed: ");
            const char *action = full ? "full: " : "now: ";
            // Returns a pointer so that the values can be streamed into the row. The tag may die
            // with the lambda, because QTest::newRow() keeps its own copy of the name.
            const auto row = [&](const char *name, bool english) {
                const QByteArray tag = QByteArray(action) + name + (english ? ", English" : "");
                return &QTest::newRow(tag.constData());
            };
            *row("unreachable, a sale queued", false) << full << "unreachable" << false << vi + unreachable;
            *row("unreachable, a sale queued", true)
                << full << "unreachable" << true
                << en + QStringLiteral("Could not reach the server. Sales not sent to the system yet: 1");
            *row("portal", false) << full << "portal" << false << vi + portal;
            *row("portal", true) << full << "portal" << true
                                 << en + QStringLiteral("The server's reply could not be read");
            *row("another cycle holds the lock", false) << full << "lock" << false
                                                        << vi + (full ? portal
                                                                      : QStringLiteral("Một lần đồng bộ khác đang "
                                                                                       "chạy, vui lòng thử lại sau"));
            *row("refused pull", false) << full << "refused pull" << false << vi + refused;
            *row("refused pull", true) << full << "refused pull" << true << en + refused;
            *row("invoice push answered 500", false) << full << "invoice 500" << false << vi + unsent;
            *row("invoice push answered 500", true)
                << full << "invoice 500" << true << en + QStringLiteral("Sales not sent to the system yet: 1");
        }
    }
    void syncTellsEveryFailure() {
        QFETCH(bool, full);
        QFETCH(QString, fault);
        QFETCH(bool, english);
        QFETCH(QString, message);
        AccountsApp app;
        app.startSignedIn(true);
        // The language is chosen before the page is opened, so the page is built in it.
        if (english) app.setEnglish(true);
        app.open();
        FakeBackOffice &fake = app.s.f.fake;
        std::unique_ptr<SyncLease> lease;
        if (fault == QLatin1String("unreachable")) {
            app.queueInvoiceOffline(QStringLiteral("DH.0081")); // leaves every connection dropped
        } else if (fault == QLatin1String("portal")) {
            fake.failAlways("*", "*", FakeFault::htmlPage());
        } else if (fault == QLatin1String("lock")) {
            // The test takes the owner's lock itself, in the place of another cycle. In the "now"
            // row the lease is held until the test ends. It is declared after the app, so it is
            // released before the app is torn down.
            lease = SyncLock::processWide()->tryAcquire(app.ownerKey());
            QVERIFY(lease);
        } else if (fault == QLatin1String("refused pull")) {
            // The refusal travels with status 200 and success set to false, so the sync has to
            // read the body to notice it.
            fake.failAlways("GET", "/api/product",
                            FakeFault::status(200, "{\"success\":false,\"message\":\"Không có quyền xem sản phẩm\"}"));
        } else if (fault == QLatin1String("invoice 500")) {
            app.queueInvoiceOffline(QStringLiteral("DH.0082"));
            // The order matters: the sale is queued while everything is dropped, then the
            // connections are restored, and then the invoice push alone is made to fail. The pull
            // succeeds, so the message names the unsent sale and no connection error.
            fake.clearFaults();
            fake.failAlways("POST", "/api/invoice", FakeFault::status(500, "{\"message\":\"Internal error\"}"));
        }

        // Created before either button is pressed, since a cycle that steps aside emits the signal
        // during the click.
        QSignalSpy ended(app.screen(), &AccountManagementSettingsScreen::actionEnded);
        if (full) {
            QTest::mouseClick(app.button("fullSyncButton"), Qt::LeftButton);
            QTRY_VERIFY(app.shown<QPushButton>("confirmAccept"));
            QTest::mouseClick(app.shown<QPushButton>("confirmAccept"), Qt::LeftButton);
            if (lease) {
                // The resync waits for the cycle holding the account, then runs its own, and tells
                // that one's outcome: here it finds a portal.
                QTRY_VERIFY(!app.button("fullSyncButton")->isEnabled());
                QVERIFY(!app.screen()->isManualSyncRunning());
                // The fault is set while the lease is still held. If the lease were released
                // first, the resync could reach a working server before the fault applied, and the
                // expected message would not come.
                fake.failAlways("*", "*", FakeFault::htmlPage());
                lease.reset();
            }
        } else {
            QTest::mouseClick(app.button("syncNowButton"), Qt::LeftButton);
        }
        // A cycle that steps aside ends inside the click.
        QVERIFY(!ended.isEmpty() || ended.wait(30000));
        // Compared once and not polled, so the outcome must already be on screen when the action
        // reports its end.
        QCOMPARE(app.snackBar(), message);
        QVERIFY(!app.snackBar().contains(QStringLiteral("thành công")));
        if (fault == QLatin1String("unreachable"))
            app.s.screenshot(
                QStringLiteral("account_management_sync_%1_%2").arg(full ? "full" : "now", english ? "en" : "vi"));
        QVERIFY(app.button("syncNowButton")->isEnabled());
        QVERIFY(app.button("fullSyncButton")->isEnabled());
    }

    // The page may be left while its sync waits on the back office: the cycle ends on its own, and
    // its outcome is told by no page.
    void leftWhileSyncing_data() {
        QTest::addColumn<bool>("full");
        QTest::newRow("Đồng bộ ngay") << false;
        QTest::newRow("Đồng bộ toàn bộ") << true;
    }
    void leftWhileSyncing() {
        QFETCH(bool, full);
        AccountsApp app;
        app.startSignedIn(true);
        app.open();
        FakeBackOffice &fake = app.s.f.fake;
        // Holds back a single request and leaves later ones alone, which keeps the cycle in the
        // middle of its work until releaseStalled() is called.
        fake.failNext("GET", "/api/auth/me", FakeFault::stall());
        // Navigation may delete the page. QPointer turns null in that case, so the check after
        // leaving does not touch a dead object.
        QPointer<AccountManagementSettingsScreen> page = app.screen();
        if (full) {
            QTest::mouseClick(app.button("fullSyncButton"), Qt::LeftButton);
            QTRY_VERIFY(app.shown<QPushButton>("confirmAccept"));
            QTest::mouseClick(app.shown<QPushButton>("confirmAccept"), Qt::LeftButton);
        } else {
            QTest::mouseClick(app.button("syncNowButton"), Qt::LeftButton);
        }
        // Without this wait the page could be left before the cycle had reached the back office,
        // and the test would not cover a sync in progress.
        QTRY_COMPARE_WITH_TIMEOUT(fake.stalledCount(), 1, 20000);
        app.go("/home");
        QTRY_VERIFY(!page || !page->isVisible());
        // The reply comes after the page has gone. The lock becoming free then shows that the
        // cycle finished without it.
        fake.releaseStalled();
        QTRY_VERIFY_WITH_TIMEOUT(!SyncLock::processWide()->isHeld(app.ownerKey()), 20000);
        // At most the progress line shown before the page was left; no outcome.
        QVERIFY(!app.snackBar().contains(QStringLiteral("thành công")));
        // This prefix begins the failure messages of both syncs, since the full one reads "Lỗi
        // đồng bộ toàn bộ", so one check serves both rows.
        QVERIFY(!app.snackBar().startsWith(QStringLiteral("Lỗi đồng bộ")));
    }

    // Cancelling or dismissing the question leaves the store and both buttons as they were.
    void refusedFullResyncChangesNothing_data() {
        QTest::addColumn<bool>("dismiss");
        QTest::newRow("cancel") << false;
        QTest::newRow("dismiss") << true;
    }
    void refusedFullResyncChangesNothing() {
        QFETCH(bool, dismiss);
        AccountsApp app;
        app.startSignedIn(true);
        app.open();
        // The count has to be above zero at the start, or an emptied store would look the same as
        // an untouched one.
        const int products = runTask(app.s.f.offline->documentStore()->count(QStringLiteral("product")));
        QVERIFY(products > 0);
        // Compared again after the answer: an unchanged number means that the refusal sent nothing
        // to the back office.
        const int before = app.lastSequence();
        QTest::mouseClick(app.button("fullSyncButton"), Qt::LeftButton);
        QTRY_VERIFY(app.shown<QPushButton>("confirmCancel"));
        // Set up once the question is showing, since the action ends with the answer. Escape must
        // end it just as the cancel button does.
        QSignalSpy ended(app.screen(), &AccountManagementSettingsScreen::actionEnded);
        if (dismiss) QTest::keyClick(app.shown<QWidget>(QStringLiteral("confirmDialog")), Qt::Key_Escape);
        else QTest::mouseClick(app.shown<QPushButton>("confirmCancel"), Qt::LeftButton);
        QVERIFY(ended.wait(10000));
        QCOMPARE(runTask(app.s.f.offline->documentStore()->count(QStringLiteral("product"))), products);
        QCOMPARE(app.lastSequence(), before);
        QVERIFY(app.button("syncNowButton")->isEnabled());
        QVERIFY(app.button("fullSyncButton")->isEnabled());
        // The message area stays empty, because a refusal is neither a success nor a failure.
        QCOMPARE(app.snackBar(), QString());
    }

    // A sale paid while the back office was down stays queued through a full resync and reaches
    // the back office once when it is back.
    void queuedSaleSurvivesFullResync() {
        AccountsApp app;
        app.startSignedIn(true);
        app.open();
        // The connections are still dropped after this call, so the full resync below clears its
        // data while nothing can be fetched.
        app.queueInvoiceOffline(QStringLiteral("DH.0077"));

        QTest::mouseClick(app.button("fullSyncButton"), Qt::LeftButton);
        QTRY_VERIFY(app.shown<QPushButton>("confirmAccept"));
        QSignalSpy ended(app.screen(), &AccountManagementSettingsScreen::actionEnded);
        QTest::mouseClick(app.shown<QPushButton>("confirmAccept"), Qt::LeftButton);
        QVERIFY(ended.wait(30000));
        // The data was cleared, but nothing could be pulled again nor the sale sent.
        QCOMPARE(app.snackBar(), QStringLiteral("Lỗi đồng bộ toàn bộ: Không kết nối được máy chủ. Còn 1 hóa đơn chưa "
                                                "gửi được lên hệ thống"));
        // Any remaining cycle must finish before the outbox is read, so that the count is not
        // taken halfway through a delivery attempt.
        QTRY_VERIFY_WITH_TIMEOUT(!SyncLock::processWide()->isHeld(app.ownerKey()), 20000);
        QCOMPARE(runTask(app.s.f.offline->outboxStore()->findUndelivered(app.ownerKey(), "invoice")).size(), 1);
        // One sale waiting in the outbox and none at the fake: the clearing did not take the sale,
        // and it was not delivered unnoticed.
        QCOMPARE(app.invoicesAtFake("DH.0077"), 0);

        app.s.f.fake.clearFaults();
        app.press("syncNowButton");
        // Shown after the message that the sync runs has had its time.
        QTRY_COMPARE_WITH_TIMEOUT(app.snackBar(), QStringLiteral("Đồng bộ thành công!"), 15000);
        QCOMPARE(app.invoicesAtFake("DH.0077"), 1);
        // A second sync after delivery must not send the sale again, so the count stays at 1 and
        // the outbox holds nothing undelivered.
        app.press("syncNowButton");
        QCOMPARE(app.invoicesAtFake("DH.0077"), 1);
        QCOMPARE(runTask(app.s.f.offline->outboxStore()->findUndelivered(app.ownerKey(), "invoice")).size(), 0);
    }

    // Removing an account takes its session, secrets and offline file, never another account's;
    // removing the one in use leaves the page for the sign-in.
    void removal_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("withStaff");
        QTest::addColumn<QString>("location");
        QTest::newRow("another account") << false << true << kLocation;
        // With another account left, the app restarts its initialization for that one. With none
        // left, the next row expects the plain sign-in.
        QTest::newRow("the active account, another left") << true << true << "/initialization";
        QTest::newRow("the only account") << true << false << "/login";
    }
    void removal() {
        QFETCH(bool, active);
        QFETCH(bool, withStaff);
        QFETCH(QString, location);
        AccountsApp app;
        app.startSignedIn(false, withStaff);
        // Copied now, because after the owner's removal ownerKey() would answer for the staff
        // account or find no session.
        const QString owner = app.ownerKey();
        app.open();
        // Exactly one account is removed, and the other is the one that must stay intact. In the
        // row without staff, the second id is not used for any check.
        const QString removed = active ? owner : democafe::staffId;
        const QString kept = active ? democafe::staffId : owner;
        const int card = app.screen()->shownAccounts().indexOf(
            *std::find_if(app.screen()->shownAccounts().begin(), app.screen()->shownAccounts().end(),
                          [&](const UserAccount &a) { return a.id == removed; }));
        // Read before the removal, since the confirmation message names an account that is no
        // longer listed by then.
        const QString name = app.screen()->shownAccounts().at(card).name;
        // The file and the tokens are confirmed to exist first. Otherwise the later checks that
        // they are gone would pass without proving anything.
        QVERIFY(app.databaseFileExists(removed));
        QVERIFY(app.hasTokens(removed));

        app.menu(card, QStringLiteral("accountRemove"));
        QTRY_VERIFY(app.shown<QPushButton>("removeAccountConfirm"));
        // The dialog carries its extra warning when the account in use is being removed, and must
        // leave it out for another one.
        QCOMPARE(bool(app.shown<QWidget>("removeAccountWarning")), active);
        QTest::mouseClick(app.shown<QPushButton>("removeAccountConfirm"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(app.s.location(), location, 20000);
        QTRY_COMPARE(app.snackBar(), QStringLiteral("Đã xóa tài khoản ") + name);

        const QList<UserAccount> left = runTask(app.s.f.sessions()->getAccounts());
        QCOMPARE(left.size(), withStaff ? 1 : 0);
        QVERIFY(!app.s.f.sessions()->getSession(removed));
        QVERIFY(!app.hasTokens(removed));
        QVERIFY(!app.databaseFileExists(removed));
        QVERIFY(!app.s.f.offline->isOpenFor(removed));
        if (withStaff) {
            QCOMPARE(left.first().id, kept);
            QVERIFY(app.hasTokens(kept));
            QVERIFY(app.databaseFileExists(kept));
            // Holds in both rows with staff: the owner stays current when staff is removed, and
            // staff takes over when the owner is removed.
            QCOMPARE(app.s.f.sessions()->currentSession()->config().accountKey, kept);
        }
        // Removing another account must not close the store that the active account is working
        // with.
        if (!active) QVERIFY(app.s.f.offline->isOpenFor(owner));
    }

    // A removed account whose outbox still holds a write of any kind keeps its offline file for
    // its next sign-in, with the write still waiting in it; its secrets go all the same. A paid
    // order's queued deletion is what keeps that order from being paid again.
    void unsentWritesKeepTheOfflineFile_data() {
        QTest::addColumn<bool>("orderDeletion");
        QTest::newRow("a queued sale") << false;
        QTest::newRow("a paid order's queued deletion") << true;
    }
    void unsentWritesKeepTheOfflineFile() {
        QFETCH(bool, orderDeletion);
        AccountsApp app;
        app.startSignedIn(true, true);
        app.open();
        const QString owner = app.ownerKey();
        if (orderDeletion) {
            // This row cuts the connections itself, whereas the sale row gets the same from
            // queueInvoiceOffline(). Either way the write stays undelivered up to the removal.
            app.s.f.fake.failAlways("*", "*", FakeFault::drop());
            const auto service = app.s.f.container->read(invoiceOutboxServiceProvider);
            runTask(service->enqueueOrderDeletion(owner, democafe::firstStoreId, QStringLiteral("9001"), std::nullopt,
                                                  QStringLiteral("DH.0079")));
            QTRY_VERIFY_WITH_TIMEOUT(!SyncLock::processWide()->isHeld(owner), 20000);
        } else {
            app.queueInvoiceOffline(QStringLiteral("DH.0078"));
        }
        // Relies on the active account being the first card, the one on which
        // runningSyncShowsEverything() finds the active badge.
        app.menu(0, QStringLiteral("accountRemove"));
        QTRY_VERIFY(app.shown<QPushButton>("removeAccountConfirm"));
        QTest::mouseClick(app.shown<QPushButton>("removeAccountConfirm"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(app.s.location(), QStringLiteral("/initialization"), 20000);
        QVERIFY(!app.hasTokens(owner));
        QVERIFY(app.databaseFileExists(owner));
        // The app must have let go of the file before the test opens it directly through the
        // provider below.
        QVERIFY(!app.s.f.offline->isOpenFor(owner));

        // Opened again, the file still holds the write undelivered.
        DatabaseFileProvider &files = app.s.f.offline->databaseFileProvider();
        OutboxStore outbox(runTask(files.openDatabase(owner)), std::make_shared<SystemClock>());
        // The kind of event decides the filter: a deletion is stored under "sales_order" and a
        // sale under "invoice".
        const QList<OutboxEvent> waiting = runTask(
            outbox.findUndelivered(owner, orderDeletion ? QStringLiteral("sales_order") : QStringLiteral("invoice")));
        // Closed before the results are compared, because a failing QCOMPARE returns at once and
        // would leave the file open.
        runTask(files.closeDatabase(owner));
        QCOMPARE(waiting.size(), 1);
        if (orderDeletion) QCOMPARE(waiting.first().entityId, QStringLiteral("9001"));
    }

    // Once the active account is removed its scheduler is stopped: while another account's sync
    // runs its cycles, nothing of the removed one reaches the back office.
    void removedAccountSendsNothingMore() {
        SyncModuleConfig fast;
        // Cycles follow each other closely at 50 ms, so a scheduler that had not been stopped
        // would soon give itself away by its requests.
        fast.interval = std::chrono::milliseconds(50);
        AccountsApp app;
        app.startSignedIn(true, true,
                          {syncModuleConfigProvider.overrideWithValue(std::make_shared<SyncModuleConfig>(fast))});
        app.open();
        const QString owner = app.ownerKey();
        // The test keeps its own reference, so it can still ask this scheduler whether it runs
        // after the account it served has been removed.
        const std::shared_ptr<SyncScheduler> scheduler = readSyncModule(*app.s.f.container)->scheduler();
        QVERIFY(scheduler->isRunning());
        app.menu(0, QStringLiteral("accountRemove"));
        QTRY_VERIFY(app.shown<QPushButton>("removeAccountConfirm"));
        QTest::mouseClick(app.shown<QPushButton>("removeAccountConfirm"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(app.s.location(), QStringLiteral("/initialization"), 20000);
        QVERIFY(!scheduler->isRunning());
        // A cycle may still be on its way when the scheduler stops. Its last requests are allowed,
        // so counting starts after it has released the lock: with a last request of 40, the window
        // opens at 41.
        QTRY_VERIFY_WITH_TIMEOUT(!SyncLock::processWide()->isHeld(owner), 20000);
        const int from = app.lastSequence() + 1;

        // The staff account's sync runs several cycles meanwhile.
        AccountConfigChanges store;
        // The staff account is given a store before its offline work starts, so that its sync has
        // a location to work for.
        store.locationId = democafe::firstStoreId;
        runTask(app.s.f.sessions()->saveAccountConfig(democafe::staffId, store));
        runTask(startOfflineForAccount(*app.s.f.container, democafe::staffId));
        // Waiting for a dozen requests gives time for several cycles, which makes the owner's zero
        // in the next check meaningful. It also shows that the fake was reachable all the while.
        QTRY_VERIFY_WITH_TIMEOUT(app.requestsOf(democafe::staffId, from) >= 12, 20000);
        QCOMPARE(app.requestsOf(owner, from), 0);
    }

    // Switching from a card makes that account the active one.
    void switchingAccounts() {
        AccountsApp app;
        app.startSignedIn(false, true);
        app.open();
        // The order of the cards is not assumed here. With two accounts, staff is on card 1
        // whenever it is not on card 0.
        const int staffCard = app.screen()->shownAccounts().at(0).id == democafe::staffId ? 0 : 1;
        QTest::mouseClick(app.s.app->findChild<QWidget *>(QStringLiteral("accountCard_%1").arg(staffCard)),
                          Qt::LeftButton);
        QTRY_COMPARE(app.s.f.sessions()->currentSession()->config().accountKey, democafe::staffId);
        // The current session and the account recorded as active are read separately, and both
        // must name the staff account.
        QCOMPARE(runTask(app.s.f.sessions()->getActiveAccount())->id, democafe::staffId);
        // Told in the shop's language.
        QTRY_COMPARE(app.snackBar(), QStringLiteral("Đã chuyển sang tài khoản ") +
                                         runTask(app.s.f.sessions()->getActiveAccount())->name);
    }

    // The offline-data switch is the app-wide preference, read when the page opens.
    void offlineDataSwitch() {
        AccountsApp app;
        app.startSignedIn(false);
        app.open();
        // Compared with a filled optional, so a preference that the page has not yet read would
        // fail here and not pass as true.
        QCOMPARE(app.screen()->useOfflineData(), std::optional<bool>(true));
        QCOMPARE(app.shown<QLabel>("useOfflineDataLine")->text(),
                 QStringLiteral("App will use offline data when available"));
        app.press("useOfflineDataSwitch");
        // The stored preference is read without retrying, so the change must have been saved by
        // the time the action reports its end.
        QCOMPARE(app.s.f.sessions()->getUseOfflineData(), false);
        QCOMPARE(app.shown<QLabel>("useOfflineDataLine")->text(), QStringLiteral("App will use online data"));
    }

    // "Add Account" opens the sign-in in its add mode over an account with a store.
    void addAccountOpensTheSignIn() {
        AccountsApp app;
        app.startSignedIn(false);
        app.open();
        QTest::mouseClick(app.button("addAccountButton"), Qt::LeftButton);
        QTRY_COMPARE(app.s.location(), QStringLiteral("/login?mode=add"));
    }

    void layoutInEveryTheme_data() {
        QTest::addColumn<QString>("theme");
        for (const char *theme : {"light", "dark", "blue", "high_contrast", "brand_a", "brand_b"})
            QTest::newRow(theme) << QString::fromLatin1(theme);
    }
    void layoutInEveryTheme() {
        QFETCH(QString, theme);
        AccountsApp app;
        // Real sync and a second account fill the page, giving the size checks product counts and
        // two cards to lay out.
        app.startSignedIn(true, true);
        QVERIFY(app.chooseTheme(theme));
        app.open();
        QTRY_VERIFY(app.shown<QLabel>("offlineProductsTileCount"));
        QStringList contrast;
        // Called back for each size that the layout check goes through. Problems are collected
        // with the width in front, and not asserted here, so one run reports all sizes.
        const auto atSize = [&](QSize size) {
            app.s.screenshot(
                QStringLiteral("account_management_%1_%2x%3").arg(theme).arg(size.width()).arg(size.height()));
            for (const QString &text : lowContrastTexts(app.s.app.get(), app.screen()))
                contrast << QStringLiteral("%1: %2").arg(size.width()).arg(text);
            // The add button covers no account card.
            const QRect add(app.button("addAccountButton")->mapTo(app.screen(), QPoint()),
                            app.button("addAccountButton")->size());
            // The anchored pattern takes the cards themselves and not children with longer names.
            // Just the visible part of a card is compared, so one scrolled out of view does not
            // count as covered. Both rectangles are in page coordinates, without which the
            // intersection would mean nothing.
            for (QWidget *card : app.screen()->findChildren<QWidget *>(QRegularExpression("^accountCard_\\d+$")))
                if (card->isVisible() && card->visibleRegion().boundingRect().isValid() &&
                    QRect(card->mapTo(app.screen(), card->visibleRegion().boundingRect().topLeft()),
                          card->visibleRegion().boundingRect().size())
                        .intersects(add))
                    contrast
                        << QStringLiteral("%1: the add button covers %2").arg(size.width()).arg(card->objectName());
        };
        // This call is what runs atSize, so the collected list is complete only once it has
        // returned. The checks have to stay below it.
        const QStringList problems = layoutProblemsAtEachSizeOfThemeRow(app.s.app.get(), theme, atSize);
        QVERIFY2(contrast.isEmpty(), qPrintable(contrast.join('\n')));
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

// The moc file has to be included after the class, because a Q_OBJECT class defined in a .cpp file
// needs its generated code in the same translation unit.
QEV_TEST_CLASS(AccountManagementTest)
#include "test_account_management.moc"
