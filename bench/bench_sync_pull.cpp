// The sync engine against the fake back office on 127.0.0.1 (same process, same event loop),
// through the real REST client with its API log:
//
//  - BM_FirstFullPull: a full sync cycle into an empty database of 5,000 products and 20,000
//    customers (and of a chain's 50,000 and 200,000), pulled in pages of 500 (reachability
//    checks, pages, merge, indexes, cursors). Counters: the database file's final size, the bytes
//    appended to it, compactions, pages, and what the API log grew by. The goals are printed at
//    the end: the small pull within 0.6 s, the large one no slower per record (each the first
//    pull of its size in this process; the small one is run again in a warm heap).
//  - BM_DrainOutbox: a push-only cycle that sends 300 queued invoices (6 rounds of 50), each
//    acknowledged by a durable outbox write.
//
//   build/bench/bench_sync_pull
//
// Files live in a temporary folder under $QEV_BENCH_DIR (default: the system's temporary folder),
// which must be on a real disk for the durable writes to mean anything. The database file is
// looked at on every request the fake receives: growth between two looks counts as appended, and
// a new file (another inode) as a compaction.

#include "backoffice/fake_back_office.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/sync_fake_data.h"
#include "bench_fixtures.h"
#include "core/account/account_storage.h"
#include "core/account/session_manager.h"
#include "core/constants/env_file.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_log_files.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/document_store.h"
#include "core/offline/offline_module.h"
#include "core/offline/outbox_store.h"
#include "core/storage/in_memory_secure_storage.h"
#include "core/storage/preferences_store.h"
#include "core/storage/shared_preferences_storage.h"
#include "core/sync/havero_sync_api.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_registry.h"
#include "core/utils/clock.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <memory>

using namespace qev;

namespace {

const QString kAccount = QStringLiteral("u1");
constexpr int kBackOfficeAccount = 501;
constexpr int kStore = 101;
constexpr int kInvoices = 300;

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type != QtInfoMsg) fprintf(stderr, "%s\n", qPrintable(message));
}

// The back office with the records, and a signed-in account whose client reaches it.
struct Backend {
    QTemporaryDir dir{QDir(qEnvironmentVariable("QEV_BENCH_DIR", QDir::tempPath())).filePath("qev-bench-XXXXXX")};
    FakeBackOffice fake;
    std::shared_ptr<ApiClientRegistry> registry;
    std::shared_ptr<HaveroSyncApi> api;
    std::shared_ptr<SessionManager> sessions;

    QString logPath;

    Backend(int products, int customers) {
        fake.listen();
        FakeLocation store;
        store.locationId = kStore;
        store.accountId = kBackOfficeAccount;
        fake.state().locations.append(store);
        FakeUser owner;
        owner.userId = QStringLiteral("7");
        owner.userName = QStringLiteral("owner");
        owner.accountId = kBackOfficeAccount;
        fake.state().users.append(owner);
        auto &data = fake.state().feature<FakeSyncData>();
        const qint64 t0 = QDateTime::currentSecsSinceEpoch() - 30 * 24 * 3600;
        syncseed::addRecords(data, kBackOfficeAccount, QStringLiteral("product"), products, t0);
        syncseed::addRecords(data, kBackOfficeAccount, QStringLiteral("customer"), customers, t0 + products);

        auto prefs = PreferencesStore::open(dir.filePath("prefs"));
        auto storage = std::make_shared<AccountStorage>(std::make_shared<InMemorySecureStorage>(),
                                                        std::make_shared<SharedPreferencesStorage>(prefs));
        HaveroApiSettings settings;
        settings.constants = ApiConstants(
            EnvFile::fromText(QStringLiteral("API_URL_PRODUCTION=") + fake.baseUrl().toString()));
        settings.log = std::make_shared<ApiLogFiles>(dir.filePath("logs"), std::make_shared<SystemClock>());
        settings.log->initialize();
        logPath = settings.log->jsonFilePath();
        sessions = std::make_shared<SessionManager>(storage, settings.constants);
        UserAccount account;
        account.id = kAccount;
        account.name = QStringLiteral("Chủ quán");
        account.token = fake.state().issueToken(owner.userId);
        testsupport::runTask(sessions->saveAccountDomainEnv(kAccount, "shop", "production"));
        testsupport::runTask(sessions->addAccount(account));
        registry = std::make_shared<ApiClientRegistry>(sessions, SessionExpiredCallback{}, settings);
        api = std::make_shared<HaveroSyncApi>(registry);
    }
};

