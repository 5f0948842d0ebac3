#include "common_widgets/image_cache_index.h"
#include "core/platform/lazy_module.h"
#include "core/push_notification/web_socket_connection.h"
#include "test_registry.h"

#include <QFile>
#include <QTest>

#include <dlfcn.h>

#include <thread>
#include <vector>

using namespace qev;

namespace {
void *alreadyLoaded(const QString &path) { return dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD); }
} // namespace

class LazyModuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failuresNameTheFileAndTheReason_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << QStringLiteral("libQevNoSuchModule.so") << QStringLiteral("qevNoSuchModule")
                                      << QStringLiteral("No such file");
        QTest::newRow("missing entry") << QString::fromLatin1(imageCacheIndexModuleFile)
                                       << QStringLiteral("qevNoSuchEntry") << QStringLiteral("qevNoSuchEntry");
        // A module of another build, or of none, is refused before any entry is handed out.
        QTest::newRow("another build") << QStringLiteral("libQevForeignStaleModule.so")
                                       << QStringLiteral("qevForeignModule") << QStringLiteral("another build");
        QTest::newRow("no build id") << QStringLiteral("libQevForeignNoBuildIdModule.so")
                                     << QStringLiteral("qevForeignModule") << QStringLiteral("no build id");
    }
    void failuresNameTheFileAndTheReason() {
        QFETCH(QString, file);
        QFETCH(QString, entry);
        QFETCH(QString, reason);
        const QString path = lazyModulePath(file);
        // Asked twice: a failed module is not a crash, the second time either.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                lazyModuleEntry(file, entry.toLatin1().constData());
                QFAIL("expected a failure");
            } catch (const LazyModuleError &e) {
                QVERIFY2(e.message().contains(path), qPrintable(e.message()));
                QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            }
        }
    }

    // The module is found beside the App library, not on the search path, and is not there until
    // first asked for; threads asking at once all get the one module's entry.
    void aPresentModuleIsOpenedOnceOnFirstUse() {
        const QString file = QString::fromLatin1(webSocketModuleFile);
        const QString path = lazyModulePath(file);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QVERIFY(!alreadyLoaded(path));

        constexpr int threadCount = 8;
        std::vector<void *> entries(threadCount, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < threadCount; ++i)
            threads.emplace_back([&entries, i, file] { entries[i] = lazyModuleEntry(file, webSocketModuleEntry); });
        for (std::thread &thread : threads) thread.join();

        void *handle = alreadyLoaded(path);
        QVERIFY(handle);
        void *expected = dlsym(handle, webSocketModuleEntry);
        dlclose(handle); // the NOLOAD reference only
        QVERIFY(expected);
        for (void *entry : entries) QCOMPARE(entry, expected);
        QCOMPARE(lazyModuleEntry(file, webSocketModuleEntry), expected);
        QVERIFY(lazyModuleFunction<decltype(qevWebSocketModule)>(file, webSocketModuleEntry)()->create);
    }
};

QEV_TEST_CLASS(LazyModuleTest)
#include "test_lazy_module.moc"
