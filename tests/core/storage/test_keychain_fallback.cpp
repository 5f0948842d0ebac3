#include "core/storage/keychain_secure_storage.h"
#include "run_task.h"
#include "test_registry.h"

#include <QRegularExpression>
#include <QTest>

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
};

QEV_TEST_CLASS(KeychainFallbackTest)
#include "test_keychain_fallback.moc"
