#include "core/storage/keychain_secure_storage.h"
#include "run_task.h"
#include "test_registry.h"

#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace qev;

using testsupport::runTask;

// The keychain store on a platform without any keychain: secrets stay in memory for the run.
class KeychainFallbackTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutAKeychainSecretsLiveInMemoryWithOneWarning() {
        int probes = 0;
        KeychainSecureStorage storage(QStringLiteral("QevTest"), [&probes] {
            ++probes;
            return false;
        });
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^⚠️ No secure credential store is available")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

        QVERIFY(!runTask(storage.read(QStringLiteral("account_1_token"))));
        runTask(storage.write(QStringLiteral("account_1_token"), QStringLiteral("secret")));
        QCOMPARE(runTask(storage.read(QStringLiteral("account_1_token"))), QStringLiteral("secret"));
        runTask(storage.remove(QStringLiteral("account_1_token")));
        runTask(storage.remove(QStringLiteral("account_1_token")));
        QVERIFY(!runTask(storage.read(QStringLiteral("account_1_token"))));
        QVERIFY(storage.keepsSecretsInMemory());
        QCOMPARE(probes, 1);

        // A second store (a new run) starts empty: nothing was written anywhere else.
        KeychainSecureStorage next(QStringLiteral("QevTest"), [] { return false; });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^⚠️ No secure credential store")));
        runTask(storage.write(QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(!runTask(next.read(QStringLiteral("k"))));
    }

    // Looking for a keychain makes blocking bus calls: they run off the UI thread, which goes on
    // meanwhile, and once for calls that wait together.
    void theKeychainIsLookedForOffTheUiThreadOnce() {
        QSemaphore release;
        std::atomic<int> probes = 0;
        std::atomic<bool> onUiThread = false;
        KeychainSecureStorage storage(QStringLiteral("QevTest"), [&] {
            ++probes;
            onUiThread = QThread::currentThread() == qApp->thread();
            release.tryAcquire(1, 5000);
            return false;
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^⚠️ No secure credential store")));
        QCoro::Task<std::optional<QString>> first = storage.read(QStringLiteral("a"));
        QCoro::Task<std::optional<QString>> second = storage.read(QStringLiteral("b"));
        bool firstDone = false;
        bool secondDone = false;
        first.then([&](const std::optional<QString> &) { firstDone = true; });
        second.then([&](const std::optional<QString> &) { secondDone = true; });
        // The UI thread turns while the probe is held.
        QTRY_COMPARE(probes.load(), 1);
        QCoreApplication::processEvents();
        QVERIFY(!firstDone && !secondDone);
        release.release();
        QTRY_VERIFY(firstDone && secondDone);
        QCOMPARE(probes.load(), 1);
        QVERIFY(!onUiThread);
        QVERIFY(storage.keepsSecretsInMemory());
    }
};

QEV_TEST_CLASS(KeychainFallbackTest)
#include "test_keychain_fallback.moc"
