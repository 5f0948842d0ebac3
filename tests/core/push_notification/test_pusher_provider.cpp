/*
 * Runs the Pusher client, the provider built on it and the notification service against a
 * WebSocket server on this computer. A test starts the server, points the settings at its port,
 * runs init() and waits until the channel subscriptions have arrived; events sent before that
 * could be missed. It then sends events, drops the connection or stays silent, and checks what
 * reached the fake display or the server's own record. The last tests need no connection: they
 * check how the endpoint address is built and which provider is chosen.
 */
#include "core/constants/api_constants.h"
#include "core/push_notification/notification_service.h"
#include "core/push_notification/pusher_channels_client.h"
#include "core/push_notification/pusher_notification_provider.h"
#include "core/utils/clock.h"
#include "fake_local_notifications.h"
#include "pusher_test_server.h"
#include "run_task.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace qev;

using namespace std::chrono_literals;
using testsupport::FakeLocalNotifications;

namespace {
// Plain ws is accepted here because the host is the loopback address. The 20 ms reconnect delay
// lets several attempts fit into the five seconds a QTRY check waits by default.
PusherConnectionSettings localSettings(const PusherTestServer &server) {
    PusherConnectionSettings settings;
    settings.key = QStringLiteral("app-key");
    settings.cluster = QStringLiteral("ap1");
    settings.scheme = QStringLiteral("ws");
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    settings.reconnectDelay = 20ms;
    return settings;
}

// Event data travels as JSON inside a string, so tests build an object and send its text. Passing
// the object itself to sendEvent() makes an event that must be dropped.
QString jsonText(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A local server and the notification service over a Pusher provider connected to it, showing
// into a fake.
struct ServiceRig {
    // Declared first and so destroyed last: the service and its client go away while the server
    // still exists.
    PusherTestServer server;
    // Owned by the service, so it may be used only while the service is alive.
    FakeLocalNotifications *shown = nullptr;
    std::unique_ptr<NotificationService> service;

    // init() returning does not mean the channels are subscribed yet. Tests wait for two
    // subscriptions before they send anything.
    ServiceRig() {
        auto provider = std::make_unique<PusherNotificationProvider>(QStringLiteral("shop1"), QStringLiteral("42"),
                                                                     localSettings(server));
        auto local = std::make_unique<FakeLocalNotifications>();
        shown = local.get();
        service = std::make_unique<NotificationService>(std::move(provider), std::move(local));
        testsupport::runTask(service->init());
    }
};

// These names follow from the "shop1" and "42" given to the provider in these tests: one channel
// with the domain in front, one without. Change them together.
const QString kDomainChannel = QStringLiteral("shop1.user.42");
const QString kUserChannel = QStringLiteral("user.42");
const QString kCreated = QStringLiteral("notification.created");
} // namespace

class PusherProviderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Connections are counted from 1 in subscriptions() but the recorded request addresses from 0,
    // so both checks look at the first connection. The comparison also fixes the order, domain
    // channel first.
    void connectsWithProtocolQueryAndSubscribesBothChannels() {
        PusherTestServer server;
        PusherNotificationProvider provider(QStringLiteral("shop1"), QStringLiteral("42"), localSettings(server));
        testsupport::runTask(provider.init());

        QTRY_COMPARE(server.subscriptions(1), (QStringList{kDomainChannel, kUserChannel}));
        const QUrl url = server.requestUrls.value(0);
        QCOMPARE(url.path(), QStringLiteral("/app/app-key"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("protocol")), QStringLiteral("7"));
        QCOMPARE(query.queryItemValue(QStringLiteral("client")), PusherClientOptions::clientName());
        QCOMPARE(query.queryItemValue(QStringLiteral("version")), PusherClientOptions::clientVersion());
    }

    // Follows one event from the server to the display. The id is sent as the number 7 and must
    // come out as the text "7", both in the local number derived from it and in the payload a
    // later tap would hand back.
    void notificationEventIsShownLocally() {
        ServiceRig rig;
        PusherTestServer &server = rig.server;
        FakeLocalNotifications *shown = rig.shown;
        QVERIFY(rig.service->isInitialized());
        QTRY_COMPARE(server.subscriptions(1).size(), 2);

        server.sendEvent(kUserChannel, kCreated,
                         jsonText({{QStringLiteral("id"), 7},
                                   {QStringLiteral("title"), QStringLiteral("Order ready")},
                                   {QStringLiteral("body"), QStringLiteral("Table 3")}}));
        QTRY_COMPARE(shown->shown.size(), 1);
        QCOMPARE(shown->shown[0].number, localNotificationNumber(QStringLiteral("7")));
        QCOMPARE(shown->shown[0].title, QStringLiteral("Order ready"));
        QCOMPARE(shown->shown[0].body, QStringLiteral("Table 3"));
        const PushNotification back = pushNotificationFromPayloadString(shown->shown[0].payload);
        QCOMPARE(back.id, QStringLiteral("7"));
        QCOMPARE(back.title, QStringLiteral("Order ready"));
    }

