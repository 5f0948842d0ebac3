#include "core/offline/database_error.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/document_database.h"
#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/offline_module.h"
#include "core/offline/offline_module_provider.h"
#include "core/exceptions/state_error.h"
#include "core/offline/outbox_store.h"
#include "core/offline/sync_state_store.h"
#include "core/utils/clock.h"
#include "core/utils/safe_key.h"
#include "offline_test_support.h"
#include "run_task.h"
#include "test_registry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;

using namespace offlinetest;
using testsupport::runTask;

class OfflineModuleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<ManualClock> m_clock;

    QString supportFolder() const { return m_dir->filePath("support"); }
    QString documentsFolder() const { return m_dir->filePath("documents"); }
    QString dbPath(const QString &accountId) const {
        return supportFolder() + "/offline_dbs/" + DatabaseFileProvider::fileNameFor(accountId);
    }
    QString legacyPath(const QString &accountId) const {
        return documentsFolder() + "/offline_dbs/vyx_offline_" + accountId + ".db";
    }
    std::unique_ptr<OfflineModule> makeModule() const {
        return std::make_unique<OfflineModule>(std::make_shared<DatabaseFileProvider>(supportFolder(), documentsFolder()),
                                               m_clock);
    }
    // An account's file with one event in it, written through a module of its own.
    void seedEvent(const QString &folderFile, const QString &accountId, const QString &eventId) {
        QDir().mkpath(QFileInfo(folderFile).absolutePath());
        auto db = DocumentDatabase::open(folderFile);
        OutboxStore store(db, m_clock);
        runTask(store.enqueue(pendingEvent(eventId, accountId, m_clock->nowSeconds())));
    }
    static int eventCount(OfflineModule &module, const QString &accountId) {
        return runTask(module.outboxStore()->countPending(accountId));
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_clock = std::make_shared<ManualClock>();
    }

    void fileNamesAreSafeAndDistinct() {
        QCOMPARE(DatabaseFileProvider::fileNameFor("12345"), "vyx_offline_" + uniqueSafeKeyPart("12345") + ".db");
        QVERIFY(DatabaseFileProvider::fileNameFor("12345").startsWith("vyx_offline_12345_"));
        QVERIFY(DatabaseFileProvider::fileNameFor("a/b") != DatabaseFileProvider::fileNameFor("a_b"));
        QVERIFY(!DatabaseFileProvider::fileNameFor("../../etc/x").contains('/'));

        auto module = makeModule();
        runTask(module->openForAccount("u1"));
        QVERIFY(QFileInfo(dbPath("u1")).isFile());
        QCOMPARE(fileLines(dbPath("u1")), QList<QByteArray>{j("{'version':1,'qev_jsonl':1}")});
    }

    void storeGettersNeedAnOpenDatabase() {
        auto module = makeModule();
        auto expectNotOpen = [&] {
            for (auto getter : {+[](OfflineModule &m) { (void)m.documentStore(); }, +[](OfflineModule &m) { (void)m.outboxStore(); },
                                +[](OfflineModule &m) { (void)m.syncStateStore(); }, +[](OfflineModule &m) { (void)m.indexStore(); }}) {
                try {
                    getter(*module);
                    QFAIL("a store was given without an open database");
                } catch (const StateError &e) {
                    QCOMPARE(e.message(), "Database not open. Call openForAccount first.");
                }
            }
        };
        expectNotOpen();
        runTask(module->closeCurrent()); // nothing open: nothing happens
        runTask(module->openForAccount("u1"));
        QVERIFY(module->isOpenFor("u1"));
        QCOMPARE(runTask(module->outboxStore()->countPending("u1")), 0);
        runTask(module->closeCurrent());
        QVERIFY(!module->currentAccountId());
        expectNotOpen();
    }

    void openingResetsInflightEventsOnlyOnARealOpen() {
        auto module = makeModule();
        runTask(module->openForAccount("u1"));
        runTask(module->outboxStore()->enqueue(pendingEvent("E1", "u1", m_clock->nowSeconds())));
        QCOMPARE(runTask(module->outboxStore()->claimBatch("u1")).size(), 1);

        runTask(module->openForAccount("u1")); // already open: the event stays in flight
        QCOMPARE(runTask(module->outboxStore()->claimBatch("u1")).size(), 0);

        runTask(module->closeCurrent());
        runTask(module->openForAccount("u1"));
        QCOMPARE(eventCount(*module, "u1"), 1);
    }

    void switchingAccountsClosesThePreviousDatabase() {
        auto module = makeModule();
        runTask(module->openForAccount("A"));
        auto storeOfA = module->outboxStore();
        runTask(storeOfA->enqueue(pendingEvent("E1", "A", m_clock->nowSeconds())));
        const QByteArray fileOfA = readFile(dbPath("A"));

        runTask(module->openForAccount("B"));
        QCOMPARE(module->currentAccountId(), std::optional<QString>("B"));
        QCOMPARE(eventCount(*module, "A"), 0); // B's file holds nothing of A
        QCOMPARE(readFile(dbPath("A")), fileOfA);
        // A store handed out before the switch refuses work instead of touching a closed file.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, runTask(storeOfA->countPending("A")));

        runTask(module->openForAccount("A"));
        QCOMPARE(eventCount(*module, "A"), 1);
    }

    void deletingADatabase() {
        auto module = makeModule();
        runTask(module->openForAccount("B"));
        runTask(module->closeCurrent());
        runTask(module->openForAccount("A"));

        runTask(module->deleteDatabase("B")); // another account's, while A is open
        QVERIFY(!QFile::exists(dbPath("B")));
        QVERIFY(module->isOpenFor("A"));

        runTask(module->deleteDatabase("A")); // the open one: closed first
        QVERIFY(!QFile::exists(dbPath("A")));
        QVERIFY_THROWS_EXCEPTION(StateError, module->documentStore());

        // A file another window still uses is not deleted under it.
        auto window = makeModule();
        runTask(window->openForAccount("C"));
        runTask(module->openForAccount("C"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, runTask(module->deleteDatabase("C")));
        QVERIFY(QFile::exists(dbPath("C")));
        QVERIFY(window->isOpenFor("C"));
        runTask(window->dispose());
    }

    void legacyDatabaseIsCopiedOnce() {
        seedEvent(legacyPath("u7"), "u7", "LEGACY");
        const QByteArray legacyBytes = readFile(legacyPath("u7"));

        auto module = makeModule();
        runTask(module->openForAccount("u7"));
        QCOMPARE(eventCount(*module, "u7"), 1);
        QCOMPARE(readFile(legacyPath("u7")), legacyBytes); // the legacy file stays as it was

        // A later open keeps the copy and what was written to it.
        runTask(module->outboxStore()->enqueue(pendingEvent("NEW", "u7", m_clock->nowSeconds())));
        runTask(module->closeCurrent());
        runTask(module->openForAccount("u7"));
        QCOMPARE(eventCount(*module, "u7"), 2);

        // A deliberate delete does not bring the legacy file back.
        runTask(module->deleteDatabase("u7"));
        runTask(module->openForAccount("u7"));
        QCOMPARE(eventCount(*module, "u7"), 0);
    }

    void legacyLookupNeedsAPlainFileName() {
        // "x/y" would name a file in a sub-folder of the legacy folder.
        seedEvent(documentsFolder() + "/offline_dbs/vyx_offline_x/y.db", "x/y", "E1");
        auto module = makeModule();
        runTask(module->openForAccount("x/y"));
        QCOMPARE(eventCount(*module, "x/y"), 0);
    }

    void failedOpenLeavesTheModuleClosed() {
        QDir().mkpath(supportFolder() + "/offline_dbs");
        const QByteArray damaged = "{\"version\":1}\ngarbage\n{\"key\":\"a\",\"store\":\"s\",\"value\":{}}\n";
        writeFile(dbPath("B"), damaged);
        auto module = makeModule();
        runTask(module->openForAccount("A"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, runTask(module->openForAccount("B")));
        QVERIFY(!module->currentAccountId());
        QVERIFY_THROWS_EXCEPTION(StateError, module->outboxStore());
        QCOMPARE(readFile(dbPath("B")), damaged);
        runTask(module->openForAccount("A"));
        QVERIFY(module->isOpenFor("A"));
    }

    void twoWindowsShareTheAccountsDatabase() {
        auto first = makeModule();
        auto second = makeModule();
        runTask(first->openForAccount("u1"));
        runTask(second->openForAccount("u1"));
        runTask(first->outboxStore()->enqueue(pendingEvent("E1", "u1", m_clock->nowSeconds())));
        QCOMPARE(eventCount(*second, "u1"), 1);

        runTask(first->dispose());
        runTask(second->outboxStore()->enqueue(pendingEvent("E2", "u1", m_clock->nowSeconds())));
        QCOMPARE(eventCount(*second, "u1"), 2);
        runTask(second->dispose());

        auto reopened = makeModule();
        runTask(reopened->openForAccount("u1"));
        QCOMPARE(eventCount(*reopened, "u1"), 2);
    }

    void theProviderEntryDisposesItsModule() {
        const QString account = "provider-test-" + QString::number(QCoreApplication::applicationPid());
        ProviderContainer container;
        auto module = container.read(offlineModuleProvider);
        QCOMPARE(container.read(offlineModuleProvider), module);
        runTask(module->openForAccount(account));
        auto outbox = module->outboxStore();

        container.invalidate(offlineModuleProvider);
        QVERIFY(!module->currentAccountId());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, runTask(outbox->countPending(account)));

        auto fresh = container.read(offlineModuleProvider);
        QVERIFY(fresh != module);
        runTask(fresh->deleteDatabase(account));
    }
};

QEV_TEST_CLASS(OfflineModuleTest)
#include "test_offline_module.moc"
