// A child program for the exit tests: it leaves provider containers and routers in the states an
// app instance can be in when the application closes, then lets the application end. It must
// exit with 0 rather than hang or crash while Qt tears down.
//
//   provider_exit_child released   (a replaced router's release is still queued when the loop ends)
//   provider_exit_child teardown   (a container and a router go with the application object)
//   provider_exit_child dropped    (a container and a router are held by a call Qt drops unrun)
//
// "released" prints "old router released" once the replaced router is gone.

#include "core/navigation/router.h"
#include "core/providers/provider_container.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

using namespace qev;

namespace {

std::vector<Route> routes() {
    const PageBuilder page = [](const RouteState &state) { return new QLabel(state.uri()); };
    return {Route{.path = "/", .builder = page}, Route{.path = "/detail", .builder = page}};
}

// A router with its view shown, a page over the first one and someone waiting for that page.
std::shared_ptr<Router> busyRouter(ProviderContainer *container, QObject *parent = nullptr) {
    RouterConfig config;
    config.routes = routes();
    config.container = container;
    auto router = std::make_shared<Router>(std::move(config), parent);
    router->view()->show();
    [](Router *r) -> QCoro::Task<void> { co_await r->push(QStringLiteral("/detail")); }(router.get());
    return router;
}

int generation = 0;
const Provider<int> generationProvider{"generationProvider", [](Ref &) { return ++generation; }};
const Provider<Router> routerProvider{"routerProvider", [](Ref &ref) {
                                          ref.watch(generationProvider);
                                          return busyRouter(&ref.container());
                                      }};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "released") {
        // Owned by a window whose deletion was still queued when the loop ended: never deleted.
        auto *container = new ProviderContainer();
        QObject::connect(container->read(routerProvider).get(), &QObject::destroyed, [] {
            // Released while the application object is still whole, not from Qt's own clean-up.
            std::puts(QCoreApplication::instance() ? "old router released" : "old router released late");
            std::fflush(stdout);
        });
        QTimer::singleShot(0, [container] {
            // Signing out rebuilds the router; the old one is released on the next turn, which
            // never comes.
            container->invalidate(generationProvider);
            QCoreApplication::quit();
        });
        return app.exec();
    }
    if (mode == "teardown") {
        auto *container = new ProviderContainer({}, &app);
        container->read(routerProvider);
        auto *plain = new Router([] {
            RouterConfig config;
            config.routes = routes();
            return config;
        }(), &app);
        plain->view()->show();
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
        return app.exec();
    }
    if (mode == "dropped") {
        auto container = std::make_shared<ProviderContainer>();
        container->read(routerProvider);
        std::shared_ptr<Router> router = busyRouter(nullptr);
        // Never run: Qt deletes the call, and with it the last hold on both, while it tears down.
        QMetaObject::invokeMethod(&app, [container, router] {}, Qt::QueuedConnection);
        return 0;
    }
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