    // Bad events are dropped one by one; the connection stays usable and the next good event
    // still arrives. The server sends them in order on one connection, so once the good one is
    // shown every bad one before it has been handled.
    void malformedEventsAreIgnored() {
        ServiceRig rig;
        PusherTestServer &server = rig.server;
        FakeLocalNotifications *shown = rig.shown;
        QTRY_COMPARE(server.subscriptions(1).size(), 2);

        // The first two messages are broken as a whole, so no event can be read from them. The
        // ones after that are proper events whose data is at fault: broken JSON, a list, an
        // object, null, and a title that is a number.
        server.sendRaw(QStringLiteral("not json at all"));
        server.sendRaw(QStringLiteral("[1,2,3]"));
        server.sendEvent(kUserChannel, kCreated, QStringLiteral("{broken"));
        server.sendEvent(kUserChannel, kCreated, QStringLiteral("[\"a\"]"));
        server.sendEvent(kUserChannel, kCreated,
                         QJsonObject{{QStringLiteral("title"), QStringLiteral("object, not text")}});
        server.sendEvent(kUserChannel, kCreated, QJsonValue(QJsonValue::Null));
        server.sendEvent(kUserChannel, kCreated, jsonText({{QStringLiteral("title"), 12}}));
        // This event and the next carry good data, and are dropped for their channel and their
        // event name instead.
        server.sendEvent(QStringLiteral("someone.else"), kCreated,
                         jsonText({{QStringLiteral("title"), QStringLiteral("not ours")}}));
        server.sendEvent(kUserChannel, QStringLiteral("order.updated"),
                         jsonText({{QStringLiteral("title"), QStringLiteral("other event")}}));
        // Sent on the domain channel, while the bad ones used the user channel, so this also shows
        // that events on the domain channel are shown.
        server.sendEvent(kDomainChannel, kCreated, jsonText({{QStringLiteral("title"), QStringLiteral("good")}}));

        QTRY_COMPARE(shown->shown.size(), 1);
        QCOMPARE(shown->shown[0].title, QStringLiteral("good"));
        // Still the first connection: a bad message must not make the client close and reconnect.
        QCOMPARE(server.connectionCount, 1);
    }

    // A new connection knows nothing of the old one's channels, so the client has to subscribe to
    // both again. The event sent afterwards proves that the provider still listens, not just that
    // the socket is open.
    void reconnectsAndSubscribesAgainAfterTheServerDrops() {
        ServiceRig rig;
        PusherTestServer &server = rig.server;
        FakeLocalNotifications *shown = rig.shown;
        QTRY_COMPARE(server.subscriptions(1).size(), 2);

        server.dropAll();
        QTRY_COMPARE(server.connectionCount, 2);
        QTRY_COMPARE(server.subscriptions(2), (QStringList{kDomainChannel, kUserChannel}));

        server.sendEvent(kUserChannel, kCreated,
                         jsonText({{QStringLiteral("title"), QStringLiteral("after reconnect")}}));
        QTRY_COMPARE(shown->shown.size(), 1);
        QCOMPARE(shown->shown[0].title, QStringLiteral("after reconnect"));
    }

    void keepsReconnectingWhileTheServerIsAway() {
        auto server = std::make_unique<PusherTestServer>();
        // Read now, because the server is destroyed further down and the new one must listen on
        // the same port.
        const quint16 port = server->port();
        PusherNotificationProvider provider(QStringLiteral("shop1"), QStringLiteral("42"), localSettings(*server));
        testsupport::runTask(provider.init());
        QTRY_COMPARE(server->subscriptions(1).size(), 2);

        // Set up before the server goes away, so the first loss is counted too.
        QSignalSpy losses(provider.client(), &PusherChannelsClient::connectionError);
        server.reset(); // nobody listens on the port now; connection attempts fail
        // At least three losses show that the client goes on after an attempt fails, and does not
        // give up after its first retry.
        QTRY_VERIFY(losses.count() >= 3);
        PusherTestServer back(port);
        // This is a new server object with a count of its own, so the client's connection is
        // number 1 here, although it has connected before.
        QTRY_COMPARE(back.subscriptions(1), (QStringList{kDomainChannel, kUserChannel}));
    }

