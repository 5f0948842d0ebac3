/*
 * Builds the application's route table as a tree: the root redirect, login and initialization
 * stand alone, while the remaining pages sit in a shell framed by MainLayout, with the settings
 * nested under home. Small helper templates turn a screen type into a page builder, so making the
 * table creates no widget; a screen is created only when its builder is called. What a screen
 * needs reaches it through the RouteState given to the builder: the provider container, path and
 * query parameters, and the extra value. Many builders dereference the container, so the router
 * must be configured with one, as createAppRouter does.
 */
#include "routing/app_routes.h"

#include "core/navigation/app_paths.h"
#include "core/utils/async.h"
#include "features/authentication/presentation/screens/adaptive_login_screen.h"
#include "features/customers/presentation/adaptive_customers_screens.h"
#include "features/customers/presentation/screens/customer_category_form_screen.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/customers/presentation/screens/customer_edit_screen.h"
#include "features/home/presentation/controllers/overview_controller.h"
#include "features/home/presentation/screens/home_screen.h"
#include "features/initialization/presentation/screens/initialization_screen.h"
#include "features/pos/presentation/screens/adaptive_table_pos_screen.h"
#include "features/printing/presentation/screens/bluetooth_devices_scan_screen.h"
#include "features/products/presentation/adaptive_products_screens.h"
#include "features/products/presentation/screens/discount_edit_screen.h"
#include "features/products/presentation/screens/topping_edit_screen.h"
#include "features/products/presentation/screens/topping_linked_products_screen.h"
#include "features/reports/presentation/screens/report_detail_entry_screen.h"
#include "features/reports/presentation/screens/reports_menu_screen.h"
#include "features/sales_history/presentation/screens/sales_history_screen.h"
#include "features/sales_history/presentation/widgets/invoice_detail_dialog.h"
#include "features/settings/presentation/adaptive_settings_route_screen.h"
#include "features/settings/presentation/screens/account_management_settings_screen.h"
#include "features/settings/presentation/screens/add_label_printer_screen.h"
#include "features/settings/presentation/screens/all_tables_screen.h"
#include "features/settings/presentation/screens/areas_list_screen.h"
#include "features/settings/presentation/screens/change_password_screen.h"
#include "features/settings/presentation/screens/edit_area_screen.h"
#include "features/settings/presentation/screens/edit_table_screen.h"
#include "features/settings/presentation/screens/invoice_print_settings_screen.h"
#include "features/settings/presentation/screens/label_print_settings_screen.h"
#include "features/settings/presentation/screens/login_account_screen.h"
#include "features/settings/presentation/screens/staff_edit_screen.h"
#include "features/settings/presentation/screens/staff_list_screen.h"
#include "features/settings/presentation/screens/staff_new_screen.h"
#include "features/settings/presentation/screens/store_data_screens.h"
#include "features/settings/presentation/screens/store_info_screen.h"
#include "features/settings/presentation/screens/store_menu_config_screen.h"
#include "features/settings/presentation/screens/store_sales_interface_screen.h"
#include "features/settings/presentation/screens/store_setup_screen.h"
#include "features/settings/presentation/screens/store_table_layout_config_screen.h"
#include "features/settings/presentation/screens/table_management_screen.h"
#include "features/settings/presentation/screens/tax_management_screen.h"
#include "features/settings/presentation/screens/topping_settings_screen.h"
#include "features/unpaid_orders/presentation/screens/unpaid_order_report_screen.h"
#include "features/unpaid_orders/presentation/screens/unpaid_orders_screen.h"
#include "layouts/main_layout.h"

#include <QJsonObject>

