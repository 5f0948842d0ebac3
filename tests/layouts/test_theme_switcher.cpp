/*
 * Checks the theme menu, the button that opens it, and the theme settings page it leads to. Tests
 * wait until the theme controller has finished loading, then read a menu from buildMenu(), open
 * the real one, or call choose() with an entry's value. The controller holds the current theme,
 * and button, menu marks and colours are checked against it. LayoutFixture(false) gives only the
 * built-in themes, while the default fixture also supplies four themes from files.
 */
#include "accessibility_check.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "core/theme/theme_controller.h"
#include "layout_fixture.h"
#include "layouts/theme_switcher.h"
#include "test_registry.h"
#include "text_contrast.h"

#include <QAccessibleActionInterface>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

using namespace qev;

using testsupport::LayoutFixture;

namespace {

// The menu as a user reads it: each entry's text, "---" for a divider, "(off)" after disabled ones.
QStringList entries(const QMenu *menu) {
    // Reads the actions in menu order. The text comes from the action itself, so an entry drawn by
    // its own widget must still set it.
    QStringList out;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            out << QStringLiteral("---");
            continue;
        }
        out << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    return out;
}

// A config alone is not enough, since a load may still be running; a menu built then might not
// list the final themes.
bool loaded(const ThemeController &controller) {
    return controller.currentConfig().has_value() && !controller.isLoading();
}

} // namespace

