/*
 * Runs KeychainSecureStorage, and the account storage built on it, against a keyring daemon on a
 * private D-Bus session. initTestCase starts the bus and points this process at it, and
 * cleanupTestCase stops both daemons. The keyring is started by the first test that needs it. Qt
 * Test runs the slots in the order they are declared, so the case without a Secret Service has to
 * stay ahead of those that call startKeyring.
 */
#include "../storage_fixture.h"
#include "core/storage/keychain_secure_storage.h"
#include "test_registry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace qev;

using testsupport::runTask;

namespace {
// A session bus of our own, without service activation, so nothing but the keyring started
// below can answer as the Secret Service.
const char *kBusConfig = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig>\n"
                         "  <type>session</type>\n"
                         "  <listen>unix:tmpdir=%1</listen>\n"
                         "  <auth>EXTERNAL</auth>\n"
                         "  <policy context=\"default\">\n"
                         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                         "    <allow eavesdrop=\"true\"/>\n"
                         "    <allow own=\"*\"/>\n"
                         "  </policy>\n"
                         "</busconfig>\n";

// Asks the process to end and kills it if it is still there after 5 seconds. A process that never
// started is left alone, so this also works after a skipped run.
void stop(QProcess &process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
} // namespace

// qtkeychain against a real Secret Service: gnome-keyring on a private D-Bus session, unlocked
// with a test password. Where either cannot start, the tests report themselves skipped.
class SecretServiceTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Both processes are declared after the directory and so are destroyed before it is removed
    // with the files they use.
    QProcess m_bus;
    QProcess m_keyring;
    // Filled in by initTestCase, then handed to the keyring and to secret-tool so that all of them
    // meet on the same bus.
    QString m_busAddress;
    // Keeps the first failure, so that later tests skip at once with the same reason instead of
    // waiting for the daemon again.
    QString m_keyringProblem;
    // The random part keeps the entries of this run apart from those of other runs.
    const QString m_service = QStringLiteral("QevTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    // Starts the keyring once; gives what went wrong, or nothing.
    QString startKeyring() {
        // A running keyring gives the empty text, an earlier failure gives its reason. Only when
        // there is neither does the start below go ahead.
        if (m_keyring.state() != QProcess::NotRunning || !m_keyringProblem.isEmpty()) return m_keyringProblem;
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (daemon.isEmpty()) return m_keyringProblem = QStringLiteral("gnome-keyring-daemon is not installed");
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        // A runtime directory has to be accessible to its owner alone.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // Data and home directories inside the temporary one keep the daemon away from the
        // keyrings of the user who runs the tests.
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        m_keyring.setProcessEnvironment(env);
        // In the foreground the daemon stays our child process, so its state can be watched and
        // stop() can end it. With the unlock option it reads the password from standard input.
        m_keyring.start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                 QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(5000))
            return m_keyringProblem = QStringLiteral("gnome-keyring-daemon did not start");
        // Written without a line break, which could count as part of the password. Closing the
        // channel tells the daemon that the password is complete.
        m_keyring.write("qev-test-password");
        m_keyring.closeWriteChannel();
        const QDeadlineTimer deadline(15000);
        // A started process may not yet be on the bus, so this waits until the service answers. It
        // gives up after 15 seconds, or sooner if the daemon has exited.
        while (!KeychainSecureStorage::platformKeychainAvailable()) {
            if (deadline.hasExpired() || m_keyring.state() == QProcess::NotRunning) {
                return m_keyringProblem = QStringLiteral("gnome-keyring-daemon did not offer the Secret Service: ") +
                                          QString::fromLocal8Bit(m_keyring.readAllStandardError());
            }
            m_keyring.waitForFinished(100); // polls the bus every 100 ms without sleeping blindly
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // A skip in initTestCase skips every test of the class, so no test runs without the
        // private bus.
        if (daemon.isEmpty()) QSKIP("dbus-daemon is not installed");
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The placeholder becomes the temporary directory, where the bus then creates its socket.
        file.write(QString::fromLatin1(kBusConfig).arg(m_dir.path()).toUtf8());
        // Closing writes out the buffered text; the daemon reads the file as soon as it starts.
        file.close();
        // Without forking the bus stays our child process. It prints its address to descriptor 1,
        // the standard output read below.
        m_bus.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(5000)) QSKIP("dbus-daemon did not start");
        const QDeadlineTimer deadline(10000);
        // Ends with a whole line, at the deadline or when the daemon exits, so a bus that fails
        // early does not cost the full 10 seconds.
        while (!m_bus.canReadLine() && !deadline.hasExpired() && m_bus.state() == QProcess::Running) {
            m_bus.waitForReadyRead(200);
        }
        // Gives empty text when no line came, which leads to the skip with the daemon's own error
        // output.
        m_busAddress = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
        if (m_busAddress.isEmpty()) {
            QSKIP(qPrintable(QStringLiteral("dbus-daemon gave no address: ") +
                             QString::fromLocal8Bit(m_bus.readAllStandardError())));
        }
        // Before anything in this process asks for the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.toLocal8Bit());
    }

    void cleanupTestCase() {
        // The keyring is a client of the bus, so it is stopped while the bus is still up.
        stop(m_keyring);
        stop(m_bus);
    }

