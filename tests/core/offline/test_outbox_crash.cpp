#include "core/offline/database_error.h"
#include "core/offline/document_database.h"
#include "core/offline/outbox_event.h"
#include "core/offline/outbox_store.h"
#include "core/offline/sync_state_cursor.h"
#include "core/utils/clock.h"
#include "offline_test_support.h"
#include "queued_sale_outbox.h"
#include "run_task.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace qev;

// Where a commit left the database file, as the crash child reports it.
struct FileState {
    qulonglong inode = 0;
    qint64 size = -1;
    QByteArray tail; // the bytes before `size`

    static FileState fromReport(const QString &report) {
        const QStringList parts = report.split(QLatin1Char(' '));
        return {parts.value(0).toULongLong(), parts.value(1).toLongLong(),
                QByteArray::fromHex(parts.value(2).toLatin1())};
    }
    // How far the file at `path` reaches past this state, when it is still that file (0 when it
    // is not). Its inode number alone cannot tell: a compaction's new file often gets the number
    // of the file replaced a moment before, so the bytes before the reported end must match too.
    qint64 grownBy(const QString &path) const {
        struct stat st {};
        if (size < 0 || ::stat(QFile::encodeName(path).constData(), &st) != 0 || qulonglong(st.st_ino) != inode)
            return 0;
        if (offlinetest::readFile(path).mid(size - tail.size(), tail.size()) != tail) return 0;
        return std::max<qint64>(0, qint64(st.st_size) - size);
    }
};

// Runs the child program that writes to an outbox and kills it with SIGKILL at random points.
class OutboxCrashTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString childProgram() const { return QCoreApplication::applicationDirPath() + "/offline_crash_child"; }

    // Runs the child with `arguments` and kills it once `take` has counted `killAfter` reports
    // (it gives whether a line was a report), while the child keeps writing; every line it
    // printed reaches `take`.
    void killAfterReports(const QStringList &arguments, int killAfter,
                          const std::function<bool(const QByteArray &)> &take) {
        QProcess child;
        child.start(childProgram(), arguments);
        QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
        int reported = 0;
        auto read = [&](const QByteArray &line) {
            if (line.endsWith('\n') && line.size() > 1 && take(line)) ++reported;
        };
        while (reported < killAfter && child.state() == QProcess::Running) {
            if (!child.canReadLine() && !child.waitForReadyRead(10000)) break;
            while (child.canReadLine()) read(child.readLine());
        }
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QVERIFY2(child.exitStatus() == QProcess::CrashExit, child.readAllStandardError().constData());
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) read(line + '\n');
        QVERIFY(reported >= killAfter);
    }

