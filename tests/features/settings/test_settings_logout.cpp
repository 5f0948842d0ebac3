/*
 * Runs the sign-out from the settings hub through its question dialog, the removal of the stored
 * account and the move to the login page. LogoutApp starts the app with its account storage placed
 * behind a GatedSecureStorage, which passes calls on to the fixture's own secrets but can refuse
 * or delay a removal. A test sets the gate's flags before it clicks Confirm, because remove()
 * reads them on entry. A delayed removal goes on when release() emits its signal.
 */
#include "core/account/account_providers.h"
#include "core/storage/storage_providers.h"
#include "settings_app_fixture.h"
#include "test_registry.h"

#include <QCoro/QCoroSignal>
#include <QPushButton>
#include <QTest>

using namespace qev;
using namespace qev::testsupport;

namespace {

// The app's secrets, with the removal of a token held at a gate (the sign-out then waits) or
// refused, as a locked keychain would.
class GatedSecureStorage : public QObject, public SecureStorage {
    Q_OBJECT
public:
    explicit GatedSecureStorage(std::shared_ptr<SecureStorage> inner) : m_inner(std::move(inner)) {}

    bool holdRemovals = false;
    // Tested before holdRemovals, so a removal is refused at once even if both flags are set.
    bool refuseRemovals = false;
    // Removals parked at the gate right now. It is raised before the wait begins, so a test can
    // poll it to learn that the sign-out has reached the storage.
    int removalsWaiting = 0;

    // The flag is cleared before the signal goes out: a resumed sign-out may remove a further key,
    // and that call would otherwise wait for a signal already sent.
    void release() {
        holdRemovals = false;
        Q_EMIT released();
    }

    QCoro::Task<std::optional<QString>> read(const QString &key) override {
        // The copy lives in the coroutine's frame and keeps the inner storage alive while the read
        // is suspended, even if this wrapper is destroyed meanwhile.
        const auto inner = m_inner;
        co_return co_await inner->read(key);
    }
    QCoro::Task<void> write(const QString &key, const QString &value) override {
        const auto inner = m_inner;
        co_await inner->write(key, value);
    }
    QCoro::Task<void> remove(const QString &key) override {
        // This function is a coroutine, so the exception does not leave the call itself; it is
        // kept in the task and thrown to whoever awaits it.
        if (refuseRemovals) throw SecureStorageError(QStringLiteral("Keychain locked"));
        if (holdRemovals) {
            ++removalsWaiting;
            // One emission wakes the removals waiting at that moment; they do not look at
            // holdRemovals again.
            co_await qCoro(this, &GatedSecureStorage::released);
            --removalsWaiting;
        }
        const auto inner = m_inner;
        co_await inner->remove(key);
    }

Q_SIGNALS:
    void released();

private:
    std::shared_ptr<SecureStorage> m_inner;
};

struct LogoutApp : SettingsApp {
    // Null until startOnHub() has run, so tests call that before they touch the gate.
    std::shared_ptr<GatedSecureStorage> gate;

    // The owner in the first store, on the hub of a tablet-wide window.
    void startOnHub() {
        gate = std::make_shared<GatedSecureStorage>(s.f.secure);
        // The override captures the gate by shared pointer. An AccountStorage built again later,
        // as after a sign-out, thus goes through the same gate with the same flags.
        const auto gated = gate;
        start(1000, 800, {accountStorageProvider.overrideWith([gated](Ref &ref) {
                  return std::make_shared<AccountStorage>(gated, ref.watch(sharedPreferencesStorageProvider));
              })});
        go(QStringLiteral("/home/settings"));
        QTRY_VERIFY(hub());
    }

    SettingsLogoutButton *button() const { return shown<SettingsLogoutButton>(); }
    QWidget *dialog() const { return shown<QWidget>(QStringLiteral("logoutDialog")); }
    // Asks the session store rather than the page, so it tells whether the account was really
    // removed. The fixture signs in a single account, hence the 1.
    bool signedIn() { return runTask(s.f.sessions()->getAccounts()).size() == 1; }

    // Returns the result instead of verifying it, because a QVERIFY here would end this helper and
    // not the test; callers wrap it in QVERIFY.
    [[nodiscard]] bool askToLogout() {
        QTest::mouseClick(button(), Qt::LeftButton);
        return QTest::qWaitFor([this] { return dialog() != nullptr; }, 5000);
    }
};

} // namespace

class SettingsLogoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The question, answered each way.
    void answers_data() {
        QTest::addColumn<QString>("answer"); // a button's name, or "escape"
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("location");
        QTest::newRow("cancel") << "logoutCancel" << false << ""
                                << "/home/settings";
        QTest::newRow("dismiss") << "escape" << false << ""
                                 << "/home/settings";
        QTest::newRow("confirm") << "logoutConfirm" << false << "Đăng xuất thành công!"
                                 << "/login";
        QTest::newRow("confirm, English") << "logoutConfirm" << true << "Logout successful!"
                                          << "/login";
    }
    void answers() {
        QFETCH(QString, answer);
        QFETCH(bool, english);
        QFETCH(QString, message);
        QFETCH(QString, location);
        LogoutApp app;
        app.startOnHub();
        app.setEnglish(english);
        // Attached before the dialog opens, so that the signal cannot be missed.
        QSignalSpy finished(app.button(), &SettingsLogoutButton::logoutFinished);
        QVERIFY(app.askToLogout());
        QCOMPARE(app.shown<QLabel>(QStringLiteral("logoutDialogMessage"))->text(),
                 english ? QStringLiteral("Are you sure you want to log out?")
                         : QStringLiteral("Bạn có chắc chắn muốn đăng xuất?"));
        if (answer == QLatin1String("escape")) QTest::keyClick(app.dialog(), Qt::Key_Escape);
        else QTest::mouseClick(app.shown<QPushButton>(answer), Qt::LeftButton);

        // An empty message marks an answer that declines. logoutFinished comes once in that case
        // too, and waiting for it gives a moment after which a missing snack bar means something.
        if (message.isEmpty()) {
            QTRY_COMPARE(finished.count(), 1);
            QVERIFY(app.signedIn());
            QCOMPARE(app.snackBar(), QString());
        } else {
            QTRY_COMPARE(app.snackBar(), message);
            QVERIFY(!app.signedIn());
        }
        QTRY_COMPARE(app.s.location(), location);
        QVERIFY(!app.dialog());
    }

    // A refused sign-out says why in red and goes nowhere.
    void failureIsShownAndNothingMoves() {
        LogoutApp app;
        app.startOnHub();
        app.gate->refuseRemovals = true;
        QVERIFY(app.askToLogout());
        QTest::mouseClick(app.shown<QPushButton>(QStringLiteral("logoutConfirm")), Qt::LeftButton);
        QTRY_VERIFY(app.snackBar().startsWith(QStringLiteral("Lỗi: ")));
        // The user sees the general storage text; the exception's own "Keychain locked" must not
        // appear.
        QCOMPARE(app.snackBar(), QStringLiteral("Lỗi: Không đọc/ghi được dữ liệu trên máy"));
        QCOMPARE(app.s.location(), QStringLiteral("/home/settings"));
    }

    // The page closes while the sign-out waits: the account is still signed out and the entries
    // rebuilt, but nothing is shown and nobody is moved.
    void pageClosedDuringTheWait() {
        LogoutApp app;
        app.startOnHub();
        app.gate->holdRemovals = true;
        QVERIFY(app.askToLogout());
        QTest::mouseClick(app.shown<QPushButton>(QStringLiteral("logoutConfirm")), Qt::LeftButton);
        // Without this wait the page could close before the sign-out had begun, and the test would
        // prove nothing.
        QTRY_VERIFY(app.gate->removalsWaiting > 0);
        // QPointer turns null when the object is deleted, so the check below proves that the page
        // is destroyed and not merely hidden.
        const QPointer<SettingsScreen> hub = app.hub();
        app.go(QStringLiteral("/products"));
        QTRY_VERIFY(!hub);
        // Taken while the removal is still held. A different session manager after the release
        // shows that the sign-out finished its work without the page that started it.
        const auto managerBefore = app.s.f.container->read(sessionManagerProvider);
        app.gate->release();
        QTRY_VERIFY(app.s.f.container->read(sessionManagerProvider) != managerBefore);
        QVERIFY(!app.signedIn());
        // The router follows the signed-out account on its own; the action shows nothing.
        QTRY_COMPARE(app.s.location(), QStringLiteral("/login"));
        QCOMPARE(app.snackBar(), QString());
    }
};

QEV_TEST_CLASS(SettingsLogoutTest)

#include "test_settings_logout.moc"