    // One ping must be answered by a pong. The server side of the protocol uses this to find out
    // whether the client is still there.
    void answersServerPings() {
        PusherTestServer server;
        PusherNotificationProvider provider(QStringLiteral("shop1"), QStringLiteral("42"), localSettings(server));
        testsupport::runTask(provider.init());
        QTRY_COMPARE(server.subscriptions(1).size(), 2);
        server.sendRaw(QStringLiteral("{\"event\":\"pusher:ping\",\"data\":{}}"));
        QTRY_COMPARE(server.countEvents(QStringLiteral("pusher:pong")), 1);
    }

    // A quiet connection is checked with a ping; a server that does not answer counts as gone
    // and the client connects again.
    void silentServerLeadsToPingThenReconnect() {
        PusherTestServer server;
        // Set before the provider connects, so not even the first ping gets an answer.
        server.answerPings = false;
        PusherConnectionSettings settings = localSettings(server);
        // After 40 ms of quiet the client pings, gives up after another 40 ms without an answer
        // and waits 20 ms to reconnect, so one round takes about 100 ms and a second connection
        // comes well within the wait.
        settings.activityTimeout = 40ms;
        settings.pongTimeout = 40ms;
        PusherNotificationProvider provider(QStringLiteral("shop1"), QStringLiteral("42"), settings);
        testsupport::runTask(provider.init());

        QTRY_VERIFY(server.countEvents(QStringLiteral("pusher:ping")) >= 1);
        QTRY_VERIFY(server.connectionCount >= 2);
        QTRY_COMPARE(server.subscriptions(2).size(), 2);
    }

    // Whatever activity timeout a greeting names, the client pings at most once per quiet
    // interval. Its own interval here is 200 ms, which a greeting may only shorten, and not below
    // the 1 s floor; the answered pings restart the wait each time.
    void pingsAtMostOncePerInterval_data() {
        QTest::addColumn<QJsonValue>("activityTimeout");
        // 0.0001 s is a tenth of a millisecond and becomes 0 when cut to whole milliseconds, 1e300
        // s does not fit a 64-bit count of milliseconds, and 120 s is far longer than the client's
        // own interval. If the client took up any of these, it would ping without pause or not in
        // time for the test.
        QTest::newRow("0.0001 s") << QJsonValue(0.0001);
        QTest::newRow("0") << QJsonValue(0);
        QTest::newRow("-5") << QJsonValue(-5);
        QTest::newRow("1e300") << QJsonValue(1e300);
        QTest::newRow("120") << QJsonValue(120);
    }
    void pingsAtMostOncePerInterval() {
        QFETCH(QJsonValue, activityTimeout);
        PusherTestServer server;
        // Has to be set before the client connects, since the value is part of the greeting.
        server.activityTimeout = activityTimeout;
        PusherClientOptions options;
        // Uses the client directly, without a provider, as no channels or notifications are needed
        // here.
        options.endpoint = PusherClientOptions::endpointFor(QStringLiteral("ws"), QStringLiteral("127.0.0.1"),
                                                            server.port(), QStringLiteral("app-key"));
        options.activityTimeout = 200ms;
        PusherChannelsClient client(options);
        // Must exist before connectToServer(), or the signal could be missed.
        QSignalSpy established(&client, &PusherChannelsClient::connectionEstablished);
        client.connectToServer();
        QTRY_COMPARE(established.count(), 1);

        // Three pings give at least two gaps to measure. At 200 ms each they take about 600 ms, so
        // the 5 s limit leaves room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(server.countEvents(QStringLiteral("pusher:ping")) >= 3, 5000);
        const QList<qint64> pings = server.eventTimes(QStringLiteral("pusher:ping"));
        // Starts at the second ping, as each is compared with the one before. Five percent off 200
        // ms is 190 ms; the limit of 180 leaves 10 ms more for delays in noting the times.
        for (qsizetype i = 1; i < pings.size(); ++i) {
            // Coarse timers may fire up to 5 % early.
            QVERIFY2(
                pings[i] - pings[i - 1] >= 180,
                qPrintable(
                    QStringLiteral("ping %1 came %2 ms after the one before").arg(i).arg(pings[i] - pings[i - 1])));
        }
    }

