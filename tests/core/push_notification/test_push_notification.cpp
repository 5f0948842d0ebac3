/*
 * Checks that push notifications survive the trip through JSON and through the payload text of a
 * local notification, and that a service shows incoming ones and hands over taps. The first test
 * class calls the conversion functions directly and compares whole values. The second wires a
 * service to a hand-driven provider and a fake display: a test pushes through the provider, waits
 * for an entry in the fake, taps with that entry's payload and looks at what the callback
 * received. Where such a rig is used, init() runs before anything is pushed or tapped.
 */
#include "core/push_notification/notification_provider.h"
#include "core/push_notification/notification_service.h"
#include "core/push_notification/pusher_notification_provider.h"
#include "core/utils/clock.h"
#include "core/utils/json_readers.h"
#include "fake_local_notifications.h"
#include "run_task.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QTest>

using namespace qev;

using testsupport::FakeLocalNotifications;

namespace {
// Lets JSON be written with single quotes, which need no escaping in a C++ literal. Each single
// quote is swapped, so a text value that itself holds an apostrophe cannot be written this way.
QByteArray j(const char *text) { return QByteArray(text).replace('\'', '"'); }
// Text that does not parse, or whose top level is not an object, comes back as an empty object. A
// typo in a test row would therefore read as a notification without an id, not as a parse failure.
QJsonObject parse(const QByteArray &text) { return QJsonDocument::fromJson(text).object(); }

// A provider the test drives by hand.
class ManualProvider final : public NotificationProvider {
public:
    // The co_return is what makes this a coroutine; without it the function would have to build
    // and return a Task itself. The count lets a test tell whether the service got as far as
    // starting its provider, and how often.
    QCoro::Task<void> init() override {
        initCalls += 1;
        co_return;
    }
    QCoro::Task<std::optional<QString>> getToken() override { co_return std::nullopt; }
    // Stands in for an event from the network. Tests still wait with QTRY_COMPARE after a push,
    // because showing the notification may finish in a later turn of the event loop.
    void push(const PushNotification &n) { Q_EMIT notificationReceived(n); }
    int initCalls = 0;
};

// Title, body and route hold ", " and ": " inside their text, so a format that splits at those
// marks would break them. The data object has a route of its own, "/evil", which must not be mixed
// up with the route member. routeParams and isRead stay at their defaults; a test that needs them
// sets them itself.
PushNotification sample() {
    PushNotification n;
    n.id = QStringLiteral("n-1");
    n.title = QStringLiteral("Order 12, table 3: ready");
    n.body = QStringLiteral("Pick up at: counter, left");
    n.data = parse(j("{'kind':'order','route':'/evil', 'nested':{'a':1}}"));
    n.imageUrl = QStringLiteral("https://cdn.example.vn/a.png");
    // Local time with 89 ms, so a conversion that cuts the time to whole seconds would fail the
    // comparison.
    n.receivedAt = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 89));
    n.route = QStringLiteral("/table-pos?table=3, 4");
    return n;
}
} // namespace

class PushNotificationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Together with sample(), the two assignments below give each of the nine members a value
    // other than its default, so one that is lost on the way makes the comparison fail. A new
    // member needs a value here too, and a new key count.
    void jsonRoundTripKeepsEveryField() {
        PushNotification n = sample();
        n.routeParams = {{QStringLiteral("table"), QStringLiteral("3")}};
        n.isRead = true;
        const PushNotification back = PushNotification::fromJson(n.toJson());
        QCOMPARE(back, n);
        // Equal values must hash alike, or a lookup in a QHash or QSet would miss them.
        QCOMPARE(qHash(back), qHash(n));
        // With just an id set, all nine keys are still written: absent members appear as null. A
        // missing key would read as undefined, for which isNull() is false, so the title check
        // also proves that the key is there.
        const QJsonObject json = PushNotification{QStringLiteral("x")}.toJson();
        QCOMPARE(json.size(), 9);
        QVERIFY(json.value(QStringLiteral("title")).isNull());
        QCOMPARE(json.value(QStringLiteral("isRead")), QJsonValue(false));
    }

    // Apart from the two rows about the id itself, each row has a valid text id, so the error must
    // come from the other member. Nothing is converted on reading: 42 is not taken as "42", nor
    // 'true' as a flag. Event decoding further down is more lenient about ids.
    void readingRejectsWrongKinds_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("missing id") << j("{'title':'a'}");
        QTest::newRow("numeric id") << j("{'id':42}");
        QTest::newRow("numeric title") << j("{'id':'1','title':3}");
        QTest::newRow("data a list") << j("{'id':'1','data':[1]}");
        QTest::newRow("isRead as text") << j("{'id':'1','isRead':'true'}");
        QTest::newRow("bad time") << j("{'id':'1','receivedAt':'yesterday'}");
        QTest::newRow("route param not text") << j("{'id':'1','routeParams':{'table':3}}");
    }
    void readingRejectsWrongKinds() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, PushNotification::fromJson(parse(json)));
    }

    // A null title and a member that is missing altogether are both accepted. Absent containers
    // read as empty ones and an absent flag as false, so the id is the one member a reader insists
    // on.
    void readingFillsDefaults() {
        const PushNotification n = PushNotification::fromJson(parse(j("{'id':'1','title':null}")));
        QCOMPARE(n.title, std::nullopt);
        QVERIFY(n.data.isEmpty());
        QVERIFY(n.routeParams.isEmpty());
        QCOMPARE(n.isRead, false);
    }

    // A shown notification's payload gives back the very notification, whatever its texts hold:
    // the names the old plain form split at, "null", quotes, line breaks and non-ASCII letters.
    void payloadRoundTrips_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("text");
        // These are test labels, not all of them member names: "routeParam" puts the text in as
        // both key and value of a route parameter, and "dataText" stores it inside the data
        // object.
        const QStringList members{"id", "title", "body", "imageUrl", "route", "routeParam", "dataText"};
        QStringList texts;
        for (const char *name :
             {"id", "title", "body", "data", "imageUrl", "receivedAt", "isRead", "route", "routeParams"})
            texts << QStringLiteral("a, %1: b").arg(QLatin1String(name));
        // With the nine texts built above, such as "a, id: b", this makes 16 texts; times 7 places
        // that is 112 rows.
        texts << "null"
              << ""
              << "say \"hi\" and 'bye'"
              << "two\nlines\r\tand a tab"
              << "Cà phê sữa đá 😀"
              << "back\\slash {braces}, [list]: x"
              << "{id: 7, title: x}";
        // The text is copied before replace(), which changes a string in place, and line feeds
        // become slashes so that a row's name does not break across lines in the test log.
        for (const QString &member : members) {
            for (const QString &text : texts)
                QTest::addRow("%s holding %s", qPrintable(member), qPrintable(QString(text).replace(u'\n', u'/')))
                    << member << text;
        }
    }
    // Starts from the full sample and overwrites one member per row, so the odd text is tried next
    // to ordinary neighbours it could spill into. A label that matches none of the branches ends
    // up in data, so a new label needs its own branch.
    void payloadRoundTrips() {
        QFETCH(QString, member);
        QFETCH(QString, text);
        PushNotification n = sample();
        n.routeParams = {{QStringLiteral("table"), QStringLiteral("3")}};
        if (member == QLatin1String("id")) n.id = text;
        else if (member == QLatin1String("title")) n.title = text;
        else if (member == QLatin1String("body")) n.body = text;
        else if (member == QLatin1String("imageUrl")) n.imageUrl = text;
        else if (member == QLatin1String("route")) n.route = text;
        else if (member == QLatin1String("routeParam")) n.routeParams.insert(text, text);
        else n.data.insert(QStringLiteral("note"), text);
        // Comparing the whole value also catches damage to the members the row did not touch.
        QCOMPARE(pushNotificationFromPayloadString(encodePushNotificationPayload(n)), n);
    }

    // Covers the two ends: a notification with nothing but an id, whose absent members must stay
    // absent, and one with a UTC time in the last millisecond of a day, where rounding up would
    // move it to the next date.
    void payloadKeepsAbsentMembersAndTimes() {
        PushNotification bare;
        bare.id = QStringLiteral("x");
        QCOMPARE(pushNotificationFromPayloadString(encodePushNotificationPayload(bare)), bare);
        PushNotification read = sample();
        read.isRead = true;
        read.receivedAt = QDateTime(QDate(2025, 3, 4), QTime(23, 59, 59, 999), Qt::UTC);
        const PushNotification back = pushNotificationFromPayloadString(encodePushNotificationPayload(read));
        QCOMPARE(back, read);
        // Compares the instant itself as well, so the check does not depend on how equality of
        // notifications treats times.
        QCOMPARE(back.receivedAt->toMSecsSinceEpoch(), read.receivedAt->toMSecsSinceEpoch());
    }

    // Pins just the start of the text: the order of the first members and "null" for an absent
    // one. What follows may change without failing this test.
    void diagnosticTextListsTheMembers() {
        PushNotification n;
        n.id = QStringLiteral("7");
        n.title = QStringLiteral("Hi");
        QVERIFY(n.toString().startsWith(QStringLiteral("PushNotification(id: 7, title: Hi, body: null, ")));
    }

    // The rows go from text that is not JSON at all, through JSON of the wrong shape, to an object
    // with a missing or wrongly typed member. The old plain form has unquoted names, so it is not
    // JSON and must be refused instead of being half read.
    void payloadReadingRejectsOtherText_data() {
        QTest::addColumn<QString>("payload");
        QTest::newRow("empty") << QString();
        QTest::newRow("the old plain form") << QStringLiteral(
            "{id: 1, title: a, body: b, data: {}, imageUrl: null, receivedAt: null, isRead: false, route: null, routeParams: {}}");
        QTest::newRow("truncated") << QStringLiteral("{\"id\":\"1\",\"title\":");
        QTest::newRow("a list") << QStringLiteral("[{\"id\":\"1\"}]");
        QTest::newRow("no id") << QStringLiteral("{\"title\":\"a\"}");
        QTest::newRow("bad flag") << QStringLiteral("{\"id\":\"1\",\"isRead\":\"maybe\"}");
    }
    // Callers have one exception type to catch for all these causes. The macro also accepts types
    // derived from it, but fails on any other exception.
    void payloadReadingRejectsOtherText() {
        QFETCH(QString, payload);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, pushNotificationFromPayloadString(payload));
    }

    // The fixed value pins the formula, hash times 31 plus the next character code: 97 for 'a',
    // then 97 * 31 + 98 = 3105, then 3105 * 31 + 99 = 96354. The long id goes far past 32 bits
    // under that formula, so it shows that the result stays non-negative after overflow. The last
    // check passes a copy, since the number may depend on the text alone.
    void localNumberIsStableAndNonNegative() {
        QCOMPARE(localNotificationNumber(QStringLiteral("abc")), 96354);
        const QString longId = QStringLiteral("a-very-long-notification-identifier-0123456789");
        QVERIFY(localNotificationNumber(longId) >= 0);
        QCOMPARE(localNotificationNumber(longId), localNotificationNumber(QString(longId)));
    }

    // Single quotes in the data column are turned into double quotes by the test, as j() does for
    // bytes. An empty title in a row means the title is not compared.
    void decodingEvents_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("id"); // "<none>": the event is dropped; "<now>": the clock's ms
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("route"); // "<none>" for no route
        QTest::newRow("title and body only") << "{'title':'A','body':'B'}"
                                             << "<now>"
                                             << "A"
                                             << "<none>";
        // With both present, deeplink is the one that counts. The next row shows that a null
        // deeplink is treated as absent, so route is used after all.
        QTest::newRow("deeplink wins over route") << "{'id':'x','deeplink':'/d','route':'/r'}"
                                                  << "x"
                                                  << ""
                                                  << "/d";
        QTest::newRow("null deeplink falls back") << "{'id':'x','deeplink':null,'route':'/r'}"
                                                  << "x"
                                                  << ""
                                                  << "/r";
        QTest::newRow("route only") << "{'id':'x','route':'/r'}"
                                    << "x"
                                    << ""
                                    << "/r";
        // An id may come as a number and is turned into text, here "42". Title and route get no
        // such help: a number there drops the whole event, not just the member.
        QTest::newRow("numeric id") << "{'id':42}"
                                    << "42"
                                    << ""
                                    << "<none>";
        // An event without a usable id still gets one, made from the clock's milliseconds, because
        // a notification cannot be read back without it.
        QTest::newRow("null id") << "{'id':null,'title':'t'}"
                                 << "<now>"
                                 << "t"
                                 << "<none>";
        QTest::newRow("numeric title dropped") << "{'title':5}"
                                               << "<none>"
                                               << ""
                                               << "";
        QTest::newRow("numeric route dropped") << "{'route':5}"
                                               << "<none>"
                                               << ""
                                               << "";
        QTest::newRow("list dropped") << "['a']"
                                      << "<none>"
                                      << ""
                                      << "";
        QTest::newRow("not json dropped") << "{'title'"
                                          << "<none>"
                                          << ""
                                          << "";
    }
    // Follows one event text through the decoder with a clock that is not moved, so the receive
    // time and a generated id can be compared exactly.
    void decodingEvents() {
        QFETCH(QString, data);
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, route);
        const ManualClock clock;
        const QString text = QString(data).replace(QLatin1Char('\''), QLatin1Char('"'));
        const auto n = PusherNotificationProvider::decodeNotificationCreated(text, clock);
        if (id == QLatin1String("<none>")) {
            QVERIFY(!n);
            // Leaves here because a dropped event has no value to look into below.
            return;
        }
        QVERIFY(n);
        QCOMPARE(n->id, id == QLatin1String("<now>") ? QString::number(clock.nowMs()) : id);
        if (!title.isEmpty()) QCOMPARE(n->title, title);
        QCOMPARE(n->route, route == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(route));
        // The data member keeps the whole event object, including the id, title and route that
        // were also read into members of their own.
        QCOMPARE(n->data, QJsonDocument::fromJson(text.toUtf8()).object());
        QCOMPARE(n->receivedAt, clock.now());
        QVERIFY(n->routeParams.isEmpty());
    }

    // The data of an event has to be a string that contains JSON. The same content given directly
    // as an object is refused, and so is a null value.
    void eventDataMustBeText() {
        const ManualClock clock;
        QVERIFY(!PusherNotificationProvider::decodeNotificationCreated(
            QJsonObject{{QStringLiteral("title"), QStringLiteral("a")}}, clock));
        QVERIFY(!PusherNotificationProvider::decodeNotificationCreated(QJsonValue(), clock));
    }
};

