#pragma once

// The whole app over the demo café's back office with its owner signed in and working in the
// first store, for the settings hub, its desktop sidebar, the route wrappers and the sign-out.

#include "../products/catalog_app_fixture.h"
#include "common_widgets/snack_bar.h"
#include "core/account/pos_store_scope.h"
#include "core/theme/qt/theme_controller_provider.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "core/theme/qt/theme_scope.h"
#include "features/settings/presentation/adaptive_settings_route_screen.h"
#include "features/settings/presentation/desktop/desktop_settings_split_layout.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/settings/presentation/shared/settings_logout.h"
#include "localization/app_locale.h"
#include "localization/localization_notifier.h"

namespace qev {

namespace testsupport {

struct SettingsApp : CatalogApp {
    // The settings wrapper shown now.
    AdaptiveSettingsRouteScreen *wrapper() const { return shown<AdaptiveSettingsRouteScreen>(); }
    DesktopSettingsSplitLayout *split() const { return shown<DesktopSettingsSplitLayout>(); }
    SettingsScreen *hub() const { return shown<SettingsScreen>(); }

    // What the settings show: "split <highlighted tile or -> <screen>" or "plain <screen>", where
    // the screen is a placeholder's screen name, the hub ("hub"), the desktop root's hint ("hint")
    // or a built screen's object name.
    QString shownForm() const {
        const auto screenIn = [this](QWidget *inside) -> QString {
            for (PlaceholderScreen *page : inside->findChildren<PlaceholderScreen *>())
                if (page->isVisible()) return page->screenName();
            if (hub()) return QStringLiteral("hub");
            if (shown<QWidget>(QStringLiteral("settingsChooseCategory"))) return QStringLiteral("hint");
            for (const char *name :
                 {"invoicePrintSettings", "labelPrintSettings", "bluetoothDevicesScanScreen", "addLabelPrinter",
                  "loginAccountScreen", "changePasswordScreen", "staffListScreen", "staffNewScreen", "staffEditScreen",
                  "storeDataScreen", "storeDataProductsScreen", "storeDataCustomersScreen",
                  "storeDataTransactionsScreen", "storeDataAllScreen", "storeInfoScreen",
                  "accountManagementSettingsScreen"})
                if (shown<QWidget>(QLatin1String(name))) return QLatin1String(name);
            for (const char *name :
                 {"StoreSetupScreen", "StoreTableLayoutConfigScreen", "StoreMenuConfigScreen",
                  "StoreSalesInterfaceScreen", "TaxManagementScreen", "ToppingSettingsScreen", "TableManagementScreen",
                  "AllTablesScreen", "EditTableScreen", "AreasListScreen", "EditAreaScreen"})
                if (shown<QWidget>(QLatin1String(name))) return QLatin1String(name);
            return QStringLiteral("nothing");
        };
        if (DesktopSettingsSplitLayout *layout = split()) {
            QString selected = QStringLiteral("-");
            for (MenuTile *tile : layout->tiles())
                if (tile->isSelected()) selected = tile->objectName();
            return QStringLiteral("split %1 %2").arg(selected, screenIn(layout->child()));
        }
        return QStringLiteral("plain ") + screenIn(s.app.get());
    }

    // Works in the store `locationId` from now on, whose table parameter is `value`, as a store
    // choice does.
    void chooseStore(qint64 locationId, const QString &value) {
        AccountConfigChanges changes;
        changes.locationId = locationId;
        changes.systemParameters = QJsonObject{{"SP_POS_TABLE_MANAGEMENT_OPTION", value}};
        const QString key = s.f.sessions()->currentSession()->config().accountKey;
        runTask(s.f.sessions()->saveAccountConfig(key, changes));
        syncPosStoreScope(*s.f.container);
    }

    void setEnglish(bool english) {
        runTask(s.f.container->read(localizationNotifierProvider)
                    ->changeLocale(english ? AppLocales::english() : AppLocales::vietnamese()));
    }

    // Puts `theme` on as the user's choice does, through the theme controller, but without the
    // cross-fade a user watches meanwhile (it only blends the old look out over a fifth of a
    // second): the window shows the theme once this returns true.
    [[nodiscard]] bool chooseTheme(const QString &theme) {
        const auto controller = s.f.container->read(appThemeControllerProvider);
        if (!QTest::qWaitFor([&] { return controller->currentConfig().has_value() && !controller->isLoading(); }))
            return false;
        ThemeScope::nearest(s.app.get())->setCrossFadeDuration(std::chrono::milliseconds(0));
        runTask(controller->changeTheme(theme));
        return !s.app->findChild<ThemeCrossFade *>();
    }

    // The message on screen now, or none.
    QString snackBar() const { return s.snackBarText(); }
};

} // namespace testsupport

} // namespace qev
