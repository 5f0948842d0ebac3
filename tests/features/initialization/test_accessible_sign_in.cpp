#include "accessibility_check.h"
#include "features/authentication/presentation/controllers/app_language.h"
#include "features/authentication/presentation/screens/login_screen.h"
#include "features/home/presentation/controllers/overview_controller.h"
#include "features/home/presentation/widgets/overview_desktop_dashboard.h"
#include "features/initialization/presentation/screens/initialization_screen.h"
#include "features/initialization/presentation/widgets/store_card.h"
#include "layout_check.h"
#include "localization/localization_notifier.h"
#include "sign_in_fixture.h"
#include "test_registry.h"

#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleInterface>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>

using namespace qev;

using namespace testsupport;

// The sign-in and store selection pages as a screen-reader or keyboard user meets them: every
// control named in the language in force and in a role that says what it does, the whole way
// from sign-in to the shell done through the accessibility interface alone, and Tab, Enter and
// Space doing the rest.
class AccessibleSignInTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SignInApp> m_s;

    QWidget *root() const { return m_s->app.get(); }

    // Starts the app on the sign-in page, once its first-frame steps are done.
    void openSignIn() {
        m_s->start(1280, 800);
        QTRY_COMPARE(m_s->location(), QStringLiteral("/login"));
        QTRY_VERIFY(m_s->find<LoginScreen>("loginScreen"));
        QSignalSpy ready(m_s->find<LoginScreen>("loginScreen"), &LoginScreen::ready);
        QVERIFY(ready.count() > 0 || ready.wait(5000));
        settleLayout();
    }

    // The owner with `stores` stores signs in and lands on the store selection with its cards.
    void openStoreSelection(int stores) {
        m_s->f.setOwnerStores(stores);
        m_s->start(1280, 800);
        m_s->signIn(m_s->f.credentials.ownerUserName, m_s->f.credentials.ownerPassword);
        QTRY_COMPARE(m_s->location(), QStringLiteral("/initialization"));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_s->find<StoreCard>("storeCard_0") && m_s->find<StoreCard>("storeCard_0")->isVisible(), 10000);
        settleLayout();
    }

    QAccessibleInterface *node(QAccessible::Role role, const QString &name) const {
        return findAccessible(root(), role, name);
    }

    // Lets the home page's first load end: its requests must not outlive the back office, which
    // goes with the test.
    void waitForHomeLoaded() {
        const auto overview = m_s->f.container->read(overviewControllerProvider);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_s->find<OverviewDesktopDashboard>("overviewDashboard") && !overview->state().isLoading(), 20000);
    }

    static void press(QAccessibleInterface *control) {
        QVERIFY(control->actionInterface());
        QVERIFY(control->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    static void type(QAccessibleInterface *field, const QString &text) {
        QVERIFY(field->editableTextInterface());
        const int length = field->textInterface() ? field->textInterface()->characterCount() : 0;
        field->editableTextInterface()->replaceText(0, length, text);
    }

private Q_SLOTS:
    void init() { m_s = std::make_unique<SignInApp>(); }
    void cleanup() { m_s.reset(); }

    void signInPagePassesInBothLanguages() {
        openSignIn();
        QStringList problems = accessibilityProblems(root());
        QVERIFY2(problems.isEmpty(), qPrintable(accessibilityReport(problems)));
        QVERIFY(node(QAccessible::PushButton, "Đóng"));
        QVERIFY(node(QAccessible::PushButton, "Hiện mật khẩu"));
        QVERIFY(node(QAccessible::CheckBox, "Ghi nhớ đăng nhập trên thiết bị này"));
        QAccessibleInterface *password = node(QAccessible::EditableText, "Mật khẩu");
        QVERIFY(password && password->state().passwordEdit);
        QCOMPARE(password->text(QAccessible::Description), QStringLiteral("Mật khẩu phải có ít nhất 6 ký tự"));
        // The language menu opens from the tree and is reached in it from the window: its entries
        // are menu items named by their languages, the one in force checked.
        press(node(QAccessible::ButtonMenu, "Ngôn ngữ: Tiếng Việt"));
        QMenu *languages = nullptr;
        QTRY_VERIFY((languages = m_s->find<QMenu>("loginLanguageMenuPopup")) && languages->isVisible());
        problems = accessibilityProblems(languages);
        QVERIFY2(problems.isEmpty(), qPrintable(accessibilityReport(problems)));
        QAccessibleInterface *english = node(QAccessible::MenuItem, "English");
        QAccessibleInterface *vietnamese = node(QAccessible::MenuItem, "Tiếng Việt");
        QVERIFY(english && vietnamese);
        QVERIFY(vietnamese->state().checked && !english->state().checked);
        languages->close();

        runTask(changeAppLanguage(m_s->f.container->read(localizationNotifierProvider), AppLocales::english()));
        QTRY_VERIFY(node(QAccessible::PushButton, "Close"));
        QVERIFY(node(QAccessible::PushButton, "Minimise"));
        QVERIFY(node(QAccessible::PushButton, "Show password"));
        QVERIFY(node(QAccessible::EditableText, "Password"));
        problems = accessibilityProblems(root());
        QVERIFY2(problems.isEmpty(), qPrintable(accessibilityReport(problems)));

        // A refused sign-in: the field's message becomes its description.
        m_s->find<QLineEdit>("loginPasswordField")->setText("123");
        QTest::keyClick(m_s->find<QLineEdit>("loginPasswordField"), Qt::Key_Return);
        QTRY_COMPARE(node(QAccessible::EditableText, "Password")->text(QAccessible::Description),
                     QStringLiteral("Password must be at least 6 characters"));
        QCOMPARE(node(QAccessible::EditableText, "Tài khoản")->text(QAccessible::Description),
                 QStringLiteral("This field is required"));
    }

    // Tab goes down the card, then round to the window buttons and the language menu; Space ticks
    // the remember box and Enter signs in from the button.
    void signInPageByKeyboard() {
        openSignIn();
        m_s->find<QLineEdit>("loginAccountField")->setFocus(Qt::TabFocusReason);
        QCOMPARE(tabOrder(root()),
                 (QStringList{"loginAccountField", "loginPasswordField", "loginPasswordToggle", "loginRememberCheck",
                              "loginSubmitButton", "loginForgotPassword", "windowCloseButton", "windowMinimizeButton",
                              "windowMaximizeButton", "loginLanguageMenu"}));

        auto *screen = m_s->find<LoginScreen>("loginScreen");
        QTest::keyClicks(m_s->find<QLineEdit>("loginAccountField"), m_s->f.credentials.ownerUserName);
        QTest::keyClicks(m_s->find<QLineEdit>("loginPasswordField"), m_s->f.credentials.ownerPassword);
        m_s->find<QWidget>("loginPasswordToggle")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(root()->focusWidget(), Qt::Key_Space);
        QVERIFY(!screen->isPasswordHidden());
        QTest::keyClick(root()->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(root()->focusWidget(), Qt::Key_Space);
        QVERIFY(!screen->remembers());
        QTest::keyClick(root()->focusWidget(), Qt::Key_Tab);
        QCOMPARE(root()->focusWidget()->objectName(), QStringLiteral("loginSubmitButton"));
        QSignalSpy finished(screen, &LoginScreen::loginFinished);
        QTest::keyClick(root()->focusWidget(), Qt::Key_Return);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), true);
    }

    // An assistive client signs the owner in and chooses a store: found by role and name, typed
    // into through the editable text interface, pressed by action. It ends in the shell.
    void signInAndChooseAStoreThroughTheAccessibilityInterface() {
        m_s->f.setOwnerStores(3);
        openSignIn();
        type(node(QAccessible::EditableText, "Tài khoản"), m_s->f.credentials.ownerUserName);
        type(node(QAccessible::EditableText, "Mật khẩu"), m_s->f.credentials.ownerPassword);
        press(node(QAccessible::PushButton, "Đăng nhập"));
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/initialization"), 20000);

        QTRY_VERIFY_WITH_TIMEOUT(node(QAccessible::PushButton, "Cửa hàng 2"), 10000);
        // The default store's badge is part of its name.
        QVERIFY(node(QAccessible::PushButton, "Cửa hàng 1, Mặc định"));
        QAccessibleInterface *page = node(QAccessible::Grouping, "Chọn cửa hàng");
        QVERIFY(page);
        QCOMPARE(page->text(QAccessible::Description),
                 QStringLiteral("Sử dụng phím mũi tên để di chuyển, Enter/Space để chọn"));
        press(node(QAccessible::PushButton, "Cửa hàng 2"));
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/home"), 20000);
        QCOMPARE(m_s->f.sessions()->currentSession()->config().locationName, QStringLiteral("Cửa hàng 2"));
        QTRY_VERIFY(node(QAccessible::PushButton, "Trình đơn"));
        waitForHomeLoaded();
    }

    // Every state of the store selection passes; Tab goes through the cards in reading order and
    // on to the page buttons, whose Enter turns the page rather than choosing a store.
    void storeSelectionPassesAndTabsInOrder() {
        openStoreSelection(22);
        QStringList problems = accessibilityProblems(root());
        QVERIFY2(problems.isEmpty(), qPrintable(accessibilityReport(problems)));
        QVERIFY(node(QAccessible::Graphic, "Logo Qev"));
        // The page speaks Vietnamese in either language; it still passes in English.
        runTask(changeAppLanguage(m_s->f.container->read(localizationNotifierProvider), AppLocales::english()));
        problems = accessibilityProblems(root());
        QVERIFY2(problems.isEmpty(), qPrintable(accessibilityReport(problems)));

        m_s->find<StoreCard>("storeCard_0")->setFocus(Qt::TabFocusReason);
        QStringList expected;
        for (int i = 0; i < 20; ++i) expected << QStringLiteral("storeCard_%1").arg(i);
        // The previous-page button is disabled on the first page; the page itself closes the round.
        expected << "storeNextPage"
                 << "initializationScreen";
        const QStringList order = tabOrder(root());
        QVERIFY2(order == expected, qPrintable(order.join(", ")));

        m_s->find<QWidget>("storeNextPage")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(root()->focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(m_s->find<StoreCard>("storeCard_0")->hasFocus());
        QCOMPARE(m_s->location(), QStringLiteral("/initialization"));
        QCOMPARE(m_s->find<StoreCard>("storeCard_0")->location().locationName, QStringLiteral("Cửa hàng 21"));
        problems = accessibilityProblems(root());
        QVERIFY2(problems.isEmpty(), qPrintable(accessibilityReport(problems)));

        // Space chooses the focused card.
        m_s->find<StoreCard>("storeCard_1")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(root()->focusWidget(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/home"), 20000);
        QCOMPARE(m_s->f.sessions()->currentSession()->config().locationName, QStringLiteral("Cửa hàng 22"));
        waitForHomeLoaded();
    }
};

QEV_TEST_CLASS(AccessibleSignInTest)
#include "test_accessible_sign_in.moc"