    void withoutSecretServiceSecretsStayInMemory() {
        // Holds only as long as no keyring has been started on the private bus.
        QVERIFY(!KeychainSecureStorage::platformKeychainAvailable());
        KeychainSecureStorage storage(m_service);
        // Has to be announced before the write that causes it; the case fails if the warning does
        // not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^⚠️ No secure credential store")));
        runTask(storage.write(QStringLiteral("k"), QStringLiteral("v")));
        QCOMPARE(runTask(storage.read(QStringLiteral("k"))), QStringLiteral("v"));
        QVERIFY(storage.keepsSecretsInMemory());
    }

    void secretsLiveInTheKeyring() {
        if (const QString problem = startKeyring(); !problem.isEmpty()) QSKIP(qPrintable(problem));
        KeychainSecureStorage storage(m_service);
        // The fallback to memory announces itself with a warning, so from here on it would fail
        // the test instead of letting it pass without a keyring.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        const QString entry = QStringLiteral("account_u-1_token");
        QVERIFY(!runTask(storage.read(entry)));
        runTask(storage.write(entry, QStringLiteral("first")));
        // Replaces the first value, and its non-ASCII character shows that text survives the way
        // to the keyring and back.
        runTask(storage.write(entry, QStringLiteral("Bearer ✓ second")));
        QVERIFY(!storage.keepsSecretsInMemory());

        // Another store object (a later run) reads it from the keyring, and so does the desktop's
        // own tool.
        KeychainSecureStorage later(m_service);
        QCOMPARE(runTask(later.read(entry)), QStringLiteral("Bearer ✓ second"));
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
        // The tool is optional: without it only this extra check is left out and the test goes on.
        if (!tool.isEmpty()) {
            QProcess lookup;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
            lookup.setProcessEnvironment(env);
            // The entry is found by two attributes: "server" holds the service name and "user"
            // holds the key.
            lookup.start(
                tool, {QStringLiteral("lookup"), QStringLiteral("server"), m_service, QStringLiteral("user"), entry});
            QVERIFY(lookup.waitForFinished(10000));
            QCOMPARE(QString::fromUtf8(lookup.readAllStandardOutput()).trimmed(), QStringLiteral("Bearer ✓ second"));
        }

        runTask(storage.remove(entry));
        runTask(storage.remove(entry)); // already gone: still fine
        // Read through the other store object, so the entry must be gone from the keyring and not
        // just from the object that removed it.
        QVERIFY(!runTask(later.read(entry)));
    }

    void signedInAccountsSurviveARestart() {
        if (const QString problem = startKeyring(); !problem.isEmpty()) QSKIP(qPrintable(problem));
        QTemporaryDir dir;
        const QString service = m_service + QStringLiteral("-accounts");
        // Builds a new storage over the same directory and service name on each call, which is how
        // the test plays a restart.
        auto open = [&] {
            auto prefs = PreferencesStore::open(dir.path());
            return std::make_shared<AccountStorage>(std::make_shared<KeychainSecureStorage>(service),
                                                    std::make_shared<SharedPreferencesStorage>(prefs));
        };
        {
            // The inner block releases the first manager before the second one is made, so its
            // sessions cannot be what the later checks see.
            auto manager = std::make_shared<SessionManager>(open());
            // An id that looks like a path must work as a plain key in both stores, and must not
            // lead out of the directory.
            runTask(manager->addAccount(testsupport::StorageFixture::account(QStringLiteral("../x"))));
            runTask(manager->addAccount(testsupport::StorageFixture::account(QStringLiteral("42"))));
            runTask(manager->setActiveAccount(QStringLiteral("../x")));
            runTask(manager->storage()->saveRememberedLoginCredentials(QStringLiteral("an"), QStringLiteral("pw-123")));
        }
        QFile file(QDir(dir.path()).filePath(PreferencesStore::fileName()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray onDisk = file.readAll();
        // The accounts' tokens start with "tok-" and "ref-", as the values compared below show.
        // None of them, nor the remembered password, may appear in the preferences file.
        QVERIFY(!onDisk.contains("tok-") && !onDisk.contains("ref-") && !onDisk.contains("pw-123"));

        auto manager = std::make_shared<SessionManager>(open());
        runTask(manager->initialize());
        // The account made active before the restart is active again, while the session of "42" is
        // restored beside it.
        QCOMPARE(manager->currentSession()->config().accountKey, QStringLiteral("../x"));
        QCOMPARE(manager->currentSession()->token(), QStringLiteral("tok-../x"));
        QCOMPARE(manager->getSession(QStringLiteral("42"))->refreshToken(), QStringLiteral("ref-42"));
        QCOMPARE(runTask(manager->storage()->getRememberedLoginCredentials())->password, QStringLiteral("pw-123"));

        runTask(manager->clearAllAccounts());
        // The remembered sign-in has a call of its own. Together the two calls also take this
        // test's secrets out of the keyring.
        runTask(manager->storage()->clearRememberedLoginCredentials());
        // A new store object has nothing in memory, so these reads show what the keyring itself
        // still holds.
        KeychainSecureStorage check(service);
        QVERIFY(!runTask(check.read(AccountStorage::tokenEntry(QStringLiteral("42")))));
        QVERIFY(!runTask(check.read(AccountStorage::rememberedPasswordEntry())));
    }
};

QEV_TEST_CLASS(SecretServiceTest)
#include "test_secret_service.moc"
