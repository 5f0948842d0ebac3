/*
 * Paints the main layout, the theme menu and the account pictures in a real window and saves them
 * as PNG files. The shell test also fails on any problem the layout check reports; the other two
 * judge only that the expected state is reached and that the pictures can be written. Each test
 * builds its own app fixture, shows it at a location, waits for what it needs to settle and then
 * grabs the widgets.
 */
#include "common_widgets/account_avatar.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "core/theme/theme_controller.h"
#include "layout_check.h"
#include "layout_fixture.h"
#include "layouts/main_layout.h"
#include "layouts/theme_switcher.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace qev;

using testsupport::LayoutFixture;
using testsupport::layoutProblemsAtEachSize;
using testsupport::layoutReport;

// The shell passes the layout check at each checked size, with the drawer shut and open, and
// leaves build/screenshots/main_layout_<width>x<height>_<drawer>[_en].png for checking it by eye.
class LayoutScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The drawer state and the language both go into the file name, so no row overwrites the
    // pictures of another.
    void shell_data() {
        QTest::addColumn<bool>("drawerOpen");
        QTest::addColumn<bool>("english");
        QTest::newRow("drawer closed") << false << false;
        QTest::newRow("drawer open") << true << false;
        QTest::newRow("drawer open, English") << true << true;
    }
    void shell() {
        QFETCH(bool, drawerOpen);
        QFETCH(bool, english);
        LayoutFixture app;
        app.setEnglish(english);
        app.signIn(QStringLiteral("Cà phê Sáng - Chi nhánh Lê Lợi"),
                   QJsonValue(QStringLiteral("12 Lê Lợi, Phường Bến Nghé, Quận 1, TP.HCM")));
        app.show(1280, QStringLiteral("/home"), 800);
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        // The layout is looked up among the window's children, so this has to come after show(),
        // which sends the router to a page inside the shell.
        if (drawerOpen) app.mainLayout()->openDrawer(false);

        // Taken from the folder of the executable, not the working directory, so the pictures land
        // in the same place wherever the tests are started.
        const QString dir =
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screenshots"));
        QVERIFY(QDir().mkpath(dir));
        const QStringList problems = layoutProblemsAtEachSize(app.window.get(), [&](QSize size) {
            // The pointer rests on the page, so no button shows its hover.
            QTest::mouseMove(app.window.get(), QPoint(size.width() / 2, size.height() / 2));
            // Lets the pointer move and any pending repaint be handled before the window is
            // grabbed.
            QCoreApplication::processEvents();
            // At 1280 x 800 with the drawer open in English this gives
            // main_layout_1280x800_open_en.png.
            const QString path = QDir(dir).filePath(
                QStringLiteral("main_layout_%1x%2_%3%4.png")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(drawerOpen ? QStringLiteral("open") : QStringLiteral("closed"),
                         english ? QStringLiteral("_en") : QString()));
            // Inside the lambda a failed QVERIFY returns only from the lambda: the failure is
            // recorded, but the function around it goes on.
            QVERIFY(app.window->grab().save(path));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }

    // The bar under a dark file theme, with the theme menu open beside it.
    void darkThemeAndMenu() {
        LayoutFixture app;
        app.signIn(QStringLiteral("Cà phê Sáng"));
        app.show(900, QStringLiteral("/reports/payment-methods"));
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        auto controller = app.container->read(appThemeControllerProvider);
        // Waits until a theme is in place and no load is running, so the change below does not
        // overlap with the first load.
        QTRY_VERIFY(controller->currentConfig().has_value() && !controller->isLoading());
        testsupport::runTask(controller->changeTheme(QStringLiteral("cosmic_purple_dark")));
        auto *switcher = app.window->findChild<ThemeSwitcher *>();
        // The button's object name carries the theme id, so this waits until the switcher itself
        // has followed the change.
        QTRY_COMPARE(switcher->button()->objectName(), QStringLiteral("theme_switcher_cosmic_purple_dark"));
        // The change blends in over a moment; the picture is taken once it has.
        QTRY_VERIFY(!app.window->findChild<ThemeCrossFade *>());
        QTest::mouseMove(app.window.get(), QPoint(450, 400));
        QCoreApplication::processEvents();
        const QString dir =
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screenshots"));
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(app.window->grab().save(QDir(dir).filePath(QStringLiteral("main_layout_900_dark.png"))));
        // The menu has the window as its parent and a unique_ptr as its owner. Being declared
        // after the app, it is destroyed first and takes itself off the window's children, so it
        // is not deleted twice.
        std::unique_ptr<QMenu> menu(switcher->buildMenu(app.window.get()));
        // popup() returns at once, where exec() would block until the menu is closed; hence the
        // wait for it to become visible.
        menu->popup(app.window->mapToGlobal(QPoint(600, 48)));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->grab().save(QDir(dir).filePath(QStringLiteral("theme_menu_dark.png"))));
    }

    // Account pictures: initials, selected, active, and both.
    void avatars() {
        LayoutFixture app;
        app.show(800, QStringLiteral("/home/settings"));
        // Placed under the navigator to be inside the themed window, but in no layout of it: the
        // row has to be sized with adjustSize() and shown by hand.
        auto *row = new QWidget(app.mainLayout()->navigator());
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(16);
        // The name doubles as the id, which keeps the four accounts distinct. No avatar is set, so
        // the pictures show initials and need no network.
        const auto make = [](const QString &name, bool active) {
            UserAccount a;
            a.id = name;
            a.name = name;
            a.isActive = active;
            return a;
        };
        layout->addWidget(new AccountAvatar(make(QStringLiteral("Nguyễn Văn An"), false), false));
        layout->addWidget(new AccountAvatar(make(QStringLiteral("Trần Bình"), false), true));
        layout->addWidget(new AccountAvatar(make(QStringLiteral("Lan"), true), false));
        layout->addWidget(new AccountAvatar(make(QStringLiteral("Đỗ Hà"), true), true));
        row->adjustSize();
        row->show();
        const QString dir =
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screenshots"));
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(row->grab().save(QDir(dir).filePath(QStringLiteral("account_avatars.png"))));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QEV_TEST_CLASS(LayoutScreenshotsTest)
#include "test_layout_screenshots.moc"
