#include "routing/app_routes.h"

#include "common_widgets/placeholder_screen.h"
#include "core/navigation/app_paths.h"
#include "features/authentication/presentation/screens/adaptive_login_screen.h"
#include "features/initialization/presentation/screens/initialization_screen.h"
#include "features/pos/presentation/screens/adaptive_table_pos_screen.h"
#include "features/printing/presentation/screens/bluetooth_devices_scan_screen.h"
#include "features/products/presentation/adaptive_products_screens.h"
#include "features/products/presentation/screens/discount_edit_screen.h"
#include "features/products/presentation/screens/topping_edit_screen.h"
#include "features/products/presentation/screens/topping_linked_products_screen.h"
#include "features/settings/presentation/adaptive_settings_route_screen.h"
#include "features/settings/presentation/screens/account_management_settings_screen.h"
#include "features/settings/presentation/screens/add_label_printer_screen.h"
#include "features/settings/presentation/screens/invoice_print_settings_screen.h"
#include "features/settings/presentation/screens/label_print_settings_screen.h"
#include "features/settings/presentation/shared/settings_page_frame.h"
#include "layouts/main_layout.h"

#include <QJsonObject>

namespace qev {

namespace {

// How one argument of a screen is taken from its location.
struct Argument {
    QString name;
    std::function<QVariant(const RouteState &)> read;
};

// A path parameter as text, empty when the location lacks it.
Argument pathParameter(const QString &name) {
    return {name, [name](const RouteState &state) { return QVariant(state.pathParameter(name)); }};
}

// A query parameter unchanged, none when the location lacks it.
Argument queryParameter(const QString &name) {
    return {name, [name](const RouteState &state) {
                const std::optional<QString> value = state.queryParameter(name);
                return value ? QVariant(*value) : QVariant();
            }};
}

Argument none(const QString &name) {
    return {name, [](const RouteState &) { return QVariant(); }};
}

Argument listRow() {
    return {QStringLiteral("listRow"), [](const RouteState &state) { return staffRowFromExtra(state.extra()); }};
}

// PLACEHOLDER builder: every screen of a feature still being built shows a PlaceholderScreen with
// the screen's name and the arguments the real screen will take. A feature replaces its rows'
// builders with its own screens.
PageBuilder screen(const QString &name, std::vector<Argument> arguments = {}) {
    return [name, arguments = std::move(arguments)](const RouteState &state) -> QWidget * {
        QVariantMap values;
        for (const Argument &argument : arguments) values.insert(argument.name, argument.read(state));
        return new PlaceholderScreen(name, state, values);
    };
}

// A screen that takes nothing from its location.
template<typename Screen>
PageBuilder built() {
    return [](const RouteState &) -> QWidget * { return new Screen; };
}

Route page(const QString &path, PageBuilder builder, std::vector<Route> children = {}) {
    return Route{.path = path, .builder = std::move(builder), .routes = std::move(children)};
}

// A settings screen still being built: its placeholder, inside the settings page frame.
PageBuilder framed(const QString &name, std::vector<Argument> arguments = {}) {
    return [inner = screen(name, std::move(arguments))](const RouteState &state) -> QWidget * {
        return new SettingsPageFrame(inner(state));
    };
}

// A settings route: on desktop the split layout highlighting `section`.
Route split(const QString &path, const QString &wrapper, DesktopSettingsSection section, PageBuilder builder,
            std::vector<Route> children = {}) {
    return page(path,
                settingsRoutePage(
                    {.wrapperName = wrapper, .splitOnDesktop = true, .section = section, .screen = std::move(builder)}),
                std::move(children));
}

// A settings route shown without the sidebar at every width.
Route plain(const QString &path, const QString &wrapper, PageBuilder builder, std::vector<Route> children = {}) {
    return page(path, settingsRoutePage({.wrapperName = wrapper, .screen = std::move(builder)}), std::move(children));
}

// The settings, under "/home/settings": each route's wrapper, its desktop form (split with the
// highlighted sidebar entry, or plain) and its screen. Nested routes highlight their parent's entry.
std::vector<Route> settingsRoutes() {
    using S = DesktopSettingsSection;
    return {
        split("store-info", "AdaptiveStoreInfoScreen", S::storeInfo, framed("StoreInfoScreen")),
        split("store-setup", "AdaptiveStoreSetupScreen", S::storeSetup, framed("StoreSetupScreen"),
              {
                  split("table-layout", "AdaptiveStoreTableLayoutConfigScreen", S::storeSetup,
                        framed("StoreTableLayoutConfigScreen")),
                  split("menu-config", "AdaptiveStoreMenuConfigScreen", S::storeSetup, framed("StoreMenuConfigScreen")),
                  split("sales-interface", "AdaptiveStoreSalesInterfaceScreen", S::storeSetup,
                        framed("StoreSalesInterfaceScreen")),
              }),
        split("login-account", "AdaptiveLoginAccountScreen", S::loginAccount, framed("LoginAccountScreen"),
              {plain("change-password", "AdaptiveChangePasswordScreen", framed("ChangePasswordScreen"))}),
        split("staff", "AdaptiveStaffListScreen", S::staff, framed("StaffListScreen"),
              {
                  split("new", "AdaptiveStaffNewScreen", S::staff, framed("StaffNewScreen")),
                  split(":userId", "AdaptiveStaffEditScreen", S::staff,
                        framed("StaffEditScreen", {pathParameter("userId"), listRow()})),
              }),
        split("tax-management", "AdaptiveTaxManagementScreen", S::taxManagement, framed("TaxManagementScreen")),
        split("topping", "AdaptiveToppingSettingsScreen", S::topping, framed("ToppingSettingsScreen")),
        split("print-invoice", "AdaptiveInvoicePrintSettingsScreen", S::printInvoice,
              built<InvoicePrintSettingsScreen>(),
              {plain("bluetooth-scan", "AdaptiveBluetoothDevicesScanScreen", built<BluetoothDevicesScanScreen>())}),
        split("print-label", "AdaptiveLabelPrintSettingsScreen", S::printLabel, built<LabelPrintSettingsScreen>(),
              {plain("add-printer", "AdaptiveAddLabelPrinterScreen", built<AddLabelPrinterScreen>())}),
        split("table-management", "AdaptiveTableManagementScreen", S::tableManagement, framed("TableManagementScreen"),
              {
                  plain("all-tables", "AdaptiveAllTablesScreen", framed("AllTablesScreen"),
                        {plain(":tableId", "AdaptiveEditTableScreen",
                               framed("EditTableScreen", {pathParameter("tableId")}))}),
                  plain("areas", "AdaptiveAreasListScreen", framed("AreasListScreen"),
                        {plain(":areaId", "AdaptiveEditAreaScreen",
                               framed("EditAreaScreen", {pathParameter("areaId")}))}),
              }),
        split("account-management", "AdaptiveAccountManagementSettingsScreen", S::accountManagement,
              built<AccountManagementSettingsScreen>()),
        split("store-data", "AdaptiveStoreDataScreen", S::storeData, framed("StoreDataScreen"),
              {
                  split("products", "AdaptiveStoreDataProductsScreen", S::storeData, framed("StoreDataProductsScreen")),
                  split("customers", "AdaptiveStoreDataCustomersScreen", S::storeData,
                        framed("StoreDataCustomersScreen")),
                  split("transactions", "AdaptiveStoreDataTransactionsScreen", S::storeData,
                        framed("StoreDataTransactionsScreen")),
                  split("all", "AdaptiveStoreDataAllScreen", S::storeData, framed("StoreDataAllScreen")),
              }),
    };
}

std::vector<Route> shellRoutes() {
    return {
        page(AppPaths::home, screen("HomeScreen"),
             {page("settings",
                   settingsRoutePage({.wrapperName = QStringLiteral("AdaptiveSettingsScreen"), .root = true}),
                   settingsRoutes())}),
        page(AppPaths::tablePos,
             [](const RouteState &state) -> QWidget * { return new AdaptiveTablePosScreen(*state.container()); }),
        page("/reports", screen("AdaptiveReportsMenuScreen"),
             {page(":reportId", screen("ReportDetailEntryScreen", {pathParameter("reportId")}))}),
        page("/sales-history", screen("AdaptiveSalesHistoryScreen")),
        page("/unpaid-orders", screen("UnpaidOrdersScreen")),
        page("/products", built<AdaptiveProductsMenuScreen>(),
             {
                 page("all", built<AdaptiveProductListScreen>()),
                 page("toppings", built<AdaptiveToppingListScreen>(),
                      {page(":toppingId",
                            [](const RouteState &state) -> QWidget * {
                                return new ToppingEditScreen(state.pathParameter("toppingId"));
                            },
                            {page("linked",
                                  [](const RouteState &state) -> QWidget * {
                                      return new ToppingLinkedProductsScreen(state.pathParameter("toppingId"));
                                  })})}),
                 page("discounts", built<AdaptiveDiscountListScreen>(),
                      {page(":discountId",
                            [](const RouteState &state) -> QWidget * {
                                return new DiscountEditScreen(state.pathParameter("discountId"));
                            })}),
             }),
        page("/customers", screen("AdaptiveCustomersMenuScreen"),
             {
                 page("all", screen("AdaptiveCustomerListScreen"),
                      {page(":customerId", screen("AdaptiveCustomerDetailScreen", {pathParameter("customerId")}),
                            {page("edit", screen("AdaptiveCustomerEditScreen", {pathParameter("customerId")}))})}),
                 page("groups", screen("AdaptiveCustomerGroupsScreen"),
                      {
                          page("new", screen("AdaptiveCustomerCategoryFormScreen",
                                             {none("categoryId"), queryParameter("parentId")})),
                          page(":categoryId/edit", screen("AdaptiveCustomerCategoryFormScreen",
                                                          {pathParameter("categoryId"), none("parentId")})),
                      }),
             }),
    };
}

} // namespace

QVariant staffRowFromExtra(const QVariant &extra) {
    switch (extra.typeId()) {
    case QMetaType::QVariantMap: return QVariantMap(extra.toMap());
    case QMetaType::QVariantHash: {
        QVariantMap copy;
        const QVariantHash hash = extra.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) copy.insert(it.key(), it.value());
        return copy;
    }
    case QMetaType::QJsonObject: return extra.toJsonObject().toVariantMap();
    default: return QVariant();
    }
}

std::vector<Route> appRoutes() {
    std::vector<Route> routes;
    routes.push_back(Route{.path = AppPaths::root,
                           .redirect = [](const RouteState &) -> std::optional<QString> { return AppPaths::home; }});
    routes.push_back(page(AppPaths::login, [](const RouteState &state) -> QWidget * {
        return new AdaptiveLoginScreen(state.container(), state.queryParameter(QStringLiteral("mode")));
    }));
    routes.push_back(page(AppPaths::initialization, [](const RouteState &state) -> QWidget * {
        return new InitializationScreen(state.container());
    }));
    routes.push_back(Route::shell(
        [](const RouteState &state, QWidget *navigator) { return new MainLayout(state, navigator); }, shellRoutes()));
    return routes;
}

} // namespace qev
