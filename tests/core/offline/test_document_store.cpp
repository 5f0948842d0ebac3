/*
 * Runs a document store and a pull-cursor store on a database file in a temporary folder, and
 * checks both the values read back and the raw lines in the file. Most tests build a document with
 * product(), pass it to the store through runTask, which hands back the result or lets the
 * exception through, and then read it again. Some put JSON straight into the database under the
 * key "entity:id", so that the store has to read a record it did not write. Times come from a
 * manual clock, so expected stamps are exact seconds.
 */
#include "core/offline/document_database.h"
#include "core/offline/document_store.h"
#include "core/offline/sync_state_store.h"
#include "core/utils/clock.h"
#include "core/utils/json_readers.h"
#include "offline_test_support.h"
#include "run_task.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;

using namespace offlinetest;
using testsupport::runTask;

namespace {
// Text that does not parse gives an empty object, not an error, so a typo in a literal shows only
// in what the test checks afterwards.
QJsonObject obj(const QByteArray &text) { return QJsonDocument::fromJson(text).object(); }

// A synced document last touched 50 seconds before now, with a server time of 900. The gap lets a
// test tell a time that was kept from one stamped at the current moment.
OfflineDocument product(const QString &id, qint64 now) {
    OfflineDocument d;
    d.id = id;
    d.entity = "product";
    d.data = QJsonObject{{"product_id", id}, {"name", "Cà phê"}};
    d.meta = OfflineMeta{"u1", now - 50, now - 50, false};
    d.sync = OfflineSync{SyncState::synced, 900, now - 50, std::nullopt};
    return d;
}
} // namespace

// Qt Test runs init and cleanup around each test and around each data row, so a row never sees
// documents left by another. The literal times expected below hold only while a new ManualClock
// starts at 1765000000.
class DocumentStoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared with the store: advancing it here changes the times the store stamps.
    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<DocumentDatabase> m_db;
    std::unique_ptr<DocumentStore> m_store;
    qint64 now() const { return m_clock->nowSeconds(); }

