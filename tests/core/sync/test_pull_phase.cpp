/*
 * Checks the downward half of the sync: pages are read from a fake back office, each row is
 * reshaped by its entity's transform, weighed against the local document, then stored and indexed,
 * and the cursor moves on. The pull tests run that whole path through a real runner and merger
 * over the harness's stores, and judge it by the result, the recorded requests, the documents and
 * the cursor. The merge and transform tables call one stage directly, so a failure there points at
 * that stage. The harness is renewed around each test, while the registry is shared and only read.
 */
#include "core/exceptions/failure_text.h"
#include "core/offline/index_store.h"
#include "core/sync/pull_merger.h"
#include "core/sync/pull_runner.h"
#include "core/sync/sync_registry.h"
#include "core/utils/json_readers.h"
#include "sync_test_support.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>

using namespace qev;

using namespace synctest;

namespace {
// Malformed text gives an empty object here, not an error, so a typo in a test literal shows up
// later as absent fields.
QJsonObject obj(const char *text) { return QJsonDocument::fromJson(j(text)).object(); }

// A page body of `n` product rows updated at `firstUpdatedAt` on, one second apart.
QJsonObject page(int first, int n, qint64 firstUpdatedAt, int count) {
    // The caller sets `count` apart from `n`, so a body can claim more rows than it carries.
    // Example: page(501, 499, t0 + 500, 2000) holds ids 501 to 999 with times t0+500 to t0+998,
    // yet announces 2000.
    QJsonArray rows;
    for (int i = 0; i < n; ++i) {
        QJsonObject row = syncseed::product(first + i);
        // The time is written as local time without a zone, which is how the transform reads such
        // text, so the same second comes back out on a computer in another zone too.
        row.insert("upd_dttm", QDateTime::fromSecsSinceEpoch(firstUpdatedAt + i).toString("yyyy-MM-dd HH:mm:ss"));
        rows.append(row);
    }
    return QJsonObject{{"success", true}, {"data", rows}, {"count", count}};
}
} // namespace

// QTest columns and QFETCH carry values through QVariant, which needs these enums declared as
// metatypes.
Q_DECLARE_METATYPE(MergeDecision)
Q_DECLARE_METATYPE(FailureKind)
Q_DECLARE_METATYPE(SyncState)

class PullPhaseTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SyncHarness> h;
    SyncRegistry m_registry = createDefaultRegistry();

    // Builds a new runner and merger for each call, so a second pull in the same test can learn of
    // the first only through the harness: its stores, its cursor and its fake server. The entity
    // must be known to the registry, because the spec is dereferenced unchecked.
    PullResult pull(const QString &entity = QStringLiteral("product"), bool skipFilter = false) {
        PullRunner runner(h->api, h->offline->syncStateStore(), h->offline->indexStore(),
                          std::make_shared<PullMerger>(h->offline->documentStore(), h->clock), h->clock);
        // The task is run to its end before this returns; the runner is a local object and must
        // outlive the coroutine working on it.
        return runTask(runner.pullEntity(kAccount, skipFilter, *m_registry.entitySpec(entity)), 30000);
    }
    void setCursor(qint64 value) {
        runTask(h->offline->syncStateStore()->setLastPulledAt(kAccount, QStringLiteral("product"), value));
    }
    // Counts from the start of the test or from the last clearRequests(), so a test with two pulls
    // must clear in between to see the second one alone.
    QList<FakeRequest> pages() const { return h->fake.requestsTo("GET", "/api/product"); }
    static QString filterOf(const FakeRequest &request) {
        // Decoding comes first, so that the separator is found even when its brackets were sent
        // encoded. Percent decoding leaves '+' alone, though it stands for a blank in a query.
        // Everything behind the separator is returned, so an exact match also shows that nothing
        // follows the filter; without a filter the result is empty.
        return QUrl::fromPercentEncoding(request.target)
            .section(QStringLiteral("[greaterThan]="), 1)
            .replace(u'+', u' ');
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so documents, cursors and
    // scripted replies do not leak from one row into the next.
    void init() { h = std::make_unique<SyncHarness>(); }
    void cleanup() { h.reset(); }

    // The first pull reads every page without a filter and leaves the cursor at the newest
    // change; the next one asks from the cursor less the overlap and finds nothing newer.
    void firstPullThenIncremental() {
        // Far enough back that the newest of the 1200 rows, at t0+1199, is still in the past;
        // otherwise the limit at now would decide the cursor.
        const qint64 t0 = h->clock->nowSeconds() - 10000;
        h->addRecords(QStringLiteral("product"), 1200, t0);
        const PullResult first = pull();
        QVERIFY(first.success);
        QCOMPARE(first.recordCount, 1200);
        QCOMPARE(first.mergedCount, 1200);
        // Pages hold 500 rows: 500 + 500 + 200, and the short third one ends the pull.
        QCOMPARE(pages().size(), 3);
        QVERIFY(!pages().first().target.contains("filter"));
        QCOMPARE(h->cursor("product"), t0 + 1199);
        QCOMPARE(h->documents("product"), 1200);
        const OfflineDocument doc = *h->document("product", "P000007");
        QCOMPARE(doc.sync.state, SyncState::synced);
        // Rows are one second apart starting with number 1 at t0, so number 7 has t0+6.
        QCOMPARE(doc.sync.serverUpdatedAt, t0 + 6);
        QCOMPARE(doc.data.value("id").toString(), QStringLiteral("P000007"));
        QCOMPARE(doc.meta.createdAt, QDateTime(QDate(2024, 1, 2), QTime(8, 0)).toSecsSinceEpoch());
        // Accepted rows are indexed.
        QCOMPARE(h->database()->get(IndexStore::barcodeStoreName, "product:8930000000007")->value("id").toString(),
                 QStringLiteral("P000007"));

        // Without this, pages().first() below would still be the unfiltered request of the first
        // pull.
        h->fake.clearRequests();
        const PullResult second = pull();
        QVERIFY(second.success);
        QCOMPARE(pages().size(), 1);
        // The filter is built from t0+1199 less the 120 s overlap, that is t0+1079, written in UTC
        // whatever the computer's zone.
        QCOMPARE(filterOf(pages().first()),
                 QDateTime::fromSecsSinceEpoch(t0 + 1199 - 120, Qt::UTC).toString("yyyy-MM-dd HH:mm:ss"));
        // The filter is strictly "greater than" t0+1079, which leaves t0+1080 to t0+1199: 120
        // rows. Their times equal the stored ones, so the merger skips them and reading the
        // overlap again changes nothing.
        QCOMPARE(second.recordCount, 120);
        QCOMPARE(second.skippedCount, 120);
        QCOMPARE(second.mergedCount, 0);
        QCOMPARE(h->cursor("product"), t0 + 1199);
    }

    void storedCursorLessOverlap() {
        setCursor(1000);
        QVERIFY(pull().success);
        // 1000 less 120 is 880 s, or 14 minutes and 40 seconds after the epoch.
        QCOMPARE(filterOf(pages().first()), QStringLiteral("1970-01-01 00:14:40")); // 880
    }

    void withoutTimesTheCursorBecomesNow() {
        // failNext takes any scripted reply, a good one as well. This page has a row but no time
        // to take a cursor from, so the cursor falls back to the clock.
        h->fake.failNext("GET", "/api/product", jsonReply(200, j("{'success':true,'data':[{'product_id':'A'}]}")));
        QVERIFY(pull().success);
        QCOMPARE(h->cursor("product"), h->clock->nowSeconds());
    }

    // A back office a little ahead of this computer must not carry the cursor into the future.
    void cursorNeverPastNow() {
        h->addRecords(QStringLiteral("product"), 3, h->clock->nowSeconds() + 3600);
        QVERIFY(pull().success);
        // The rows lie at now+3600 to now+3602. A cursor taken from them would make the next
        // filter pass over changes made within the coming hour.
        QCOMPARE(h->cursor("product"), h->clock->nowSeconds());
    }

    void nextPageOnlyAfterAFullPage() {
        const qint64 t0 = h->clock->nowSeconds() - 5000;
        // The newest fault plays first.
        h->fake.failNext("GET", "/api/product", jsonReply(200, QJsonDocument(page(501, 499, t0 + 500, 2000)).toJson()));
        h->fake.failNext("GET", "/api/product", jsonReply(200, QJsonDocument(page(1, 500, t0, 2000)).toJson()));
        const PullResult result = pull();
        QVERIFY(result.success);
        // The full first page (500) asks for another; the second holds 499, so the pull stops at
        // 999 rows although 2000 were announced.
        QCOMPARE(result.recordCount, 999);
        QCOMPARE(pages().size(), 2); // the short page ends the pull though the count says more
        // The newest row is the last of the second page: t0 + 500 + 498.
        QCOMPARE(h->cursor("product"), t0 + 998);
    }

    // A page that cannot be read fails the pull, described for the shop, and its cursor stays, on
    // a first pull too: an empty page read from it would move the cursor to now.
    void failedPageKeepsTheCursor_data() {
        // `error` is the technical message, with "*" where the wording is not checked. `words` is
        // what the back office itself said, empty where it said nothing usable, so the two differ
        // for replies that only this program finds fault with.
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("error");
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<QString>("words");
        const QString unread = QStringLiteral("Unexpected response format for product");
        QTest::newRow("captive portal page")
            << FakeFault::replyWith(FakeReply::raw(200, "<html>Đăng nhập Wi-Fi</html>", "text/html")) << unread
            << FailureKind::unreadableReply << "";
        QTest::newRow("data null") << jsonReply(200, j("{'success':true,'data':null}")) << unread
                                   << FailureKind::unreadableReply << "";
        // A count of 0 does not stand in for the rows: only an array under `data` makes a page,
        // even an empty one.
        QTest::newRow("data absent") << jsonReply(200, j("{'success':true,'count':0}")) << unread
                                     << FailureKind::unreadableReply << "";
        QTest::newRow("data {}") << jsonReply(200, j("{'success':true,'data':{}}")) << unread
                                 << FailureKind::unreadableReply << "";
        QTest::newRow("503") << jsonReply(503, j("{'message':'Bảo trì hệ thống'}")) << "Bảo trì hệ thống"
                             << FailureKind::serverError << "Bảo trì hệ thống";
        // A reply with status 200 can still be a refusal. Without a message the error falls back
        // to a fixed text, but that text is not passed off as the back office's words.
        QTest::newRow("refused") << jsonReply(200, j("{'success':false}")) << "Unknown error" << FailureKind::refused
                                 << "";
        // The empty `data` array would be a readable page by itself; success:false has to win over
        // it, or the refusal would pass for a pull without changes.
        QTest::newRow("refused with words")
            << jsonReply(200, j("{'success':false,'message':'Cửa hàng đã bị khóa','data':[]}")) << "Cửa hàng đã bị khóa"
            << FailureKind::refused << "Cửa hàng đã bị khóa";
        QTest::newRow("cut off") << FakeFault::truncatedJson() << "*" << FailureKind::noConnection << "";
        // The first row is sound and carries a time, yet one unreadable row fails the page: no
        // records are counted and the cursor does not take the sound row's time.
        QTest::newRow("row id not text") << jsonReply(200, j("{'data':[{'product_id':'A','upd_dttm':5},{'id':7}]}"))
                                         << "id: expected string, got number" << FailureKind::unreadableRecord << "";
        QTest::newRow("deleted not a flag")
            << jsonReply(200, j("{'data':[{'product_id':'A','deleted':'yes'}]}"))
            << "deleted: expected a boolean, got string" << FailureKind::unreadableRecord << "";
    }
    void failedPageKeepsTheCursor() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, error);
        QFETCH(FailureKind, kind);
        QFETCH(QString, words);
        // 5000 stands for a later pull, 0 for a first one. Both passes share a harness, so the
        // fault is scripted anew for each pull.
        for (const qint64 cursor : {qint64(5000), qint64(0)}) {
            setCursor(cursor);
            h->fake.failNext("GET", "/api/product", fault);
            const PullResult result = pull();
            QVERIFY(!result.success);
            QCOMPARE(result.recordCount, 0);
            if (error != QLatin1String("*")) QCOMPARE(result.errorMessage.value_or(QString()), error);
            QCOMPARE(failureKind(result.fault), kind);
            QCOMPARE(backOfficeWords(result.fault).value_or(QString()), words);
            QCOMPARE(h->cursor("product"), cursor);
        }
    }

    // Pages need not come in time order: when page 3 fails after pages 1 and 2, its rows may be
    // older than any read so far, so the cursor stays and the next pull reads them.
    void failedMiddlePageKeepsTheCursor() {
        const qint64 t0 = h->clock->nowSeconds() - 100000;
        bool failed = false;
        // `failed` lives outside the handler so that page 3 breaks once and is served on the next
        // pull. By the formula below, page 1 holds t0+1000 to t0+1499, page 2 t0+500 to t0+999 and
        // page 3 t0 to t0+499. A cursor at t0+1499 after the failure would filter from t0+1379 and
        // lose page 3 for good.
        h->fake.route("GET", "/api/product", [&](const FakeRequest &r) {
            const int number = r.queryValue("params[paging][pageNumber]").toInt();
            if (number == 3 && !failed) {
                failed = true;
                return FakeReply::failure(500, QStringLiteral("Database busy"));
            }
            // Newest first: page 3 holds the oldest rows.
            return FakeReply::json(page((number - 1) * 500 + 1, 500, t0 + (3 - number) * 500, 1500));
        });
        const PullResult first = pull();
        QVERIFY(!first.success);
        QCOMPARE(first.errorMessage.value_or(QString()), QStringLiteral("Database busy"));
        QCOMPARE(h->cursor("product"), qint64(0));
        // A failed pull does not undo its earlier pages: their 1000 documents stay, and only the
        // cursor is held back.
        QCOMPARE(h->documents("product"), 1000);

        QVERIFY(pull().success);
        // Pages 1 and 2 come again with unchanged times and add nothing; page 3 adds its 500. The
        // handler would serve ids from 1501 on for a page 4, so exactly 1500 also shows that
        // reaching the announced count ends the pull after a full page.
        QCOMPARE(h->documents("product"), 1500);
        QVERIFY(!pages().last().target.contains("filter"));
        QCOMPARE(h->cursor("product"), t0 + 1499);
    }

    void unreachableEntityFails() {
        // Reachability is probed on this path before any page is asked for, which is why the
        // request count below stays 0.
        h->fake.failAlways("GET", "/api/auth/me", FakeFault::status(503));
        setCursor(77);
        const PullResult result = pull();
        QCOMPARE(result.errorMessage.value_or(QString()), QStringLiteral("Offline"));
        QCOMPARE(pages().size(), 0);
        QCOMPARE(h->cursor("product"), qint64(77));
        // The probe still fails at this point, yet the error is not "Offline": the entity's
        // direction is checked first.
        const PullResult pushOnlyEntity = pull(QStringLiteral("invoice"));
        QCOMPARE(pushOnlyEntity.errorMessage.value_or(QString()), QStringLiteral("Entity does not support pull"));
    }

    // The stored document is named "Cũ" with server time 1000 and the incoming row "Mới", so the
    // name column tells whose data ended up in the store.
    void merge_data() {
        QTest::addColumn<QString>("existing"); // none, synced, dirty, deleted: the local document at time 1000
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<MergeDecision>("decision");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("state"); // the document afterwards: none, or its state
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("name");

        const auto accept = MergeDecision::accept;
        const auto skip = MergeDecision::skip;
        QTest::newRow("new") << "none" << j("{'id':'A','name':'Mới','updatedAt':2000}") << accept << ""
                             << "synced" << false << "Mới";
        QTest::newRow("newer") << "synced" << j("{'id':'A','name':'Mới','updatedAt':2000}") << accept << ""
                               << "synced" << false << "Mới";
        // An equal time counts as not newer. The overlap depends on this, since it fetches rows
        // again that are already stored.
        QTest::newRow("same time") << "synced" << j("{'id':'A','name':'Mới','updatedAt':1000}") << skip
                                   << "Server data is not newer"
                                   << "synced" << false << "Cũ";
        QTest::newRow("no server time") << "synced" << j("{'id':'A','name':'Mới'}") << skip
                                        << "Server data has null updatedAt, local has timestamp"
                                        << "synced" << false << "Cũ";
        // A conflict keeps the unsent local data and changes only the document's state; the
        // server's row is not written over it.
        QTest::newRow("dirty, server newer") << "dirty" << j("{'id':'A','name':'Mới','updatedAt':2000}")
                                             << MergeDecision::conflict << "Local dirty, server newer"
                                             << "conflict" << false << "Cũ";
        QTest::newRow("dirty, server older")
            << "dirty" << j("{'id':'A','name':'Mới','updatedAt':900}") << skip << "Local changes take precedence"
            << "dirty" << false << "Cũ";
        // A deletion marks the document instead of removing it, and the stored data stays
        // readable.
        QTest::newRow("deleted by the back office")
            << "synced" << j("{'id':'A','deleted':true,'updatedAt':2000}") << accept << ""
            << "pendingDelete" << true << "Cũ";
        // Accepted although nothing is stored: there is no document to mark, and a deleted row
        // must not create one.
        QTest::newRow("deleted, never stored")
            << "none" << j("{'id':'A','deleted':true,'barcode':'X-1'}") << accept << ""
            << "none" << false << "";
        // Newer data is taken and the state is synced, but the local deleted flag survives; an
        // update without a `deleted` field does not bring the document back.
        QTest::newRow("soft-deleted, newer data")
            << "deleted" << j("{'id':'A','name':'Mới','updatedAt':2000}") << accept << ""
            << "synced" << true << "Mới";
        // Skipped with a reason and not thrown, so unlike an id of the wrong type it does not fail
        // the page.
        QTest::newRow("missing id") << "none" << j("{'name':'Mới'}") << skip << "Missing ID in server data"
                                    << "none" << false << "";
    }
    void merge() {
        QFETCH(QString, existing);
        QFETCH(QByteArray, row);
        QFETCH(MergeDecision, decision);
        QFETCH(QString, reason);
        QFETCH(QString, state);
        QFETCH(bool, deleted);
        QFETCH(QString, name);
        // Written straight to the store, so each starting state is set exactly and does not depend
        // on an earlier merge. "deleted" is a synced document with the meta flag set, not a sync
        // state of its own.
        if (existing != QLatin1String("none")) {
            OfflineDocument document;
            document.id = QStringLiteral("A");
            document.entity = QStringLiteral("product");
            document.data = QJsonObject{{"id", "A"}, {"name", QStringLiteral("Cũ")}};
            document.meta.accountId = kAccount;
            document.meta.deleted = existing == QLatin1String("deleted");
            document.sync.state = existing == QLatin1String("dirty") ? SyncState::dirty : SyncState::synced;
            document.sync.serverUpdatedAt = 1000;
            runTask(h->offline->documentStore()->upsert(document));
        }
        // No transform runs here, which is why the table's rows already use `id` and `updatedAt`
        // and not the back office's field names.
        PullMerger merger(h->offline->documentStore(), h->clock);
        const MergeResult result = runTask(
            merger.mergeRecord(kAccount, "product", QJsonDocument::fromJson(row).object()));
        QCOMPARE(result.decision, decision);
        QCOMPARE(result.reason.value_or(QString()), reason);

        const auto document = h->document("product", "A");
        if (state == QLatin1String("none")) {
            QVERIFY(!document);
        } else {
            QVERIFY(document);
            QCOMPARE(syncStateName(document->sync.state), state);
            QCOMPARE(document->meta.deleted, deleted);
            QCOMPARE(document->data.value("name").toString(), name);
        }
    }

    // Times beyond the 64-bit range are not taken: a bad server time fails the row, a bad
    // creation time gives way to now.
    void outOfRangeTimes() {
        PullMerger merger(h->offline->documentStore(), h->clock);
        // The exception leaves mergeRecord before anything is written, as the check for document A
        // confirms.
        QVERIFY_THROWS_EXCEPTION(JsonReadError,
                                 runTask(merger.mergeRecord(kAccount, "product", obj("{'id':'A','updatedAt':1e300}"))));
        QVERIFY(!h->document("product", "A"));
        runTask(merger.mergeRecord(kAccount, "product", obj("{'id':'B','updatedAt':2000,'createdAt':-1e300}")));
        QCOMPARE(h->document("product", "B")->meta.createdAt, h->clock->nowSeconds());
        QCOMPARE(h->document("product", "B")->sync.serverUpdatedAt, 2000);
    }

    void deletedRowIsIndexedNotStored() {
        h->fake.failNext("GET", "/api/product",
                         jsonReply(200, j("{'data':[{'product_id':'A','deleted':true,'barcode':'x-1'}]}")));
        const PullResult result = pull();
        // mergedCount counts accepted rows, not stored documents, so it is 1 here with nothing in
        // the document store.
        QCOMPARE(result.mergedCount, 1);
        QVERIFY(!h->document("product", "A"));
        // Index keys are the entity and the barcode in a normalized form: "x-1" is found as "X1",
        // in upper case and without the dash.
        QVERIFY(h->database()->get(IndexStore::barcodeStoreName, "product:X1"));
    }

    // The transform adds `id`, `updatedAt` and `createdAt` beside the back office's own fields,
    // which stay as sent. Whole objects are compared, so where a time cannot be read the added key
    // must be absent, not null.
    void transforms_data() {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("product id") << "product" << j("{'product_id':'P1'}") << j("{'product_id':'P1','id':'P1'}");
        // The id stays a number; 7 and "7" are different JSON values and the comparison would tell
        // them apart.
        QTest::newRow("customer id kept as sent")
            << "customer" << j("{'customer_id':7}") << j("{'customer_id':7,'id':7}");
        QTest::newRow("promotion id") << "promotion" << j("{'promotion_program_id':'K'}")
                                      << j("{'promotion_program_id':'K','id':'K'}");
        QTest::newRow("own id wins") << "product" << j("{'product_id':'P1','id':'X'}")
                                     << j("{'product_id':'P1','id':'X'}");
        QTest::newRow("update time as number")
            << "product" << j("{'upd_dttm':1714532400}") << j("{'upd_dttm':1714532400,'updatedAt':1714532400}");
        // 10:00 at +07:00 is 03:00 UTC, 10800 s after that day's midnight at 1714521600, hence
        // 1714532400.
        QTest::newRow("update time with offset")
            << "product" << j("{'upd_dttm':'2024-05-01T10:00:00+07:00'}")
            << j("{'upd_dttm':'2024-05-01T10:00:00+07:00','updatedAt':1714532400}");
        // Fractions are cut, not rounded: .999 stays within the same second.
        QTest::newRow("update time in UTC with fraction")
            << "product" << j("{'upd_dttm':'2024-05-01 03:00:00.999Z'}")
            << j("{'upd_dttm':'2024-05-01 03:00:00.999Z','updatedAt':1714532400}");
        QTest::newRow("update time as number text")
            << "product" << j("{'upd_dttm':'1714532400'}") << j("{'upd_dttm':'1714532400','updatedAt':1714532400}");
        // The 64-bit range ends near -9.22e18, so -9.3e18 is just outside it; neither value may be
        // converted, and no time is added.
        QTest::newRow("update time beyond 64 bits")
            << "product" << j("{'upd_dttm':1e300,'reg_dttm':-9.3e18}") << j("{'upd_dttm':1e300,'reg_dttm':-9.3e18}");
        QTest::newRow("update time unreadable")
            << "product" << j("{'upd_dttm':'hôm qua'}") << j("{'upd_dttm':'hôm qua'}");
        QTest::newRow("update time empty") << "product" << j("{'upd_dttm':''}") << j("{'upd_dttm':''}");
        QTest::newRow("creation time") << "product" << j("{'reg_dttm':'2024-05-01T03:00:00Z'}")
                                       << j("{'reg_dttm':'2024-05-01T03:00:00Z','createdAt':1714532400}");
        // A value already under the target name is kept, 9 here, and the back office's 5 does not
        // replace it.
        QTest::newRow("own creation time wins")
            << "product" << j("{'reg_dttm':5,'createdAt':9}") << j("{'reg_dttm':5,'createdAt':9}");
    }
    void transforms() {
        QFETCH(QString, entity);
        QFETCH(QByteArray, row);
        QFETCH(QByteArray, expected);
        const QJsonObject out = m_registry.entitySpec(entity)->transform(QJsonDocument::fromJson(row).object());
        QCOMPARE(out, QJsonDocument::fromJson(expected).object());
    }

    // A time without a zone is the computer's local time, while the filter is written in UTC.
    void localTimeWithoutZone() {
        const QJsonObject out = synctransform::transformProductFromServer(obj("{'upd_dttm':'2024-05-01 10:00:00'}"));
        // The expected value is worked out in the computer's own zone, so the test holds wherever
        // it runs.
        QCOMPARE(out.value("updatedAt").toInteger(), QDateTime(QDate(2024, 5, 1), QTime(10, 0)).toSecsSinceEpoch());
    }

    // Dates are read by hand, with the zone's offsets remembered per hour: they must give what
    // the system's own conversion gives, around changes of offset too.
    void datesReadLikeTheSystem_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("utc"); // -1: the local time as the system reads it; -2: unreadable
        const QByteArray berlin = "Europe/Berlin";
        QTest::newRow("date only, UTC") << QByteArray("UTC") << "2024-05-01" << qint64(1714521600);
        QTest::newRow("minutes only, Z") << QByteArray("UTC") << "2024-05-01T03:00Z" << qint64(1714532400);
        QTest::newRow("offset without colon") << berlin << "2024-05-01 10:00:00+0700" << qint64(1714532400);
        // A negative offset is added to reach UTC: 10:00 at -03 is 13:00 UTC, 46800 s after
        // midnight.
        QTest::newRow("negative offset, hours only") << berlin << "2024-05-01 10:00:00-03" << qint64(1714568400);
        QTest::newRow("blank before the zone") << berlin << " 2024-05-01 10:00:00.5 Z " << qint64(1714557600);
        // The true answer happens to equal the marker -1. The row therefore takes the system
        // branch, which reads the trailing Z as UTC and arrives at -1 as well.
        QTest::newRow("before 1970") << berlin << "1969-12-31T23:59:59Z" << qint64(-1);
        QTest::newRow("local, summer") << berlin << "2024-05-01 10:00:00" << qint64(-1);
        QTest::newRow("local, winter") << berlin << "2024-01-15 10:00:00" << qint64(-1);
        QTest::newRow("local, the second before the spring change") << berlin << "2024-03-31 01:59:59" << qint64(-1);
        // Clocks in Berlin went from 02:00 straight to 03:00 that night, so this time never
        // existed; the system's answer, valid or not, is the measure.
        QTest::newRow("local, inside the skipped hour") << berlin << "2024-03-31 02:30:00" << qint64(-1);
        QTest::newRow("local, after the spring change") << berlin << "2024-03-31 03:00:00" << qint64(-1);
        // This time occurred twice, at +02:00 and at +01:00. Either could be argued for, so the
        // parser has to pick the one the system picks.
        QTest::newRow("local, the repeated hour") << berlin << "2024-10-27 02:30:00" << qint64(-1);
        QTest::newRow("local, after the autumn change") << berlin << "2024-10-27 03:00:00" << qint64(-1);
        // The text is the same as in "local, summer", read earlier under Berlin. An offset
        // remembered from there (+2) would give 1714550400, so this row also shows that remembered
        // offsets do not outlive a change of zone.
        QTest::newRow("local, Vietnam") << QByteArray("Asia/Ho_Chi_Minh") << "2024-05-01 10:00:00"
                                        << qint64(1714532400);
        // Each text breaks one rule: fields of fixed width, no part begun and left empty, minutes
        // required after hours, real dates and hours, ASCII digits, nothing trailing. The text
        // doubles as the row's name.
        for (const char *bad : {"2024-5-01", "2024-05-01T", "2024-05-01 10", "2024-05-01 10:00:0",
                                "2024-05-01 10:00:00.", "2024-05-01 10:00:00+07:", "2024-05-01 10:00:00+7",
                                "2024-02-30", "2024-05-01 24:00", "0000-01-01", "２024-05-01", "2024-05-01x", ""})
            QTest::newRow(bad) << QByteArray("UTC") << QString::fromUtf8(bad) << qint64(-2);
    }

    void datesReadLikeTheSystem() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        QFETCH(qint64, utc);
        const QByteArray before = qgetenv("TZ");
        // qgetenv gives an empty array both for an unset and for an empty variable, so this flag
        // is needed to put back the right one.
        const bool had = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        // TZ belongs to the whole process. A failing QVERIFY or QCOMPARE returns from the method
        // at once, and the guard restores the zone on that way out too, before other tests run.
        const auto restore = qScopeGuard([&] { had ? qputenv("TZ", before) : qunsetenv("TZ"); });
        const auto seconds = synctransform::parseDateTimeSeconds(text);
        if (utc == -2) {
            QVERIFY(!seconds);
            return;
        }
        if (utc == -1) {
            // The first 19 characters are the date and time without fraction or zone, and the
            // blank becomes the 'T' that ISO parsing expects. The zone is applied in the next
            // step.
            const QDateTime system = QDateTime::fromString(text.trimmed().left(19).replace(u' ', u'T'), Qt::ISODate);
            const QDateTime local(system.date(), system.time(), text.endsWith('Z') ? Qt::UTC : Qt::LocalTime);
            // Validity is compared before the value, because a time in a skipped hour may have
            // none; the parser then has to return nothing too.
            QCOMPARE(seconds.has_value(), local.isValid());
            if (local.isValid()) QCOMPARE(*seconds, local.toSecsSinceEpoch());
            return;
        }
        // Comparing optionals makes an unread time fail the check without dereferencing an empty
        // one.
        QCOMPARE(seconds, std::optional<qint64>(utc));
    }

    void registry() {
        QStringList pullable;
        for (const SyncSpec &entitySpec : m_registry.pullableSpecs()) pullable << entitySpec.entity;
        // The order is checked too, not just the set. Invoices are absent because they are only
        // sent up.
        QCOMPARE(pullable, (QStringList{"product", "customer", "promotion"}));
        // The same 120 s that the cursor tests above subtract; changing it in the registry shifts
        // their expected filters and row counts.
        QCOMPARE(m_registry.entitySpec("promotion")->overlapSeconds, qint64(120));
        QCOMPARE(m_registry.entitySpec("invoice")->direction, SyncDirection::upOnly);
    }
};

// The class is defined in a source file, so the moc output included below has to come after it for
// its slots and signals to link.
QEV_TEST_CLASS(PullPhaseTest)
#include "test_pull_phase.moc"
