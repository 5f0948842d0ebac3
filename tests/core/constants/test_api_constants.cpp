/*
 * Checks how API settings are read from env text: the base URL for an environment name, the Pusher
 * values, and the fallbacks when a key is absent. The lookup and settings tests parse literal text
 * with EnvFile::fromText and hand the result to ApiConstants, so they need no disk. Only the test
 * for loading writes files, in a temporary directory, and sets an environment variable of the
 * process.
 */
#include "core/constants/api_constants.h"
#include "test_registry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace qev;

class ApiConstantsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void baseUrlLookup_data() {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pro means production") << "pro"
                                              << "https://prod.example";
        // "PrO" has to reach the same key as "pro", so the alias is compared without regard to
        // case.
        QTest::newRow("PRO any case") << "PrO"
                                      << "https://prod.example";
        QTest::newRow("production") << "production"
                                    << "https://prod.example";
        QTest::newRow("test") << "test"
                              << "https://test.example";
        // The text holds no key for staging, so the default is expected, not an empty string.
        QTest::newRow("absent key gives default") << "staging" << ApiConstants::defaultBaseUrl();
    }
    void baseUrlLookup() {
        QFETCH(QString, environment);
        QFETCH(QString, expected);
        // A comment line, a plain assignment and an export with a quoted value are mixed on
        // purpose; the quotes must not end up in the URL.
        const ApiConstants c(EnvFile::fromText(QStringLiteral(
            "# comment\nAPI_URL_PRODUCTION=https://prod.example\nexport API_URL_TEST=\"https://test.example\"\n")));
        QCOMPARE(c.getBaseUrl(environment), expected);
    }

    void pusherSettingsAndDefaults() {
        const ApiConstants loaded(EnvFile::fromText(QStringLiteral("PUSHER_KEY=abc123\nPUSHER_CLUSTER=eu\n")));
        QCOMPARE(loaded.pusherKey(), QStringLiteral("abc123"));
        QCOMPARE(loaded.pusherCluster(), QStringLiteral("eu"));

        // Without env text the key is empty, while the cluster and the base URL have defaults.
        const ApiConstants notLoaded;
        QCOMPARE(notLoaded.pusherKey(), QString());
        QCOMPARE(notLoaded.pusherCluster(), QStringLiteral("ap1"));
        QCOMPARE(notLoaded.getBaseUrl(QStringLiteral("production")), ApiConstants::defaultBaseUrl());
    }

    void loadingFiles() {
        QTemporaryDir dir;
        const QString present = dir.filePath(QStringLiteral("present.env"));
        const QString empty = dir.filePath(QStringLiteral("empty.env"));
        QFile f(present);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("API_URL_PRODUCTION=http://127.0.0.1:9\n");
        // Closing flushes the buffered write, so that load reads the whole content.
        f.close();
        QFile e(empty);
        QVERIFY(e.open(QIODevice::WriteOnly));
        e.write("  \n");
        e.close();

        QCOMPARE(ApiConstants(EnvFile::load(present)).getBaseUrl(QStringLiteral("pro")),
                 QStringLiteral("http://127.0.0.1:9"));
        // A missing file and a blank one both throw; neither silently gives the defaults.
        QVERIFY_THROWS_EXCEPTION(EnvFileError, EnvFile::load(dir.filePath(QStringLiteral("missing.env"))));
        QVERIFY_THROWS_EXCEPTION(EnvFileError, EnvFile::load(empty));
        // The bundled file is compiled in.
        QVERIFY(EnvFile::load(EnvFile::bundledPath()).value(QStringLiteral("API_URL_PRODUCTION")).has_value());

        // The variable belongs to the whole process, so it is unset before the bundled path is
        // compared.
        qputenv(EnvFile::kOverrideVariable, present.toUtf8());
        QCOMPARE(EnvFile::defaultPath(), present);
        qunsetenv(EnvFile::kOverrideVariable);
        QCOMPARE(EnvFile::defaultPath(), EnvFile::bundledPath());
    }
};

QEV_TEST_CLASS(ApiConstantsTest)
#include "test_api_constants.moc"