private Q_SLOTS:
    void init() {
        // Assigning a new folder deletes the one from the previous test. By then cleanup has let
        // go of the database that had its file there.
        m_dir = std::make_unique<QTemporaryDir>();
        m_clock = std::make_shared<ManualClock>();
        m_db = DocumentDatabase::open(m_dir->filePath("d.db"));
        m_store = std::make_unique<DocumentStore>(m_db, m_clock);
    }
    void cleanup() {
        // The store goes before the database it was built on.
        m_store.reset();
        m_db.reset();
    }

    // Compares whole bytes, so member order and the lack of spacing are part of the stored format.
    // With now at 1765000000, product() gives 1764999950 for the created, updated and last sync
    // times.
    void documentsAreWrittenWithTheirMemberOrder() {
        OfflineDocument doc = product("P1", now());
        // An unset server time must be written as null and not left out. The unset conflictReason
        // from product() covers the same rule for text.
        doc.sync.serverUpdatedAt.reset();
        runTask(m_store->upsert(doc));
        const QByteArray expected =
            "{\"key\":\"product:P1\",\"store\":\"documents\",\"value\":{\"id\":\"P1\",\"entity\":\"product\","
            "\"data\":" +
            QJsonDocument(doc.data).toJson(QJsonDocument::Compact) +
            ",\"meta\":{\"accountId\":\"u1\",\"createdAt\":1764999950,\"updatedAt\":1764999950,\"deleted\":false},"
            "\"sync\":{\"state\":\"synced\",\"serverUpdatedAt\":null,\"lastSyncAt\":1764999950,\"conflictReason\":null}}}";
        QCOMPARE(fileLines(m_db->path()).last(), expected);
        QCOMPARE(runTask(m_store->get("product", "P1")), std::optional<OfflineDocument>(doc));
        // The entity is part of the key, so the same id under another entity finds nothing.
        QVERIFY(!runTask(m_store->get("customer", "P1")));
    }

    // Each row: a pulled record's data as the back office sends it. The document's text holds the
    // same values as Qt's writer gives for them (integers beyond a double's exact range kept as
    // they are), and reads back as them after a reopen.
    void documentDataKeepsEveryValue_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("text, Vietnamese, true, null")
            << QByteArray("{\"name\":\"Cà phê sữa đá\",\"price\":\"25000\",\"is_active\":true,\"note\":null}");
        QTest::newRow("escapes") << QByteArray(
            "{\"a\\\"b\":\"line\\nnext\\ttab \\\"q\\\" back\\\\slash \\u0001\\u001f\",\"k\":\"\\/\"}");
        QTest::newRow("beyond the first plane, a lone half")
            << QByteArray("{\"e\":\"😀 ok\",\"lone\":\"\\ud800x\"}");
        QTest::newRow("numbers") << QByteArray(
            "{\"big\":9007199254740993,\"min\":-9223372036854775808,\"frac\":0.1,\"neg\":-2.5,"
            "\"huge\":1e300,\"tiny\":5e-324,\"whole\":2.0,\"zero\":-0}");
        QTest::newRow("nested") << QByteArray("{\"units\":[{\"id\":\"U1\",\"q\":1,\"p\":[1,2.5,\"x\",null,[],{}]}],"
                                              "\"o\":{\"p\":{\"q\":[true,false]}}}");
        QTest::newRow("empty") << QByteArray("{}");
    }

    // Checks one value twice: in the line just written, and through a database opened afresh on
    // the same file.
    void documentDataKeepsEveryValue() {
        QFETCH(QByteArray, data);
        OfflineDocument doc = product("P1", now());
        doc.data = QJsonDocument::fromJson(data).object();
        // Input that fails to parse would become an empty object and pass every comparison below,
        // so only the "{}" row may be empty.
        QVERIFY(!doc.data.isEmpty() || data == "{}");
        runTask(m_store->upsert(doc));
        // The expectation goes through Qt's writer and parser once, because a value such as the
        // unpaired surrogate in "lone" has no valid UTF-8 form and need not come back as it was
        // given.
        const QJsonObject asQtWritesIt =
            QJsonDocument::fromJson(QJsonDocument(doc.data).toJson(QJsonDocument::Compact)).object();
        const QJsonObject line = QJsonDocument::fromJson(fileLines(m_db->path()).last()).object();
        QCOMPARE(line["value"].toObject()["data"].toObject(), asQtWritesIt);
        // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992. Reading
        // both members as integers shows a loss that a comparison through doubles would hide.
        if (doc.data.contains("big")) {
            QCOMPARE(json::checkedInteger(line["value"]["data"]["big"]), 9007199254740993LL);
            QCOMPARE(line["value"]["data"]["min"].toVariant().toLongLong(), std::numeric_limits<qint64>::min());
        }
        // Both references are dropped before the path is opened again, so the last check depends
        // on what the file holds.
        m_store.reset();
        m_db.reset();
        m_db = DocumentDatabase::open(m_dir->filePath("d.db"));
        m_store = std::make_unique<DocumentStore>(m_db, m_clock);
        QCOMPARE(runTask(m_store->get("product", "P1"))->data, asQtWritesIt);
    }

    // Each row: the stored document's JSON (single quotes) and the state it reads as, or
    // "<fail>" when reading must fail with the type error.
    void readingStoredDocuments_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        const char *meta = "'meta':{'accountId':'u1','createdAt':1,'updatedAt':2}";
        // Puts a document together from its parts. A null metaPart stands for the valid meta
        // above, so a row spells out only the part it is about.
        auto doc = [&](const char *sync, const char *metaPart = nullptr,
                       const char *head = "'id':'P1','entity':'product','data':{}") {
            return j(QByteArray("{")
                         .append(head)
                         .append(",")
                         .append(metaPart ? metaPart : meta)
                         .append(",'sync':")
                         .append(sync)
                         .append("}")
                         .constData());
        };
        QTest::newRow("synced") << doc("{'state':'synced'}") << "synced";
        QTest::newRow("pending delete") << doc("{'state':'pendingDelete','serverUpdatedAt':null}") << "pendingDelete";
        QTest::newRow("dirty") << doc("{'state':'dirty'}") << "dirty";
        // An empty, unknown or absent state falls back to dirty, while the rows below show that a
        // wrong type in id, data or a time is an error.
        QTest::newRow("empty state") << doc("{'state':''}") << "dirty";
        QTest::newRow("unknown state") << doc("{'state':'weird'}") << "dirty";
        QTest::newRow("no state") << doc("{}") << "dirty";
        QTest::newRow("id a number") << doc("{}", nullptr, "'id':7,'entity':'product','data':{}") << "<fail>";
        QTest::newRow("data a list") << doc("{}", nullptr, "'id':'P1','entity':'product','data':[]") << "<fail>";
        QTest::newRow("createdAt as text")
            << doc("{}", "'meta':{'accountId':'u1','createdAt':'1','updatedAt':2}") << "<fail>";
        // 1.5 is a JSON number, but a time has to be a whole one.
        QTest::newRow("createdAt fractional")
            << doc("{}", "'meta':{'accountId':'u1','createdAt':1.5,'updatedAt':2}") << "<fail>";
        // Written out in full because the helper puts a meta into each document it builds.
        QTest::newRow("meta missing") << j("{'id':'P1','entity':'product','data':{},'sync':{}}") << "<fail>";
        QTest::newRow("lastSyncAt as text") << doc("{'lastSyncAt':'x'}") << "<fail>";
    }

    void readingStoredDocuments() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        m_db->putJson("documents", "product:P1", json);
        if (expected == "<fail>") {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, runTask(m_store->get("product", "P1")));
            // Marking has to read the stored document before it can change it, so it fails with
            // the same error as get.
            QVERIFY_THROWS_EXCEPTION(JsonReadError, runTask(m_store->markSynced("product", "P1", 5)));
            return;
        }
        const auto doc = runTask(m_store->get("product", "P1"));
        QCOMPARE(syncStateName(doc->sync.state), expected);
        // The rows that get this far have no "deleted" member in their meta, so this shows that
        // its absence reads as false.
        QCOMPARE(doc->meta.deleted, false);
    }

    // Follows one document through its changes and compares whole structs, so a field that a
    // change should have left alone is caught as well. If T is the starting time, the document is
    // created and last synced at T - 50.
    void changesKeepWhatTheyDoNotName() {
        OfflineDocument doc = product("P1", now());
        doc.sync.conflictReason = "earlier";
        runTask(m_store->upsert(doc));

        // Only the state and the reason change: the server time stays 900 and the last sync stays
        // T - 50.
        runTask(m_store->markConflict("product", "P1", "Server updated while local changes pending"));
        auto got = *runTask(m_store->get("product", "P1"));
        QCOMPARE(got.sync,
                 (OfflineSync{SyncState::conflict, 900, now() - 50, "Server updated while local changes pending"}));

        m_clock->advanceSeconds(10);
        // At T + 10 this sets the server time to 1234 and the last sync to now. The conflict
        // reason stays, although the state is synced again.
        runTask(m_store->markSynced("product", "P1", 1234));
        got = *runTask(m_store->get("product", "P1"));
        QCOMPARE(got.sync, (OfflineSync{SyncState::synced, 1234, now(), "Server updated while local changes pending"}));

        m_clock->advanceSeconds(10);
        // At T + 20 the created time T - 50 is now() - 70, and the last sync T + 10 is now() - 10.
        // Only updatedAt, the deleted flag and the state move.
        runTask(m_store->softDelete("product", "P1"));
        got = *runTask(m_store->get("product", "P1"));
        QCOMPARE(got.meta, (OfflineMeta{"u1", now() - 70, now(), true}));
        QCOMPARE(got.sync, (OfflineSync{SyncState::pendingDelete, 1234, now() - 10,
                                        "Server updated while local changes pending"}));
        QCOMPARE(got.data, doc.data); // a soft-deleted document keeps its data

        runTask(m_store->hardDelete("product", "P1"));
        QVERIFY(!runTask(m_store->get("product", "P1")));
    }

    // The line count shows that a change to an unknown id adds no line to the file, not even a
    // removal for hardDelete.
    void changesToMissingDocumentsDoNothing() {
        const int lines = m_db->lineCount();
        runTask(m_store->softDelete("product", "X"));
        runTask(m_store->markSynced("product", "X", 1));
        runTask(m_store->markConflict("product", "X", "r"));
        runTask(m_store->hardDelete("product", "X"));
        QVERIFY(!runTask(m_store->get("product", "X")));
        QCOMPARE(m_db->lineCount(), lines);
    }

    void countLeavesOutSoftDeletedDocuments() {
        runTask(m_store->upsert(product("P1", now())));
        runTask(m_store->upsert(product("P2", now())));
        runTask(m_store->upsert(product("P3", now())));
        runTask(m_store->softDelete("product", "P2"));
        OfflineDocument customer = product("C1", now());
        customer.entity = "customer";
        runTask(m_store->upsert(customer));
        // A stored document without a "deleted" member counts as not deleted.
        m_db->putJson(
            "documents", "product:P4",
            j("{'id':'P4','entity':'product','data':{},'meta':{'accountId':'u1','createdAt':1,'updatedAt':1},'sync':{}}"));
        // P1, P3 and P4 count. P2 is still stored but soft-deleted, and C1 belongs to another
        // entity.
        QCOMPARE(runTask(m_store->count("product")), 3);
        QCOMPARE(runTask(m_store->count("customer")), 1);
        QCOMPARE(runTask(m_store->count("promotion")), 0);
    }

    void pullCursors() {
        SyncStateStore cursors(m_db);
        // A pair of account and entity that was never pulled reads as 0.
        QCOMPARE(runTask(cursors.getLastPulledAt("u1", "product")), 0);
        runTask(cursors.setLastPulledAt("u1", "product", 1000));
        // A later value replaces the earlier one for its own pair only, so u1 reads 1200 for
        // product while u2 keeps 7.
        runTask(cursors.setLastPulledAt("u1", "product", 1200));
        runTask(cursors.setLastPulledAt("u2", "product", 7));
        QCOMPARE(runTask(cursors.getLastPulledAt("u1", "product")), 1200);
        QCOMPARE(runTask(cursors.getLastPulledAt("u1", "customer")), 0);
        QCOMPARE(runTask(cursors.getLastPulledAt("u2", "product")), 7);
        QCOMPARE(
            fileLines(m_db->path()).last(),
            j("{'key':'u2:product','store':'sync_state','value':{'accountId':'u2','entity':'product','lastPulledAt':7}}"));

        // A cursor record that exists but lacks lastPulledAt is an error. It must not read as 0,
        // which is the answer for a pair with no record.
        m_db->put("sync_state", "u3:product", obj(j("{'accountId':'u3','entity':'product'}")));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, runTask(cursors.getLastPulledAt("u3", "product")));
    }
};

// A class with Q_OBJECT in a .cpp file needs its moc output included in that same file, below the
// class definition.
QEV_TEST_CLASS(DocumentStoreTest)
#include "test_document_store.moc"