namespace qev {

namespace {

// A screen that takes nothing from its location.
template<typename Screen>
PageBuilder built() {
    // The screen is created without a parent, so whoever calls the builder has to take ownership
    // of it.
    return [](const RouteState &) -> QWidget * { return new Screen; };
}

// One widget class serves the four store data pages; the captured kind is what tells them apart.
PageBuilder storeDataPage(StoreDataPage::Kind kind) {
    return [kind](const RouteState &) -> QWidget * { return new StoreDataPage(kind); };
}

// A screen built over the instance's provider container.
template<typename Screen>
PageBuilder overContainer() {
    // The container pointer is dereferenced without a check, so these pages can only be built by a
    // router whose configuration names a container.
    return [](const RouteState &state) -> QWidget * { return new Screen(*state.container()); };
}

// A screen built over the instance's provider container and one path parameter ("" when missing).
template<typename Screen>
PageBuilder overContainerWith(const QString &parameter) {
    // The parameter name is copied into the builder, which outlives this call. It must equal the
    // name after the colon in the route's path, such as "tableId" for ":tableId"; a mismatch still
    // compiles and hands the screen an empty text.
    return [parameter](const RouteState &state) -> QWidget * {
        return new Screen(*state.container(), state.pathParameter(parameter));
    };
}

// Child paths have no leading slash because they continue their parent's path: "menu-config" under
// "store-setup" under the settings is reached as "/home/settings/store-setup/menu-config". Fields
// not named here, such as the redirect, keep their defaults.
Route page(const QString &path, PageBuilder builder, std::vector<Route> children = {}) {
    return Route{.path = path, .builder = std::move(builder), .routes = std::move(children)};
}

// A settings route: on desktop the split layout highlighting `section`.
Route split(const QString &path, const QString &wrapper, DesktopSettingsSection section, PageBuilder builder,
            std::vector<Route> children = {}) {
    // The screen's builder is not the route's own builder: it goes into the options, and
    // settingsRoutePage returns the builder the route uses.
    return page(path,
                settingsRoutePage(
                    {.wrapperName = wrapper, .splitOnDesktop = true, .section = section, .screen = std::move(builder)}),
                std::move(children));
}

// A settings route shown without the sidebar at every width.
Route plain(const QString &path, const QString &wrapper, PageBuilder builder, std::vector<Route> children = {}) {
    // Leaves splitOnDesktop and section at their defaults, which is the whole difference from
    // split().
    return page(path, settingsRoutePage({.wrapperName = wrapper, .screen = std::move(builder)}), std::move(children));
}

// The settings, under "/home/settings": each route's wrapper, its desktop form (split with the
// highlighted sidebar entry, or plain) and its screen. Nested routes highlight their parent's entry.
std::vector<Route> settingsRoutes() {
    using S = DesktopSettingsSection;
    // Under "staff", the fixed "new" stands before ":userId", since a parameter segment fits the
    // text "new" as well. Keep fixed segments ahead of parameters when adding siblings, so that
    // matching in list order finds the fixed one first.
    return {
        split("store-info", "AdaptiveStoreInfoScreen", S::storeInfo, built<StoreInfoScreen>()),
        split("store-setup", "AdaptiveStoreSetupScreen", S::storeSetup, built<StoreSetupScreen>(),
              {
                  split("table-layout", "AdaptiveStoreTableLayoutConfigScreen", S::storeSetup,
                        overContainer<StoreTableLayoutConfigScreen>()),
                  split("menu-config", "AdaptiveStoreMenuConfigScreen", S::storeSetup,
                        overContainer<StoreMenuConfigScreen>()),
                  split("sales-interface", "AdaptiveStoreSalesInterfaceScreen", S::storeSetup,
                        overContainer<StoreSalesInterfaceScreen>()),
              }),
        split("login-account", "AdaptiveLoginAccountScreen", S::loginAccount, built<LoginAccountScreen>(),
              {plain("change-password", "AdaptiveChangePasswordScreen", built<ChangePasswordScreen>())}),
        split("staff", "AdaptiveStaffListScreen", S::staff, built<StaffListScreen>(),
              {
                  split("new", "AdaptiveStaffNewScreen", S::staff, built<StaffNewScreen>()),
                  split(":userId", "AdaptiveStaffEditScreen", S::staff,
                        [](const RouteState &state) -> QWidget * {
                            // The row is optional help for the screen: when the extra value is no
                            // map, the screen gets std::nullopt and has only the user id to go by.
                            // An empty map is still a valid variant, so it arrives as an empty
                            // object and not as std::nullopt.
                            const QVariant row = staffRowFromExtra(state.extra());
                            return new StaffEditScreen(
                                state.pathParameter("userId"),
                                row.isValid() ? std::optional(QJsonObject::fromVariantMap(row.toMap())) : std::nullopt);
                        }),
              }),
        split("tax-management", "AdaptiveTaxManagementScreen", S::taxManagement, overContainer<TaxManagementScreen>()),
        split("topping", "AdaptiveToppingSettingsScreen", S::topping, overContainer<ToppingSettingsScreen>()),
        split("print-invoice", "AdaptiveInvoicePrintSettingsScreen", S::printInvoice,
              built<InvoicePrintSettingsScreen>(),
              {plain("bluetooth-scan", "AdaptiveBluetoothDevicesScanScreen", built<BluetoothDevicesScanScreen>())}),
        split("print-label", "AdaptiveLabelPrintSettingsScreen", S::printLabel, built<LabelPrintSettingsScreen>(),
              {plain("add-printer", "AdaptiveAddLabelPrinterScreen", built<AddLabelPrinterScreen>())}),
        split("table-management", "AdaptiveTableManagementScreen", S::tableManagement,
              overContainer<TableManagementScreen>(),
              {
                  plain("all-tables", "AdaptiveAllTablesScreen", overContainer<AllTablesScreen>(),
                        {plain(":tableId", "AdaptiveEditTableScreen", overContainerWith<EditTableScreen>("tableId"))}),
                  plain("areas", "AdaptiveAreasListScreen", overContainer<AreasListScreen>(),
                        {plain(":areaId", "AdaptiveEditAreaScreen", overContainerWith<EditAreaScreen>("areaId"))}),
              }),
        split("account-management", "AdaptiveAccountManagementSettingsScreen", S::accountManagement,
              built<AccountManagementSettingsScreen>()),
        split("store-data", "AdaptiveStoreDataScreen", S::storeData, built<StoreDataScreen>(),
              {
                  split("products", "AdaptiveStoreDataProductsScreen", S::storeData,
                        storeDataPage(StoreDataPage::Kind::products)),
                  split("customers", "AdaptiveStoreDataCustomersScreen", S::storeData,
                        storeDataPage(StoreDataPage::Kind::customers)),
                  split("transactions", "AdaptiveStoreDataTransactionsScreen", S::storeData,
                        storeDataPage(StoreDataPage::Kind::transactions)),
                  split("all", "AdaptiveStoreDataAllScreen", S::storeData, storeDataPage(StoreDataPage::Kind::all)),
              }),
    };
}

// The pages shown inside the main layout. Top-level entries carry the full path and nested ones
// only their own segment. For "/products/toppings/7/linked" the match runs through "/products",
// "toppings" and ":toppingId" to "linked", and the last builder can still read toppingId as "7"
// although its parent declared it.
std::vector<Route> shellRoutes() {
    return {
        page(AppPaths::home, overContainer<HomeScreen>(),
             {page("settings",
                   settingsRoutePage({.wrapperName = QStringLiteral("AdaptiveSettingsScreen"), .root = true}),
                   settingsRoutes())}),
        page(AppPaths::tablePos,
             [](const RouteState &state) -> QWidget * { return new AdaptiveTablePosScreen(*state.container()); }),
        page("/reports", built<AdaptiveReportsMenuScreen>(),
             {page(":reportId",
                   [](const RouteState &state) -> QWidget * {
                       // The entry screen is handed the pages of other features, which would
                       // otherwise include the reports feature and be included by it.
                       ReportEntryPages pages;
                       // Copies the container pointer instead of capturing the state, because the
                       // entry screen may call this after the builder has returned and the state
                       // reference is no longer usable. The container itself must still exist at
                       // that moment.
                       pages.unpaidOrders = [container = state.container()](const QString &accountKey,
                                                                            qint64 locationId) -> QWidget * {
                           return createUnpaidOrderReportScreen(*container, accountKey, locationId);
                       };
                       // Captures nothing: the container and the arguments come from the route
                       // passed in at the call, so the page follows that location and not the one
                       // this builder ran for.
                       pages.salesHistory = [](const RouteState &route) -> QWidget * {
                           return new saleshistory::AdaptiveSalesHistoryScreen(
                               *route.container(), saleshistory::salesHistoryRouteArgs(route));
                       };
                       // Showing the dialog is a coroutine, while this callback returns nothing,
                       // so the task is started detached and the caller does not wait for the
                       // dialog to close.
                       pages.openInvoice = [](QWidget *context, const QString &invoiceId) {
                           startDetached(saleshistory::showInvoiceDetailDialog(context, invoiceId),
                                         QStringLiteral("report invoice detail"));
                       };
                       // The report id is passed on as it stands in the path; no check here tells
                       // a known report from an unknown one.
                       return new ReportDetailEntryScreen(*state.container(), state.pathParameter("reportId"), state,
                                                          pages);
                   })}),
        page("/sales-history",
             [](const RouteState &state) -> QWidget * {
                 // Uses the same argument helper as the sales history page inside the reports, so
                 // both read their location in the same way.
                 return new saleshistory::AdaptiveSalesHistoryScreen(*state.container(),
                                                                     saleshistory::salesHistoryRouteArgs(state));
             }),
        page("/unpaid-orders", overContainer<UnpaidOrdersScreen>()),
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
                                      // Reads the parameter declared by the parent route, so
                                      // renaming ":toppingId" means changing this builder and the
                                      // parent's together.
                                      return new ToppingLinkedProductsScreen(state.pathParameter("toppingId"));
                                  })})}),
                 page("discounts", built<AdaptiveDiscountListScreen>(),
                      {page(":discountId",
                            [](const RouteState &state) -> QWidget * {
                                return new DiscountEditScreen(state.pathParameter("discountId"));
                            })}),
             }),
        page("/customers", built<AdaptiveCustomersMenuScreen>(),
             {
                 page("all", built<AdaptiveCustomerListScreen>(),
                      {page(":customerId",
                            [](const RouteState &state) -> QWidget * {
                                return new CustomerDetailScreen(state.pathParameter("customerId"));
                            },
                            {page("edit",
                                  [](const RouteState &state) -> QWidget * {
                                      // For "/customers/all/12/edit" the id is "12", taken from
                                      // the parent's ":customerId" segment.
                                      return new CustomerEditScreen(state.pathParameter("customerId"));
                                  })})}),
                 page("groups", built<AdaptiveCustomerGroupsScreen>(),
                      {
                          page("new",
                               [](const RouteState &state) -> QWidget * {
                                   // The form serves two routes. Here the missing category id
                                   // means a new group, and the query may name its parent:
                                   // "/customers/groups/new?parentId=5" passes "5" as the second
                                   // argument.
                                   return new CustomerCategoryFormScreen(std::nullopt,
                                                                         state.queryParameter("parentId"));
                               }),
                          page(":categoryId/edit",
                               [](const RouteState &state) -> QWidget * {
                                   // The opposite case: "/customers/groups/5/edit" passes "5" as
                                   // the category to edit and no parent. It cannot be confused
                                   // with "new", which is one segment shorter.
                                   return new CustomerCategoryFormScreen(state.pathParameter("categoryId"),
                                                                         std::nullopt);
                               }),
                      }),
             }),
    };
}

} // namespace

