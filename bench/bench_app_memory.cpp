// The whole application's memory with a shop's and a chain's data, beside a bare Qt window's.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_app_memory [products customers]
//
// QEV_BENCH_PHASES=1 prints what each step of the application's child adds; QEV_BENCH_CHILD_PREFIX
// runs that child under a memory tool (e.g. QEV_BENCH_CHILD_PREFIX=heaptrack), and
// QEV_BENCH_STOP_AFTER="sale screen shown" ends it after that step.
//
// This process runs the fake back office, holding the demo café with P products (also the sale
// screen's catalog) and C customers to pull (5,000 + 20,000, then 50,000 + 200,000, unless given).
// Each figure comes from a fresh child process that reads its resident set from /proc:
//  - the application: the owner signed in against the back office, the account's offline database
//    opened and its first full pull done, then the sale screen (a table opened, the whole catalog
//    in its grid) shown in a 1280 x 800 window, and the product list opened over it;
//  - the baseline: an application with one empty window of the same size, shown.
// The back office lives in this process, so its data is in neither figure. The goals: at most
// 100 MB above the baseline for the shop, and at most twice the database file's size for the chain.

#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_state.h"
#include "backoffice/pos_store_data.h"
#include "backoffice/sync_fake_data.h"
#include "bench_owner_session.h"
#include "bench_widgets.h"
#include "core/offline/document_store.h"
#include "core/offline/offline_module_provider.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_providers.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/screens/adaptive_table_pos_screen.h"
#include "features/pos/presentation/screens/table_pos_large_form.h"
#include "features/pos/presentation/widgets/area_tables_view.h"
#include "features/pos/presentation/widgets/product_tile_grid.h"
#include "features/pos/presentation/widgets/products_grid.h"
#include "features/products/presentation/screens/product_list_screen.h"

#include <QApplication>
#include <QDirIterator>
#include <QEventLoop>
#include <QProcess>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace qev;

