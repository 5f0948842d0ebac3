// A child program for the offline crash test: it writes to an account's outbox without pause
// until it is killed, and reports each write on its standard output only after the write has
// completed.
//
//   offline_crash_child <database file> write <first event number>
//   offline_crash_child <database file> commits <first event number> <seed>
//       a seeded mix of commits: outbox enqueues ("E id"), pull pages of 20 documents with their
//       cursor ("P page"), full-resync clears of every document and cursor ("C"), claims ("K ids")
//       each followed by the acknowledgement of every claimed event ("A id"); before each report,
//       "S <inode> <size> <hex of the bytes before size>" of the file as the commit left it
//   offline_crash_child <database file> hold      (keeps the file open until stdin closes)
//   offline_crash_child <data folder> payments <first sale number>
//       pays one order after another with the back office unreachable, as the payment does
//       (see QueuedSales), and reports "P n" once sale n is recorded

#include "../offline_test_support.h"
#include "../queued_sale_outbox.h"
#include "core/offline/document_database.h"
#include "core/offline/outbox_store.h"
#include "core/utils/clock.h"

#include "core/offline/sync_state_cursor.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qev;

namespace {
void say(const QByteArray &text) {
    const QByteArray line = text + '\n';
    // One write per line, so the test never sees half a report.
    if (::write(STDOUT_FILENO, line.constData(), size_t(line.size())) != line.size()) std::_Exit(3);
}
// Where the last acknowledged commit left the file: anything after it may be cut by a power cut.
// The bytes before that end (enough to reach the record's key) tell the file apart from a later
// one that got the same inode number (a compaction's new file often gets the number of the file
// it replaced a moment before).
void sayFileState(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) std::_Exit(4);
    QByteArray tail(int(std::min<qint64>(st.st_size, 256)), '\0');
    if (::pread(fd, tail.data(), size_t(tail.size()), st.st_size - tail.size()) != tail.size()) std::_Exit(4);
    ::close(fd);
    say("S " + QByteArray::number(qulonglong(st.st_ino)) + ' ' + QByteArray::number(qlonglong(st.st_size)) + ' ' +
        tail.toHex());
}

void runCommits(const std::shared_ptr<DocumentDatabase> &db, OutboxStore &outbox, qint64 firstEvent, quint32 seed) {
    QRandomGenerator random(seed);
    const auto cursorValue = db->get(QStringLiteral("sync_state"), QStringLiteral("u1:product"));
    int page = cursorValue ? int(SyncStateCursor::fromJson(*cursorValue).lastPulledAt) : 0;
    for (qint64 n = firstEvent;;) {
        const quint32 pick = random.bounded(10);
        if (pick < 3) {
            const QString id = QStringLiteral("E%1").arg(n++, 9, 10, QLatin1Char('0'));
            QCoro::waitFor(outbox.enqueue(
                offlinetest::pendingEvent(id, QStringLiteral("u1"), QDateTime::currentSecsSinceEpoch())));
            sayFileState(db->path());
            say("E " + id.toLatin1());
        } else if (pick < 6) {
            ++page;
            db->transaction([&](DatabaseTransaction &txn) {
                for (int i = 0; i < 20; ++i) {
                    const QString id = QStringLiteral("P%1-%2").arg(page).arg(i);
                    txn.put(QStringLiteral("documents"), QStringLiteral("product:") + id,
                            QJsonObject{{"id", id},
                                        {"page", page},
                                        {"name", QStringLiteral("Cà phê sữa đá số %1").arg(i)},
                                        {"description", QString(200, QLatin1Char('x'))}});
                }
                txn.putJson(QStringLiteral("sync_state"), QStringLiteral("u1:product"),
                            SyncStateCursor{QStringLiteral("u1"), QStringLiteral("product"), page}.toJsonBytes());
            });
            sayFileState(db->path());
            say("P " + QByteArray::number(page));
        } else if (pick < 7) {
            db->transaction([&](DatabaseTransaction &txn) {
                for (const QString &store : {QStringLiteral("documents"), QStringLiteral("sync_state")})
                    for (const DatabaseRecord &record : txn.find(store)) txn.remove(store, record.key);
            });
            page = 0;
            sayFileState(db->path());
            say("C");
        } else {
            const QList<OutboxEvent> claimed = QCoro::waitFor(outbox.claimBatch(QStringLiteral("u1")));
            QStringList ids;
            for (const OutboxEvent &e : claimed) ids << e.id;
            sayFileState(db->path());
            say("K " + ids.join(QLatin1Char(',')).toLatin1());
            for (const OutboxEvent &e : claimed) {
                QCoro::waitFor(outbox.ackSuccess(e.id));
                sayFileState(db->path());
                say("A " + e.id.toLatin1());
            }
        }
    }
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[2];
    try {
        if (mode == "payments") {
            // Each payment logs its failed push; thousands of such lines say nothing here.
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
            offlinetest::QueuedSales sales(path);
            for (qint64 n = argc > 3 ? QByteArray(argv[3]).toLongLong() : 0;; ++n) {
                const InvoiceCreateOutcome outcome = QCoro::waitFor(sales.pay(n));
                if (!outcome.orderDeletionQueued) return 5;
                say("P " + QByteArray::number(n));
            }
        }
        auto db = DocumentDatabase::open(path);
        OutboxStore outbox(db, std::make_shared<SystemClock>());
        if (mode == "hold") {
            say("ready");
            char c;
            while (::read(STDIN_FILENO, &c, 1) > 0) {}
            return 0;
        }
        if (mode == "commits") {
            runCommits(db, outbox, argc > 3 ? QByteArray(argv[3]).toLongLong() : 0,
                       argc > 4 ? QByteArray(argv[4]).toUInt() : 1);
            return 0;
        }
        QJsonArray lines;
        for (int i = 0; i < 8; ++i)
            lines.append(QJsonObject{{"product_id", QStringLiteral("P%1").arg(i)},
                                     {"name", QStringLiteral("Cà phê sữa đá")},
                                     {"qty", i + 1},
                                     {"price", 25000}});
        QString previous;
        for (qint64 n = argc > 3 ? QByteArray(argv[3]).toLongLong() : 0;; ++n) {
            const QString id = QStringLiteral("E%1").arg(n);
            OutboxEvent event = offlinetest::pendingEvent(id, QStringLiteral("u1"), QDateTime::currentSecsSinceEpoch());
            event.payload->insert(QStringLiteral("lines"), lines);
            QCoro::waitFor(outbox.enqueue(event));
            say("E " + id.toLatin1());
            if (!previous.isEmpty()) {
                // Rewrites of older events make obsolete lines, so compactions run between appends.
                QCoro::waitFor(outbox.failRetry(previous, QStringLiteral("CONNECTIONERROR"),
                                                QStringLiteral("No internet connection"), 0));
                QCoro::waitFor(outbox.ackSuccess(previous));
                say("A " + previous.toLatin1());
            }
            previous = id;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
