/*
 * Checks how the home page's configuration is fetched, merged with the defaults and cached per
 * account. The cache service is tried first on its own, with a small Counter value and fetch
 * functions that succeed or fail as asked; then the repository over the fake back office, and last
 * the provider that picks the account. Each test run has its own temporary cache folder, so a
 * stored value can only come from an earlier step of the same run.
 */
#include "../pos_catalog/catalog_fixture.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_request.h"
#include "backoffice/invoice_fake_data.h"
#include "core/account/account_providers.h"
#include "core/cache/cache_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_text.h"
#include "core/network/network_providers.h"
#include "features/home/presentation/providers/home_config_providers.h"
#include "test_registry.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;
using testsupport::CatalogFixture;
using testsupport::obj;
using testsupport::runTask;

namespace {

// Ids in the order of the configuration, so comparing two lists also compares their order.
QStringList widgetIds(const HomeConfig &config) {
    QStringList ids;
    for (const HomeWidget &w : config.widgets) ids << w.id;
    return ids;
}
QStringList layoutIds(const HomeConfig &config) {
    QStringList ids;
    for (const HomeLayoutItem &l : config.layout) ids << l.id;
    return ids;
}

// A value kept in the cache for the tests: a number.
struct Counter {
    int value = 0;
    static QString cacheType() { return QStringLiteral("Counter"); }
    // A missing or non-numeric "n" reads as 0, so the tests store 7 or 1 to tell a kept value from
    // an empty one.
    static Counter fromJson(const QJsonObject &json) { return Counter{json.value("n").toInt()}; }
    QJsonObject toJson() const { return QJsonObject{{"n", value}}; }
};

std::function<QCoro::Task<Counter>()> fetchGiving(int value) {
    // The body reads the value from the lambda object. It has no suspension point, so it is done
    // before the call returns and does not outlive that object.
    return [value]() -> QCoro::Task<Counter> { co_return Counter{value}; };
}
std::function<QCoro::Task<Counter>()> fetchFailing() {
    return []() -> QCoro::Task<Counter> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine: the
        // exception is kept in the task and comes out where the task is awaited, as with a real
        // request.
        throw std::runtime_error("offline");
        co_return Counter{};
    };
}

} // namespace

class HomeConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Network first: a failed fetch gives the stored value of its account while it is fresh (also
    // to a new cache over the same folder, as after a restart), else the failure.
    void cacheNetworkFirst_data() {
        QTest::addColumn<qint64>("secondsLater");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("reopened");
        QTest::addColumn<QString>("expected");
        // With the 300 s row this pins the limit: a value aged 299 s is still given, one aged
        // exactly 300 s no longer.
        QTest::newRow("failure soon after: stored") << qint64(299) << "a" << false << "7";
        QTest::newRow("failure after a restart: stored") << qint64(10) << "a" << true << "7";
        QTest::newRow("failure after 300 s: the failure") << qint64(300) << "a" << false << "offline";
        QTest::newRow("another account has nothing") << qint64(1) << "b" << false << "offline";
    }
    void cacheNetworkFirst() {
        QFETCH(qint64, secondsLater);
        QFETCH(QString, account);
        QFETCH(bool, reopened);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // One clock for both cache objects, so that the age of the stored value carries over when
        // the cache is reopened.
        auto clock = std::make_shared<ManualClock>();
        auto cache = std::make_shared<CacheService>(dir.path(), clock);
        const CachePolicy policy = CachePolicy::networkFirstWithTtl();
        // The successful fetch puts 7 in the store of account "a"; without it the failing fetch
        // below would have nothing to fall back on.
        QCOMPARE(
            runTask(cache->getOrFetch<Counter>(fetchGiving(7), CacheKey::perAccount("a", "home", "config"), policy))
                .value,
            7);
        // The new object shares only the folder and the clock with the old one, so a 7 from it
        // must have been read from disk.
        if (reopened) cache = std::make_shared<CacheService>(dir.path(), clock);
        clock->advanceSeconds(secondsLater);
        QString actual;
        try {
            actual = QString::number(
                runTask(
                    cache->getOrFetch<Counter>(fetchFailing(), CacheKey::perAccount(account, "home", "config"), policy))
                    .value);
        } catch (const std::runtime_error &e) {
            // The failure's text takes the place of the number, so one comparison covers both
            // outcomes.
            actual = e.what();
        }
        QCOMPARE(actual, expected);
    }

    // An account's file leaves with it; the file is the owner's alone.
    void cacheFilesPerAccount() {
        QTemporaryDir dir;
        CacheService cache(dir.path());
        // The second key holds a slash, so keys that cannot be used as a file name unchanged go
        // through the same calls.
        for (const QString account : {"a", "b/c"})
            runTask(cache.getOrFetch<Counter>(fetchGiving(1), CacheKey::perAccount(account, "home", "config"),
                                              CachePolicy::networkFirstWithTtl()));
        QVERIFY(QFile::exists(cache.fileOf("a")));
        // Keeps just the two read bits of group and others; an empty result means that neither is
        // set.
        QCOMPARE(QFile::permissions(cache.fileOf("a")) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        cache.keepOnlyAccounts({"a"});
        QVERIFY(QFile::exists(cache.fileOf("a")));
        QVERIFY(!QFile::exists(cache.fileOf("b/c")));
        // Forgetting has to drop the value as well as the file: the failing fetch below uses the
        // same cache object and must still find nothing to fall back on.
        cache.forgetAccount("a");
        QVERIFY(!QFile::exists(cache.fileOf("a")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(cache.getOrFetch<Counter>(
                                                         fetchFailing(), CacheKey::perAccount("a", "home", "config"),
                                                         CachePolicy::networkFirstWithTtl())));
    }

    // What the back office's layout is merged into: "widgets|layout" ids, "*" for the defaults.
    void merge_data() {
        // The two halves are replaced separately: an empty or absent list takes the defaults of
        // that half and leaves the other as the back office gave it.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("widgets without layout")
            << QByteArray("{'widgets':[{'id':'w1','type':'sales'}],'layout':[]}") << "w1|*";
        QTest::newRow("layout without widgets")
            << QByteArray("{'widgets':[],'layout':[{'id':'w1','x':0,'y':0,'w':4,'h':2}]}") << "*|w1";
        QTest::newRow("both empty") << QByteArray("{}") << "*|*";
        QTest::newRow("both given")
            << QByteArray("{'widgets':[{'id':'w1','type':'t'}],'layout':[{'id':'w1','x':0,'y':0,'w':4,'h':2}]}")
            << "w1|w1";
    }
    void merge() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        CatalogFixture f;
        // The reply has to be in the fake's state before getHomeConfig sends its request.
        f.fake.state().feature<FakeInvoiceData>().homeLayout = obj(reply.constData());
        QTemporaryDir dir;
        HomeConfigRepository repository(std::make_shared<HomeRemoteDataSource>(f.registry),
                                        std::make_shared<CacheService>(dir.path()));
        const HomeConfig config = runTask(repository.getHomeConfig(CatalogFixture::accountKey));
        const HomeConfig defaults = HomeDefaultConfig::defaultConfig();
        // A half whose ids equal the defaults' is written as "*", so the rows need not list the
        // default ids. In the first row the widgets give "w1" and the layout equals the defaults,
        // which makes "w1|*".
        const QString widgets = widgetIds(config) == widgetIds(defaults) ? "*" : widgetIds(config).join(',');
        const QString layout = layoutIds(config) == layoutIds(defaults) ? "*" : layoutIds(config).join(',');
        QCOMPARE(widgets + '|' + layout, expected);
        QCOMPARE(f.fake.lastRequest().path, QString("/api/home-layout/by-domain"));
        // The request names no account or store in its query.
        QVERIFY(f.fake.lastRequest().query.isEmpty());
    }

    // Any failure of the request gives the defaults; the widget settings come back as config.
    void failuresGiveDefaults() {
        CatalogFixture f;
        QTemporaryDir dir;
        HomeConfigRepository repository(std::make_shared<HomeRemoteDataSource>(f.registry),
                                        std::make_shared<CacheService>(dir.path()));
        // The HTML page comes with status 200, so a reply that succeeds as HTTP but is no JSON has
        // to count as a failure too. No fetch has succeeded in this folder before, so no stored
        // reply can answer instead.
        for (const FakeFault &fault : {FakeFault::status(404), FakeFault::htmlPage(200), FakeFault::status(500)}) {
            f.fake.failNext("GET", "/api/home-layout/by-domain", fault);
            QCOMPARE(runTask(repository.getHomeConfig(CatalogFixture::accountKey)), HomeDefaultConfig::defaultConfig());
        }
        // The fraction is cut off, not rounded, so 2.9 becomes 2; a "minW" that is not given
        // becomes 1.
        HomeLayoutItem item = HomeLayoutItem::fromJson(obj("{'id':'a','x':2.9,'y':0,'w':3,'h':1}"));
        QCOMPARE(item.x, 2);
        QCOMPARE(item.minW, 1);
        // The back office calls the field "settings", while the stored form calls it "config".
        // That is why replies are read with fromReply and stored values with fromJson.
        const HomeWidget widget = HomeWidget::fromReply(obj("{'id':'a','type':'t','settings':{'k':1}}"));
        QCOMPARE(widget.toJson().value("config").toObject(), obj("{'k':1}"));
        const HomeConfig written{{item}, {widget}};
        // What is written to the cache must read back equal, or a stored configuration would
        // differ from the fetched one.
        QCOMPARE(HomeConfig::fromJson(written.toJson()), written);
    }

    // The entry takes the current account; without any account it fails as signed out.
    void providerAccount() {
        CatalogFixture f;
        QTemporaryDir dir;
        // Both containers below share this cache. The first leaves a stored configuration in it,
        // and the second must fail all the same instead of showing that account's file.
        const auto cache = std::make_shared<CacheService>(dir.path());
        {
            // The inner scope ends this container before the one without an account is built.
            ProviderContainer container({sessionManagerProvider.overrideWithValue(f.sessions),
                                         apiClientRegistryProvider.overrideWithValue(f.registry),
                                         cacheServiceProvider.overrideWithValue(cache)});
            QCOMPARE(runTask(container.future(homeConfigProvider)), HomeDefaultConfig::defaultConfig());
            // The file bears the current account's key, which shows that the provider passed that
            // key on.
            QVERIFY(QFile::exists(cache->fileOf(CatalogFixture::accountKey)));
        }
        // A session manager over storage with no account in it, for the signed-out case.
        testsupport::StorageFixture empty;
        auto manager = empty.manager();
        ProviderContainer container(
            {sessionManagerProvider.overrideWithValue(manager),
             apiClientRegistryProvider.overrideWithValue(std::make_shared<ApiClientRegistry>(manager)),
             cacheServiceProvider.overrideWithValue(cache)});
        try {
            runTask(container.future(homeConfigProvider));
            QFAIL("no account, yet a configuration");
        } catch (const UnauthorizedException &e) {
            // The shop reads that it has to sign in; the detail is the log's.
            QCOMPARE(e.message(), QString("No active account"));
            // The text is made inside the handler because std::current_exception gives the
            // exception only while it is being handled.
            QCOMPARE(failureReason(std::current_exception(), false),
                     QString("Your session has expired, please sign in again"));
        }
    }
};

QEV_TEST_CLASS(HomeConfigTest)
#include "test_home_config.moc"