// Themes load and change asynchronously, so most results here are polled with the QTRY macros
// rather than compared at once.
class ThemeSwitcherTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyBuiltInThemes() {
        LayoutFixture app(false);
        app.show(1280, "/home");
        auto controller = app.container->read(appThemeControllerProvider);
        QTRY_VERIFY(loaded(*controller));
        auto *switcher = app.window->findChild<ThemeSwitcher *>();
        // Built without a parent, so the test owns the menu and the unique_ptr deletes it.
        std::unique_ptr<QMenu> menu(switcher->buildMenu(nullptr));
        // With no file themes, a disabled line stands where the groups would be, and the settings
        // entry is still offered.
        QCOMPARE(entries(menu.get()), (QStringList{"No JSON themes found (off)", "---", "Theme Settings"}));
        // The button's object name ends in the id of the current theme, which lets tests see which
        // theme it was made for.
        QCOMPARE(switcher->button()->objectName(), QStringLiteral("theme_switcher_light"));
        // The tool tip is English even though the fixture is in Vietnamese here; the translated
        // wording is carried by the accessible name.
        QCOMPARE(switcher->button()->toolTip(), QStringLiteral("Switch Theme (Light)"));
    }

    // File themes are grouped into light and dark; choosing one puts it in force and the button
    // is made anew for it.
    void fileThemesAreGroupedAndChosen() {
        LayoutFixture app;
        app.show(1280, "/home");
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        auto controller = app.container->read(appThemeControllerProvider);
        QTRY_VERIFY(loaded(*controller));
        auto *switcher = app.window->findChild<ThemeSwitcher *>();
        // A screen reader finds the button as a menu button and opens the menu from the tree.
        QAccessibleInterface *button = testsupport::findAccessible(app.window.get(), QAccessible::ButtonMenu,
                                                                   switcher->button()->accessibleName());
        QVERIFY(button && button->actionInterface());
        // Opens the menu through the accessibility action instead of a click, the way a screen
        // reader would.
        button->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QMenu *menu = nullptr;
        // The menu shown to the user is created on opening as a child of the switcher, so it is
        // polled for until it exists.
        QTRY_VERIFY((menu = switcher->findChild<QMenu *>(QStringLiteral("themeSwitcherMenu"))));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(button->state().expanded);
        // Group headings are disabled entries that carry the number of themes below them, here two
        // each, and a divider closes each group.
        QCOMPARE(entries(menu), (QStringList{"Light Themes (2) (off)", "Aurora Modern", "Cosmic Purple", "---",
                                             "Dark Themes (2) (off)", "Aurora Modern Dark", "Cosmic Purple Dark", "---",
                                             "Theme Settings"}));
        // A screen reader meets each entry as a menu item named by its theme.
        const QStringList unnamed = testsupport::accessibilityProblems(menu);
        QVERIFY2(unnamed.isEmpty(), qPrintable(testsupport::accessibilityReport(unnamed)));
        QVERIFY(
            testsupport::findAccessible(app.window.get(), QAccessible::MenuItem, QStringLiteral("Cosmic Purple Dark")));
        // The dark themes carry a moon, the light ones a sun.
        QVERIFY(menu->findChild<QWidget *>("themeMenuEntry_cosmic_purple_dark")->findChild<QLabel *>("themeMenuMoon"));
        QVERIFY(menu->findChild<QWidget *>("themeMenuEntry_cosmic_purple")->findChild<QLabel *>("themeMenuSun"));

        auto *entry = menu->findChild<QWidget *>("themeMenuEntry_cosmic_purple");
        QTest::mouseClick(entry, Qt::LeftButton);
        // The controller takes up the choice after the click returns, so both the theme id and the
        // button are polled.
        QTRY_COMPARE(controller->currentThemeId(), QStringLiteral("cosmic_purple"));
        // switcher->button() is asked again on each try because the button is replaced; a pointer
        // taken before the choice must not be used after it.
        QTRY_COMPARE(switcher->button()->objectName(), QStringLiteral("theme_switcher_cosmic_purple"));
        QCOMPARE(switcher->button()->toolTip(), QStringLiteral("Switch Theme (Cosmic Purple)"));

        // The current theme's entry stands out.
        std::unique_ptr<QMenu> again(switcher->buildMenu(nullptr));
        // Read from a menu built after the change, so its marks reflect the new theme rather than
        // the one in force when the first menu opened.
        auto *current =
            again->findChild<QWidget *>("themeMenuEntry_cosmic_purple")->findChild<QLabel *>("themeMenuEntryName");
        QVERIFY(current->font().weight() >= QFont::DemiBold);
        auto *other =
            again->findChild<QWidget *>("themeMenuEntry_aurora_modern")->findChild<QLabel *>("themeMenuEntryName");
        QVERIFY(other->font().weight() < QFont::DemiBold);
        // The same distinction must reach screen readers, which cannot tell it from the font: the
        // current theme is checked, the others are checkable but not checked.
        QAccessibleInterface *item = testsupport::findAccessible(again.get(), QAccessible::MenuItem, "Cosmic Purple");
        QVERIFY(item && item->state().checked);
        item = testsupport::findAccessible(again.get(), QAccessible::MenuItem, "Aurora Modern");
        QVERIFY(item && item->state().checkable && !item->state().checked);
    }

    // Disabled entries do nothing; "settings" opens the theme settings page over everything.
    void settingsOpensThePage() {
        LayoutFixture app(false);
        app.show(1280, "/products");
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        auto controller = app.container->read(appThemeControllerProvider);
        QTRY_VERIFY(loaded(*controller));
        auto *switcher = app.window->findChild<ThemeSwitcher *>();
        // These are the values of the placeholder entries. Choosing them must neither push a page
        // nor change the theme.
        switcher->choose(ThemeSwitcher::kEmptyValue);
        switcher->choose(ThemeSwitcher::kLoadingValue);
        QVERIFY(!app.router->canPop());
        QCOMPARE(controller->currentThemeId(), QStringLiteral("light"));

        switcher->choose(ThemeSwitcher::kSettingsValue);
        QWidget *page = nullptr;
        QTRY_VERIFY((page = app.window->findChild<QWidget *>(QStringLiteral("themeSettingsPage"))));
        QTRY_VERIFY(page->isVisible());
        // The page is pushed on top of the current location, so going back returns to "/products"
        // with the frame still there.
        QVERIFY(app.router->canPop());
        QTest::mouseClick(page->findChild<QToolButton *>(QStringLiteral("themeSettingsBack")), Qt::LeftButton);
        QCOMPARE(app.router->location(), QStringLiteral("/products"));
        QVERIFY(app.mainLayout()->isVisible());
    }

    // Under a dark theme the page's back arrow stands out, and Escape or Alt+Left go back too.
    void settingsPageInADarkTheme_data() {
        // Key and modifiers travel as plain ints, which need no metatype registration, and are
        // cast back when the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("alt+left") << int(Qt::Key_Left) << int(Qt::AltModifier);
    }

    // Goes dark first and opens the page afterwards, so the page is built under the dark theme.
    void settingsPageInADarkTheme() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        LayoutFixture app(false);
        app.show(1280, "/products");
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        auto controller = app.container->read(appThemeControllerProvider);
        QTRY_VERIFY(loaded(*controller));
        testsupport::runTask(controller->changeTheme(QStringLiteral("dark")));
        // The cross-fade covers the window while old and new colours blend; contrast is only
        // meaningful once it is gone.
        QTRY_VERIFY(!app.window->findChild<ThemeCrossFade *>());
        app.window->findChild<ThemeSwitcher *>()->choose(ThemeSwitcher::kSettingsValue);
        QWidget *page = nullptr;
        QTRY_VERIFY((page = app.window->findChild<QWidget *>(QStringLiteral("themeSettingsPage"))));
        QTRY_VERIFY(page->isVisible());
        // Collects the texts on the page that do not stand out enough from their background; the
        // list is joined into the failure message.
        const QStringList problems = testsupport::lowContrastTexts(app.window.get(), page);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // The key below goes to the focused widget, so the focus must first be on the page or
        // inside it. Otherwise the key would reach the frame behind and test nothing about the
        // page.
        QTRY_VERIFY(app.window->focusWidget() &&
                    (page->isAncestorOf(app.window->focusWidget()) || app.window->focusWidget() == page));
        QVERIFY(app.router->canPop());
        QTest::keyClick(app.window->focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // canPop() was true just before the key and is false now, so the key took the settings
        // page off and left the location it was opened from.
        QVERIFY(!app.router->canPop());
        QCOMPARE(app.router->location(), QStringLiteral("/products"));
        QVERIFY(app.mainLayout()->isVisible());
    }
};

// Adds the class to the shared test runner; the moc include must follow in this same file, as the
// class is defined here.
QEV_TEST_CLASS(ThemeSwitcherTest)
#include "test_theme_switcher.moc"
