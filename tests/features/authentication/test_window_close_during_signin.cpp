#include "../initialization/window_close_fixture.h"
#include "features/authentication/presentation/screens/login_screen.h"
#include "test_registry.h"

#include <QLineEdit>

using namespace qev;
using namespace testsupport;

// Closing the window while a sign-in waits for the back office ends the instance (root,
// container, router, pages) at once. The reply comes afterwards and the sign-in goes on without
// the window: nothing may touch what the window owned, and nothing may crash.
class WindowCloseDuringSignInTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closingWhileASignInStepWaits_data() {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signOut");
        const QList<std::tuple<const char *, bool, QByteArray, QString>> steps{
            {"the sign-in request", false, "POST", "/api/auth/login"},
            {"the user's details", false, "GET", "/api/auth/me"},
            {"a staff user's stores", true, "GET", "/api/auth/my-locations"},
            {"a staff user's store configuration", true, "GET", "/api/config"},
        };
        for (const auto &[name, staff, method, path] : steps) {
            QTest::addRow("%s, closed by its user", name) << staff << method << path << true;
            QTest::addRow("%s, gone without signing out", name) << staff << method << path << false;
        }
    }
    void closingWhileASignInStepWaits() {
        QFETCH(bool, staff);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(bool, signOut);
        ClosingWindow w;
        w.f.fake.failNext(method, path, FakeFault::stall());
        w.open();
        QTRY_COMPARE(w.location(), QStringLiteral("/login"));
        QTRY_VERIFY(w.find<LoginScreen>("loginScreen"));
        auto *screen = w.find<LoginScreen>("loginScreen");
        QSignalSpy ready(screen, &LoginScreen::ready);
        QVERIFY(ready.count() > 0 || ready.wait(5000));
        const auto &credentials = w.f.credentials;
        w.find<QLineEdit>("loginAccountField")
            ->setText((staff ? credentials.staffUserName : credentials.ownerUserName) + QStringLiteral(".test"));
        w.find<QLineEdit>("loginPasswordField")->setText(staff ? credentials.staffPassword : credentials.ownerPassword);

        auto signIn = std::make_shared<Finished>();
        watch(screen->handleLogin(), signIn);
        QTRY_COMPARE_WITH_TIMEOUT(w.f.fake.stalledCount(), 1, 20000);
        QVERIFY(screen->isBusy());

        w.close(signOut);
        QVERIFY(!signIn->done);
        // The reply comes after all: the sign-in resumes, without the window, and ends.
        w.f.fake.releaseStalled();
        QTRY_VERIFY_WITH_TIMEOUT(signIn->done, 20000);
    }
};

QEV_TEST_CLASS(WindowCloseDuringSignInTest)

#include "test_window_close_during_signin.moc"
