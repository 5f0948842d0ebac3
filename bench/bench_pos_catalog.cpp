// Loading the sale screen's whole catalog from the fake back office on 127.0.0.1 (same process,
// same event loop): pages of 1000 products over real HTTP through the account's REST client,
// rows read into products, de-duplicated by id and sorted by name. 5,000 products is a large
// café or shop; 50,000 is the most the catalog fetch takes (50 pages).
//
//   build/bench/bench_pos_catalog
//
// BM_Catalog_Load runs without the API log, BM_Catalog_LoadWithApiLog with the log written as
// the application writes it (every page's reply goes into the day's JSON log). BM_Catalog_Read
// and BM_Catalog_Sort show the share of reading rows and of sorting, without the network.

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
#include "core/account/account_storage.h"
#include "core/storage/in_memory_secure_storage.h"
#include "core/storage/preferences_store.h"
#include "core/storage/shared_preferences_storage.h"
#include "core/storage/storage_providers.h"
#include "core/utils/clock.h"
#include "features/pos/presentation/providers/pos_product_rows.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

using namespace qev;

namespace {

// The demo café's owner signed in against a fake back office whose first store sells `products`
// generated products.
struct CatalogFixture {
    explicit CatalogFixture(int products, bool apiLog) {
        DemoCredentials credentials;
        credentials.ownerPassword = QStringLiteral("bench");
        seedDemoCafe(fake.state(), credentials);
        fake.state().feature<FakePosData>().store(democafe::firstStoreId).products = posseed::generatedProducts(products);
        fake.listen();

        prefs = PreferencesStore::open(dir.filePath(QStringLiteral("prefs")));
        const auto constants = std::make_shared<ApiConstants>(
            EnvFile::fromText(QStringLiteral("API_URL_PRODUCTION=") + fake.baseUrl().toString()));
        HaveroApiSettings settings;
        settings.constants = *constants;
        // Without initialize() the log drops every record.
        settings.log = std::make_shared<ApiLogFiles>(dir.filePath(QStringLiteral("logs")), std::make_shared<SystemClock>());
        if (apiLog) settings.log->initialize();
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
    }

    QList<PosProduct> load() {
        container->invalidate(posProductsProvider);
        return testsupport::runTask(container->future(posProductsProvider), 300000);
    }

    QTemporaryDir dir;
    FakeBackOffice fake;
    std::shared_ptr<PreferencesStore> prefs;
    std::unique_ptr<ProviderContainer> container;
};

CatalogFixture &fixture(int products, bool apiLog) {
    static std::map<std::pair<int, bool>, std::unique_ptr<CatalogFixture>> fixtures;
    auto &slot = fixtures[{products, apiLog}];
    if (!slot) slot = std::make_unique<CatalogFixture>(products, apiLog);
    return *slot;
}

void runLoad(benchmark::State &state, bool apiLog) {
    const int count = int(state.range(0));
    CatalogFixture &f = fixture(count, apiLog);
    qsizetype loaded = 0;
    for (auto _ : state) {
        const QList<PosProduct> products = f.load();
        loaded = products.size();
        benchmark::DoNotOptimize(products.data());
    }
    if (loaded != count) state.SkipWithError("the catalog did not load in full");
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel(QStringLiteral("%1 products, %2 requests").arg(loaded).arg(std::min(count / 1000 + 1, 50)).toStdString());
}

void BM_Catalog_Load(benchmark::State &state) { runLoad(state, false); }
void BM_Catalog_LoadWithApiLog(benchmark::State &state) { runLoad(state, true); }

void BM_Catalog_Read(benchmark::State &state) {
    const QList<QJsonObject> rows = posseed::generatedProducts(int(state.range(0)));
    for (auto _ : state) {
        QList<PosProduct> products;
        products.reserve(rows.size());
        for (const QJsonObject &row : rows)
            products.append(posproductrows::productFromApiRow(row, QStringLiteral("https://api.havero.vn")));
        benchmark::DoNotOptimize(products.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Catalog_Sort(benchmark::State &state) {
    QList<PosProduct> shuffled;
    for (const QJsonObject &row : posseed::generatedProducts(int(state.range(0))))
        shuffled.append(PosProduct::fromJson(row));
    std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
    for (auto _ : state) {
        state.PauseTiming();
        QList<PosProduct> products = shuffled;
        state.ResumeTiming();
        posproductrows::sortByProductName(products);
        benchmark::DoNotOptimize(products.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_Catalog_Load)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Catalog_LoadWithApiLog)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Catalog_Read)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Catalog_Sort)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
