// A child program for the exit tests: it leaves app instances (a window owning a provider
// container and a router with a page pushed over the first one) in the states they can be in when
// the event loop ends, then ends the way the host does (app::endInstances). It must exit with 0
// rather than hang or crash, and print what it was told on the way:
//
//   provider_exit_child open       (a window is still open when the loop ends)
//   provider_exit_child closing    (a window was closed in the last turn: its deletion is queued)
//   provider_exit_child released   (a container let go of an object value in the last turn)
//
// "open" and "closing" print "push ended" once the page's waiter is told; "released" prints
// "value released" once the let-go value is gone.

#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "main/app_main.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace qev;

namespace {

void say(const char *line) {
    std::puts(line);
    std::fflush(stdout);
}

std::vector<Route> routes() {
    const PageBuilder page = [](const RouteState &state) { return new QLabel(state.uri()); };
    return {Route{.path = "/", .builder = page}, Route{.path = "/detail", .builder = page}};
}

QCoro::Task<void> waitForPage(Router *router) {
    co_await router->push(QStringLiteral("/detail"));
    say("push ended");
}

int generation = 0;
const Provider<int> generationProvider{"generationProvider", [](Ref &) { return ++generation; }};
const Provider<QObject> valueProvider{"valueProvider", [](Ref &ref) {
                                          ref.watch(generationProvider);
                                          auto value = std::make_shared<QObject>();
                                          QObject::connect(value.get(), &QObject::destroyed,
                                                           [] { say("value released"); });
                                          return value;
                                      }};

// A window as the host makes one: it owns the instance's container and router.
QWidget *openWindow() {
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *container = new ProviderContainer({}, window);
    RouterConfig config;
    config.routes = routes();
    config.container = container;
    auto *router = new Router(std::move(config), window);
    (new QVBoxLayout(window))->addWidget(router->view());
    window->show();
    waitForPage(router);
    container->read(valueProvider);
    return window;
}

} // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode != "open" && mode != "closing" && mode != "released") {
        std::fprintf(stderr, "unknown mode\n");
        return 2;
    }
    QWidget *window = openWindow();
    QTimer::singleShot(0, [window, mode] {
        if (mode == "closing") window->close();
        if (mode == "released") {
            auto &container = *window->findChild<ProviderContainer *>();
            container.invalidate(generationProvider);
            container.read(valueProvider);
        }
        QCoreApplication::quit();
    });
    const int code = application.exec();
    app::endInstances();
    return code;
}