private Q_SLOTS:
    void committedWritesSurviveAKill() {
        const QString path = m_dir.filePath("crash.db");
        QRandomGenerator random(20251214);
        QSet<QString> enqueued, acknowledged;
        for (int round = 0; round < 20; ++round) {
            // Kill it after a random number of reported writes, while it keeps writing.
            killAfterReports({path, "write", QString::number(round * 100000)}, int(random.bounded(5, 400)),
                             [&](const QByteArray &line) {
                                 const QString id = QString::fromLatin1(line.mid(2).trimmed());
                                 (line.startsWith("E ") ? enqueued : acknowledged).insert(id);
                                 return true;
                             });
            if (QTest::currentTestFailed()) return;

            // The file always opens, and holds every write that was reported as done (and maybe
            // one more, done but killed before its report).
            auto db = DocumentDatabase::open(path);
            QVERIFY(db->count("outbox") >= enqueued.size());
            for (const QString &id : std::as_const(enqueued)) {
                const auto value = db->get("outbox", id);
                QVERIFY2(value, qPrintable(id));
                const OutboxEvent event = OutboxEvent::fromJson(*value);
                if (acknowledged.contains(id)) QCOMPARE(event.status, OutboxStatus::succeeded);
            }
        }
    }

    // Kills the child in the middle of a seeded mix of commits of several lines (pull pages with
    // their cursor, full-resync clears, outbox claims) and single ones (enqueues, acknowledgements);
    // in every other round the file also loses a random part of what follows the last durable
    // commit (an outbox write, flushed to the disk with all before it), as in a power cut. Every
    // open must succeed without damage, show no commit in part, and hold every acknowledged
    // outbox event.
    void multiLineCommitsAreWholeAfterAKill() {
        const QString path = m_dir.filePath("commits.db");
        QRandomGenerator random(20251215);
        QSet<QString> enqueued, acknowledged;
        int cutTails = 0;
        for (int round = 0; round < 16; ++round) {
            QStringList batch;        // the last claim reported in this round
            QSet<QString> batchAcked; // its events acknowledged since
            FileState reportedFile;   // after the next commit reported
            FileState durableFile;    // after the last durable one
            auto take = [&](const QByteArray &line) {
                const QString arg = QString::fromLatin1(line.mid(2).trimmed());
                switch (line[0]) {
                case 'E': enqueued.insert(arg), durableFile = reportedFile; break;
                case 'A': acknowledged.insert(arg), batchAcked.insert(arg), durableFile = reportedFile; break;
                case 'K':
                    batch = arg.isEmpty() ? QStringList() : arg.split(',');
                    batchAcked.clear();
                    durableFile = reportedFile;
                    break;
                case 'S': reportedFile = FileState::fromReport(arg); return false;
                }
                return true;
            };
            const QString seed = QString::number(random.generate());
            killAfterReports({path, "commits", QString::number(round * 1000000), seed}, int(random.bounded(10, 500)),
                             take);
            if (QTest::currentTestFailed()) return;

            // The first round whose file grew past its last durable commit is always cut, so that
            // every run cuts at least once.
            const qint64 size = durableFile.size;
            const qint64 grown = durableFile.grownBy(path);
            if (size >= 0 && (random.bounded(2) == 0 || cutTails == 0) && grown > 0) {
                QVERIFY(QFile::resize(path, size + qint64(random.bounded(quint64(grown)))));
                ++cutTails;
            }

            auto db = DocumentDatabase::open(path);
            QVERIFY2(!db->recovery(), qPrintable(db->recovery() ? db->recovery()->summary(path) : QString()));
            for (const QString &id : std::as_const(enqueued)) {
                const auto value = db->get("outbox", id);
                QVERIFY2(value, qPrintable(id));
                if (acknowledged.contains(id)) QCOMPARE(value->value("status").toString(), "succeeded");
            }

            // A page's documents and its cursor, a clear's removals and its cursor, go together.
            const auto cursor = db->get("sync_state", "u1:product");
            const qint64 pages = cursor ? SyncStateCursor::fromJson(*cursor).lastPulledAt : 0;
            const QList<DatabaseRecord> documents = db->find("documents");
            QCOMPARE(documents.size(), 20 * pages);
            for (const DatabaseRecord &d : documents)
                QVERIFY2(d.value.value("page").toInt() <= pages, qPrintable(d.key));

            // A claim puts all of its events in flight or none; acknowledgements then take them
            // out one by one (the last one perhaps done but not reported).
            DatabaseQuery open;
            open.filter = DatabaseFilter::notEquals("status", "succeeded");
            open.sort = {{"nextRetryAt", true}, {"createdAt", true}};
            QStringList waiting, inflight;
            for (const DatabaseRecord &r : db->find("outbox", open)) {
                waiting << r.key;
                if (r.value.value("status") == "inflight") inflight << r.key;
            }
            QStringList unacknowledged = batch;
            for (const QString &id : std::as_const(batchAcked)) unacknowledged.removeAll(id);
            if (!unacknowledged.isEmpty()) {
                for (const QString &id : std::as_const(inflight)) QVERIFY2(unacknowledged.contains(id), qPrintable(id));
                QVERIFY(unacknowledged.size() - inflight.size() <= 1);
            } else if (!inflight.isEmpty()) {
                QCOMPARE(inflight, waiting.mid(0, OutboxStore::claimBatchSize));
            }

            // As the next start of the application does.
            OutboxStore outbox(db, std::make_shared<SystemClock>());
            testsupport::runTask(outbox.resetInflight("u1"));
        }
        QVERIFY(cutTails > 0);
    }

    // Kills the child while it pays one order after another with the back office down (each sale's
    // invoice and its order's deletion go to the outbox); in every other round the file also loses
    // a random part of its last commit, as a power cut in the middle of its write would leave it.
    // After each restart every sale is whole: its invoice is queued and its order, whose deletion
    // waits behind that invoice, is among the orders never loaded again; or neither is there and
    // the order can still be paid. Every sale reported as recorded is there.
    void aPaidSaleIsWholeAfterAKill() {
        using offlinetest::QueuedSales;
        const QString folder = m_dir.filePath("sales");
        QRandomGenerator random(20251216);
        for (int round = 0; round < 12; ++round) {
            const qint64 first = round * 100000;
            qint64 lastReported = -1;
            killAfterReports({folder, "payments", QString::number(first)}, int(random.bounded(1, 60)),
                             [&](const QByteArray &line) {
                                 if (!line.startsWith("P ")) return false;
                                 lastReported = line.mid(2).trimmed().toLongLong();
                                 return true;
                             });
            if (QTest::currentTestFailed()) return;
            QVERIFY(lastReported >= first);

            QueuedSales sales(folder);
            const bool cut = round % 2 == 1;
            if (cut) {
                const QList<QByteArray> lines = offlinetest::readFile(sales.databasePath()).split('\n');
                const qint64 tail = lines.mid(lines.size() - 3).join('\n').size() + 1;
                const qint64 size = QFileInfo(sales.databasePath()).size();
                QVERIFY(QFile::resize(sales.databasePath(), size - qint64(random.bounded(quint64(tail)))));
            }

            testsupport::runTask(sales.offline->openForAccount(QueuedSales::account()));
            QVERIFY(!sales.offline->recovery());
            const auto outbox = sales.offline->outboxStore();
            QHash<QString, QString> invoiceOf; // reference code -> invoice event
            for (const OutboxEvent &e : testsupport::runTask(outbox->findUndelivered(QueuedSales::account(), "invoice")))
                invoiceOf.insert(e.payload->value("refTransactionCode").toString(), e.id);
            QHash<QString, QString> heldBehind; // order -> the event its deletion waits for
            for (const OutboxEvent &e :
                 testsupport::runTask(outbox->findUndelivered(QueuedSales::account(), "sales_order")))
                heldBehind.insert(e.entityId, e.payload->value(OutboxStore::afterEventMember).toString());
            const QSet<QString> neverLoaded = testsupport::runTask(
                sales.service.ordersAwaitingDeletion(QueuedSales::account(), QueuedSales::locationId));

            for (qint64 n = first; n <= lastReported + 1; ++n) {
                const QString order = QueuedSales::orderId(n);
                const std::optional<QString> invoice = invoiceOf.contains(QueuedSales::referenceCode(n))
                                                           ? std::optional(invoiceOf.value(QueuedSales::referenceCode(n)))
                                                           : std::nullopt;
                QCOMPARE(heldBehind.contains(order), invoice.has_value());
                QCOMPARE(neverLoaded.contains(order), invoice.has_value());
                if (invoice) QCOMPARE(heldBehind.value(order), *invoice);
                if (n < lastReported || (n == lastReported && !cut)) QVERIFY2(invoice, qPrintable(order));
            }
            testsupport::runTask(sales.offline->dispose());
        }
    }

    void anotherProcessIsKeptOut() {
        const QString path = m_dir.filePath("held.db");
        QProcess child;
        child.start(childProgram(), {path, "hold"});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForReadyRead(10000));
        QCOMPARE(child.readLine(), QByteArray("ready\n"));
        try {
            DocumentDatabase::open(path);
            QFAIL("the file was opened while another process holds it");
        } catch (const DatabaseError &e) {
            // Names the process that holds it.
            QVERIFY2(e.message().contains(QStringLiteral("in use by another process (offline_crash_child, process %1)")
                                              .arg(child.processId())),
                     qPrintable(e.message()));
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseError, DocumentDatabase::deleteFile(path));

        child.kill(); // its lock is left behind, stale
        QVERIFY(child.waitForFinished(10000));
        auto db = DocumentDatabase::open(path);
        QVERIFY(db->isOpen());
    }
};

QEV_TEST_CLASS(OutboxCrashTest)
#include "test_outbox_crash.moc"