    // A missing key is not an error: init() finishes normally and no client is created, so code
    // that uses client() has to expect null.
    void withoutKeyNoConnectionIsMade() {
        PusherTestServer server;
        PusherConnectionSettings settings = localSettings(server);
        settings.key.clear();
        PusherNotificationProvider provider(QStringLiteral("shop1"), QStringLiteral("42"), settings);
        testsupport::runTask(provider.init());
        QVERIFY(!provider.client());
        QCOMPARE(server.connectionCount, 0);
    }

    // Unencrypted ws is accepted for loopback hosts, by name or by address in either IP version,
    // and refused for a remote one. The last row shows that a loopback host does not make up for a
    // scheme that is not a WebSocket one.
    void plainWebSocketOnlyToThisComputer_data() {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("wss anywhere") << "wss"
                                      << "ws-ap1.pusher.com" << true;
        QTest::newRow("ws loopback v4") << "ws"
                                        << "127.0.0.1" << true;
        QTest::newRow("ws localhost") << "ws"
                                      << "localhost" << true;
        QTest::newRow("ws loopback v6") << "ws"
                                        << "::1" << true;
        QTest::newRow("ws remote") << "ws"
                                   << "ws-ap1.pusher.com" << false;
        QTest::newRow("http") << "http"
                              << "127.0.0.1" << false;
    }
    // Refusal is reported by std::invalid_argument. Any other exception is not caught here and
    // fails the test.
    void plainWebSocketOnlyToThisComputer() {
        QFETCH(QString, scheme);
        QFETCH(QString, host);
        QFETCH(bool, accepted);
        bool ok = true;
        try {
            PusherClientOptions::endpointFor(scheme, host, 443, QStringLiteral("k"));
        } catch (const std::invalid_argument &) {
            ok = false;
        }
        QCOMPARE(ok, accepted);
    }

    void hostedEndpointFromKeyAndCluster() {
        const QUrl url = PusherClientOptions::endpointFor(QStringLiteral("wss"),
                                                          PusherClientOptions::hostForCluster(QStringLiteral("ap1")),
                                                          443, QStringLiteral("a/b key"));
        QCOMPARE(url.host(), QStringLiteral("ws-ap1.pusher.com"));
        // QUrl gives -1 for a port that was not set, so this shows that the port is written into
        // the address even where it is the usual one for the scheme.
        QCOMPARE(url.port(), 443);
        // The key stays one path segment whatever it holds.
        QCOMPARE(url.path(QUrl::FullyEncoded), QStringLiteral("/app/a%2Fb%20key"));
        // Put into the host pattern unchecked, this cluster would give "ws-evil.com/x.pusher.com",
        // where the host ends at the slash and is "ws-evil.com". The name must therefore be
        // checked before it is inserted.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 PusherClientOptions::hostForCluster(QStringLiteral("evil.com/x")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, PusherClientOptions::hostForCluster(QString()));
    }

    // The Pusher provider needs both a domain and an account, since its channel names are made of
    // them. An empty text counts the same as none at all.
    void providerChoice_data() {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("pusher");
        QTest::newRow("both given") << "shop1"
                                    << "42" << true;
        QTest::newRow("no domain") << "<none>"
                                   << "42" << false;
        QTest::newRow("empty domain") << ""
                                      << "42" << false;
        QTest::newRow("no account") << "shop1"
                                    << "<none>" << false;
        QTest::newRow("empty account") << "shop1"
                                       << "" << false;
    }
    // Key and cluster are given in each row, so the choice depends on domain and account alone.
    void providerChoice() {
        QFETCH(QString, domain);
        QFETCH(QString, userId);
        QFETCH(bool, pusher);
        auto optional = [](const QString &t) {
            return t == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(t);
        };
        const ApiConstants constants(EnvFile::fromText(QStringLiteral("PUSHER_KEY=abc\nPUSHER_CLUSTER=ap1\n")));
        auto provider = createNotificationProvider(optional(domain), optional(userId), constants);
        // The two casts are checked against opposite values, so each row must yield exactly the
        // expected one of the two kinds and not some third one.
        QCOMPARE(qobject_cast<PusherNotificationProvider *>(provider.get()) != nullptr, pusher);
        QCOMPARE(qobject_cast<NoOpNotificationProvider *>(provider.get()) != nullptr, !pusher);
        // Neither kind has a device token, so callers must cope with an empty result whichever
        // provider they get.
        QCOMPARE(testsupport::runTask(provider->getToken()), std::optional<QString>());
    }
};

QEV_TEST_CLASS(PusherProviderTest)
#include "test_pusher_provider.moc"
