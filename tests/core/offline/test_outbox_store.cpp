/*
 * Runs an outbox store against a real database file and an id generator against chosen times and
 * random values. Events are enqueued, claimed in batches, then acknowledged, failed for a retry or
 * marked dead; dead and in-flight ones can be put back to pending. The tests check both what the
 * store's calls return and what the database then holds, down to the text of a line. Time comes
 * from a hand-moved clock that the store shares, so due times and update stamps are exact. The
 * generator tests split an id into its ten time characters and ten random ones and check each half
 * against worked values.
 */
#include "core/exceptions/failure_text.h"
#include "core/offline/document_database.h"
#include "core/offline/outbox_store.h"
#include "core/offline/ulid_generator.h"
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

// Qt Test calls init() and cleanup() around each test function and each data row, so no row sees
// events left by another. The folder is declared first and so destroyed last, after the store and
// the database that use it.
class OutboxStoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Also handed to the store, so moving it changes what the store takes as the present moment.
    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<DocumentDatabase> m_db;
    std::unique_ptr<OutboxStore> m_outbox;
    qint64 now() const { return m_clock->nowSeconds(); }

    // Reads the event back from the database instead of trusting a returned copy. The id must be
    // stored, as the lookup result is dereferenced unchecked, and the event must be readable, or
    // fromJson throws; tests of unreadable events therefore look at the raw JSON.
    OutboxEvent stored(const QString &id) const { return OutboxEvent::fromJson(*m_db->get("outbox", id)); }
    // `dueIn` is in seconds from now and moves only the retry time, not the creation time. A
    // negative value makes the event overdue: -50 puts it fifty seconds ahead of one due now in
    // the claim order.
    void enqueue(const QString &id, const QString &account = "u1", qint64 dueIn = 0) {
        OutboxEvent e = pendingEvent(id, account, now());
        e.nextRetryAt = now() + dueIn;
        runTask(m_outbox->enqueue(e));
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_clock = std::make_shared<ManualClock>();
        m_db = DocumentDatabase::open(m_dir->filePath("o.db"));
        m_outbox = std::make_unique<OutboxStore>(m_db, m_clock);
    }
    // Lets go of the store and then the database before the next init() replaces m_dir, which
    // removes the old folder with the file in it.
    void cleanup() {
        m_outbox.reset();
        m_db.reset();
    }

    // Compares the raw text of the file's last line, so the order of members and the nulls written
    // for unset ones are part of what is fixed here. Adding or moving a member of the event
    // changes this text.
    void eventsAreWrittenWithEveryMemberInOrder() {
        const OutboxEvent e = pendingEvent("E1", "u1", now());
        runTask(m_outbox->enqueue(e));
        const QByteArray t = QByteArray::number(now());
        // Each capital T in the expected text becomes the current time in seconds, so that letter
        // can stand only where a time belongs: createdAt, updatedAt and nextRetryAt.
        QCOMPARE(
            fileLines(m_db->path()).last(),
            j("{'key':'E1','store':'outbox','value':{'id':'E1','accountId':'u1','entity':'invoice','entityId':'E1',"
              "'op':'create','payload':{'locationId':12,'total':45000},'createdAt':T,'updatedAt':T,'status':'pending',"
              "'retryCount':0,'nextRetryAt':T,'idempotencyKey':'invoice|create|REF-E1','baseServerUpdatedAt':null,"
              "'lastErrorCode':null,'lastErrorMessage':null,'lastErrorKind':null,'lastErrorStatus':null,"
              "'lastErrorWords':null}}")
                .replace("T", t));
        // The same line read back must give an equal event, so nothing is lost between writing and
        // reading.
        QCOMPARE(stored("E1"), e);
    }

    // Each row: changes to a stored event's JSON, and whether reading it must fail.
    void readingEvents_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("fails");
        // An undefined value marks a row that takes the member out, as opposed to a JSON null,
        // which stays in the object as a value.
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("no retry count reads as 0") << "retryCount" << absent << false;
        QTest::newRow("no payload") << "payload" << absent << false;
        QTest::newRow("null payload") << "payload" << QJsonValue(QJsonValue::Null) << false;
        // A missing or null payload reads as no payload, but a value of the wrong type is refused,
        // not treated as absent.
        QTest::newRow("payload a list") << "payload" << QJsonValue(QJsonArray{1}) << true;
        QTest::newRow("unknown op") << "op" << QJsonValue("upsert") << true;
        QTest::newRow("unknown status") << "status" << QJsonValue("waiting") << true;
        QTest::newRow("no status") << "status" << absent << true;
        QTest::newRow("no idempotency key") << "idempotencyKey" << absent << true;
        QTest::newRow("createdAt as text") << "createdAt" << QJsonValue("1") << true;
        QTest::newRow("error code a number") << "lastErrorCode" << QJsonValue(500) << true;
        // What a later version keeps of a failure never makes the write unreadable (set aside, unsent).
        QTest::newRow("a kind this version does not know") << "lastErrorKind" << QJsonValue("gatewayLost") << false;
        QTest::newRow("a status as text") << "lastErrorStatus" << QJsonValue("500") << false;
        QTest::newRow("words as an object") << "lastErrorWords" << QJsonValue(QJsonObject{{"vi", "x"}}) << false;
    }

    void readingEvents() {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QFETCH(bool, fails);
        // Starts from a valid event and alters one member, so a failure can come only from that
        // member.
        QJsonObject json = pendingEvent("E1", "u1", now()).toJson();
        if (value.isUndefined()) json.remove(member);
        else json.insert(member, value);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, OutboxEvent::fromJson(json));
            return;
        }
        const OutboxEvent e = OutboxEvent::fromJson(json);
        // Holds for each readable row: the starting event has a count of 0, and the row that
        // removes the count must fall back to the same number.
        QCOMPARE(e.retryCount, 0);
        // Both readable payload rows, absent and null, must leave the payload empty; rows that
        // alter another member must keep it.
        QCOMPARE(e.payload.has_value(), member != "payload");
    }

    // The last failure as the shop reads it: from the kind, status and words a record keeps, and
    // for a record written before those were kept, from its code and the status its message
    // names, never its message.
    void lastFailureIsWordedFromItsKind_data() {
        QTest::addColumn<QJsonObject>("members");
        QTest::addColumn<QString>("reason");
        // Single quotes become double ones before parsing, which keeps the JSON legible in C++
        // strings. Text that does not parse would give an empty object, and so an event with no
        // failure, which shows up as a wrong reason.
        auto row = [](const char *name, const char *members, const char *reason) {
            QTest::newRow(name) << QJsonDocument::fromJson(QByteArray(members).replace('\'', '"')).object()
                                << QString::fromUtf8(reason);
        };
        row("no failure", "{}", "");
        row("error status",
            "{'lastErrorCode':'BADRESPONSE','lastErrorMessage':'The back office answered with status 500',"
            "'lastErrorKind':'serverError','lastErrorStatus':500}",
            "Máy chủ báo lỗi (mã 500)");
        row("refusal with words",
            "{'lastErrorCode':'REFUSED','lastErrorMessage':'Ca làm việc đã đóng',"
            "'lastErrorKind':'refused','lastErrorStatus':200,'lastErrorWords':'Ca làm việc đã đóng'}",
            "Ca làm việc đã đóng");
        // Status 200 is kept with the refusal but does not appear in the reason, unlike the 500 of
        // a server error.
        row("refusal without words",
            "{'lastErrorCode':'REFUSED','lastErrorMessage':'Refused by the back office',"
            "'lastErrorKind':'refused','lastErrorStatus':200}",
            "Máy chủ báo lỗi");
        row("unreadable reply", "{'lastErrorCode':'BADRESPONSE','lastErrorKind':'unreadableReply'}",
            "Máy chủ trả lời dữ liệu không đọc được");
        // With no kind or status stored, the 422 has to come out of the message text.
        row("old: error status",
            "{'lastErrorCode':'BADRESPONSE',"
            "'lastErrorMessage':'The back office answered with status 422'}",
            "Máy chủ báo lỗi (mã 422)");
        row("old: refusal", "{'lastErrorCode':'REFUSED','lastErrorMessage':'Refused by the back office'}",
            "Máy chủ báo lỗi");
        row("old: the worker's fallback", "{'lastErrorCode':'ERROR','lastErrorMessage':'Non-retryable error'}",
            "Máy chủ báo lỗi");
        // The 23000 in the code and message is not an HTTP status, so the expected reason carries
        // no number.
        row("old: a body's code and SQL",
            "{'lastErrorCode':'23000','lastErrorMessage':'SQLSTATE[23000]: Integrity "
            "constraint violation'}",
            "Máy chủ báo lỗi");
        // The escaped single quotes turn into escaped double quotes, so the stored message is
        // itself the JSON text of an object with one field. That text must not reach the reason.
        row("old: compact JSON", "{'lastErrorCode':'BADRESPONSE','lastErrorMessage':'{\\'field\\':\\'x\\'}'}",
            "Máy chủ báo lỗi");
        row("old: a bare code", "{'lastErrorCode':'VALIDATION_ERROR'}", "Máy chủ báo lỗi");
        row("old: no connection", "{'lastErrorCode':'CONNECTIONERROR','lastErrorMessage':'Connection refused'}",
            "Không kết nối được máy chủ");
        row("old: refused session", "{'lastErrorCode':'UNAUTHORIZED','lastErrorMessage':'Unauthorized'}",
            "Phiên đăng nhập đã hết hạn, vui lòng đăng nhập lại");
        // The kind is unknown and the message names no number, so the 503 can come only from
        // lastErrorStatus.
        row("a later version's kind",
            "{'lastErrorCode':'BADRESPONSE','lastErrorMessage':'Bad Gateway',"
            "'lastErrorKind':'gatewayLost','lastErrorStatus':503}",
            "Máy chủ báo lỗi (mã 503)");
    }
    void lastFailureIsWordedFromItsKind() {
        QFETCH(QJsonObject, members);
        QFETCH(QString, reason);
        QJsonObject json = pendingEvent("E1", "u1", now()).toJson();
        // Lays the row's members over a valid event, replacing the nulls that an event without a
        // failure is written with.
        for (auto it = members.begin(); it != members.end(); ++it) json.insert(it.key(), it.value());
        const OutboxEvent event = OutboxEvent::fromJson(json);
        QCOMPARE(failureReason(event.lastFailureError()), reason);
        // What it read is written back as it was.
        QCOMPARE(OutboxEvent::fromJson(event.toJson()), event);
    }

    void claimTakesDueEventsOfTheAccount() {
        // With nothing stored, claiming and resetting give 0 and do not fail.
        QCOMPARE(runTask(m_outbox->claimBatch("u1")).size(), 0);
        QCOMPARE(runTask(m_outbox->resetInflight("u1")), 0);

        enqueue("late", "u1", 30);
        enqueue("other", "u2");
        // Makes E00 to E50, where a higher number is due earlier: E00 is due now and E50 was due
        // fifty seconds ago. Claim order is thus the reverse of enqueue order, which shows that
        // the retry time decides. One event more than a batch holds is left over.
        for (int i = 0; i < 51; ++i) enqueue(QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')), "u1", -i);
        // The 51 due events plus "late": an event counts as pending before its time has come.
        QCOMPARE(runTask(m_outbox->countPending("u1")), 52);
        QCOMPARE(runTask(m_outbox->countPending("u2")), 1);

        // Moves time on so that the stamp set by the claim differs from the one set at enqueue.
        // "late" is still 25 seconds away.
        m_clock->advanceSeconds(5);
        const QList<OutboxEvent> first = runTask(m_outbox->claimBatch("u1"));
        QCOMPARE(first.size(), 50);
        QCOMPARE(first.first().id, "E50"); // earliest "nextRetryAt" first
        QCOMPARE(first.last().id, "E01");
        for (const OutboxEvent &e : first) {
            QCOMPARE(e.status, OutboxStatus::inflight);
            QCOMPARE(e.updatedAt, now());
            // The claim must be stored as well as returned; otherwise the next claim would hand
            // out the same events again.
            QCOMPARE(stored(e.id), e);
        }
        QCOMPARE(idsOf(runTask(m_outbox->claimBatch("u1"))), QStringList{"E00"}); // the 51st waits for the next claim
        QCOMPARE(runTask(m_outbox->claimBatch("u1")).size(), 0);                  // "late" is not due yet
        // 5 + 25 reaches exactly the 30 seconds given to "late", so an event is due at its retry
        // time, not one second after.
        m_clock->advanceSeconds(25);
        QCOMPARE(idsOf(runTask(m_outbox->claimBatch("u1"))), QStringList{"late"});
        QCOMPARE(stored("other").status, OutboxStatus::pending);
        // Claimed events are in flight and no longer counted as pending, though none has been
        // delivered yet.
        QCOMPARE(runTask(m_outbox->countPending("u1")), 0);
    }

    // Each row: how far ahead of the corrected clock an event's retry time was stamped (the wall
    // clock ran that far ahead, then was set back), and whether the next claim takes it. No back-off
    // reaches past the longest one; anything further ahead is due at once, and goes out once.
    void retryTimesStampedUnderAWrongClock_data() {
        QTest::addColumn<qint64>("ahead");
        QTest::addColumn<bool>("due");
        QTest::newRow("due now") << qint64(0) << true;
        QTest::newRow("an ordinary back-off ahead") << qint64(300) << false;
        QTest::newRow("the longest back-off ahead") << OutboxStore::longestBackOffSeconds << false;
        // The limit itself still counts as a real wait; one second more cannot come from a
        // back-off, so the event is due at once.
        QTest::newRow("just past the longest back-off") << OutboxStore::longestBackOffSeconds + 1 << true;
        QTest::newRow("clock set back a day") << qint64(86'400) << true;
        QTest::newRow("clock set back ten years") << qint64(10) * 365 * 86'400 << true;
    }

    void retryTimesStampedUnderAWrongClock() {
        QFETCH(qint64, ahead);
        QFETCH(bool, due);
        const QDateTime corrected = m_clock->now();
        // The event is stamped while the clock runs ahead, then the clock goes back, leaving a
        // retry time `ahead` seconds in the future.
        m_clock->set(corrected.addSecs(ahead));
        enqueue("sale");
        m_clock->set(corrected);
        // The count and the claim must apply the same rule, or the count would announce work that
        // a claim does not find.
        QCOMPARE(runTask(m_outbox->countDue("u1")), due ? 1 : 0);
        QCOMPARE(idsOf(runTask(m_outbox->claimBatch("u1"))), due ? QStringList{"sale"} : QStringList{});
        if (due) runTask(m_outbox->ackSuccess("sale"));
        // Empty for both kinds of row: a due event has been sent and acknowledged, and one that is
        // not due is still waiting.
        QCOMPARE(runTask(m_outbox->claimBatch("u1")).size(), 0);
    }

    // A paid order's deletion waits for its invoice: never claimed before the invoice is
    // delivered, also while the invoice is dead; sent again, the invoice goes first.
    void eventsAfterAnotherWaitForItsDelivery() {
        enqueue("INV");
        // Has the same retry time as the invoice, so only the afterEventId in its payload can hold
        // it back.
        OutboxEvent deletion = pendingEvent("DEL", "u1", now());
        deletion.entity = "sales_order";
        deletion.entityId = "57";
        deletion.op = OutboxOp::delete_;
        deletion.payload = QJsonObject{{"locationId", 12}, {"afterEventId", "INV"}};
        deletion.idempotencyKey = "sales_order|delete|57";
        runTask(m_outbox->enqueue(deletion));
        // Copied from the deletion with its idempotency key, so two events under one key are
        // stored side by side here.
        OutboxEvent orphan = deletion; // names an event that was never stored: nothing to wait for
        orphan.id = "ORPHAN";
        orphan.payload = QJsonObject{{"afterEventId", "GONE"}};
        runTask(m_outbox->enqueue(orphan));

        QCOMPARE(idsOf(runTask(m_outbox->claimBatch("u1"))), QStringList({"INV", "ORPHAN"}));
        QCOMPARE(runTask(m_outbox->countDue("u1")), 1); // the held one counts as waiting
        runTask(m_outbox->markDead("INV", "BADRESPONSE", "Thiếu chi tiết"));
        // The deletion is still due, but a dead invoice has not been delivered, so nothing can be
        // claimed.
        QCOMPARE(runTask(m_outbox->claimBatch("u1")).size(), 0);
        // Undelivered covers both the deletion, which is held, and the orphan, which is in flight.
        QCOMPARE(idsOf(runTask(m_outbox->findUndelivered("u1", "sales_order"))), QStringList({"DEL", "ORPHAN"}));

        QCOMPARE(runTask(m_outbox->requeueDead("u1", "invoice")), 1);
        const OutboxEvent revived = stored("INV");
        QCOMPARE(revived.status, OutboxStatus::pending);
        QCOMPARE(revived.nextRetryAt, now());
        // Putting a dead event back to pending keeps its last error.
        QCOMPARE(revived.lastErrorMessage, std::optional<QString>("Thiếu chi tiết"));
        // The invoice is pending by now, so a second call finds nothing dead to put back.
        QCOMPARE(runTask(m_outbox->requeueDead("u1", "invoice")), 0);
        // The deletion is held again by the pending invoice, and the orphan is still in flight
        // from the first claim.
        QCOMPARE(idsOf(runTask(m_outbox->claimBatch("u1"))), QStringList{"INV"});
        runTask(m_outbox->ackSuccess("INV"));
        QCOMPARE(idsOf(runTask(m_outbox->claimBatch("u1"))), QStringList{"DEL"});

        QVERIFY(runTask(m_outbox->hasIdempotencyKey("u1", "invoice|create|REF-INV"))); // delivered ones too
        QVERIFY(!runTask(m_outbox->hasIdempotencyKey("u2", "invoice|create|REF-INV")));
    }

    void outcomesOfASend() {
        enqueue("E1");
        enqueue("E2");
        enqueue("E3");
        runTask(m_outbox->claimBatch("u1"));

        m_clock->advanceSeconds(3);
        // The retry time is passed as an absolute time, not as a delay.
        runTask(m_outbox->failRetry("E1", "BADRESPONSE", "Server error", now() + 10));
        OutboxEvent e1 = stored("E1");
        QCOMPARE(e1.status, OutboxStatus::failed);
        QCOMPARE(e1.retryCount, 1);
        QCOMPARE(e1.nextRetryAt, now() + 10);
        QCOMPARE(e1.updatedAt, now());
        QCOMPARE(e1.lastErrorCode, std::optional<QString>("BADRESPONSE"));
        QCOMPARE(e1.lastErrorMessage, std::optional<QString>("Server error"));

        runTask(m_outbox->ackSuccess("E2"));
        runTask(m_outbox->markDead("E3", "ERROR", "Non-retryable error",
                                   OutboxFailure{FailureKind::invalidInput, 422, "Thiếu chi tiết"}));
        QCOMPARE(stored("E2").status, OutboxStatus::succeeded);
        QCOMPARE(stored("E3").status, OutboxStatus::dead);
        // Only failRetry raised the count; marking an event dead leaves it at 0.
        QCOMPARE(stored("E3").retryCount, 0);
        QCOMPARE(stored("E3").lastFailure, (OutboxFailure{FailureKind::invalidInput, 422, "Thiếu chi tiết"}));
        // A later failure replaces all of the last one, words too.
        runTask(m_outbox->markDead("E3", "REFUSED", "Refused by the back office",
                                   OutboxFailure{FailureKind::refused, 200, std::nullopt}));
        QCOMPARE(stored("E3").lastFailure, (OutboxFailure{FailureKind::refused, 200, std::nullopt}));

        // An acknowledged write is never turned back into one to send.
        const OutboxEvent e2 = stored("E2");
        runTask(m_outbox->failRetry("E2", "X", "late failure", now()));
        runTask(m_outbox->markDead("E2", "X", "late failure"));
        QCOMPARE(stored("E2"), e2);

        // Counting the file's lines shows that outcomes for an unknown id write nothing at all,
        // beyond merely not failing.
        const int lines = m_db->lineCount();
        runTask(m_outbox->ackSuccess("missing"));
        runTask(m_outbox->failRetry("missing", "X", "Y", 0));
        runTask(m_outbox->markDead("missing", "X", "Y"));
        QCOMPARE(m_db->lineCount(), lines);

        QCOMPARE(runTask(m_outbox->claimBatch("u1")).size(), 0); // E1 not due yet; E2, E3 final
        // Reaches the retry time given to failRetry exactly. The claim takes the failed event
        // again and leaves its count at 1.
        m_clock->advanceSeconds(10);
        const QList<OutboxEvent> again = runTask(m_outbox->claimBatch("u1"));
        QCOMPARE(idsOf(again), QStringList{"E1"});
        QCOMPARE(again.first().retryCount, 1);
    }

    void resetReturnsInflightEventsOfTheAccount() {
        enqueue("E1");
        enqueue("E2");
        enqueue("E3");
        enqueue("X1", "u2");
        runTask(m_outbox->claimBatch("u1"));
        runTask(m_outbox->claimBatch("u2"));
        runTask(m_outbox->ackSuccess("E3"));
        m_clock->advanceSeconds(60);
        // E1 and E2 only: E3 was acknowledged, and X1 belongs to the other account and must stay
        // in flight.
        QCOMPARE(runTask(m_outbox->resetInflight("u1")), 2);
        QCOMPARE(stored("E1").status, OutboxStatus::pending);
        QCOMPARE(stored("E1").updatedAt, now());
        QCOMPARE(stored("E3").status, OutboxStatus::succeeded);
        QCOMPARE(stored("X1").status, OutboxStatus::inflight);
        QCOMPARE(runTask(m_outbox->resetInflight("u1")), 0);
    }

    // One event that cannot be read never holds up the others: claims and resets set it aside as
    // dead "unreadable", its stored members kept, and carry on with the rest.
    void anUnreadableEventIsSetAsideAndTheOthersGoOn() {
        enqueue("E1");
        enqueue("E2");
        // Its times lie 100 seconds back, so it comes before E1 and E2 in due order and would
        // block them if the claim stopped at it. It goes straight into the database, past the
        // store's own enqueue.
        QJsonObject bad = pendingEvent("E0", "u1", now() - 100).toJson();
        bad.remove("idempotencyKey");
        m_db->put("outbox", "E0", bad);
        m_clock->advanceSeconds(5);
        QCOMPARE(idsOf(runTask(m_outbox->claimBatch("u1"))), (QStringList{"E1", "E2"}));
        QJsonObject setAside = *m_db->get("outbox", "E0");
        QCOMPARE(setAside.value("status"), "dead");
        QCOMPARE(setAside.value("lastErrorCode"), "unreadable");
        QCOMPARE(setAside.value("lastErrorMessage"), "idempotencyKey: required value is missing");
        QCOMPARE(setAside.value("updatedAt").toInteger(), now());
        QCOMPARE(setAside.value("payload"), bad.value("payload"));
        // Setting the event aside does not repair it: a later outcome for it still throws, as the
        // key is missing from what is stored.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, runTask(m_outbox->ackSuccess("E0")));

        QJsonObject inflight = pendingEvent("E9", "u1", now()).toJson();
        inflight.insert("status", "inflight");
        inflight.insert("retryCount", "two");
        m_db->put("outbox", "E9", inflight);
        // Three events are in flight, but only E1 and E2 go back to pending. E9 is set aside as
        // dead and left out of the count.
        QCOMPARE(runTask(m_outbox->resetInflight("u1")), 2);
        QCOMPARE(stored("E1").status, OutboxStatus::pending);
        QCOMPARE(m_db->get("outbox", "E9")->value("status"), "dead");
        QCOMPARE(m_db->get("outbox", "E9")->value("lastErrorMessage"), "retryCount: expected integer, got string");

        // Found at open whatever field is wrong, also one that keeps the event from ever being due.
        QJsonObject never = pendingEvent("E8", "u1", now()).toJson();
        never.insert("nextRetryAt", "soon");
        m_db->put("outbox", "E8", never);
        // Lists just the newly found event: E0 and E9 are unreadable too but already set aside as
        // dead, so they are not reported again.
        QCOMPARE(runTask(m_outbox->setAsideUnreadable()), QStringList{"E8"});
        QCOMPARE(m_db->get("outbox", "E8")->value("lastErrorCode"), "unreadable");
        QCOMPARE(runTask(m_outbox->setAsideUnreadable()), QStringList{});
    }
};

// An id is twenty characters: ten for the time with its lowest bits first, then ten random ones
// with the lowest digit last. Both halves use the same 32-character alphabet, five bits to a
// character.
class UlidGeneratorTest : public QObject {
    Q_OBJECT

    static QString timePart(qint64 ms) {
        // A fixed clock makes the first ten characters depend on `ms` alone; the random half is
        // cut off.
        auto clock = std::make_shared<ManualClock>(QDateTime::fromMSecsSinceEpoch(ms));
        return UlidGenerator(clock).generate().left(10);
    }

private Q_SLOTS:
    void idsAreTwentyCharactersOfTheAlphabet() {
        UlidGenerator generator;
        for (int i = 0; i < 200; ++i) {
            const QString id = generator.generate();
            QCOMPARE(id.size(), 20);
            for (const QChar c : id) QVERIFY(UlidGenerator::alphabet.contains(c));
        }
    }

    void timePartLowestBitsFirst_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1 ms") << qint64(1) << "1000000000";
        // 33 is 1 + 1 x 32, so the first two characters are both 1. Likewise 2 to the 45th is nine
        // groups of five bits up and sets only the tenth character.
        QTest::newRow("33 ms") << qint64(33) << "1100000000";
        QTest::newRow("31 ms") << qint64(31) << "Z000000000";
        QTest::newRow("2 to the 45th") << (qint64(1) << 45) << "0000000001";
        QTest::newRow("a real time") << qint64(1765000000123) << "VKC53SBK10";
    }

    void timePartLowestBitsFirst() {
        QFETCH(qint64, ms);
        QFETCH(QString, expected);
        QString manual;
        // Works the characters out a second time from the bits, which checks the table as well as
        // the generator. For 1765000000123 the lowest five bits are 27, which is V, and the next
        // five are 19, which is K.
        for (int k = 0; k < 10; ++k) manual += UlidGenerator::alphabet[(ms >> (5 * k)) & 31];
        QCOMPARE(manual, expected);
        QCOMPARE(timePart(ms), expected);
    }

    // Random values given in order; ids made in the same millisecond count up by one.
    void sameMillisecondCountsUp_data() {
        QTest::addColumn<QList<int>>("drawn");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("plain step") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << "123456789A"
                                    << "123456789B";
        // The last digit is the lowest: 5, 31, 31 plus one gives 6, 0, 0.
        QTest::newRow("carry") << QList<int>{0, 0, 0, 0, 0, 0, 0, 5, 31, 31} << "00000005ZZ"
                               << "0000000600";
        // Ten digits of 31 wrap round to zeros, and the overflow must not spill into the time
        // half.
        QTest::newRow("carry out of the first is dropped") << QList<int>(10, 31) << "ZZZZZZZZZZ"
                                                           << "0000000000";
    }

    void sameMillisecondCountsUp() {
        QFETCH(QList<int>, drawn);
        QFETCH(QString, first);
        QFETCH(QString, second);
        auto clock = std::make_shared<ManualClock>();
        int next = 0;
        // Counts the draws and starts the list again after its end, so the id made in the next
        // millisecond draws the same ten values.
        UlidGenerator generator(clock, [&] { return drawn.value(next++ % drawn.size()); });
        const QString a = generator.generate();
        const QString b = generator.generate();
        QCOMPARE(a.left(10), b.left(10));
        QCOMPARE(a.mid(10), first);
        QCOMPARE(b.mid(10), second);
        QCOMPARE(next, 10); // no new draw within the millisecond

        clock->advanceMs(1);
        const QString c = generator.generate();
        // The time's lowest bits come first, so a single millisecond already changes the first
        // character.
        QVERIFY(c.at(0) != a.at(0));
        // A new millisecond draws ten fresh values and does not go on counting from the last id.
        QCOMPARE(next, 20);
    }
};

QEV_TEST_CLASS(OutboxStoreTest)
QEV_TEST_CLASS(UlidGeneratorTest)
#include "test_outbox_store.moc"