// Brings the three map-like forms a caller may attach to a navigation into one QVariantMap. The
// choice goes by the exact stored type and not by what could be converted, so a text or a list is
// not taken for a row.
QVariant staffRowFromExtra(const QVariant &extra) {
    switch (extra.typeId()) {
    case QMetaType::QVariantMap: return QVariantMap(extra.toMap());
    case QMetaType::QVariantHash: {
        QVariantMap copy;
        // The hash is kept in a local because toHash() returns a new object at each call, and both
        // iterators of the loop must belong to the same one.
        const QVariantHash hash = extra.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) copy.insert(it.key(), it.value());
        return copy;
    }
    // Nested objects and arrays are converted along with the top level.
    case QMetaType::QJsonObject: return extra.toJsonObject().toVariantMap();
    // An invalid variant, not an empty map, so the caller's isValid() can tell "no row given" from
    // "a row without fields".
    default: return QVariant();
    }
}

// Each call builds a fresh table and needs neither a router nor a container.
// startPushNotifications relies on this: it makes its own table just to test whether a pushed path
// is known, so adding or removing a path here also changes which pushed routes count.
std::vector<Route> appRoutes() {
    std::vector<Route> routes;
    // The root has no page, only a redirect to home. createAppRouter uses it as the initial
    // location and goes back to it when the account or session changes, which makes it the common
    // starting point for deciding where the user lands.
    routes.push_back(Route{.path = AppPaths::root,
                           .redirect = [](const RouteState &) -> std::optional<QString> { return AppPaths::home; }});
    // Login and initialization are placed beside the shell, not in it, so they appear without the
    // main layout.
    routes.push_back(page(AppPaths::login, [](const RouteState &state) -> QWidget * {
        // Takes the container as a pointer, unlike the pages that dereference it, together with
        // the optional "mode" from the query.
        return new AdaptiveLoginScreen(state.container(), state.queryParameter(QStringLiteral("mode")));
    }));
    routes.push_back(page(AppPaths::initialization, [](const RouteState &state) -> QWidget * {
        auto *screen = new InitializationScreen(state.container());
        // The dashboard of an earlier store must not show for this one.
        QObject::connect(screen, &InitializationScreen::selectionFinished, screen,
                         [container = QPointer<ProviderContainer>(state.container())](bool succeeded) {
                             // Invalidated only after a successful selection, so a failed one
                             // leaves the dashboard's state as it is. The guarded pointer covers a
                             // container that is gone before the signal arrives, and the
                             // connection ends with the screen, which is its context object.
                             if (succeeded && container) container->invalidate(overviewControllerProvider);
                         });
        return screen;
    }));
    // The navigator is the widget handed to the shell for the matched page; MainLayout is built
    // around it. A page that should appear within this frame belongs in shellRoutes(), not in this
    // list.
    routes.push_back(Route::shell(
        [](const RouteState &state, QWidget *navigator) { return new MainLayout(state, navigator); }, shellRoutes()));
    return routes;
}

} // namespace qev
