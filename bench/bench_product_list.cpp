// The product list from a reply to the painted page: the search request of one load over real
// HTTP to the fake back office on 127.0.0.1 (same process, same event loop), the 500 rows read,
// the cards built and laid out, and the window painted. 500 is the most one load shows.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_product_list
//
// Every iteration loads a catalog other than the last one, so the cards are built anew each time.
// BM_ProductList_SearchOnly is the request and the reading of the rows without the screen,
// BM_ProductList_Paint the painting of the shown list alone.

#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_state.h"
#include "backoffice/pos_store_data.h"
#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/constants/api_constants_provider.h"
#include "core/constants/env_file.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_log_files.h"
#include "core/network/network_providers.h"
#include "core/providers/provider_container.h"
#include "core/storage/in_memory_secure_storage.h"
#include "core/storage/preferences_store.h"
#include "core/storage/storage_providers.h"
#include "core/utils/clock.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/products/presentation/screens/product_list_screen.h"
#include "features/products/presentation/widgets/product_card.h"
#include "run_task.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace qev;

namespace {

// The demo café's owner in the first store, and a desktop window showing the product list.
struct ListFixture {
    explicit ListFixture(int products) : count(products) {
        DemoCredentials credentials;
        credentials.ownerPassword = QStringLiteral("bench");
        seedDemoCafe(fake.state(), credentials);
        catalogs[0] = posseed::generatedProducts(products, 1);
        catalogs[1] = posseed::generatedProducts(products, 100001);
        fake.listen();

        prefs = PreferencesStore::open(dir.filePath(QStringLiteral("prefs")));
        const auto constants = std::make_shared<ApiConstants>(
            EnvFile::fromText(QStringLiteral("API_URL_PRODUCTION=") + fake.baseUrl().toString()));
        HaveroApiSettings settings;
        settings.constants = *constants;
        settings.log = std::make_shared<ApiLogFiles>(dir.filePath(QStringLiteral("logs")), std::make_shared<SystemClock>());
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(prefs),
            secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStorage>()),
            apiConstantsProvider.overrideWithValue(constants),
            apiClientRegistryProvider.overrideWith([settings](Ref &ref) {
                return std::make_shared<ApiClientRegistry>(ref.watch(sessionManagerProvider), SessionExpiredCallback(),
                                                           settings);
            })});
        const auto sessions = container->read(sessionManagerProvider);
        const QString key = democafe::ownerId;
        testsupport::runTask(sessions->saveAccountDomainEnv(key, QStringLiteral("app"), QStringLiteral("production")));
        AccountConfigChanges changes;
        changes.accountIdValue = democafe::accountId;
        changes.locationId = democafe::firstStoreId;
        testsupport::runTask(sessions->saveAccountConfig(key, changes));
        UserAccount owner;
        owner.id = key;
        owner.name = QStringLiteral("Nguyễn Thị Lan");
        owner.token = fake.state().issueToken(democafe::ownerId);
        testsupport::runTask(sessions->addAccount(owner));

        container->attachTo(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new ProductListScreen(false);
        layout->addWidget(screen);
        window.resize(1280, 800);
        window.show();
        QCoreApplication::processEvents();
    }

    // One load of the other catalog, until the window has been painted with it.
    void loadOther() {
        next = 1 - next;
        fake.state().feature<FakePosData>().store(democafe::firstStoreId).products = catalogs[next];
        testsupport::runTask(screen->load(QString()), 60000);
        benchmark::DoNotOptimize(window.grab());
    }

    int count;
    QTemporaryDir dir;
    FakeBackOffice fake;
    std::shared_ptr<PreferencesStore> prefs;
    std::unique_ptr<ProviderContainer> container;
    QWidget window;
    ProductListScreen *screen = nullptr;
    QList<QJsonObject> catalogs[2];
    int next = 1;
};

ListFixture &fixture(int products) {
    static std::map<int, std::unique_ptr<ListFixture>> fixtures;
    auto &slot = fixtures[products];
    if (!slot) slot = std::make_unique<ListFixture>(products);
    return *slot;
}

void BM_ProductList_ReplyToPaintedList(benchmark::State &state) {
    ListFixture &f = fixture(int(state.range(0)));
    for (auto _ : state) f.loadOther();
    if (f.screen->cards().size() != f.count) state.SkipWithError("the list did not show every product");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The share of the request and of reading the rows, without the screen.
void BM_ProductList_SearchOnly(benchmark::State &state) {
    ListFixture &f = fixture(int(state.range(0)));
    const auto source = f.container->read(productRemoteDataSourceProvider);
    for (auto _ : state) {
        const QList<ProductDto> rows = testsupport::runTask(
            source->searchProductsCatalog(democafe::ownerId, democafe::accountId, democafe::firstStoreId, QString()), 60000);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_ProductList_Paint(benchmark::State &state) {
    ListFixture &f = fixture(int(state.range(0)));
    f.loadOther();
    for (auto _ : state) benchmark::DoNotOptimize(f.window.grab());
}

} // namespace

BENCHMARK(BM_ProductList_ReplyToPaintedList)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ProductList_SearchOnly)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductList_Paint)->Arg(500)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