// One back office per size of data, the last one asked for: a chain's data takes much memory.
std::unique_ptr<Backend> &backendSlot() {
    static std::unique_ptr<Backend> b;
    return b;
}
Backend &backend(int products = 5000, int customers = 20000) {
    static std::pair<int, int> size;
    std::unique_ptr<Backend> &b = backendSlot();
    if (!b || size != std::pair(products, customers)) {
        b.reset();
        b = std::make_unique<Backend>(products, customers);
        size = {products, customers};
    }
    return *b;
}

// An empty database of the account and an engine over it.
struct Run {
    QTemporaryDir dir{QDir(qEnvironmentVariable("QEV_BENCH_DIR", QDir::tempPath())).filePath("qev-bench-run-XXXXXX")};
    std::shared_ptr<SystemClock> clock = std::make_shared<SystemClock>();
    std::shared_ptr<OfflineModule> offline;
    std::shared_ptr<SyncEngine> engine;
    QString path;

    explicit Run(const std::shared_ptr<HaveroSyncApi> &api) {
        offline = std::make_shared<OfflineModule>(
            std::make_shared<DatabaseFileProvider>(dir.filePath("support"), dir.filePath("documents")), clock);
        testsupport::runTask(offline->openForAccount(kAccount));
        engine = SyncEngine::create(offline, api, std::make_shared<const SyncRegistry>(createDefaultRegistry()),
                                    SyncLock::create(clock), RetryPolicy(clock), clock);
        path = QDir(dir.filePath("support"))
                   .filePath(QStringLiteral("offline_dbs/") + DatabaseFileProvider::fileNameFor(kAccount));
    }
};

// Follows the database file from outside, at every request the back office receives.
struct FileWatch {
    QString path;
    qint64 size = 0;
    ino_t inode = 0;
    qint64 appended = 0;
    int compactions = 0;

    explicit FileWatch(QString p) : path(std::move(p)) {
        look();
        appended = 0;
    }
    void look() {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return;
        if (inode != 0 && st.st_ino != inode) {
            ++compactions;
        } else if (st.st_size > size) {
            appended += st.st_size - size;
        }
        inode = st.st_ino;
        size = st.st_size;
    }
};

void BM_FirstFullPull(benchmark::State &state) {
    const int products = int(state.range(0));
    const int customers = int(state.range(1));
    Backend &b = backend(products, customers);
    qint64 logBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>(b.api);
        FileWatch watch(run->path);
        const auto connection = QObject::connect(&b.fake, &FakeBackOffice::requestReceived, [&] { watch.look(); });
        b.fake.clearRequests();
        const qint64 logBefore = QFileInfo(b.logPath).size();
        state.ResumeTiming();

        testsupport::runTask(run->engine->syncNow(kAccount), 600000);

        state.PauseTiming();
        QObject::disconnect(connection);
        watch.look();
        logBytes = QFileInfo(b.logPath).size() - logBefore;
        if (!run->engine->lastContext()->success) state.SkipWithError("the cycle failed");
        const int productCount = testsupport::runTask(run->offline->documentStore()->count("product"));
        const int customerCount = testsupport::runTask(run->offline->documentStore()->count("customer"));
        if (productCount != products || customerCount != customers) state.SkipWithError("records missing");
        state.counters["file_MiB"] = double(watch.size) / (1024 * 1024);
        state.counters["appended_MiB"] = double(watch.appended) / (1024 * 1024);
        state.counters["compactions"] = watch.compactions;
        state.counters["pages"] = double(b.fake.requestsTo("GET", "/api/product").size() +
                                         b.fake.requestsTo("GET", "/api/customer").size() +
                                         b.fake.requestsTo("GET", "/api/promotion").size());
        state.counters["records_per_s"] = benchmark::Counter(double(products + customers),
                                                             benchmark::Counter::kIsIterationInvariantRate);
        state.counters["apilog_MiB"] = double(logBytes) / (1024 * 1024);
        run.reset();
        state.ResumeTiming();
    }
}

