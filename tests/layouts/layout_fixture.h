#pragma once

#include "../core/storage/storage_fixture.h"
#include "common_widgets/network_image_cache.h"
#include "common_widgets/ui_refresh.h"
#include "core/account/account_providers.h"
#include "core/constants/api_constants_provider.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/storage/storage_providers.h"
#include "core/theme/asset_bundle.h"
#include "core/theme/qt/theme_binding.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/theme_providers.h"
#include "layouts/main_layout.h"
#include "localization/localization_scope.h"

#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace qev {

namespace testsupport {

// A page standing in for a screen: a label naming its location.
inline QWidget *stubPage(const RouteState &state) {
    auto *page = new QLabel(QStringLiteral("page ") + state.uri());
    page->setObjectName(QStringLiteral("stubPage"));
    page->setAlignment(Qt::AlignCenter);
    return page;
}

inline Route stubRoute(const QString &path, std::vector<Route> children = {}) {
    return Route{.path = path, .builder = stubPage, .routes = std::move(children)};
}

// The shell's routes as the app has them, with stand-in pages.
inline std::vector<Route> layoutTestRoutes() {
    std::vector<Route> shell{
        stubRoute("/home", {stubRoute("settings", {stubRoute("staff")})}),
        stubRoute("/table-pos"),
        stubRoute("/reports", {stubRoute(":reportId")}),
        stubRoute("/sales-history"),
        stubRoute("/unpaid-orders"),
        stubRoute("/products", {stubRoute("all")}),
        stubRoute("/customers", {stubRoute("all"), stubRoute("groups", {stubRoute("new")})}),
    };
    std::vector<Route> routes;
    routes.push_back(
        Route{.path = "/", .redirect = [](const RouteState &) -> std::optional<QString> { return "/home"; }});
    routes.push_back(
        Route::shell([](const RouteState &state, QWidget *navigator) { return new MainLayout(state, navigator); },
                     std::move(shell)));
    return routes;
}

// One app instance around the main layout: preferences in a temporary folder, the themes of the
// assets (or only the built-in ones), the image cache in the temporary folder, and a window
// whose root carries the theme and the container.
struct LayoutFixture : StorageFixture {
    QTemporaryDir cacheDir;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<Router> router;
    LocalizationScope *localization = nullptr;

    explicit LayoutFixture(bool fileThemes = true) {
        container = std::make_unique<ProviderContainer>(overrides());
        if (fileThemes) {
            runTask(setUpThemes(*container->read(themeRegistryProvider)));
        } else {
            QTemporaryDir empty;
            runTask(setUpThemes(*container->read(themeRegistryProvider), AssetBundle(empty.path())));
        }
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("testWindow"));
        container->attachTo(window.get());
        // The root as the app sets it up: language and theme scopes telling the widgets through
        // the refresh hub.
        installRefreshScopes(window.get());
        localization = LocalizationScope::install(window.get());
        followActiveTheme(ThemeScope::install(window.get()), *container);
        RouterConfig config;
        config.routes = layoutTestRoutes();
        config.container = container.get();
        router = std::make_shared<Router>(std::move(config));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router->view());
    }

    ~LayoutFixture() {
        window.reset();
        router.reset();
        container.reset();
    }

    std::vector<Override> overrides() const {
        NetworkImageCacheOptions images;
        images.folder = cacheDir.filePath(QStringLiteral("images"));
        images.clock = clock;
        return {sharedPreferencesProvider.overrideWithValue(prefs), secureStorageProvider.overrideWithValue(secure),
                apiConstantsProvider.overrideWithValue(std::make_shared<ApiConstants>()),
                networkImageCacheProvider.overrideWithValue(std::make_shared<NetworkImageCache>(images))};
    }

    // Shows the window at `width` and goes to `location`.
    void show(int width, const QString &location, int height = 700) {
        window->resize(width, height);
        window->show();
        router->go(location);
    }

    void setEnglish(bool english) {
        localization->setLocale(english ? AppLocales::english() : AppLocales::vietnamese());
    }

    MainLayout *mainLayout() const { return window->findChild<MainLayout *>(); }

    // A signed-in account whose session names the store; `address` goes in as the store's
    // address parameter when given.
    void signIn(const QString &storeName, const std::optional<QJsonValue> &address = std::nullopt) {
        AccountConfig config;
        config.accountKey = QStringLiteral("owner-1");
        config.name = QStringLiteral("Chủ quán");
        config.locationId = 7;
        config.locationName = storeName;
        if (address) config.systemParameters = QJsonObject{{QStringLiteral("SP_SELL_LOCATION_ADDRESS"), *address}};
        config.userType = QStringLiteral("1");
        container->read(sessionManagerProvider)
            ->setSession(AccountSession(config, QStringLiteral("t"), QStringLiteral("r")));
    }
};

} // namespace testsupport

} // namespace qev
