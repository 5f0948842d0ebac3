/*
 * Operates the sign-in page inside the running app with real key and mouse events, then reads the
 * route, the snack bar, the session, the stored preferences and the requests the fake back office
 * received. init() creates the app object without starting it: faults, time limits and stored
 * preferences are set first, and open() then starts the app and waits for the page's ready signal.
 * signInThroughThePage() returns when the attempt ends; the change of route and the snack bar may
 * follow later, so tests poll for them. A few tests need no app and call the account parser, the
 * failure wording or a layout directly.
 */
#include "../initialization/sign_in_fixture.h"
#include "captured_stdout.h"
#include "core/account/account_storage.h"
#include "core/exceptions/app_exception.h"
#include "core/exceptions/state_error.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_providers.h"
#include "features/authentication/domain/models/login_result.h"
#include "features/authentication/domain/models/sign_in_input.h"
#include "features/authentication/presentation/controllers/app_language.h"
#include "features/authentication/presentation/screens/adaptive_login_screen.h"
#include "features/authentication/presentation/screens/login_screen.h"
#include "features/authentication/presentation/widgets/language_menu_button.h"
#include "features/authentication/presentation/widgets/login_layout.h"
#include "features/initialization/presentation/widgets/store_card.h"
#include "localization/app_localizations.h"
#include "localization/localization_notifier.h"
#include "test_registry.h"
#include "text_contrast.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTcpServer>

// Lets a std::exception_ptr be a column of test data, which failureMessagesFollowTheKind needs.
// The macro has to stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(std::exception_ptr)

using namespace qev;

using namespace testsupport;

namespace {
// The first four texts are whole messages, shown as they stand.
const QString kUnauthorizedText = QStringLiteral("Chưa xác thực. Vui lòng đăng nhập lại.");
const QString kNetworkText = QStringLiteral("Lỗi mạng. Vui lòng kiểm tra kết nối.");
const QString kTimeoutText = QStringLiteral("Máy chủ không trả lời kịp");
const QString kTimeoutTextEn = QStringLiteral("The server did not answer in time");
// A prefix, not a whole message: the rows below append the reason to it. The English one works the
// same way.
const QString kSignInFailed = QStringLiteral("Đăng nhập không thành công: ");
const QString kSignInFailedEn = QStringLiteral("Could not sign in: ");
} // namespace

