/*
 * Walks from sign-in through store selection to the shell in each of two themes, taking pictures
 * at each checked size on the way. The theme is saved before the start, and each later page is
 * reached by using the one before it. Since the layout check resizes the window, the test sets a
 * known size again before it goes on to act on a page.
 */
#include "features/authentication/presentation/screens/login_screen.h"
#include "features/authentication/presentation/widgets/language_menu_button.h"
#include "features/initialization/presentation/widgets/store_card.h"
#include "layout_check.h"
#include "layouts/main_layout.h"
#include "sign_in_fixture.h"
#include "test_registry.h"

using namespace qev;

using namespace testsupport;

// Sign-in, store selection and the shell with its drawer open, in a light and a dark theme,
// pass the layout check at each checked size and leave
// build/screenshots/theme_<theme>_<page>_<width>x<height>.png for checking them by eye.
class ThemeScreenshotsTest : public QObject {
    Q_OBJECT

    static QString sizeName(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

private Q_SLOTS:
    void pagesInALightAndADarkTheme_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("cosmic purple dark") << "cosmic_purple_dark";
    }

    void pagesInALightAndADarkTheme() {
        QFETCH(QString, theme);
        SignInApp s;
        runTask(s.f.prefs->setString(QStringLiteral("selected_theme"), theme));
        s.f.setOwnerStores(6);
        s.start();
        QTRY_COMPARE(s.location(), QStringLiteral("/login"));
        QTRY_VERIFY(s.find<LoginScreen>("loginScreen"));
        // QVERIFY2 returns only from this lambda. A layout problem marks the test as failed, but
        // the walk goes on and the later pages still get their pictures. A file name comes out as
        // theme_light_sign_in_1280x800.png.
        const auto shoot = [&](const QString &page) {
            const QStringList problems = layoutProblemsAtEachSize(s.app.get(), [&](QSize size) {
                s.screenshot(QStringLiteral("theme_%1_%2_%3").arg(theme, page, sizeName(size)));
            });
            QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        };
        shoot(QStringLiteral("sign_in"));
        // The language menu, in the window's theme over the page's light look.
        auto *language = s.find<LanguageMenuButton>("loginLanguageMenu");
        QTest::mouseClick(language, Qt::LeftButton);
        QTRY_VERIFY(language->openMenu() && language->openMenu()->isVisible());
        const QString dir =
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screenshots"));
        // The open menu is grabbed by itself, at one size only. save() does not create folders, so
        // the screenshots folder has to exist by now.
        QVERIFY(language->openMenu()->grab().save(
            QDir(dir).filePath(QStringLiteral("theme_%1_language_menu.png").arg(theme))));
        // Closed before the sign-in goes on, since an open popup takes the mouse and keyboard
        // input.
        language->openMenu()->close();

        s.app->resize(1280, 800);
        s.signIn(s.f.credentials.ownerUserName, s.f.credentials.ownerPassword);
        QTRY_COMPARE(s.location(), QStringLiteral("/initialization"));
        QTRY_VERIFY_WITH_TIMEOUT(s.find<StoreCard>("storeCard_0") && s.find<StoreCard>("storeCard_0")->isVisible(),
                                 10000);
        shoot(QStringLiteral("store_selection"));

        s.app->resize(1280, 800);
        // The click aims at the middle of the card, so the card must have reached its place for
        // the new size first.
        settleLayout();
        QTest::mouseClick(s.find<StoreCard>("storeCard_0"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(s.location(), QStringLiteral("/home"), 20000);
        QTRY_VERIFY(s.find<MainLayout>("mainLayout"));
        const QStringList problems = layoutProblemsAtEachSize(s.app.get(), [&](QSize size) {
            auto *layout = s.find<MainLayout>("mainLayout");
            // From the second size on, the drawer is still open from the round before. It is
            // closed first so that the plain shell picture does not show it.
            layout->closeDrawer(false);
            s.screenshot(QStringLiteral("theme_%1_shell_%2").arg(theme, sizeName(size)));
            layout->openDrawer(false);
            settleLayout();
            s.screenshot(QStringLiteral("theme_%1_shell_drawer_%2").arg(theme, sizeName(size)));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

QEV_TEST_CLASS(ThemeScreenshotsTest)
#include "test_theme_screenshots.moc"
