/*
 * Checks the frame for people who use the keyboard or a screen reader: focus order, accessible
 * names, and no empty title label. Each test signs in, shows a page, waits for the window to be
 * exposed, then moves the focus or reads the accessibility tree. Widgets are found by object name,
 * so those names are part of what the tests depend on.
 */
#include "accessibility_check.h"
#include "layout_fixture.h"
#include "layouts/main_layout.h"
#include "test_registry.h"

#include <QAccessible>
#include <QTest>
#include <QToolButton>

using namespace qev;

using testsupport::LayoutFixture;
using testsupport::tabOrder;

// The shell from the keyboard: Tab walks the bar from the window buttons on, Enter opens the
// drawer, Tab goes round its destinations without slipping under the dimmed layer, and Enter
// goes to the focused one.
class ShellKeyboardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void barAndDrawerByKeyboard() {
        LayoutFixture app;
        app.signIn(QStringLiteral("Cà phê Sáng"));
        app.show(1280, QStringLiteral("/products"));
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        QWidget *window = app.window.get();
        // tabOrder() is read with the focus on the close button, and the list is expected to begin
        // there.
        window->findChild<QWidget *>(QStringLiteral("windowCloseButton"))->setFocus(Qt::TabFocusReason);
        // Only the first six stops are compared, as the stops after them are not part of this
        // check.
        const QStringList bar = tabOrder(window).mid(0, 6);
        QCOMPARE(bar.mid(0, 4),
                 (QStringList{"windowCloseButton", "windowMinimizeButton", "windowMaximizeButton", "appBarLeading"}));
        // The rest of this name is the id of the theme in force, so only its fixed beginning is
        // compared.
        QVERIFY2(bar[4].startsWith("theme_switcher_"), qPrintable(bar[4]));
        QCOMPARE(bar[5], QStringLiteral("appBarSettingsButton"));

        window->findChild<QWidget *>(QStringLiteral("appBarLeading"))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(app.mainLayout()->isDrawerOpen());
        // Opening moves the focus from the bar into the drawer's layer, so the next Tab reaches a
        // destination and not a widget behind it.
        QCOMPARE(window->focusWidget()->objectName(), QStringLiteral("drawerScrim"));
        // This is the full cycle: the scrim, then the six destinations. A stop from the bar or the
        // page in this list would mean that Tab can leave the open drawer.
        QCOMPARE(tabOrder(window),
                 (QStringList{"drawerScrim", "drawerItem_home", "drawerItem_table-pos", "drawerItem_reports",
                              "drawerItem_products", "drawerItem_customers", "drawerItem_home_settings"}));
        // Run while the drawer is open, so its entries are covered along with the bar.
        const QStringList problems = testsupport::accessibilityProblems(window);
        QVERIFY2(problems.isEmpty(), qPrintable(testsupport::accessibilityReport(problems)));

        window->findChild<QWidget *>(QStringLiteral("drawerItem_reports"))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(app.router->location(), QStringLiteral("/reports"));
    }

    // The bar's icon buttons are named by their tool tips' texts, in the language in force; the
    // theme button too, whose tool tip is English only.
    void iconButtonsAreNamedInTheLanguageInForce() {
        LayoutFixture app;
        app.signIn(QStringLiteral("Cà phê Sáng"));
        app.show(1280, QStringLiteral("/products"));
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        // Gives an empty string when the widget is missing, so the comparison fails with a message
        // instead of crashing.
        const auto nameOf = [&](const QString &objectName) {
            QWidget *w = app.window->findChild<QWidget *>(objectName);
            return w ? QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name) : QString();
        };
        // The theme button is reached through its switcher because its own object name changes
        // with the theme.
        const auto themeName = [&] {
            auto *switcher = app.window->findChild<QWidget *>(QStringLiteral("themeSwitcher"));
            auto *button = switcher->findChild<QToolButton *>();
            return QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
        };
        QCOMPARE(nameOf("appBarLeading"), QStringLiteral("Trình đơn"));
        QCOMPARE(nameOf("appBarSettingsButton"), QStringLiteral("Cài đặt"));
        // The theme's name follows in the parentheses, so only the translated part before it is
        // compared.
        QVERIFY2(themeName().startsWith(QStringLiteral("Đổi giao diện (")), qPrintable(themeName()));
        // Names are looked up afresh after the switch, so the check holds whether a button is
        // updated in place or replaced.
        app.setEnglish(true);
        QCOMPARE(nameOf("appBarLeading"), QStringLiteral("Menu"));
        QCOMPARE(nameOf("appBarSettingsButton"), QStringLiteral("Settings"));
        QVERIFY2(themeName().startsWith(QStringLiteral("Switch theme (")), qPrintable(themeName()));
    }

    // A page without a title leaves no empty label for screen readers to meet.
    void untitledPageHasNoEmptyTitle() {
        LayoutFixture app;
        app.signIn(QStringLiteral("Cà phê Sáng"));
        app.show(1280, QStringLiteral("/table-pos"));
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        // The label exists on an untitled page but is hidden; its existence is waited for first,
        // so the visibility check has a widget to ask.
        QTRY_VERIFY(app.window->findChild<QWidget *>(QStringLiteral("appBarTitle")));
        QVERIFY(!app.window->findChild<QWidget *>(QStringLiteral("appBarTitle"))->isVisible());
        // Going to a titled page must bring the same named label back, so hiding it is not
        // permanent.
        app.router->go(QStringLiteral("/products"));
        QTRY_VERIFY(app.window->findChild<QWidget *>(QStringLiteral("appBarTitle"))->isVisible());
    }
};

QEV_TEST_CLASS(ShellKeyboardTest)
#include "test_shell_keyboard.moc"