// The sign-in page driven through the whole app, against the fake back office.
class LoginScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SignInApp> m_s;

    // The widgets are looked up on each call and not kept, because a test can leave the page and
    // open it again in add mode, which would make a stored pointer stale.
    QLineEdit *account() const { return m_s->find<QLineEdit>("loginAccountField"); }
    QLineEdit *password() const { return m_s->find<QLineEdit>("loginPasswordField"); }
    QPushButton *submit() const { return m_s->find<QPushButton>("loginSubmitButton"); }
    LoginScreen *screen() const { return m_s->find<LoginScreen>("loginScreen"); }
    QAbstractButton *toggle() const { return password()->findChild<QAbstractButton *>("loginPasswordToggle"); }
    std::shared_ptr<AccountStorage> storage() const { return m_s->f.sessions()->storage(); }

    // Starts the app on the sign-in page, once its first-frame steps are done.
    void open(int width = 1280) {
        // The width decides the form of the page: in the tests below 1280 gives the desktop form,
        // 900 the tablet form and 400 the mobile form.
        m_s->start(width, 800);
        // By default a failing check in a helper returns from the helper and not from the test, so
        // the test may go on to fail a second time further down. The first failure reported is the
        // one to read.
        QTRY_COMPARE(m_s->location(), QStringLiteral("/login"));
        QTRY_VERIFY(screen());
        // A spy hears nothing that was emitted before it was made, so this relies on ready coming
        // after the page can be found.
        QSignalSpy ready(screen(), &LoginScreen::ready);
        QVERIFY(ready.count() > 0 || ready.wait(5000));
    }

    void typeAndSubmit(const QString &accountText, const QString &passwordText) {
        // Clearing first makes the helper usable when the form already holds a remembered pair or
        // the input of an earlier attempt. The text is typed key by key so that the page reacts as
        // it does to a user.
        account()->clear();
        QTest::keyClicks(account(), accountText);
        password()->clear();
        QTest::keyClicks(password(), passwordText);
        QTest::mouseClick(submit(), Qt::LeftButton);
    }

    // Signs in and waits for the attempt to end; true when it succeeded.
    bool signInThroughThePage(const QString &accountText, const QString &passwordText) {
        // Connected before the click, so that the end of this attempt is the first signal
        // recorded.
        QSignalSpy finished(screen(), &LoginScreen::loginFinished);
        typeAndSubmit(accountText, passwordText);
        // No end within 20 seconds also counts as false. Tests that expect a failure therefore
        // check the message or the focus as well, which a mere time-out would not produce.
        if (!finished.wait(20000)) return false;
        return finished.first().first().toBool();
    }

    // Signs in through the page, chooses the first store and, from the dashboard, opens the page
    // in the mode "add" as the account management page does.
    void openAddModeFromTheDashboard(const QString &accountText) {
        // The owner's password is used whatever the text is, so accountText has to name the owner,
        // with or without an environment suffix.
        QVERIFY(signInThroughThePage(accountText, m_s->f.credentials.ownerPassword));
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/initialization"), 20000);
        QTRY_VERIFY(m_s->find<StoreCard>("storeCard_0") && m_s->find<StoreCard>("storeCard_0")->isVisible());
        QTest::mouseClick(m_s->find<StoreCard>("storeCard_0"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/home"), 20000);
        Router *router = m_s->app->router();
        // The push runs detached because the test has to go on while the pushed page is open. The
        // lambda captures nothing and takes the task as a parameter: parameters are kept in the
        // coroutine's frame, whereas captures would be gone with the temporary lambda.
        startDetached([](QCoro::Task<QVariant> t) -> QCoro::Task<void> { co_await std::move(t); }(
                                                      router->push(QStringLiteral("/login?mode=add"))),
                      QStringLiteral("add account"));
        QTRY_COMPARE(m_s->location(), QStringLiteral("/login?mode=add"));
        QTRY_VERIFY(screen());
    }

private Q_SLOTS:
    // The app is not started here, so that each test can still set faults, an address, a time
    // limit or preferences before open().
    void init() { m_s = std::make_unique<SignInApp>(); }
    void cleanup() { m_s.reset(); }

    void ownerSignsInChoosesAStoreAndReachesTheDashboard() {
        open();
        QSignalSpy finished(screen(), &LoginScreen::loginFinished);
        // The suffix is in capitals on purpose: it must still choose the environment "test", and
        // must come back unchanged in the remembered name.
        typeAndSubmit(m_s->f.credentials.ownerUserName + ".TEST", m_s->f.credentials.ownerPassword);
        // Checked without letting the event loop run, so the button has to be disabled within the
        // click itself. Otherwise a quick second click could start another sign-in.
        QVERIFY(!submit()->isEnabled()); // busy while it runs
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/initialization"), 20000);
        QTRY_COMPARE(m_s->snackBarText(), QStringLiteral("Đăng nhập thành công! Nguyễn Thị Lan"));
        // The suffix chose the environment and stayed in the remembered name.
        QCOMPARE(m_s->f.sessions()->currentSession()->config().env, QStringLiteral("test"));
        const auto remembered = runTask(storage()->getRememberedLoginCredentials());
        QVERIFY(remembered);
        QCOMPARE(remembered->username, m_s->f.credentials.ownerUserName + ".TEST");
        QCOMPARE(remembered->password, m_s->f.credentials.ownerPassword);

        // The card can exist before it is shown, and a click needs it visible, so both are
        // awaited. The index starts at 0, which makes storeCard_1 the second store.
        QTRY_VERIFY(m_s->find<StoreCard>("storeCard_1") && m_s->find<StoreCard>("storeCard_1")->isVisible());
        QTest::mouseClick(m_s->find<StoreCard>("storeCard_1"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/home"), 20000);
        const AccountConfig config = m_s->f.sessions()->currentSession()->config();
        QCOMPARE(config.locationId, democafe::secondStoreId);
        QCOMPARE(config.locationName, QStringLiteral("Hạt Mộc - Thảo Điền"));
        // The same three steps as for staff, but here they run after the store is chosen and carry
        // the owner's id 7.
        QCOMPARE(m_s->f.starter->calls, (QStringList{"open 7", "start 7", "syncNow"}));
    }

    // Every reader of the owner's store list shares one load: the back office is asked once.
    void anOwnersSignInAsksForTheStoresOnce() {
        open();
        QVERIFY(signInThroughThePage(m_s->f.credentials.ownerUserName + ".test", m_s->f.credentials.ownerPassword));
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/initialization"), 20000);
        QTRY_VERIFY(m_s->find<StoreCard>("storeCard_1") && m_s->find<StoreCard>("storeCard_1")->isVisible());
        // Lets work that is still queued run first, so that a second, late request would be
        // included in the count.
        runQueuedWork();
        QCOMPARE(m_s->f.fake.requestsTo("GET", "/api/auth/my-locations").size(), 1);
        QTest::mouseClick(m_s->find<StoreCard>("storeCard_1"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/home"), 20000);
        // Counted again on the dashboard: choosing a store and moving on must reuse the list
        // already loaded.
        QCOMPARE(m_s->f.fake.requestsTo("GET", "/api/auth/my-locations").size(), 1);
    }

    void staffSignsInStraightToTheSaleScreen() {
        open(900);
        QVERIFY(signInThroughThePage(m_s->f.credentials.staffUserName + ".test", m_s->f.credentials.staffPassword));
        // Staff have an assigned store, so they are not sent to choose one on "/initialization" as
        // an owner is.
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/table-pos"), 20000);
        QVERIFY(m_s->f.offline->isOpenFor(democafe::staffId));
        QCOMPARE(m_s->f.sessions()->currentSession()->config().locationId, democafe::firstStoreId);
    }

    // The setUp word selects the fault in the test's body, and message is the exact text the snack
    // bar must show. A word without a matching branch there would leave the sign-in to succeed.
    void failuresShowTheirMessageAndKeepThePage_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("message");
        // Each failure is told by its kind; a refusal in the back office's words keeps them.
        QTest::newRow("wrong password") << "wrong password" << QStringLiteral("Tên đăng nhập hoặc mật khẩu không đúng");
        QTest::newRow("back office unreachable") << "unreachable" << kNetworkText;
        // No answer in time: the shop's sentence for it, in the page's language.
        QTest::newRow("time-out") << "stall" << kTimeoutText;
        // The two words are read separately: the start "stall" sets the fault, the end "english"
        // switches the language.
        QTest::newRow("time-out on the English page") << "stall english" << kTimeoutTextEn;
        QTest::newRow("malformed me reply")
            << "bad me" << kSignInFailed + QStringLiteral("Máy chủ trả lời dữ liệu không đọc được");
        QTest::newRow("unauthorised with that word") << "unauthorized" << kUnauthorizedText;
        // A refusal or an error status says what failed, then the back office's words; a reply
        // that is no JSON object is an unreadable reply, never a reader's complaint.
        QTest::newRow("refused with 200") << "refused" << kSignInFailed + QStringLiteral("Hệ thống đang bảo trì");
        QTest::newRow("web page with 200")
            << "web page" << kSignInFailed + QStringLiteral("Máy chủ trả lời dữ liệu không đọc được");
        QTest::newRow("broken JSON with 200")
            << "broken json" << kSignInFailed + QStringLiteral("Máy chủ trả lời dữ liệu không đọc được");
        QTest::newRow("500 with a message") << "500" << kSignInFailed + QStringLiteral("Internal Server Error");
    }

    void failuresShowTheirMessageAndKeepThePage() {
        QFETCH(QString, setUp);
        QFETCH(QString, message);
        // All the faults are set before open(), as the address and the time limit belong to the
        // fixture the app is started on.
        QString pass = m_s->f.credentials.ownerPassword;
        if (setUp == QLatin1String("wrong password")) pass = QStringLiteral("not-the-password");
        if (setUp == QLatin1String("unreachable")) {
            // Listening on a free port yields a number nobody else is using. The probe closes at
            // the end of this block, so a connection to that port is then refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            m_s->f.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        }
        if (setUp.startsWith(QLatin1String("stall"))) {
            // The stalled reply does not come, so the attempt ends through this limit; 400 ms
            // keeps the test short.
            m_s->f.timeout = std::chrono::milliseconds(400);
            m_s->f.fake.failAlways("POST", "/api/auth/login", FakeFault::stall());
        }
        // The reply is valid JSON and reports success but holds little more than the id, so the
        // password is accepted and the attempt fails on reading the user.
        if (setUp == QLatin1String("bad me"))
            m_s->f.fake.failAlways("GET", "/api/auth/me",
                                   FakeFault::status(200, "{\"success\":true,\"data\":{\"user_id\":7}}"));
        if (setUp == QLatin1String("unauthorized"))
            m_s->f.fake.failAlways("POST", "/api/auth/login", FakeFault::unauthorizedStatus());
        // The HTTP status says success while the body says the opposite. The body has to win, and
        // its message is what the user sees.
        if (setUp == QLatin1String("refused"))
            m_s->f.fake.failAlways("POST", "/api/auth/login",
                                   FakeFault::status(200, "{\"success\":false,\"message\":\"Hệ thống đang bảo trì\"}"));
        if (setUp == QLatin1String("web page"))
            m_s->f.fake.failAlways("POST", "/api/auth/login", FakeFault::htmlPage());
        if (setUp == QLatin1String("broken json"))
            m_s->f.fake.failAlways("POST", "/api/auth/login", FakeFault::invalidJson());
        if (setUp == QLatin1String("500"))
            m_s->f.fake.failAlways("POST", "/api/auth/login",
                                   FakeFault::status(500, "{\"message\":\"Internal Server Error\"}"));
        open();
        // Done after the page is open because opening it sets the language back to Vietnamese.
        if (setUp.endsWith(QLatin1String("english")))
            runTask(changeAppLanguage(m_s->f.container->read(localizationNotifierProvider), AppLocales::english()));
        // Saved after open(), so the pair does not fill the form. It serves as a marker: a failed
        // attempt that saved or cleared the credentials would change it.
        runTask(storage()->saveRememberedLoginCredentials("someone", "kept-secret"));
        {
            // Output is captured for this block alone, so exactly one line starting with "Error
            // details: " must come from this single attempt.
            CapturedStdout out;
            QVERIFY(!signInThroughThePage(m_s->f.credentials.ownerUserName, pass));
            // The failure's text goes to the console as it is.
            QCOMPARE(out.lines().filter(QRegularExpression(QStringLiteral("^Error details: .+"))).size(), 1);
        }
        QTRY_COMPARE(m_s->snackBarText(), message);
        QCOMPARE(m_s->location(), QStringLiteral("/login"));
        // What was typed stays in both fields, so the user can correct it without starting over.
        QCOMPARE(account()->text(), m_s->f.credentials.ownerUserName);
        QCOMPARE(password()->text(), pass);
        QVERIFY(submit()->isEnabled());
        QVERIFY(!screen()->isBusy());
        // Nothing was signed in, and the remembered sign-in was neither saved nor cleared.
        QVERIFY(runTask(m_s->f.sessions()->getAccounts()).isEmpty());
        QCOMPARE(runTask(storage()->getRememberedLoginCredentials())->username, QStringLiteral("someone"));
    }

    void fieldsAreCheckedBeforeAnythingIsSent_data() {
        QTest::addColumn<QString>("accountText");
        QTest::addColumn<QString>("passwordText");
        QTest::addColumn<QString>("accountError");
        QTest::addColumn<QString>("passwordError");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "Trường này là bắt buộc"
                                    << "Trường này là bắt buộc";
        // Blanks are not treated as an empty field: the account is called invalid, not required.
        QTest::newRow("blanks only") << "   "
                                     << "secret1"
                                     << "Tài khoản không hợp lệ"
                                     << "";
        // The length is measured after the suffix is taken off: "a.test" has six characters, but
        // the user name left is "a", one short of the minimum of two.
        QTest::newRow("one letter with suffix") << "a.test"
                                                << "secret1"
                                                << "Tài khoản tối thiểu 2 ký tự"
                                                << "";
        // Five characters against a minimum of six, the closest value that is still refused.
        QTest::newRow("five-letter password") << "lan"
                                              << "12345"
                                              << ""
                                              << "Mật khẩu phải có ít nhất 6 ký tự";
    }

    void fieldsAreCheckedBeforeAnythingIsSent() {
        QFETCH(QString, accountText);
        QFETCH(QString, passwordText);
        QFETCH(QString, accountError);
        QFETCH(QString, passwordError);
        open();
        typeAndSubmit(accountText, passwordText);
        // Read straight after the click without polling, since the fields are checked before any
        // request is sent.
        auto *accountLabel = m_s->find<QLabel>("loginAccountError");
        auto *passwordLabel = m_s->find<QLabel>("loginPasswordError");
        // A hidden label counts as no error, whatever text it may still hold.
        QCOMPARE(accountLabel->isVisible() ? accountLabel->text() : QString(), accountError);
        QCOMPARE(passwordLabel->isVisible() ? passwordLabel->text() : QString(), passwordError);
        QVERIFY(!screen()->isBusy());
        QVERIFY(m_s->f.fake.requestsTo("POST", "/api/auth/login").isEmpty());
    }

    // The text is trimmed and split at its last dot. A suffix "test" or "pro", in capitals or not,
    // is taken off and becomes the environment; with any other ending shown here the whole text
    // stays the user name and the environment is "pro".
    void accountSuffixesAndChecks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("environment");
        QTest::newRow("test in capitals") << " lan.TEST "
                                          << "lan"
                                          << "test";
        QTest::newRow("pro") << "lan.pro"
                             << "lan"
                             << "pro";
        // "prod" is not a known suffix, so it stays in the name. The result "pro" is the default,
        // not a shortened "prod".
        QTest::newRow("other suffix stays") << "lan.prod"
                                            << "lan.prod"
                                            << "pro";
        QTest::newRow("no suffix") << "lan"
                                   << "lan"
                                   << "pro";
        // Nothing would be left for the user name, so the text is kept whole, and the environment
        // is then "pro" even though the text reads ".test".
        QTest::newRow("only dot first") << ".test"
                                        << ".test"
                                        << "pro";
        QTest::newRow("only dot last") << "lan."
                                       << "lan."
                                       << "pro";
        // Splitting at the last dot gives "a.b" and "test"; splitting at the first would lose part
        // of the name.
        QTest::newRow("last dot counts") << "a.b.test"
                                         << "a.b"
                                         << "test";
    }

    void accountSuffixesAndChecks() {
        QFETCH(QString, text);
        QFETCH(QString, userName);
        QFETCH(QString, environment);
        const ParsedAccount parsed = parseAccountAndEnvironment(text);
        QCOMPARE(parsed.userName, userName);
        QCOMPARE(parsed.environment, environment);
    }

    // A staff sign-in that cannot set up the staff member's store says so in the shop's words,
    // never with a reader's complaint or a field name, and does not go on to the sale screen.
    void staffSignInFailuresSayWhy_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("message");
        QTest::newRow("store list a web page")
            << "web page" << kSignInFailed + QStringLiteral("Máy chủ trả lời dữ liệu không đọc được");
        QTest::newRow("store list refused with stores")
            << "refused" << kSignInFailed + QStringLiteral("Hệ thống đang bảo trì");
        // This message stands without the usual prefix, because it is a full sentence that already
        // says what is wrong.
        QTest::newRow("no store assigned")
            << "no store" << QStringLiteral("Tài khoản nhân viên chưa được gán cửa hàng");
    }
    void staffSignInFailuresSayWhy() {
        QFETCH(QString, setUp);
        QFETCH(QString, message);
        if (setUp == QLatin1String("web page"))
            m_s->f.fake.failAlways("GET", "/api/auth/my-locations", FakeFault::htmlPage());
        // The refusal also carries a store row that could be read. The success flag has to be
        // looked at first, or the sign-in would go on with data from a refused request.
        if (setUp == QLatin1String("refused"))
            m_s->f.fake.failAlways(
                "GET", "/api/auth/my-locations",
                FakeFault::status(200, "{\"success\":false,\"message\":\"Hệ thống đang bảo trì\",\"data\":[{"
                                       "\"location_id\":101,\"location_name\":\"Hạt Mộc\"}]}"));
        // Takes the assigned store away from the fake's user, so the sign-in itself is accepted
        // and the missing store is what stops it.
        if (setUp == QLatin1String("no store")) m_s->f.fake.state().user(democafe::staffId)->locationId.reset();
        open();
        QVERIFY(!signInThroughThePage(m_s->f.credentials.staffUserName, m_s->f.credentials.staffPassword));
        QTRY_COMPARE(m_s->snackBarText(), message);
        QCOMPARE(m_s->location(), QStringLiteral("/login"));
        // The database must stay closed, because a failed store set-up leaves no store to work
        // with.
        QVERIFY(!m_s->f.offline->isOpenFor(democafe::staffId));
    }

    // The snack bar's words are chosen on the failure's kind, never picked out of its text form:
    // no class name, code or transport kind reaches the shop.
    void failureMessagesFollowTheKind_data() {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("vietnamese");
        QTest::addColumn<QString>("english");
        // The failure is passed with its own type, not as a base class, so the exception pointer
        // keeps the full object. It is copied here, which is why describe() has to be called
        // before row().
        const auto row = [](const char *name, auto failure, const QString &vi, const QString &en) {
            QTest::newRow(name) << std::make_exception_ptr(failure) << vi << en;
        };
        row("refused, no more than the word", UnauthorizedException("Unauthorized"), kUnauthorizedText,
            QStringLiteral("Unauthorized. Please login again."));
        // The message given to the constructor is not shown: without describe() the user gets the
        // standard sentence for this class.
        row("refused without a message", UnauthorizedException("Server error"), kUnauthorizedText,
            QStringLiteral("Unauthorized. Please login again."));
        // Words passed to describe() are shown as they are. They come from the back office, so the
        // English page shows the same Vietnamese text.
        UnauthorizedException wrongPassword(QStringLiteral("Sai mật khẩu"));
        wrongPassword.describe(FailureKind::signedOut, QStringLiteral("Sai mật khẩu"));
        row("refused in the back office's words", wrongPassword, QStringLiteral("Sai mật khẩu"),
            QStringLiteral("Sai mật khẩu"));
        row("no connection", NetworkException("No internet connection"), kNetworkText,
            QStringLiteral("Network error. Please check your connection."));
        row("transport failure", NetworkException("Network error occurred"), kNetworkText,
            QStringLiteral("Network error. Please check your connection."));
        TimeoutException late(QStringLiteral("Request timeout"));
        late.describe(FailureKind::timeout);
        row("no answer in time", late, kTimeoutText, kTimeoutTextEn);
        // The class alone is enough to choose the sentence, so a time-out that nobody described
        // reads the same as the described one above.
        row("no answer in time, undescribed", TimeoutException("Request timeout"), kTimeoutText, kTimeoutTextEn);
        ValidationException fields(QStringLiteral("user_name and password are required"));
        fields.describe(FailureKind::invalidInput, QStringLiteral("Thiếu tên đăng nhập"));
        row("fields refused", fields, kSignInFailed + QStringLiteral("Thiếu tên đăng nhập"),
            kSignInFailedEn + QStringLiteral("Thiếu tên đăng nhập"));
        // A failure nobody described shows none of its developer's text.
        row("fields refused, undescribed", ValidationException("user_name and password are required"),
            kSignInFailed + QStringLiteral("Đã có lỗi xảy ra"),
            kSignInFailedEn + QStringLiteral("Something went wrong"));
        // A kind without words falls back to a sentence built from the status: 500 appears as "mã
        // 500" in Vietnamese and "status 500" in English.
        ServerException status(QStringLiteral("Server error"), 500);
        status.describe(FailureKind::serverError);
        row("server error without words", status, kSignInFailed + QStringLiteral("Máy chủ báo lỗi (mã 500)"),
            kSignInFailedEn + QStringLiteral("The server reported an error (status 500)"));
        // A staff user the back office gives no store: a sentence of ours, in either language.
        row("staff without a store", StaffWithoutStoreException(),
            QStringLiteral("Tài khoản nhân viên chưa được gán cửa hàng"),
            QStringLiteral("This staff account is not assigned to a store"));
        row("session missing after the sign-in", PlainError("Session not available after login"),
            kSignInFailed + QStringLiteral("Đã có lỗi xảy ra"),
            kSignInFailedEn + QStringLiteral("Something went wrong"));
        // The status 200 is not mentioned, nor is the code "login_failed": the kind selects the
        // wording, and the back office's words follow the prefix.
        ServerException refused(QStringLiteral("login_failed"), 200);
        refused.describe(FailureKind::refused, QStringLiteral("Hệ thống đang bảo trì"));
        row("refused in a 2xx reply", refused, kSignInFailed + QStringLiteral("Hệ thống đang bảo trì"),
            kSignInFailedEn + QStringLiteral("Hệ thống đang bảo trì"));
        // Same class and status as the refusal above but another kind, so the sentence differs.
        // The developer's text about the expected format stays hidden.
        ServerException unreadable(QStringLiteral("Invalid response format: expected Map, got string"), 200);
        unreadable.describe(FailureKind::unreadableReply);
        row("unreadable reply", unreadable, kSignInFailed + QStringLiteral("Máy chủ trả lời dữ liệu không đọc được"),
            kSignInFailedEn + QStringLiteral("The server's reply could not be read"));
        row("a step out of order", StateError("Bad state: no session"),
            kSignInFailed + QStringLiteral("Đã có lỗi xảy ra"),
            kSignInFailedEn + QStringLiteral("Something went wrong"));
        // The text contains both "Timeout" and "UNAUTHORIZED". Wording picked by searching the
        // text would land on one of those messages; the plain type must lead to the general one.
        row("a text naming a kind", std::runtime_error("AppException: Timeout (Code: UNAUTHORIZED)"),
            kSignInFailed + QStringLiteral("Đã có lỗi xảy ra"),
            kSignInFailedEn + QStringLiteral("Something went wrong"));
    }

    void failureMessagesFollowTheKind() {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, vietnamese);
        QFETCH(QString, english);
        // Each language's texts are passed in directly, so the result does not depend on the
        // language the app is set to.
        QCOMPARE(LoginScreen::failureMessage(AppLocalizationsVi(), failure), vietnamese);
        QCOMPARE(LoginScreen::failureMessage(AppLocalizationsEn(), failure), english);
    }

    // A remembered password fills the form but is never shown; editing it starts a new one.
    void rememberedSignInFillsTheFormWithoutShowingThePassword() {
        // The fixture is built early because its storage must hold the pair before the page opens
        // and loads it.
        m_s->f.build();
        runTask(m_s->f.sessions()->storage()->saveRememberedLoginCredentials("lan.nguyen.test", "owner-secret"));
        open();
        QCOMPARE(account()->text(), QStringLiteral("lan.nguyen.test"));
        QCOMPARE(password()->text(), QStringLiteral("owner-secret"));
        QVERIFY(screen()->holdsRememberedPassword());
        QVERIFY(!toggle()->isEnabled());
        // A disabled button ignores click(), so the echo mode checked next has to be unchanged.
        toggle()->click();
        QCOMPARE(password()->echoMode(), QLineEdit::Password);

        // A single Backspace empties the whole field and not just its last letter. No part of the
        // remembered password is left when the toggle becomes usable again.
        QTest::keyClick(password(), Qt::Key_Backspace);
        QCOMPARE(password()->text(), QString());
        QVERIFY(toggle()->isEnabled());
        QTest::keyClicks(password(), "new-secret");
        toggle()->click();
        QCOMPARE(password()->echoMode(), QLineEdit::Normal);
        toggle()->click();
        QCOMPARE(password()->echoMode(), QLineEdit::Password);

        // Unticking the remember row forgets the pair on the next sign-in.
        QTest::mouseClick(m_s->find<QWidget>("loginRememberRow"), Qt::LeftButton, {}, QPoint(200, 10));
        QVERIFY(!screen()->remembers());
        // The same pair is typed in again, so the sign-in succeeds and the missing pair afterwards
        // is due to the unticked row.
        QVERIFY(signInThroughThePage("lan.nguyen.test", "owner-secret"));
        QVERIFY(!runTask(storage()->getRememberedLoginCredentials()));
    }

    void addingAnAccountKeepsTheFirstAndTheRememberedPair() {
        open();
        // The account management page opens the sign-in page in the mode "add".
        openAddModeFromTheDashboard(QStringLiteral("lan.nguyen.test"));
        QSignalSpy ready(screen(), &LoginScreen::ready);
        // This is the ready signal of the newly opened page; the checks on an empty account field
        // mean something once its first steps are over.
        QVERIFY(ready.wait(5000));
        QVERIFY(screen()->isAddMode());
        QCOMPARE(m_s->find<QLabel>("loginTitle")->text(), QStringLiteral("Thêm tài khoản"));
        QVERIFY(!m_s->find<QWidget>("loginRememberRow")->isVisible());
        QVERIFY(account()->text().isEmpty()); // the remembered pair is not loaded here

        QVERIFY(signInThroughThePage(m_s->f.credentials.staffUserName + ".test", m_s->f.credentials.staffPassword));
        QTRY_COMPARE(m_s->snackBarText(), QStringLiteral("Thêm tài khoản thành công!: Trần Văn Minh"));
        // The added account is the active one; the router runs its guard again from the root.
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/home"), 20000);
        QCOMPARE(m_s->f.sessions()->currentSession()->config().accountKey, democafe::staffId);
        // Both accounts are signed in; the first keeps its store.
        QCOMPARE(runTask(m_s->f.sessions()->getAccounts()).size(), 2);
        // The first session is fetched by its key, as the current one now belongs to the staff
        // account. Its store is the first one because the helper clicked storeCard_0.
        const auto owner = m_s->f.sessions()->getSession(democafe::ownerId);
        QVERIFY(owner);
        QCOMPARE(owner->config().locationId, democafe::firstStoreId);
        // Still the owner's pair: a sign-in in add mode leaves the remembered credentials alone.
        QCOMPARE(runTask(storage()->getRememberedLoginCredentials())->username, QStringLiteral("lan.nguyen.test"));
    }

    void opensInVietnameseAndTheMenuSwitchesLanguage() {
        m_s->f.build();
        // A stored English setting is what makes the next check telling: the page has to write
        // "vi" over it when it opens.
        runTask(m_s->f.prefs->setString(LocalizationNotifier::localeKey(), "en"));
        open();
        QTRY_COMPARE(m_s->f.prefs->getString(LocalizationNotifier::localeKey()), QStringLiteral("vi"));
        auto *menuButton = m_s->find<LanguageMenuButton>("loginLanguageMenu");
        QTRY_COMPARE(menuButton->text(), QStringLiteral("Tiếng Việt"));

        QTest::mouseClick(menuButton, Qt::LeftButton);
        QTRY_VERIFY(menuButton->openMenu());
        QMenu *menu = menuButton->openMenu();
        QAction *vietnamese = menu->findChild<QAction *>("language_vi");
        QAction *english = menu->findChild<QAction *>("language_en");
        QVERIFY(vietnamese->isChecked() && !english->isChecked());
        // The order of the menu does not follow the current choice: English comes first although
        // Vietnamese is ticked.
        QCOMPARE(menu->actions().first(), english);
        english->trigger();
        // Triggering an action from code does not close its menu as a click would, so the menu is
        // closed by hand.
        menu->close();
        QTRY_COMPARE(menuButton->text(), QStringLiteral("English"));
        QTRY_COMPARE(m_s->f.prefs->getString(LocalizationNotifier::localeKey()), QStringLiteral("en"));
        typeAndSubmit("lan", "123");
        QCOMPARE(m_s->find<QLabel>("loginPasswordError")->text(),
                 QStringLiteral("Password must be at least 6 characters"));
        // The title is expected in Vietnamese even after the switch, while the message under the
        // field is in English.
        QCOMPARE(m_s->find<QLabel>("loginTitle")->text(), QStringLiteral("Đăng nhập"));
    }

    // Typing starts in the account field; after a refused sign-in, in the password field.
    void focusGoesWhereTheUserTypesNext() {
        open();
        QTRY_COMPARE(m_s->app->focusWidget(), account());
        // A narrower window changes the page's form; the field keeps the focus.
        m_s->app->resize(400, 800);
        QTRY_COMPARE(screen()->deviceType(), AuthenticationDeviceType::mobile);
        // No polling here: once the form has changed, the focus must already be in place, or keys
        // typed during a resize would be lost.
        QCOMPARE(m_s->app->focusWidget(), account());
        m_s->app->resize(1280, 800);
        QVERIFY(!signInThroughThePage(m_s->f.credentials.ownerUserName, "not-the-password"));
        QTRY_COMPARE(m_s->app->focusWidget(), password());
        // The whole refused password is selected, so the next key typed replaces it.
        QCOMPARE(password()->selectedText(), password()->text());

        // The page opened again to add an account.
        openAddModeFromTheDashboard(m_s->f.credentials.ownerUserName + ".test");
        QVERIFY(screen()->isAddMode());
        QTRY_COMPARE(m_s->app->focusWidget(), account());
    }

    // Messages already under the fields are said again when the language changes.
    void fieldMessagesFollowTheLanguage() {
        open();
        // Submitting the empty form puts a message under both fields, which gives the language
        // switch something to translate.
        QTest::mouseClick(submit(), Qt::LeftButton);
        auto *accountError = m_s->find<QLabel>("loginAccountError");
        auto *passwordError = m_s->find<QLabel>("loginPasswordError");
        QCOMPARE(accountError->text(), QStringLiteral("Trường này là bắt buộc"));
        runTask(changeAppLanguage(m_s->f.container->read(localizationNotifierProvider), AppLocales::english()));
        QTRY_COMPARE(accountError->text(), QStringLiteral("This field is required"));
        QCOMPARE(passwordError->text(), QStringLiteral("This field is required"));
        // The account stays empty, so after this submit the two fields show different messages,
        // and the second switch has to keep each field's own reason.
        QTest::keyClicks(password(), "123");
        QTest::mouseClick(submit(), Qt::LeftButton);
        QCOMPARE(passwordError->text(), QStringLiteral("Password must be at least 6 characters"));
        runTask(changeAppLanguage(m_s->f.container->read(localizationNotifierProvider), AppLocales::vietnamese()));
        QTRY_COMPARE(passwordError->text(), QStringLiteral("Mật khẩu phải có ít nhất 6 ký tự"));
        // Translating the messages must not hide them or count as a new check of the fields.
        QVERIFY(accountError->isVisible() && passwordError->isVisible());
    }

    // With a dark theme stored, the page keeps its light look; its language menu follows the
    // theme.
    void aDarkThemeLeavesThePageLight() {
        m_s->f.build();
        runTask(m_s->f.prefs->setString(QStringLiteral("selected_theme"), QStringLiteral("cosmic_purple_dark")));
        open();
        const QImage page = m_s->app->grab().toImage();
        auto *frame = m_s->find<QWidget>("loginPageFrame");
        // A point close to the lower left corner of the page's frame, mapped to the window because
        // the picture is of the window. It is used directly as a pixel position, which assumes one
        // image pixel for each logical pixel.
        const QPoint corner = frame->mapTo(m_s->app.get(), QPoint(2, frame->height() - 3));
        QCOMPARE(QColor(page.pixel(corner)), AppColors::light().scaffoldBackground);
        auto *title = m_s->find<QLabel>("loginTitle");
        QCOMPARE(title->palette().color(QPalette::WindowText), AppColors::light().textPrimary);

        auto *menuButton = m_s->find<LanguageMenuButton>("loginLanguageMenu");
        QTest::mouseClick(menuButton, Qt::LeftButton);
        QTRY_VERIFY(menuButton->openMenu() && menuButton->openMenu()->isVisible());
        QMenu *menu = menuButton->openMenu();
        const QImage shown = menu->grab().toImage();
        const AppColors dark = AppThemeData(m_s->app.get()).colors();
        // Makes sure the app really is in a dark theme, with text lighter than its surface. If the
        // stored theme had not been applied, the light page would prove nothing.
        QVERIFY(dark.textPrimary.lightness() > dark.surface.lightness());
        QCOMPARE(QColor(shown.pixel(shown.width() / 2, 2)), dark.surface);
        menu->close();

        // A theme chosen while the page is open leaves it as it is too.
        runTask(m_s->f.container->read(appThemeControllerProvider)->changeTheme(QStringLiteral("dark")));
        // The theme change is drawn as a cross-fade. A picture taken before it ends could show a
        // mixture of the two looks.
        QTRY_VERIFY(!m_s->app->findChild<ThemeCrossFade *>());
        QCOMPARE(QColor(m_s->app->grab().toImage().pixel(corner)), AppColors::light().scaffoldBackground);
        const QStringList problems = lowContrastTexts(m_s->app.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The language codes in the menu's badges are as tall as body text, in either look.
    void languageBadgesAreLegible_data() {
        // theBusySpinnerShows uses the same rows, so a theme added here is tested there too.
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }

    void languageBadgesAreLegible() {
        QFETCH(QString, theme);
        m_s->f.build();
        runTask(m_s->f.prefs->setString(QStringLiteral("selected_theme"), theme));
        open();
        auto *menuButton = m_s->find<LanguageMenuButton>("loginLanguageMenu");
        QTest::mouseClick(menuButton, Qt::LeftButton);
        QTRY_VERIFY(menuButton->openMenu() && menuButton->openMenu()->isVisible());
        QMenu *menu = menuButton->openMenu();
        const AppColors colors = AppThemeData(menu).colors();
        const QImage shown = menu->grab().toImage();
        QAction *english = menu->findChild<QAction *>("language_en");
        const QRect item = menu->actionGeometry(english);
        // The badge: where the item shows the badge's fill; its letters: what stands out from it.
        QRect badge;
        // Joins each pixel that has exactly the fill colour into one bounding rectangle. The width
        // test keeps x inside the picture, as the item may reach beyond it.
        for (int y = item.top(); y <= item.bottom(); ++y)
            for (int x = item.left(); x <= item.right() && x < shown.width(); ++x)
                if (QColor(shown.pixel(x, y)) == colors.primaryContainer) badge |= QRect(x, y, 1, 1);
        // Without this check a badge drawn in another colour would leave nothing to measure.
        QVERIFY(!badge.isEmpty());
        // The limits start crossed over, so the first letter pixel sets both. If none is found the
        // height comes out too small: for a badge on rows 10 to 29 it would be 10 - 29 + 1 = -18,
        // and the test fails.
        int top = badge.bottom(), bottom = badge.top();
        for (int y = badge.top(); y <= badge.bottom(); ++y)
            for (int x = badge.left(); x <= badge.right(); ++x)
                if (contrastRatio(QColor(shown.pixel(x, y)), colors.primaryContainer) >= 3.0) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // The measure is a capital letter in the menu's font at 14 pixels, with one pixel allowed
        // for rounding: if the capital height is 10, letters 9 pixels tall still pass.
        QFont body = menu->font();
        body.setPixelSize(14);
        QVERIFY2(bottom - top + 1 >= QFontMetrics(body).capHeight() - 1,
                 qPrintable(QStringLiteral("letters %1 px tall").arg(bottom - top + 1)));
        menu->close();
    }

    // While a sign-in runs, the spinner on the disabled button stands out from it.
    void theBusySpinnerShows_data() { languageBadgesAreLegible_data(); }

    void theBusySpinnerShows() {
        QFETCH(QString, theme);
        m_s->f.build();
        runTask(m_s->f.prefs->setString(QStringLiteral("selected_theme"), theme));
        // Holding back the reply keeps the sign-in running for as long as the pictures need;
        // releaseStalled() then lets it go on.
        m_s->f.fake.failNext("POST", "/api/auth/login", FakeFault::stall());
        open();
        typeAndSubmit("lan.nguyen.test", "owner-secret");
        QTRY_COMPARE(m_s->f.fake.stalledCount(), 1);
        QVERIFY(!submit()->isEnabled());
        auto *spinner = m_s->find<QWidget>("loginSubmitProgress");
        QVERIFY(spinner->isVisible());
        const QImage button = submit()->grab().toImage();
        // The button's fill is read 12 pixels from its left edge at half height, so the spinner
        // must not reach that point.
        const QColor fill(button.pixel(12, button.height() / 2));
        // geometry() is relative to the spinner's parent, so it fits the picture of the button as
        // long as the spinner is placed directly on the button.
        const QRect area = spinner->geometry();
        // 1 is the lowest contrast ratio there is. The loop keeps the highest one found, so one
        // pixel of the spinner at 3:1 or more is enough.
        double strongest = 1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                strongest = std::max(strongest, contrastRatio(QColor(button.pixel(x, y)), fill));
        QVERIFY2(strongest >= 3.0, qPrintable(QStringLiteral("spinner %1:1 on %2").arg(strongest).arg(fill.name())));
        m_s->f.fake.releaseStalled();
        // The released request completes normally, which shows that the sign-in was delayed and
        // not broken.
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/initialization"), 20000);
    }

    // The page changes its form twice, from desktop to mobile to tablet. The typed text is checked
    // after the first change, the one that puts the fields into another layout.
    void resizingKeepsWhatWasTyped() {
        open(1280);
        QTest::keyClicks(account(), "lan.nguyen");
        QTest::keyClicks(password(), "abc");
        auto *adaptive = m_s->find<AdaptiveLoginScreen>("adaptiveLoginScreen");
        QCOMPARE(adaptive->widthClass(), WidthClass::desktop);
        m_s->app->resize(400, 800);
        QTRY_COMPARE(adaptive->widthClass(), WidthClass::mobile);
        QTRY_VERIFY(m_s->find<QWidget>("mobileLoginScreen"));
        QCOMPARE(screen()->deviceType(), AuthenticationDeviceType::mobile);
        QCOMPARE(account()->text(), QStringLiteral("lan.nguyen"));
        QCOMPARE(password()->text(), QStringLiteral("abc"));
        m_s->app->resize(900, 800);
        QTRY_COMPARE(screen()->deviceType(), AuthenticationDeviceType::tablet);
    }

    // The page's own first steps (the stored language, the remembered credentials, which may ask
    // the system's credential store) come after the window's first frame, not before it.
    void itsFirstStepsWaitForTheFirstFrame() {
        QStringList order;
        // Set before open(), since the app calls it between being built and being shown. Both
        // signals have to be connected by then, or the first frame could be missed.
        m_s->beforeShow = [&order](HaveroApp *app) {
            QObject::connect(app, &HaveroApp::firstFramePainted, app, [&order] { order << "frame"; });
            auto *page = app->findChild<LoginScreen *>(QStringLiteral("loginScreen"));
            // The page must already exist before the window is shown. A failing check here leaves
            // the lambda, so the connection below would not be made.
            QVERIFY(page);
            QObject::connect(page, &LoginScreen::ready, page, [&order] { order << "ready"; });
        };
        open();
        // The whole list is compared, so the order must be right and neither signal may have come
        // twice by then.
        QTRY_COMPARE(order, (QStringList{"frame", "ready"}));
    }

    // Grown so its content fits, the page's column drops its scroll bar at once, before anything
    // is drawn, not a turn of the event loop later (a frame in between would show it).
    void aColumnThatFitsShowsNoScrollBar() {
        auto *content = new QWidget;
        // 500 pixels lies between the two heights used: at 300 the content needs scrolling, at 800
        // it fits.
        content->setMinimumHeight(500);
        TabletLoginLayout layout(content);
        layout.resize(600, 300);
        layout.show();
        QVERIFY(QTest::qWaitForWindowExposed(&layout));
        QTRY_VERIFY(layout.verticalScrollBar()->isVisible());
        layout.resize(600, 800);
        // Checked without polling, directly after the resize. Waiting for the event loop here
        // would hide the very delay this test is about.
        QVERIFY(!layout.verticalScrollBar()->isVisible());
        layout.resize(600, 300);
        QVERIFY(layout.verticalScrollBar()->isVisible());
    }

    // The page is laid out once, by the form of the window's width class: no layout of another
    // class is built and thrown away first.
    void opensWithTheLayoutOfItsWidthClassOnly_data() {
        // The device type is stored as a number, so the enum does not have to be made known to the
        // test-data system.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("deviceType");
        QTest::newRow("desktop") << 1280 << int(AuthenticationDeviceType::desktop);
        QTest::newRow("tablet") << 900 << int(AuthenticationDeviceType::tablet);
        QTest::newRow("mobile") << 400 << int(AuthenticationDeviceType::mobile);
    }
    void opensWithTheLayoutOfItsWidthClassOnly() {
        QFETCH(int, width);
        QFETCH(int, deviceType);
        // Every layout the page builds takes the page's column into it, which tells the column.
        struct LayoutsPlaced : QObject {
            // A set, because one layout can be met several times while the widgets inside it are
            // being placed.
            QSet<QObject *> seen;
            bool eventFilter(QObject *watched, QEvent *event) override {
                // Qt sends this event after the parent has changed, so parent() below is already
                // the new one. Returning false lets every event go on to its receiver.
                if (event->type() != QEvent::ParentChange) return false;
                // Walks upwards because the column need not be a direct child of the layout. The
                // search stops at the nearest layout, which counts as the one the widget was
                // placed in.
                for (QObject *o = watched->parent(); o; o = o->parent()) {
                    if (qobject_cast<LoginLayout *>(o)) {
                        seen.insert(o);
                        break;
                    }
                }
                return false;
            }
        } placed;
        // Installed on the whole application and before open(), since the widgets do not exist yet
        // and the layout is built while the app starts.
        qApp->installEventFilter(&placed);
        open(width);
        qApp->removeEventFilter(&placed);
        QCOMPARE(int(screen()->deviceType()), deviceType);
        QCOMPARE(placed.seen.size(), 1);
    }

    void forgotPasswordOnlyShowsANotice() {
        open();
        QTest::mouseClick(m_s->find<QPushButton>("loginForgotPassword"), Qt::LeftButton);
        QTRY_COMPARE(m_s->snackBarText(), QStringLiteral("Vui lòng liên hệ quản trị viên để đặt lại mật khẩu."));
        // Not a single request of any kind, so the notice comes from the app alone.
        QVERIFY(m_s->f.fake.requests().isEmpty());
    }

    void enterWhileBusySendsNothingMore() {
        // Stalls the first sign-in request alone. A second one sent by mistake would be answered
        // at once and show up in the count at the end.
        m_s->f.fake.failNext("POST", "/api/auth/login", FakeFault::stall());
        open();
        typeAndSubmit("lan.nguyen.test", "owner-secret");
        QTRY_COMPARE(m_s->f.fake.stalledCount(), 1);
        QVERIFY(m_s->find<QWidget>("loginSubmitProgress")->isVisible());
        // Both ways of submitting are tried while the first attempt is still waiting: Return in
        // the field and a click on the button.
        QTest::keyClick(password(), Qt::Key_Return);
        QTest::mouseClick(submit(), Qt::LeftButton);
        m_s->f.fake.releaseStalled();
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/initialization"), 20000);
        // Counted after the sign-in has finished, so a request that was merely put off until then
        // would be noticed too.
        QCOMPARE(m_s->f.fake.requestsTo("POST", "/api/auth/login").size(), 1);
    }
};

QEV_TEST_CLASS(LoginScreenTest)
#include "test_login_screen.moc"