namespace {

double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// A window of the size the figures are taken at, under `container` when given, that shows what is
// added to its layout.
std::unique_ptr<QWidget> window(ProviderContainer *container) {
    auto w = std::make_unique<QWidget>();
    if (container) container->attachTo(w.get());
    auto *layout = new QVBoxLayout(w.get());
    layout->setContentsMargins(0, 0, 0, 0);
    w->resize(1280, 800);
    return w;
}

void show(QWidget &window, QWidget *content) {
    if (content) window.layout()->addWidget(content);
    window.show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

int bareChild() {
    const auto bare = window(nullptr);
    show(*bare, nullptr);
    bare->repaint();
    std::printf("%f\n", residentMegabytes());
    return 0;
}

int failed(const char *what) {
    std::fprintf(stderr, "bench_app_memory: %s\n", what);
    return 1;
}

// Prints: resident MB, resident MB once the allocator has given back what it holds free, the
// database file's size in MB, and the documents pulled.
int appChild(const QUrl &baseUrl, const QString &token, int products, int customers) {
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs;
    const auto container = bench::signInOwner(dir, baseUrl, token, true, prefs);

    testsupport::runTask(startOfflineForAccount(*container, democafe::ownerId));
    const auto engine = readSyncModule(*container)->engine();
    if (!bench::waitFor([&] { return engine->lastContext().has_value(); }, 1800000)) return failed("no pull");
    if (!engine->lastContext()->success) return failed("the pull failed");
    const auto documents = container->read(offlineModuleProvider)->documentStore();
    const int pulled = testsupport::runTask(documents->count(QStringLiteral("product"))) +
                       testsupport::runTask(documents->count(QStringLiteral("customer")));
    if (pulled < products + customers) return failed("documents missing");
    // QEV_BENCH_PHASES: what each step adds, on stderr (resident, then once trimmed).
    const bool phases = qEnvironmentVariableIsSet("QEV_BENCH_PHASES");
    const auto phase = [&](const char *what) {
        if (!phases) return;
        const double resident = residentMegabytes();
        malloc_trim(0);
        std::fprintf(stderr, "  %s: %.1f MB resident, %.1f MB trimmed\n", what, resident, residentMegabytes());
        // QEV_BENCH_STOP_AFTER names a step after which the child ends at once, leaving what it
        // holds allocated: under a heap profiler, what it reports as leaked is what that step held.
        if (qEnvironmentVariable("QEV_BENCH_STOP_AFTER") == QLatin1String(what)) std::exit(0);
    };
    phase("pull done");
    if (phases) {
        // The sale screen's catalog alone, before any of its widgets.
        testsupport::runTask(container->future(posProductsProvider), 600000);
        phase("catalog loaded");
    }

    // One window, as the application has: the product list opens over the sale screen, which
    // stays open beneath it.
    const auto appWindow = window(container.get());
    auto *pages = new QStackedWidget;
    auto *sale = new AdaptiveTablePosScreen(*container);
    pages->addWidget(sale);
    show(*appWindow, pages);
    auto form = [&] { return sale->findChild<TablePosLargeForm *>(); };
    if (!bench::waitFor([&] { return form() && form()->findChild<TableTile *>(); })) return failed("no tables");
    bench::click(form()->findChild<TableTile *>());
    const bool catalogShown = bench::waitFor(
        [&] {
            ProductsGrid *grid = sale->findChild<ProductsGrid *>();
            return grid && grid->currentPage() && grid->currentPage()->shownState() == "grid" &&
                   grid->currentPage()->view()->gridModel()->entries().size() == products;
        },
        600000);
    if (!catalogShown) return failed("the sale screen's catalog did not show");
    phase("sale screen shown");

    auto *list = new ProductListScreen(false);
    pages->addWidget(list);
    pages->setCurrentWidget(list);
    testsupport::runTask(list->load(QString()), 120000);
    appWindow->repaint();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    phase("product list shown");

    const double resident = residentMegabytes();
    malloc_trim(0);
    const double trimmed = residentMegabytes();
    // The account's database lives in the application's data folder (this child's own).
    qint64 fileBytes = 0;
    for (const QString &folder : {dir.path(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)})
        for (QDirIterator it(folder, {QStringLiteral("*.db")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            fileBytes += QFileInfo(it.next()).size();
    std::printf("%f %f %f %d\n", resident, trimmed, double(fileBytes) / (1024 * 1024), pulled);
    return 0;
}

// Runs this program again with `args`, serving the back office meanwhile; gives its figures.
QList<double> child(const QStringList &args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // QEV_BENCH_CHILD_PREFIX runs the application's child under a tool (e.g. "heaptrack" or
    // "valgrind --tool=massif"), to see where its memory goes.
    QStringList command = QString::fromLocal8Bit(qgetenv("QEV_BENCH_CHILD_PREFIX")).split(u' ', Qt::SkipEmptyParts);
    if (args.value(0) != QLatin1String("--app")) command.clear();
    command << QCoreApplication::applicationFilePath() << args;
    process.start(command.takeFirst(), command);
    loop.exec();
    QList<double> figures;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_app_memory: the child %s (exit code %d)\n",
                     process.exitStatus() == QProcess::NormalExit ? "failed" : "crashed", process.exitCode());
        return figures;
    }
    // The figures are the last line: the application may have printed its own before them.
    const QByteArray last = process.readAllStandardOutput().trimmed().split('\n').last();
    for (const QByteArray &figure : last.split(' ')) figures.append(figure.toDouble());
    return figures;
}

bool measure(int products, int customers) {
    QList<double> app;
    {
        FakeBackOffice fake;
        DemoCredentials credentials;
        credentials.ownerPassword = QStringLiteral("bench");
        seedDemoCafe(fake.state(), credentials);
        fake.state().feature<FakePosData>().store(democafe::firstStoreId) = posseed::largeCatalogStore(
            democafe::firstStoreId, products);
        auto &sync = fake.state().feature<FakeSyncData>();
        const qint64 since = QDateTime::currentSecsSinceEpoch() - 30 * 24 * 3600;
        syncseed::addRecords(sync, democafe::accountId, QStringLiteral("product"), products, since);
        syncseed::addRecords(sync, democafe::accountId, QStringLiteral("customer"), customers, since + products);
        fake.listen();
        app = child({QStringLiteral("--app"), fake.baseUrl().toString(), fake.state().issueToken(democafe::ownerId),
                     QString::number(products), QString::number(customers)});
    }
    const QList<double> bare = child({QStringLiteral("--bare")});
    if (app.size() != 4 || bare.size() != 1) {
        std::printf("%d products + %d customers: a child process failed\n", products, customers);
        return false;
    }
    const double above = app[0] - bare[0];
    const double trimmedAbove = app[1] - bare[0];
    const double fileMb = app[2];
    std::printf("%d products + %d customers (%d documents pulled), database file %.1f MB:\n", products, customers,
                int(app[3]), fileMb);
    std::printf("  application %.1f MB resident (%.1f MB once the allocator gives back its free memory), bare "
                "window %.1f MB\n",
                app[0], app[1], bare[0]);
    std::printf("  above the bare window: %.1f MB (%.1f MB trimmed) = %.2fx the file, %.2f KB per document\n", above,
                trimmedAbove, above / fileMb, above * 1024 / app[3]);
    if (products + customers <= 25000) {
        std::printf("  goal: at most 100 MB above the bare window: %s\n", above <= 100 ? "met" : "NOT met");
    } else {
        std::printf("  goal: at most 2x the file's size (%.1f MB) above the bare window: %s\n", 2 * fileMb,
                    above <= 2 * fileMb ? "met" : "NOT met");
    }
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    // A child's data folders are its own: nothing of a real profile is read or written.
    QTemporaryDir home;
    if (argc > 1 && std::strcmp(argv[1], "--app") == 0) {
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, QFile::encodeName(home.path() + QLatin1Char('/') + QLatin1String(name)));
    }
    QApplication app(argc, argv);
    if (argc == 6 && std::strcmp(argv[1], "--app") == 0)
        return appChild(QUrl(QString::fromLocal8Bit(argv[2])), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]),
                        std::atoi(argv[5]));
    if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) return bareChild();
    bool ok = true;
    if (argc == 3) {
        ok = measure(std::atoi(argv[1]), std::atoi(argv[2]));
    } else {
        ok = measure(5000, 20000) && measure(50000, 200000);
    }
    return ok ? 0 : 1;
}
