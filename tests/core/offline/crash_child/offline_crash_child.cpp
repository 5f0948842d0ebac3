// A child program for the offline crash test: it writes to an account's outbox without pause
// until it is killed, and reports each write on its standard output only after the write has
// completed.
//
//   offline_crash_child <database file> write <first event number>
//   offline_crash_child <database file> hold      (keeps the file open until stdin closes)

#include "../offline_test_support.h"
#include "core/offline/document_database.h"
#include "core/offline/outbox_store.h"
#include "core/utils/clock.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QJsonArray>

#include <cstdio>
#include <unistd.h>

using namespace qev;

namespace {
void say(const QByteArray &text) {
    const QByteArray line = text + '\n';
    // One write per line, so the test never sees half a report.
    if (::write(STDOUT_FILENO, line.constData(), size_t(line.size())) != line.size()) std::_Exit(3);
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[2];
    try {
        auto db = DocumentDatabase::open(path);
        OutboxStore outbox(db, std::make_shared<SystemClock>());
        if (mode == "hold") {
            say("ready");
            char c;
            while (::read(STDIN_FILENO, &c, 1) > 0) {
            }
            return 0;
        }
        QJsonArray lines;
        for (int i = 0; i < 8; ++i)
            lines.append(QJsonObject{{"product_id", QStringLiteral("P%1").arg(i)}, {"name", QStringLiteral("Cà phê sữa đá")}, {"qty", i + 1}, {"price", 25000}});
        QString previous;
        for (qint64 n = argc > 3 ? QByteArray(argv[3]).toLongLong() : 0;; ++n) {
            const QString id = QStringLiteral("E%1").arg(n);
            OutboxEvent event = offlinetest::pendingEvent(id, QStringLiteral("u1"), QDateTime::currentSecsSinceEpoch());
            event.payload->insert(QStringLiteral("lines"), lines);
            QCoro::waitFor(outbox.enqueue(event));
            say("E " + id.toLatin1());
            if (!previous.isEmpty()) {
                // Rewrites of older events make obsolete lines, so compactions run between appends.
                QCoro::waitFor(outbox.failRetry(previous, QStringLiteral("CONNECTIONERROR"), QStringLiteral("No internet connection"), 0));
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