class NotificationServiceTest : public QObject {
    Q_OBJECT

    struct Rig {
        // Both pointers look into objects that the service owns, so they may be used only while
        // the service is alive.
        ManualProvider *provider = nullptr;
        FakeLocalNotifications *local = nullptr;
        std::unique_ptr<NotificationService> service;
        QList<PushNotification> tapped;
    };

    // Builds a service whose tap callback records what it gets and, if failTap is set, then
    // throws. The Rig lives on the heap because the callback keeps its address; a Rig returned by
    // value could end up elsewhere. Without a predicate in known, no route is followed.
    static std::unique_ptr<Rig> makeRig(bool failTap = false, NotificationService::RoutePredicate known = {}) {
        auto rig = std::make_unique<Rig>();
        auto provider = std::make_unique<ManualProvider>();
        auto local = std::make_unique<FakeLocalNotifications>();
        // The raw pointers must be taken before the moves below, which leave both unique_ptrs
        // empty.
        rig->provider = provider.get();
        rig->local = local.get();
        Rig *r = rig.get();
        rig->service = std::make_unique<NotificationService>(
            std::move(provider), std::move(local),
            [r, failTap](PushNotification n) -> QCoro::Task<void> {
                // Recorded before the throw, so a test can count a tap even when its callback
                // fails.
                r->tapped.append(n);
                if (failTap) throw std::runtime_error("screen gone");
                co_return;
            },
            std::move(known));
        return rig;
    }

private Q_SLOTS:
    // Two notifications with the same id are both passed on for display and get the same number,
    // as the number comes from the id. The first has neither title nor body: the title falls back
    // to "Notification" and the body to an empty text.
    void showsEachNotificationWithFallbackTitle() {
        auto rig = makeRig();
        testsupport::runTask(rig->service->init());
        QCOMPARE(rig->local->settings.defaultActionName, QStringLiteral("Open"));

        PushNotification untitled{QStringLiteral("same")};
        rig->provider->push(untitled);
        PushNotification again{QStringLiteral("same")};
        again.title = QStringLiteral("Second");
        rig->provider->push(again);
        QTRY_COMPARE(rig->local->shown.size(), 2);
        QCOMPARE(rig->local->shown[0].title, QStringLiteral("Notification"));
        QCOMPARE(rig->local->shown[0].body, QString());
        QCOMPARE(rig->local->shown[0].number, rig->local->shown[1].number);
    }

