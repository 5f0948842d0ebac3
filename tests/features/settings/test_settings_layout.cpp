#include "core/theme/qt/theme_controller_provider.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "live_theme_check.h"
#include "settings_app_fixture.h"
#include "test_registry.h"
#include "text_contrast.h"

#include <QPushButton>
#include <QTest>

using namespace qev;
using namespace qev::testsupport;

// The hub, the desktop split layout and a framed page as a cashier meets them, at every checked
// size (1280 shows the split layout, the others the hub or the plain page), in both languages.
class SettingsLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutAtEverySize_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("shot");
        QTest::addColumn<QString>("theme");
        QTest::newRow("root") << "/home/settings" << false << "settings_root"
                              << "light";
        QTest::newRow("root en") << "/home/settings" << true << "settings_root_en"
                                 << "light";
        QTest::newRow("topping") << "/home/settings/topping" << false << "settings_topping"
                                 << "light";
        QTest::newRow("store data en") << "/home/settings/store-data/all" << true << "settings_store_data_en"
                                       << "light";
        QTest::newRow("store data menu") << "/home/settings/store-data" << false << "settings_store_data_menu"
                                         << "light";
        // Every built-in theme once, over the hub and the split layout.
        for (const char *theme : {"dark", "blue", "high_contrast", "brand_a", "brand_b"})
            QTest::newRow(theme) << "/home/settings" << false << QStringLiteral("settings_%1").arg(QLatin1String(theme))
                                 << theme;
    }
    void layoutAtEverySize() {
        QFETCH(QString, location);
        QFETCH(bool, english);
        QFETCH(QString, shot);
        QFETCH(QString, theme);
        SettingsApp app;
        app.start(1280, 800);
        app.setEnglish(english);
        auto controller = app.s.f.container->read(appThemeControllerProvider);
        QTRY_VERIFY(controller->currentConfig().has_value() && !controller->isLoading());
        runTask(controller->changeTheme(theme));
        QTRY_VERIFY(!app.s.app->findChild<ThemeCrossFade *>());
        app.go(location);
        QTRY_VERIFY(app.wrapper());
        QStringList contrast;
        // The hub in its split layout is also read after switching the theme live, in every theme.
        // The theme rows show that hub too: they read their own theme at each size, not every
        // theme again.
        QStringList (*check)(QWidget *, const std::function<void(QSize)> &) = layoutProblemsAtEachSize;
        if (shot == "settings_root") check = layoutProblemsAtEachSizeSwitchingLive;
        else if (theme != "light")
            check = [](QWidget *window, const std::function<void(QSize)> &atSize) {
                return layoutProblemsAtEachSizeWith(window, atSize, {});
            };
        const QStringList problems = check(app.s.app.get(), [&](QSize size) {
            // The hub's version line comes after its first frame.
            if (app.hub()) QTRY_VERIFY(!app.hub()->versionLine().isEmpty());
            app.s.screenshot(QStringLiteral("%1_%2x%3").arg(shot).arg(size.width()).arg(size.height()));
            for (const QString &text : lowContrastTexts(app.s.app.get(), app.wrapper()))
                contrast << QStringLiteral("%1: %2").arg(size.width()).arg(text);
            // The menu's rows keep the height the page asks for.
            for (QPushButton *entry : app.wrapper()->findChildren<QPushButton *>())
                if (entry->isVisible() && entry->objectName().startsWith("storeDataEntry_") && entry->height() < 52)
                    contrast << QStringLiteral("%1: %2 is %3 px high")
                                    .arg(size.width())
                                    .arg(entry->objectName())
                                    .arg(entry->height());
        });
        QVERIFY2(contrast.isEmpty(), qPrintable(contrast.join('\n')));
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }

    // The sign-out question over the hub.
    void logoutDialogLayout() {
        SettingsApp app;
        app.start(900, 800);
        app.go(QStringLiteral("/home/settings"));
        QTRY_VERIFY(app.hub());
        QTest::mouseClick(app.shown<SettingsLogoutButton>(), Qt::LeftButton);
        QTRY_VERIFY(app.shown<QWidget>(QStringLiteral("logoutDialog")));
        const QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            app.s.screenshot(QStringLiteral("settings_logout_dialog_%1").arg(size.width()));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

QEV_TEST_CLASS(SettingsLayoutTest)

#include "test_settings_layout.moc"
