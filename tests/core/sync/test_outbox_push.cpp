#include "sync_test_support.h"
#include "test_registry.h"

#include <QRegularExpression>

using namespace qev;

using namespace synctest;

Q_DECLARE_METATYPE(OutboxStatus)

class OutboxPushTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SyncHarness> h;
    std::shared_ptr<SyncModule> m_module;

    SyncEngine &engine() { return *m_module->engine(); }
    SyncContext push() { return runCycle(engine(), engine().pushOnly(kAccount)); }
    int posts() const { return int(h->fake.requestsTo("POST", "/api/invoice").size()); }

private Q_SLOTS:
    void init() {
        h = std::make_unique<SyncHarness>();
        m_module = h->module();
    }
    void cleanup() {
        m_module.reset();
        h.reset();
    }

    void rounds_data() {
        QTest::addColumn<int>("queued");
        QTest::addColumn<FakeFault>("fault"); // on POST /api/invoice; a 200 reply fault: none
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("successCount");
        QTest::addColumn<int>("failedCount");
        QTest::addColumn<int>("stillPending");
        QTest::newRow("120 events: rounds of 50, 50 and 20") << 120 << FakeFault() << false << 3 << 120 << 0 << 0;
        QTest::newRow("600 events: all sent in one cycle") << 600 << FakeFault() << false << 12 << 600 << 0 << 0;
        QTest::newRow("failing events still count") << 60 << FakeFault::status(503) << false << 2 << 0 << 60 << 0;
        QTest::newRow("unreachable: nothing claimed") << 5 << FakeFault() << true << 1 << 0 << 0 << 5;
        QTest::newRow("empty outbox") << 0 << FakeFault() << false << 1 << 0 << 0 << 0;
    }
    void rounds() {
        QFETCH(int, queued);
        QFETCH(FakeFault, fault);
        QFETCH(bool, offline);
        QFETCH(int, rounds);
        QFETCH(int, successCount);
        QFETCH(int, failedCount);
        QFETCH(int, stillPending);
        h->enqueueInvoices(queued);
        if (fault.reply.status != 200) h->fake.failAlways("POST", "/api/invoice", fault);
        if (offline) h->fake.failAlways("GET", "/api/auth/me", FakeFault::status(503));

        const SyncContext run = push();
        // A cycle that leaves sales in the outbox is no success, whatever else went well.
        QCOMPARE(run.unsentSales, failedCount + stillPending);
        QCOMPARE(run.success, run.unsentSales == 0);
        QCOMPARE(run.outcome, run.success ? SyncOutcome::succeeded : SyncOutcome::salesUnsent);
        const QJsonObject stats = run.stats.value("push").toObject();
        QCOMPARE(stats.value("rounds").toInt(), rounds);
        QCOMPARE(stats.value("successCount").toInt(), successCount);
        QCOMPARE(stats.value("failedCount").toInt(), failedCount);
        QCOMPARE(stats.value("deadCount").toInt(), 0);
        QCOMPARE(h->countStatus(OutboxStatus::pending), stillPending);
        QCOMPARE(h->invoices(), successCount);
    }

    // What each reply makes of the event. Only replies that say the write itself is wrong make it
    // dead; everything that may pass is retried after the policy's delay.
    void outcomes_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<OutboxStatus>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("retryCount");
        QTest::addColumn<int>("nextRetryIn");

        const auto failed = OutboxStatus::failed;
        const auto dead = OutboxStatus::dead;
        QTest::newRow("503") << FakeFault::status(503) << failed << "BADRESPONSE"
                             << "The back office answered with status 503" << 1 << 5;
        // A gateway's answer says nothing of the write, whatever its body.
        QTest::newRow("502 with a JSON body")
            << jsonReply(502, j("{'message':'Bad Gateway'}")) << failed << "BADRESPONSE"
            << "Bad Gateway" << 1 << 5;
        QTest::newRow("502 page") << FakeFault::htmlPage(502) << failed << "BADRESPONSE"
                                  << "The back office answered with status 502" << 1 << 5;
        QTest::newRow("503 with a JSON body")
            << jsonReply(503, j("{'code':'MAINTENANCE','message':'Đang bảo trì'}")) << failed << "MAINTENANCE"
            << "Đang bảo trì" << 1 << 5;
        QTest::newRow("503 page") << FakeFault::htmlPage(503) << failed << "BADRESPONSE"
                                  << "The back office answered with status 503" << 1 << 5;
        QTest::newRow("504 with a JSON body")
            << jsonReply(504, j("{'success':false,'message':'Upstream silent'}")) << failed << "BADRESPONSE"
            << "Upstream silent" << 1 << 5;
        QTest::newRow("504 page") << FakeFault::htmlPage(504) << failed << "BADRESPONSE"
                                  << "The back office answered with status 504" << 1 << 5;
        // A success status over a body that is not the back office's answer is no delivery.
        const QString format = QStringLiteral("Unexpected response format (status 200, type: %1)");
        QTest::newRow("200 login page") << FakeFault::htmlPage() << failed << "BADRESPONSE" << format.arg("string") << 1
                                        << 5;
        QTest::newRow("200 cut-off JSON")
            << FakeFault::invalidJson() << failed << "BADRESPONSE" << format.arg("string") << 1 << 5;
        QTest::newRow("200 cut off mid-body") << FakeFault::truncatedJson() << failed << "CONNECTIONCLOSED"
                                              << "*" << 1 << 5;
        QTest::newRow("200 empty body") << FakeFault::status(200, "") << failed << "BADRESPONSE" << format.arg("null")
                                        << 1 << 5;
        QTest::newRow("200 JSON array") << jsonReply(200, j("[{'success':true}]")) << failed << "BADRESPONSE"
                                        << format.arg("array") << 1 << 5;
        QTest::newRow("500 with message") << jsonReply(500, j("{'message':'Lỗi máy chủ'}")) << failed << "BADRESPONSE"
                                          << "Lỗi máy chủ" << 1 << 5;
        QTest::newRow("no answer in time") << FakeFault::stall() << failed << "RECEIVETIMEOUT"
                                           << "*" << 1 << 5;
        QTest::newRow("connection dropped") << FakeFault::drop() << failed << "CONNECTIONCLOSED"
                                            << "*" << 1 << 5;
        QTest::newRow("401") << FakeFault::unauthorizedStatus() << failed << "BADRESPONSE"
                             << "Unauthorized" << 1 << 5;
        QTest::newRow("refused session in a 200") << FakeFault::unauthorizedCode() << failed << "UNAUTHORIZED"
                                                  << "*" << 1 << 5;
        QTest::newRow("429") << jsonReply(429, j("{'message':'Slow down'}")) << failed << "BADRESPONSE"
                             << "Slow down" << 1 << 5;
        QTest::newRow("422 without code") << jsonReply(422, j("{'message':'Invalid total'}")) << dead << "BADRESPONSE"
                                          << "Invalid total" << 0 << -1;
        QTest::newRow("404") << jsonReply(404, j("{'success':false,'message':'Location not found'}")) << dead
                             << "BADRESPONSE"
                             << "Location not found" << 0 << -1;
        QTest::newRow("409") << jsonReply(409, j("{'code':'DUPLICATE','message':'Exists'}")) << dead << "DUPLICATE"
                             << "Exists" << 0 << -1;
        QTest::newRow("200 refusing the write")
            << jsonReply(200, j("{'success':false,'code':'SHIFT_CLOSED','message':'Ca làm việc đã đóng'}")) << dead
            << "SHIFT_CLOSED"
            << "Ca làm việc đã đóng" << 0 << -1;
        QTest::newRow("200 refusing without details") << jsonReply(200, j("{'success':false}")) << dead << "REFUSED"
                                                      << "Refused by the back office" << 0 << -1;
    }
    void outcomes() {
        QFETCH(FakeFault, fault);
        QFETCH(OutboxStatus, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(int, retryCount);
        QFETCH(int, nextRetryIn);
        const OutboxEvent queued = h->invoiceEvent(QStringLiteral("R1"));
        h->enqueue(queued);
        h->fake.failAlways("POST", "/api/invoice", fault);
        if (status == OutboxStatus::dead) {
            // Given-up writes are logged for someone to look at.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Outbox event EV-R1 .*is dead: ") +
                                                                  QRegularExpression::escape(code)));
        }
        push();
        QCOMPARE(h->invoices(), 0);
        h->fake.releaseStalled();

        const OutboxEvent event = *h->event(queued.id);
        QCOMPARE(event.status, status);
        QCOMPARE(event.lastErrorCode.value_or(QString()), code);
        if (message != QLatin1String("*")) QCOMPARE(event.lastErrorMessage.value_or(QString()), message);
        QCOMPARE(event.retryCount, retryCount);
        if (nextRetryIn >= 0) QCOMPARE(event.nextRetryAt - h->clock->nowSeconds(), qint64(nextRetryIn));
    }

    // A backlog left by an outage drains in one cycle once the back office answers: 500 sales
    // that a failing gateway turned away (failed, due again after their delay) reach it, each
    // exactly once.
    void backlogDrainsInOneCycle() {
        h->enqueueInvoices(500);
        h->fake.failAlways("POST", "/api/invoice", FakeFault::htmlPage(503));
        SyncContext run = push();
        QCOMPARE(run.stats.value("push").toObject().value("failedCount").toInt(), 500);
        QCOMPARE(h->countStatus(OutboxStatus::failed), 500);

        h->fake.clearFaults();
        h->clock->advanceSeconds(RetryPolicy::baseDelaySeconds);
        run = runCycle(engine(), engine().syncNow(kAccount));
        QVERIFY2(run.success, qPrintable(run.error.value_or(QString())));
        const QJsonObject stats = run.stats.value("push").toObject();
        QCOMPARE(stats.value("successCount").toInt(), 500);
        QCOMPARE(stats.value("rounds").toInt(), 10);
        QCOMPARE(h->countStatus(OutboxStatus::succeeded), 500);
        QCOMPARE(h->invoices(), 500);
        const QHash<QString, int> creates = h->data().account(kBackOfficeAccount).createRequests;
        QCOMPARE(creates.size(), 500);
        for (auto it = creates.begin(); it != creates.end(); ++it) QCOMPARE(it.value(), 1);
    }

    // Sales queued (and one turned away) while the wall clock ran a day ahead carry due times a day
    // in the future once the clock is corrected: the first push after the correction sends each of
    // them, once.
    void salesQueuedUnderAClockADayAheadGoOutOnce() {
        const QDateTime corrected = h->clock->now();
        h->clock->set(corrected.addDays(1));
        h->enqueue(h->invoiceEvent(QStringLiteral("F1")));
        h->fake.failNext("POST", "/api/invoice", FakeFault::status(503));
        push();
        QCOMPARE(h->event("EV-F1")->status, OutboxStatus::failed);
        h->enqueueInvoices(3);

        h->clock->set(corrected);
        const SyncContext run = push();
        QVERIFY2(run.success, qPrintable(run.error.value_or(QString())));
        QCOMPARE(run.stats.value("push").toObject().value("successCount").toInt(), 4);
        QCOMPARE(h->countStatus(OutboxStatus::succeeded), 4);
        QCOMPARE(posts(), 5);
        push();
        QCOMPARE(posts(), 5);
        QCOMPARE(h->invoices(), 4);
    }

    // Writes that fail only after their retry time has passed come due again within the round;
    // a round that leaves as many due as it found ends the phase instead of sending them again
    // and again.
    void roundWithoutProgressEndsThePhase() {
        h->enqueueInvoices(3);
        h->fake.failAlways("POST", "/api/invoice", FakeFault::status(503));
        QObject::connect(&h->fake, &FakeBackOffice::requestReceived, &h->fake,
                         [this](const QByteArray &method, const QString &) {
                             if (method == "POST") h->clock->advanceSeconds(400); // each write outlasts its back-off
                         });
        const SyncContext run = push();
        // Round 1 sends all three; by its end the first two are due again, the third not yet.
        // Round 2 sends those two and leaves two due again, no fewer than it found: the end.
        const QJsonObject stats = run.stats.value("push").toObject();
        QCOMPARE(stats.value("rounds").toInt(), 2);
        QCOMPARE(stats.value("failedCount").toInt(), 5);
        QCOMPARE(posts(), 5);
    }

    // The back-off doubles from 5 s to the 300 s cap and stays there: an outage of any length
    // never gives up a paid invoice. Nothing is sent before the retry time.
    void backOffKeepsRetryingAtTheCap() {
        const OutboxEvent queued = h->invoiceEvent(QStringLiteral("R1"));
        h->enqueue(queued);
        h->fake.failAlways("POST", "/api/invoice", FakeFault::status(503));
        const QList<int> delays{5, 10, 20, 40, 80, 160, 300, 300, 300, 300, 300, 300, 300};
        for (int attempt = 0; attempt < delays.size(); ++attempt) {
            if (attempt + 1 == RetryPolicy::maxRetries)
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression(QStringLiteral("failed 10 times, still retrying")));
            push();
            QCOMPARE(posts(), attempt + 1);
            const OutboxEvent event = *h->event(queued.id);
            QCOMPARE(event.status, OutboxStatus::failed);
            QCOMPARE(event.retryCount, attempt + 1);
            QCOMPARE(event.nextRetryAt - h->clock->nowSeconds(), qint64(delays[attempt]));

            h->clock->advanceSeconds(delays[attempt] - 1);
            push(); // not due yet
            QCOMPARE(posts(), attempt + 1);
            h->clock->advanceSeconds(1);
        }
        h->fake.clearFaults();
        push();
        QCOMPARE(h->event(queued.id)->status, OutboxStatus::succeeded);
        QCOMPARE(h->invoices(), 1);
    }

    void retryDelaysWithJitter_data() {
        QTest::addColumn<int>("retryCount");
        QTest::addColumn<double>("random");
        QTest::addColumn<int>("delay");
        QTest::newRow("first, lowest") << 0 << 0.0 << 5; // 3.5 s raised to the 5 s floor
        QTest::newRow("first, highest") << 0 << 0.9999 << 6;
        QTest::newRow("second, lowest") << 1 << 0.0 << 7;
        QTest::newRow("second, highest") << 1 << 0.9999 << 12;
        QTest::newRow("sixth, middle") << 5 << 0.5 << 160;
        QTest::newRow("capped, lowest") << 6 << 0.0 << 210;
        QTest::newRow("capped, highest") << 9 << 0.9999 << 389;
        QTest::newRow("far past the tenth") << 400 << 0.5 << 300;
    }
    void retryDelaysWithJitter() {
        QFETCH(int, retryCount);
        QFETCH(double, random);
        QFETCH(int, delay);
        const RetryPolicy policy(h->clock, [random] { return random; });
        QCOMPARE(policy.calculateNextRetryAt(retryCount) - h->clock->nowSeconds(), qint64(delay));
    }

    // The back office creates the invoice and the connection drops before the reply: the retry
    // carries the same key, and the back office answers with the invoice it made.
    void lostReplyCreatesOneInvoice() {
        const OutboxEvent queued = h->invoiceEvent(QStringLiteral("R1"));
        h->enqueue(queued);
        h->fake.failAlways("POST", "/api/invoice", FakeFault::dropAfterCommit());
        push();
        QCOMPARE(h->event(queued.id)->status, OutboxStatus::failed);
        QCOMPARE(h->invoices(), 1);

        h->fake.clearFaults();
        h->clock->advanceSeconds(5);
        push();
        const OutboxEvent event = *h->event(queued.id);
        QCOMPARE(event.status, OutboxStatus::succeeded);
        QCOMPARE(h->invoices(), 1);
        const auto requests = h->fake.requestsTo("POST", "/api/invoice");
        QCOMPARE(requests.size(), 2); // the lost one, never sent again by the network layer, and the retry
        for (const FakeRequest &request : requests)
            QCOMPARE(request.header("Idempotency-Key"), QByteArray("invoice|create|R1"));

        // A second queued event of the same sale (queued twice by mistake) finds the same invoice.
        OutboxEvent again = h->invoiceEvent(QStringLiteral("R1"));
        again.id = again.entityId = QStringLiteral("EV-R1-again");
        again.idempotencyKey = QStringLiteral("invoice|create|R1-again");
        h->enqueue(again);
        push();
        QCOMPARE(h->event(again.id)->status, OutboxStatus::succeeded);
        QCOMPARE(h->invoices(), 1);
    }

    // What an acknowledged or refused write does to the offline document it concerns.
    void outcomesReachDocuments() {
        h->addRecords(QStringLiteral("product"), 4, 1000);
        const qint64 now = h->clock->nowSeconds();
        for (int i = 1; i <= 4; ++i) {
            OfflineDocument document;
            document.id = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
            document.entity = QStringLiteral("product");
            document.data = QJsonObject{{"id", document.id}};
            document.meta.accountId = kAccount;
            document.sync.state = SyncState::dirty;
            document.sync.serverUpdatedAt = 1000;
            runTask(h->offline->documentStore()->upsert(document));
            OutboxEvent event = h->invoiceEvent(QString::number(i));
            event.entity = QStringLiteral("product");
            event.entityId = document.id;
            event.op = i == 2 ? OutboxOp::delete_ : OutboxOp::update;
            event.payload = QJsonObject{{"price", "30000"}};
            event.nextRetryAt = now - 10 + i; // sent in this order
            h->enqueue(event);
        }
        h->fake.failNext("PUT", "/api/product/P000001", jsonReply(200, j("{'success':true,'updatedAt':1700000000}")));
        // A server time beyond the 64-bit range is not taken: the document is synced as of now.
        h->fake.failNext("PUT", "/api/product/P000003", jsonReply(200, j("{'success':true,'updatedAt':1e300}")));
        h->fake.failNext("PUT", "/api/product/P000004",
                         jsonReply(409, j("{'code':'VERSION','message':'Changed meanwhile'}")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is dead: VERSION")));
        const SyncContext run = push();
        QCOMPARE(run.stats.value("push").toObject().value("conflictCount").toInt(), 1);

        QCOMPARE(h->document("product", "P000001")->sync.state, SyncState::synced);
        QCOMPARE(h->document("product", "P000001")->sync.serverUpdatedAt, 1700000000);
        QVERIFY(!h->document("product", "P000002"));
        QCOMPARE(h->document("product", "P000003")->sync.serverUpdatedAt, now);
        const OfflineDocument conflicted = *h->document("product", "P000004");
        QCOMPARE(conflicted.sync.state, SyncState::conflict);
        QCOMPARE(conflicted.sync.conflictReason.value_or(QString()), QStringLiteral("Changed meanwhile"));
        QCOMPARE(h->event("EV-4")->status, OutboxStatus::dead);
    }
};

QEV_TEST_CLASS(OutboxPushTest)
#include "test_outbox_push.moc"