void BM_DrainOutbox(benchmark::State &state) {
    Backend &b = backend();
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>(b.api);
        const qint64 now = run->clock->nowSeconds();
        for (int i = 0; i < kInvoices; ++i) {
            OutboxEvent e;
            e.id = e.entityId = QStringLiteral("EV%1-%2").arg(state.iterations()).arg(i);
            e.accountId = kAccount;
            e.entity = QStringLiteral("invoice");
            e.payload = QJsonObject{{"locationId", kStore},
                                    {"refTransactionCode", QStringLiteral("REF-%1-%2").arg(now).arg(e.id)},
                                    {"totalAmount", 45000},
                                    {"details", QJsonArray{QJsonObject{{"product_id", "P000001"}, {"quantity", 2}}}}};
            e.createdAt = e.updatedAt = e.nextRetryAt = now;
            e.idempotencyKey = QStringLiteral("invoice|create|") + e.payload->value("refTransactionCode").toString();
            testsupport::runTask(run->offline->outboxStore()->enqueue(e));
        }
        state.ResumeTiming();

        testsupport::runTask(run->engine->pushOnly(kAccount), 600000);

        state.PauseTiming();
        const QJsonObject push = run->engine->lastContext()->stats.value("push").toObject();
        if (push.value("successCount").toInt() != kInvoices) state.SkipWithError("not every invoice was sent");
        state.counters["rounds"] = push.value("rounds").toInt();
        state.counters["invoices_per_s"] = benchmark::Counter(double(kInvoices),
                                                              benchmark::Counter::kIsIterationInvariantRate);
        run.reset();
        state.ResumeTiming();
    }
}

// Prints the pull's goals after the table: the shop's first pull within 0.6 s, and a chain's no
// slower per record.
class PullReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (!run.error_occurred)
                m_ms[run.benchmark_name()] = run.GetAdjustedRealTime() *
                                             benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                                             benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    void printGoals() const {
        // The goals are read from each size's first pull in a heap that never held its data, as a
        // till's first pull is; the shop's pull again in a warm heap is shown beside.
        const auto small = m_ms.find("BM_FirstFullPull/5000/20000/iterations:1");
        const auto warm = m_ms.find("BM_FirstFullPull/5000/20000/iterations:3");
        const auto large = m_ms.find("BM_FirstFullPull/50000/200000/iterations:1");
        std::printf("\nGoals:\n");
        if (small != m_ms.end())
            std::printf("  first full pull of 5,000 + 20,000: %.0f ms (goal: at most 600 ms, %s)\n", small->second,
                        small->second <= 600 ? "met" : "NOT met");
        if (warm != m_ms.end())
            std::printf("    the same in a heap warm from earlier pulls: %.0f ms\n", warm->second);
        if (small != m_ms.end() && large != m_ms.end())
            std::printf(
                "  50,000 + 200,000: %.0f ms = %.2fx ten times the small pull (goal: at most 1.0x, linear, %s)\n",
                large->second, large->second / (10 * small->second),
                large->second <= 10 * small->second ? "met" : "NOT met");
        if (warm != m_ms.end() && large != m_ms.end())
            std::printf("    against ten times the warm one: %.2fx\n", large->second / (10 * warm->second));
    }

private:
    std::map<std::string, double> m_ms;
};

} // namespace

BENCHMARK(BM_FirstFullPull)->Args({5000, 20000})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstFullPull)->Args({50000, 200000})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstFullPull)->Args({5000, 20000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrainOutbox)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet); // one diagnostic line per page and per send
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PullReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printGoals();
    benchmark::Shutdown();
    backendSlot().reset(); // the last back office goes before the application object
    bench::releaseFixtures();
    return 0;
}