    // The display is set up before the provider starts, so when that step fails the provider has
    // not been touched and the service does not count as initialized. The error goes to the
    // caller, who may call init() again.
    void initFailureReachesTheCallerAndCanBeRetried() {
        auto rig = makeRig();
        rig->local->failInitialize = true;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testsupport::runTask(rig->service->init()));
        QVERIFY(!rig->service->isInitialized());
        QCOMPARE(rig->provider->initCalls, 0);

        rig->local->failInitialize = false;
        testsupport::runTask(rig->service->init());
        // Called once more after success: both counters must stay at 1, so a repeated init() does
        // nothing.
        testsupport::runTask(rig->service->init());
        QVERIFY(rig->service->isInitialized());
        QCOMPARE(rig->local->initializeCalls, 1);
        QCOMPARE(rig->provider->initCalls, 1);
        rig->provider->push(PushNotification{QStringLiteral("1")});
        QTRY_COMPARE(rig->local->shown.size(), 1); // listening once, not twice
    }

    // A route is followed when it is a plain path the app knows, with or without a query. In the
    // scheme-relative row the path part is "/table-pos", which the predicate knows, so checking
    // the path alone would let it through; the host in front is what rules it out.
    void tapHandsTheNotificationWithAKnownRouteOnly_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("followed"); // "<none>" when the route must be dropped
        QTest::newRow("known path") << "/table-pos"
                                    << "/table-pos";
        QTest::newRow("known path with query") << "/table-pos?table=3"
                                               << "/table-pos?table=3";
        QTest::newRow("unknown path") << "/admin/wipe"
                                      << "<none>";
        QTest::newRow("other site") << "https://evil.example/phish"
                                    << "<none>";
        QTest::newRow("scheme-relative") << "//evil.example/table-pos"
                                         << "<none>";
        QTest::newRow("other scheme") << "file:///etc/passwd"
                                      << "<none>";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "<none>";
        QTest::newRow("dot segments") << "/table-pos/../admin"
                                      << "<none>";
        QTest::newRow("relative") << "table-pos"
                                  << "<none>";
        QTest::newRow("backslash") << "/\\evil.example"
                                   << "<none>";
    }
    // Goes the whole way from push to payload to tap to callback. The notification arrives with id
    // and title in each row; an unknown route is cleared and does not stop the tap.
    void tapHandsTheNotificationWithAKnownRouteOnly() {
        QFETCH(QString, route);
        QFETCH(QString, followed);
        // Compares for equality with bare paths, so the row with "?table=3" passes only if the
        // service asks about the path without its query. The followed route still carries the
        // query.
        auto rig = makeRig(false, [](const QString &path) {
            return path == QLatin1String("/table-pos") || path == QLatin1String("/home");
        });
        testsupport::runTask(rig->service->init());
        PushNotification n{QStringLiteral("9")};
        n.title = QStringLiteral("Tap me");
        n.route = route;
        rig->provider->push(n);
        QTRY_COMPARE(rig->local->shown.size(), 1);

        rig->local->tap(rig->local->shown[0].payload);
        QTRY_COMPARE(rig->tapped.size(), 1);
        QCOMPARE(rig->tapped[0].id, QStringLiteral("9"));
        QCOMPARE(rig->tapped[0].title, QStringLiteral("Tap me"));
        QCOMPARE(rig->tapped[0].route,
                 followed == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(followed));
    }

    // An empty predicate means no route is known, so even a plain path gives nullopt instead of
    // being let through or calling an empty function.
    void withoutRouteTableNoRouteIsFollowed() {
        QCOMPARE(NotificationService::trustedRoute(QStringLiteral("/home"), {}), std::nullopt);
    }

    // Taps without a payload, with a payload that does not read back, and a callback that
    // fails are all ignored; a later tap still works.
    void badTapsAreIgnored() {
        auto rig = makeRig(true);
        testsupport::runTask(rig->service->init());
        rig->local->tap(std::nullopt);
        rig->local->tap(QStringLiteral("garbage"));
        QCOMPARE(rig->tapped.size(), 0);

        rig->provider->push(PushNotification{QStringLiteral("5")});
        QTRY_COMPARE(rig->local->shown.size(), 1);
        rig->local->tap(rig->local->shown[0].payload);
        QTRY_COMPARE(rig->tapped.size(), 1);
        // The first tap's callback has thrown by now; tapping the same entry again must reach the
        // callback a second time.
        rig->local->tap(rig->local->shown[0].payload);
        QTRY_COMPARE(rig->tapped.size(), 2);
    }
};

// Both classes carry Q_OBJECT in a .cpp file, so the generated .moc file has to be included below,
// after their declarations.
QEV_TEST_CLASS(PushNotificationTest)
QEV_TEST_CLASS(NotificationServiceTest)
#include "test_push_notification.moc"
