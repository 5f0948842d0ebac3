/*
 * Sends method calls through named channels and checks what the caller gets back. Channel objects
 * meet in a messenger: a handler set under a name answers calls made under the same name on the
 * same messenger, whichever channel object makes them. The tests run each call's task to its end,
 * so a reply arrives as a value and a failure as an exception. Three kinds of failure are kept
 * apart: no handler, a handler that throws, and a value that may not cross.
 */
#include "core/platform/method_channel.h"
#include "core/utils/async.h"
#include "run_task.h"
#include "test_registry.h"

#include <QPoint>
#include <QTest>

using namespace qev;

using namespace std::chrono_literals;

class MethodChannelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void callsReachTheHostsHandler() {
        auto messenger = std::make_shared<PlatformMessenger>();
        MethodChannel host(QStringLiteral("com.vyx.system_audio"), messenger);
        QList<MethodCall> calls;
        // The handler keeps a reference to the local list, so it may run only while this test
        // function does; runTask finishes the call before the checks below.
        host.setMethodCallHandler([&calls](MethodCall call) -> QCoro::Task<QVariant> {
            calls << call;
            // Suspends the handler, so the reply comes later than the call and the caller has to
            // wait for it.
            co_await delay(1ms);
            co_return QVariantMap{{QStringLiteral("path"), QStringLiteral("/tmp/a.m4a")}, {QStringLiteral("ok"), true}};
        });
        MethodChannel app(QStringLiteral("com.vyx.system_audio"), messenger);
        const QVariantMap arguments{{QStringLiteral("sampleRate"), 48000},
                                    {QStringLiteral("channels"), QVariantList{1, 2}}};
        const QVariant result = testsupport::runTask(app.invokeMethod(QStringLiteral("startRecording"), arguments));
        QCOMPARE(result.toMap().value(QStringLiteral("path")).toString(), QStringLiteral("/tmp/a.m4a"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().method, QStringLiteral("startRecording"));
        // Compared as a whole map, so the nested list has to arrive unchanged too.
        QCOMPARE(calls.first().arguments.toMap(), arguments);
    }

    void noHandlerIsAMissingPlugin() {
        auto messenger = std::make_shared<PlatformMessenger>();
        MethodChannel channel(QStringLiteral("plugins.printer"), messenger);
        try {
            testsupport::runTask(channel.invokeMethod(QStringLiteral("scan")));
            QFAIL("expected a failure");
        } catch (const MissingPluginException &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("No implementation found for method scan on channel plugins.printer"));
        }
        // Removing a handler has the same effect.
        channel.setMethodCallHandler([](MethodCall) -> QCoro::Task<QVariant> { co_return QVariant(); });
        channel.setMethodCallHandler({});
        // The handler just removed would have returned an empty value without failing, so an
        // exception here shows that it is really gone.
        QVERIFY_THROWS_EXCEPTION(MissingPluginException,
                                 testsupport::runTask(channel.invokeMethod(QStringLiteral("scan"))));
    }

    void handlerFailuresArePlatformExceptions() {
        auto messenger = std::make_shared<PlatformMessenger>();
        MethodChannel channel(QStringLiteral("plugins.picker"), messenger);
        channel.setMethodCallHandler([](MethodCall call) -> QCoro::Task<QVariant> {
            if (call.method == QLatin1String("denied"))
                throw PlatformException(QStringLiteral("PERMISSION_DENIED"),
                                        QStringLiteral("Screen recording not allowed"));
            // Reached for any method but "denied". An exception that is not a PlatformException
            // carries no code, so the caller sees the code "error" with the what() text as its
            // message.
            throw std::runtime_error("device busy");
            // Never reached, but its co_return makes the lambda a coroutine. Without it the lambda
            // would be a plain function, and the exceptions would leave the call itself instead of
            // being carried by the task.
            co_return QVariant();
        });
        try {
            testsupport::runTask(channel.invokeMethod(QStringLiteral("denied")));
            QFAIL("expected a failure");
        } catch (const PlatformException &e) {
            QCOMPARE(e.code(), QStringLiteral("PERMISSION_DENIED"));
            QCOMPARE(e.message(), QStringLiteral("Screen recording not allowed"));
        }
        try {
            testsupport::runTask(channel.invokeMethod(QStringLiteral("open")));
            QFAIL("expected a failure");
        } catch (const PlatformException &e) {
            QCOMPARE(e.code(), QStringLiteral("error"));
            QCOMPARE(e.message(), QStringLiteral("device busy"));
        }
    }

    void onlyPlainValuesCross() {
        auto messenger = std::make_shared<PlatformMessenger>();
        MethodChannel channel(QStringLiteral("plugins.any"), messenger);
        bool called = false;
        channel.setMethodCallHandler([&called](MethodCall call) -> QCoro::Task<QVariant> {
            called = true;
            co_return call.arguments.toString() == QLatin1String("point") ? QVariant(QPoint(1, 2)) : QVariant(true);
        });
        // The point sits inside a list, so the check has to look into containers. It runs before
        // the handler is called, which is why called is still false afterwards.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, testsupport::runTask(channel.invokeMethod(
                                                            QStringLiteral("x"), QVariantList{QPoint(1, 2)})));
        QVERIFY(!called);
        // A string may cross, so this time the handler runs; its QPoint reply is what gets
        // refused. The caller sees invalid_argument here as well, not the PlatformException given
        // for a handler's own failure.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, testsupport::runTask(channel.invokeMethod(
                                                            QStringLiteral("x"), QStringLiteral("point"))));
        QVERIFY(isPlainChannelValue(
            QVariantMap{{QStringLiteral("bytes"), QByteArray("\x01\x02")}, {QStringLiteral("n"), 1.5}}));
    }

    void eachAppInstanceHasItsOwnMessenger() {
        auto hosted = std::make_shared<PlatformMessenger>();
        // Set on the messenger itself by channel name, with no channel object on the host's side;
        // a MethodChannel of that name still finds it.
        hosted->setMethodCallHandler(QStringLiteral("plugins.info"),
                                     [](MethodCall) -> QCoro::Task<QVariant> { co_return QStringLiteral("1.0.0"); });
        ProviderContainer window1({platformMessengerProvider.overrideWithValue(hosted)});
        // Has no override, so it gets the provider's own messenger, where nothing is registered.
        // The two channels below share a name and differ only in the messenger, yet one answers
        // and the other throws.
        ProviderContainer window2;
        MethodChannel first(QStringLiteral("plugins.info"), window1.read(platformMessengerProvider));
        MethodChannel second(QStringLiteral("plugins.info"), window2.read(platformMessengerProvider));
        QCOMPARE(testsupport::runTask(first.invokeMethod(QStringLiteral("version"))).toString(),
                 QStringLiteral("1.0.0"));
        QVERIFY_THROWS_EXCEPTION(MissingPluginException,
                                 testsupport::runTask(second.invokeMethod(QStringLiteral("version"))));
    }
};

QEV_TEST_CLASS(MethodChannelTest)
#include "test_method_channel.moc"
