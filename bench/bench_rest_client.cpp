// What the REST client and the API log add to one request, against the fake back office on
// 127.0.0.1 (same process, same event loop), compared with a bare QNetworkAccessManager exchange.
//
//   build/bench/bench_rest_client
//
// BM_Request_HttpClientPost/1 is an order create, whose body the network layer reads once only
// (it is never sent twice) and which goes over HTTP/1.1; /0 is the same POST as a plain one.
//
// BM_Log_AppendRecord shows that writing a record does not depend on how big the day's log
// already is (the argument is the log's size in MiB before the run).

#include "backoffice/fake_back_office.h"
#include "backoffice/fake_reply.h"
#include "bench_fixtures.h"
#include "core/account/account_session.h"
#include "core/constants/env_file.h"
#include "core/network/api_log_files.h"
#include "core/network/api_logger.h"
#include "core/network/havero_api.h"
#include "core/network/http_client.h"
#include "core/utils/clock.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qev;

namespace {

// A product page as the back office sends it: 20 rows in the usual envelope (~4 KiB).
QJsonObject productPage() {
    QJsonArray rows;
    for (int i = 0; i < 20; ++i) {
        rows.append(QJsonObject{{"product_id", QString::number(1000 + i)},
                                {"product_name", QStringLiteral("Cà phê sữa đá %1").arg(i)},
                                {"product_code", QStringLiteral("CF%1").arg(i)},
                                {"price", "29000"},
                                {"unit_name", QStringLiteral("Ly")},
                                {"is_active", true},
                                {"description", QStringLiteral("Cà phê phin truyền thống")}});
    }
    return QJsonObject{{"success", true}, {"data", rows}, {"count", 20}};
}

struct Fixture {
    Fixture() {
        fake.listen();
        const QJsonObject page = productPage();
        fake.route("GET", "/api/product", [page](const FakeRequest &) { return FakeReply::json(page); });
        fake.route("POST", "/api/order", [](const FakeRequest &) {
            return FakeReply::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"order_id", "1"}}}});
        });
        logFiles = std::make_shared<ApiLogFiles>(logDir.filePath(QStringLiteral("logs")),
                                                 std::make_shared<SystemClock>());
        logFiles->initialize();
    }

    std::shared_ptr<HttpClient> bareClient() {
        HttpClientOptions options;
        options.baseUrl = fake.baseUrl().toString();
        options.headers = HttpHeaders{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
        return HttpClient::create(options);
    }

    // An account's client as the registry makes it; `log` false leaves the API log unprepared, so
    // its interceptor drops every record.
    std::shared_ptr<HaveroApi> accountClient(bool log) {
        HaveroApiSettings settings;
        settings.constants = ApiConstants(
            EnvFile::fromText(QStringLiteral("API_URL_PRODUCTION=") + fake.baseUrl().toString()));
        settings.log = log ? logFiles
                           : std::make_shared<ApiLogFiles>(logDir.filePath(QStringLiteral("off")),
                                                           std::make_shared<SystemClock>());
        AccountConfig config;
        config.accountKey = QStringLiteral("u1");
        config.env = QStringLiteral("production");
        return std::make_shared<HaveroApi>(
            AccountSession(config, QStringLiteral("bench-token"), QStringLiteral("bench-token")),
            QStringLiteral("production"), [](const QString &) {}, settings);
    }

    FakeBackOffice fake;
    QTemporaryDir logDir;
    std::shared_ptr<ApiLogFiles> logFiles;
};

Fixture &fixture() {
    static Fixture &f = bench::holdUntilExit(std::make_unique<Fixture>());
    return f;
}

QCoro::Task<int> rawExchange(QNetworkAccessManager &nam, QUrl url) {
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Authorization", "Bearer bench-token");
    QNetworkReply *reply = nam.get(request);
    co_await reply;
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    reply->deleteLater();
    co_return static_cast<int>(doc.object().size());
}

void BM_Request_RawNetworkAccessManager(benchmark::State &state) {
    QNetworkAccessManager nam;
    const QUrl url = fixture().fake.url(QStringLiteral("/api/product?page=1"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(testsupport::runTask(rawExchange(nam, url)));
    }
}

void BM_Request_HttpClient(benchmark::State &state) {
    auto client = fixture().bareClient();
    for (auto _ : state) {
        ApiRequest request;
        request.path = QStringLiteral("/api/product");
        request.queryParameters = QJsonObject{{"page", 1}};
        benchmark::DoNotOptimize(testsupport::runTask(client->send(std::move(request))));
    }
}

// A pending order with eight lines (~3 KiB), as the sale screen creates it.
QJsonObject orderBody() {
    QJsonArray details;
    for (int i = 0; i < 8; ++i)
        details.append(QJsonObject{{"productId", QString::number(1000 + i)},
                                   {"productName", QStringLiteral("Cà phê sữa đá %1").arg(i)},
                                   {"unitName", QStringLiteral("Ly")},
                                   {"quantity", 1},
                                   {"price", 29000},
                                   {"amount", 29000},
                                   {"toppings", QJsonArray()}});
    return QJsonObject{{"accountId", 42},
                       {"locationId", 7},
                       {"tableId", "101101"},
                       {"details", details},
                       {"orderName", QStringLiteral("Bán hàng")},
                       {"amount", 232000}};
}

void BM_Request_HttpClientPost(benchmark::State &state) {
    auto client = fixture().bareClient();
    const QJsonObject body = orderBody();
    for (auto _ : state) {
        ApiRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/api/order");
        request.json = body;
        request.createsRecord = state.range(0) != 0;
        benchmark::DoNotOptimize(testsupport::runTask(client->send(std::move(request))));
    }
}

void runAccountClient(benchmark::State &state, bool log) {
    auto api = fixture().accountClient(log);
    for (auto _ : state) {
        benchmark::DoNotOptimize(testsupport::runTask(api->get(QStringLiteral("/api/product"), {{"page", 1}})));
    }
}

void BM_Request_HaveroApi(benchmark::State &state) { runAccountClient(state, false); }
void BM_Request_HaveroApiWithLog(benchmark::State &state) { runAccountClient(state, true); }

// One response record (the larger of a request's two records) written into a log that already
// holds `state.range(0)` MiB.
void BM_Log_AppendRecord(benchmark::State &state) {
    QTemporaryDir dir;
    auto files = std::make_shared<ApiLogFiles>(dir.filePath(QStringLiteral("logs")), std::make_shared<SystemClock>());
    files->initialize();
    {
        QFile json(files->jsonFilePath());
        json.open(QIODevice::Append);
        const QByteArray chunk = "{\"type\": \"response\"},\n" + QByteArray(1024 * 1024 - 24, ' ') + '\n';
        for (int i = 0; i < state.range(0); ++i) json.write(chunk);
    }
    ApiLogger logger(files);
    ApiResponse response;
    response.request.method = "GET";
    response.request.url = fixture().fake.url(QStringLiteral("/api/product?page=1"));
    response.request.startedAt = std::chrono::steady_clock::now();
    response.statusCode = 200;
    response.statusMessage = QStringLiteral("OK");
    response.headers = {{"Content-Type", "application/json"}};
    response.data = productPage();
    for (auto _ : state) benchmark::DoNotOptimize(logger.onResponse(response));
    state.SetLabel(QStringLiteral("log %1 MiB").arg(state.range(0)).toStdString());
}

} // namespace

BENCHMARK(BM_Request_RawNetworkAccessManager)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Request_HttpClient)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Request_HttpClientPost)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Request_HaveroApi)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Request_HaveroApiWithLog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Log_AppendRecord)->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::releaseFixtures();
    return 0;
}
