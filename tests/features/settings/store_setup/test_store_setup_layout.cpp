#include "core/theme/qt/theme_controller_provider.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "live_theme_check.h"
#include "store_setup_fixture.h"
#include "test_registry.h"
#include "text_contrast.h"

#include <QTest>

using namespace qev;
using namespace qev::testsupport;

namespace {

// What to open over a page before it is checked: nothing, a dialog, the slot picker.
enum class Overlay { none, nameDialog, slotPicker, tableDialog };

} // namespace

Q_DECLARE_METATYPE(Overlay)

// The store setup pages, the areas and tables pages and their dialogs as a cashier meets them,
// at every checked size, in both languages and every built-in theme: nothing clipped or
// overlapping, readable text, names and roles for every control.
class StoreSetupLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutAtEverySize_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<Overlay>("overlay");
        // Whether the row takes the theme step (the page shown in every theme at each size). A row
        // that shows the same page as a light row, in another theme, would read the same again:
        // it reads its own theme's contrast at each size.
        QTest::addColumn<bool>("everyTheme");
        const auto row = [](const char *name, const char *location, bool english, const char *theme,
                            Overlay overlay = Overlay::none, bool everyTheme = true) {
            QTest::newRow(name) << QStringLiteral("/home/settings%1").arg(QLatin1String(location)) << english
                                << QString::fromLatin1(theme) << overlay << everyTheme;
        };
        row("store setup", "/store-setup", false, "light");
        row("store setup en", "/store-setup", true, "dark");
        row("menu", "/store-setup/menu-config", false, "light");
        row("menu group dialog", "/store-setup/menu-config", false, "light", Overlay::nameDialog);
        row("slot picker", "/store-setup/menu-config", false, "light", Overlay::slotPicker);
        row("layout", "/store-setup/table-layout", false, "light");
        row("sales interface", "/store-setup/sales-interface", false, "light");
        row("sales interface en", "/store-setup/sales-interface", true, "high_contrast");
        row("tax", "/tax-management", false, "light");
        row("tax en", "/tax-management", true, "dark");
        row("topping", "/topping", false, "light");
        row("table management", "/table-management", false, "light");
        row("areas", "/table-management/areas", false, "light");
        row("area add dialog", "/table-management/areas", true, "light", Overlay::nameDialog);
        row("area editor", "/table-management/areas/5", false, "light");
        row("tables", "/table-management/all-tables", false, "light");
        row("tables dark", "/table-management/all-tables", false, "dark", Overlay::none, false);
        row("table add dialog", "/table-management/all-tables", false, "light", Overlay::tableDialog);
        row("table editor", "/table-management/all-tables/5-1", true, "light");
        // Every built-in theme over the menu editor (tabs, tiles, help panel).
        for (const char *theme : {"dark", "blue", "high_contrast", "brand_a", "brand_b"}) {
            QTest::newRow(qPrintable(QStringLiteral("menu %1").arg(QLatin1String(theme))))
                << "/home/settings/store-setup/menu-config" << false << QString::fromLatin1(theme) << Overlay::none
                << false;
        }
    }
    void layoutAtEverySize() {
        QFETCH(QString, location);
        QFETCH(bool, english);
        QFETCH(QString, theme);
        QFETCH(Overlay, overlay);
        QFETCH(bool, everyTheme);
        StoreSetupApp app;
        app.start(1280, 800);
        app.setAreas({{QJsonValue(5), "Tầng 1", 6}, {QJsonValue(6), "Sân vườn có mái che phía sau", 2}});
        app.setEnglish(english);
        auto controller = app.s.f.container->read(appThemeControllerProvider);
        QTRY_VERIFY(controller->currentConfig().has_value() && !controller->isLoading());
        runTask(controller->changeTheme(theme));
        QTRY_VERIFY(!app.s.app->findChild<ThemeCrossFade *>());
        app.go(location);
        QTRY_VERIFY(app.wrapper());
        // Once the page shows what it loaded.
        QTRY_VERIFY(!app.shown<QWidget>("setupTabSpinner"));
        QTRY_VERIFY(!app.menu() || app.menuSettled());
        QTRY_VERIFY(!app.layout() || app.layoutSettled());
        if (overlay == Overlay::nameDialog) {
            if (app.editor()) QTest::mouseClick(app.editor()->tabBar()->addButton(), Qt::LeftButton);
            else QTest::mouseClick(app.shown<SettingsSearchListPage>()->addButton(), Qt::LeftButton);
            QTRY_VERIFY(app.shown<QWidget>("nameDialog"));
        } else if (overlay == Overlay::tableDialog) {
            QTRY_VERIFY(app.shown<SettingsSearchListPage>()->states()->shownState() == "content");
            QTest::mouseClick(app.shown<SettingsSearchListPage>()->addButton(), Qt::LeftButton);
            QTRY_VERIFY(app.shown<QWidget>("nameDialogArea"));
        } else if (overlay == Overlay::slotPicker) {
            app.tapTile(2);
            QVERIFY(app.pickerOpen());
        }
        // The page itself (the settings sidebar beside it is the hub's).
        QWidget *checked = app.wrapper();
        for (const char *name :
             {"StoreSetupScreen", "StoreMenuConfigScreen", "StoreTableLayoutConfigScreen", "StoreSalesInterfaceScreen",
              "TaxManagementScreen", "ToppingSettingsScreen", "TableManagementScreen", "AreasListScreen",
              "EditAreaScreen", "AllTablesScreen", "EditTableScreen"})
            if (QWidget *screen = app.shown<QWidget>(QLatin1String(name))) checked = screen;
        if (overlay == Overlay::slotPicker) checked = app.shown<MenuSlotPicker>();
        if (overlay == Overlay::nameDialog || overlay == Overlay::tableDialog)
            checked = app.shown<QWidget>("nameDialog");
        const QString shot = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
        QStringList contrast;
        const auto atSize = [&](QSize size) {
            app.s.screenshot(QStringLiteral("store_setup_%1_%2x%3").arg(shot).arg(size.width()).arg(size.height()));
            for (const QString &text : lowContrastTexts(app.s.app.get(), checked))
                contrast << QStringLiteral("%1: %2").arg(size.width()).arg(text);
        };
        const QStringList problems = everyTheme ? layoutProblemsAtEachSize(app.s.app.get(), atSize)
                                                : layoutProblemsAtEachSizeWith(app.s.app.get(), atSize, {});
        QVERIFY2(contrast.isEmpty(), qPrintable(contrast.join('\n')));
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

QEV_TEST_CLASS(StoreSetupLayoutTest)

#include "test_store_setup_layout.moc"
